/*
 * Serves the rows and cells of one dictionary section, chosen by the VM tag. getRows() creates one
 * numbered row per definition without reading any cell; fillRows() later receives such numbers and
 * reads the cells of those rows. Both take the client's lock and make a fresh adapter, so no row
 * data is kept between requests and the dictionary may change between the two steps.
 */
#pragma once

#include "controllers/MainController.hpp"
#include "tables/DataDictionaryAdapter.hpp"
#include "tables/DDEntry.hpp"
#include "tables/ViewModels.hpp"

#include "ovi/ColumnValueAggregator.hpp"
#include "ovi/Table.hpp"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zeltoapp {

// The base of the four definition tables: columns made by the factory, rows and cells of the
// table's section through a row adapter made per request.
template <class VM>
class ZeltoDataTable : public ovi::Table {
public:
    // Inside the parentheses the name means the parameter, which is moved from; later uses in the
    // class mean the member.
    explicit ZeltoDataTable(std::vector<boost::shared_ptr<ovi::ColumnObject>> columns)
        : ovi::Table(), columns(std::move(columns)) {}
    ~ZeltoDataTable() override {}

    std::vector<boost::shared_ptr<ovi::ColumnObject>> getColumns(const long&) override { return columns; }

    const std::string& getCacheKey() override {
        static const std::string key;
        return key;
    }

    bool tableFlagA(const long&) override { return false; }
    bool tableFlagB(const long&) override { return false; }
    bool tableFlagC(const long&) override { return true; }
    bool tableFlagD(const long&) override { return false; }
    bool tableFlagE(const long&) override { return false; }
    bool tableFlagF(const long&) override { return true; }
    bool tableFlagG(const long&) override { return true; }
    void tableHookA(const long&) override {}
    void tableHookB(const long&) override {}

    void getRows(boost::ptr_vector<ovi::RowObject>& rows, const long& clientID) override {
        // Declared first and so released last, after the adapter made under it is gone.
        ClientLock lock(clientID);
        const auto adapter = makeDataDictionaryAdapter<VM>(MainController::getInstance(), clientID);
        if (!adapter) return;
        const unsigned long count = adapter->synchronousGetItemCount();
        // New rows are appended, so whatever the list already holds stays.
        rows.reserve(rows.size() + count);
        for (unsigned long i = 0; i < count; ++i) {
            auto* row = new ovi::RowObject();
            // The index is the row's identity: three definitions give the IDs 0, 1 and 2, and
            // fillRows() finds its rows by the same numbers.
            row->setSourceID(static_cast<int>(i));
            row->rowFlagB(true);
            row->rowFlagA(false);
            rows.push_back(row);
        }
    }

    void fillRows(const std::vector<int>& rowIndexes, const long& clientID,
                  const std::vector<boost::shared_ptr<ovi::ColumnObject>>& columnsInView,
                  boost::ptr_map<const int, ovi::SourceMarshaller>& marshallers) override {
        try {
            ClientLock lock(clientID);
            const auto adapter = makeDataDictionaryAdapter<VM>(MainController::getInstance(), clientID);
            if (!adapter) return;
            boost::ptr_map<const int, ovi::SourceObject> rows;
            vndiag::util::diagnostics diagnostics;
            adapter->synchronousCollectSpecificItems(rowIndexes, rows, diagnostics);
            // One diagnostic is enough to stop before a cell is written, even if some rows were
            // collected.
            if (!diagnostics.empty()) return;
            for (const auto& column : columnsInView)
                ovi::ColumnValueAggregator::generateValues(column.get(), *adapter, rows, marshallers);
            for (auto marshaller = marshallers.begin(); marshaller != marshallers.end(); ++marshaller) {
                // The lookup goes by source ID, not by the marshaller map's key; a marshaller
                // without a collected row keeps its JSON unchanged.
                const auto row = rows.find(marshaller->second->getSourceID());
                if (row == rows.end()) continue;
                ovi::RowObject& rowObject = marshaller->second->getRowObject();
                // The reference cast relies on the adapter filling the map with DDEntry objects;
                // another type would throw std::bad_cast, which the handler below does not catch.
                rowObject.rowJSON()->set("SourceObjectJSON",
                                         makeSourceObjectJSON(dynamic_cast<const DDEntry&>(*row->second)));
                // Called after the set, since the row's JSON was changed directly through its
                // pointer.
                rowObject.rowJSONUpdated();
            }
        } catch (const std::out_of_range&) {
            // A row that went away meanwhile ends the request quietly; cells written stay.
        }
    }

protected:
    // The list cannot be changed after construction, though the column objects are shared with
    // whoever else holds them.
    const std::vector<boost::shared_ptr<ovi::ColumnObject>> columns;
};

} // namespace zeltoapp
