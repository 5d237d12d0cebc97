#include "ovi/TableRequests.hpp"

#include "i18n/MessageCatalog.hpp"

#include <Poco/JSON/Array.h>

#include <set>

namespace ovi {

namespace {

Poco::JSON::Object::Ptr columnJSON(const ColumnObject& column) {
    Poco::JSON::Object::Ptr json = new Poco::JSON::Object;
    json->set("additionalInfo", Poco::JSON::Object::Ptr(new Poco::JSON::Object(column.getAdditionalInfo())));
    json->set("defaultOrderID", column.getDefaultOrderID());
    json->set("field", column.getField());
    json->set("filterDatabaseColumn", column.getFilterDatabaseColumn());
    json->set("id", column.getID());
    json->set("isDisplayedInFilter", column.getIsDisplayedInFilter());
    json->set("label", kdl::i18n::to_string(column.getLocalizedLabel()));
    json->set("minWidth", column.getMinWidth());
    json->set("renderType", column.getRenderType());
    json->set("shortLabel", kdl::i18n::to_string(column.getLocalizedShortLabel()));
    json->set("sortable", column.getSortable());
    json->set("widthPercent", column.getWidthPercent());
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
    Poco::JSON::Array::Ptr list = listOf(rows->rows.size());
    unsigned at = 0;
    for (const auto& row : rows->rows) {
        Poco::JSON::Object::Ptr json = new Poco::JSON::Object;
        json->set("rowFlagA", row.getRowFlagA());
        json->set("rowFlagB", row.getRowFlagB());
        json->set("sourceID", row.getSourceID());
        list->set(at++, json);
    }
    return listAnswer("rows", list);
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
        row.rowJSON() = new Poco::JSON::Object;
        int sourceID = row.getSourceID();
        sourceIDs.push_back(sourceID);
        marshallers.insert(sourceID, new SourceMarshaller(sourceID, row));
    }
    table->fillRows(sourceIDs, clientID, table->getColumns(clientID), marshallers);

    // The answer takes each row's cells as they are: the next request draws the row into a new object.
    unsigned at = 0;
    for (int index : indexes) {
        RowObject& row = rows->rows[static_cast<std::size_t>(index)];
        Poco::JSON::Object::Ptr json = new Poco::JSON::Object;
        json->set("cells", row.rowJSON() ? row.rowJSON() : Poco::JSON::Object::Ptr(new Poco::JSON::Object));
        json->set("sourceID", row.getSourceID());
        list->set(at++, json);
    }
    return listAnswer("rows", list);
}

} // namespace ovi
