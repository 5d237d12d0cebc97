#include "ovi/TableRequests.hpp"

#include "i18n/MessageCatalog.hpp"

#include <Poco/JSON/Array.h>

#include <set>

namespace ovi {

namespace {

// The answer's keys, made once: a key made from its literal at every set is a text built anew.
namespace keys {
const std::string AdditionalInfo = "additionalInfo";
const std::string DefaultOrderID = "defaultOrderID";
const std::string Field = "field";
const std::string FilterDatabaseColumn = "filterDatabaseColumn";
const std::string ID = "id";
const std::string IsDisplayedInFilter = "isDisplayedInFilter";
const std::string Label = "label";
const std::string MinWidth = "minWidth";
const std::string RenderType = "renderType";
const std::string ShortLabel = "shortLabel";
const std::string Sortable = "sortable";
const std::string WidthPercent = "widthPercent";
const std::string RowFlagA = "rowFlagA";
const std::string RowFlagB = "rowFlagB";
const std::string SourceID = "sourceID";
const std::string Cells = "cells";
} // namespace keys

Poco::JSON::Object::Ptr columnJSON(const ColumnObject& column) {
    Poco::JSON::Object::Ptr json = new Poco::JSON::Object;
    json->set(keys::AdditionalInfo, Poco::JSON::Object::Ptr(new Poco::JSON::Object(column.getAdditionalInfo())));
    json->set(keys::DefaultOrderID, column.getDefaultOrderID());
    json->set(keys::Field, column.getField());
    json->set(keys::FilterDatabaseColumn, column.getFilterDatabaseColumn());
    json->set(keys::ID, column.getID());
    json->set(keys::IsDisplayedInFilter, column.getIsDisplayedInFilter());
    json->set(keys::Label, kdl::i18n::to_string(column.getLocalizedLabel()));
    json->set(keys::MinWidth, column.getMinWidth());
    json->set(keys::RenderType, column.getRenderType());
    json->set(keys::ShortLabel, kdl::i18n::to_string(column.getLocalizedShortLabel()));
    json->set(keys::Sortable, column.getSortable());
    json->set(keys::WidthPercent, column.getWidthPercent());
    return json;
}

Poco::JSON::Object listAnswer(const std::string& name, const Poco::JSON::Array::Ptr& list) {
    Poco::JSON::Object answer;
    answer.set(name, list);
    return answer;
}

// A list of that many elements, filled in place with set(): growing it element by element would
// copy every element already there at each step, and a copy of a value is an allocation.
Poco::JSON::Array::Ptr listOf(std::size_t size) {
    Poco::JSON::Array::Ptr list = new Poco::JSON::Array;
    if (size > 0) list->set(static_cast<unsigned>(size - 1), Poco::Dynamic::Var());
    return list;
}

} // namespace

Poco::JSON::Object TableRequests::columns(long clientID) {
    Poco::JSON::Array::Ptr list = new Poco::JSON::Array;
    if (const auto table = views_.tableOf(clientID))
        for (const auto& column : table->getColumns(clientID))
            if (column) list->add(columnJSON(*column));
    return listAnswer("columns", list);
}

Poco::JSON::Object TableRequests::rows(long clientID) {
    const auto rows = views_.refreshRows(clientID);
    std::lock_guard<std::mutex> listing(rows->listedMutex);
    if (!rows->listed) {
        Poco::JSON::Array::Ptr list = listOf(rows->rows.size());
        rows->listedFrom.clear();
        rows->listedFrom.reserve(rows->rows.size());
        // A row's object is a copy of the one of its flags with its source identifier set:
        // cheaper than setting all three, and the rows are many.
        Poco::JSON::Object byFlags[4];
        for (int flags = 0; flags < 4; ++flags) {
            byFlags[flags].set(keys::RowFlagA, (flags & 2) != 0);
            byFlags[flags].set(keys::RowFlagB, (flags & 1) != 0);
            byFlags[flags].set(keys::SourceID, -1);
        }
        unsigned at = 0;
        for (const auto& row : rows->rows) {
            rows->listedFrom.push_back({row.getSourceID(), row.getRowFlagA(), row.getRowFlagB()});
            Poco::JSON::Object::Ptr json =
                new Poco::JSON::Object(byFlags[(row.getRowFlagA() ? 2 : 0) | (row.getRowFlagB() ? 1 : 0)]);
            json->set(keys::SourceID, row.getSourceID());
            list->set(at++, json);
        }
        rows->listed = list;
    }
    return listAnswer("rows", rows->listed);
}

Poco::JSON::Object TableRequests::cells(long clientID, const std::vector<int>& viewIndexes) {
    const auto table = views_.tableOf(clientID);
    if (!table) return listAnswer("rows", new Poco::JSON::Array);
    const auto rows = views_.rowsOf(clientID);

    std::set<int> indexes;
    for (int index : viewIndexes)
        if (index >= 0 && static_cast<std::size_t>(index) < rows->rows.size()) indexes.insert(index);
    Poco::JSON::Array::Ptr list = listOf(indexes.size());
    if (indexes.empty()) return listAnswer("rows", list);

    // Two table threads may ask for cells of one view at once: its rows are reset, filled and
    // read by one request at a time.
    std::lock_guard<std::mutex> drawing(rows->cellsMutex);
    std::vector<int> sourceIDs;
    sourceIDs.reserve(indexes.size());
    boost::ptr_map<const int, SourceMarshaller> marshallers;
    for (int index : indexes) {
        RowObject& row = rows->rows[static_cast<std::size_t>(index)];
        // Rows in view are drawn afresh.
        row.resetRowJSON();
        int sourceID = row.getSourceID();
        sourceIDs.push_back(sourceID);
        marshallers.insert(sourceID, new SourceMarshaller(sourceID, row));
    }
    table->fillRows(sourceIDs, clientID, table->getColumns(clientID), marshallers);

    // The answer takes each row's cells as they are, and the row keeps none: it is drawn afresh
    // next time anyway, and rows that are many keep no cells between requests.
    unsigned at = 0;
    for (int index : indexes) {
        RowObject& row = rows->rows[static_cast<std::size_t>(index)];
        const Poco::JSON::Object::Ptr cells = row.takeRowJSON();
        Poco::JSON::Object::Ptr json = new Poco::JSON::Object;
        json->set(keys::Cells, cells ? cells : Poco::JSON::Object::Ptr(new Poco::JSON::Object));
        json->set(keys::SourceID, row.getSourceID());
        list->set(at++, json);
    }
    return listAnswer("rows", list);
}

} // namespace ovi
