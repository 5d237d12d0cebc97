#pragma once

#include "module/Export.hpp"
#include "tables/ClientOptionColumns.hpp"
#include "tables/ZeltoDataTable.hpp"

#include <boost/signals2/connection.hpp>

namespace zeltoapp {

// The function-class table: its "MemorySection" column's options are the client's, and it
// answers option-list changes while it exists.
class FunctionClassTable : public ZeltoDataTable<FunctionClassVM> {
public:
    explicit FunctionClassTable(const std::vector<boost::shared_ptr<ovi::ColumnObject>>& columns);
    ~FunctionClassTable() override;

    std::vector<boost::shared_ptr<ovi::ColumnObject>> getColumns(const long& clientID) override;
    const std::string& getCacheKey() override;
    bool tableFlagB(const long&) override { return true; }
    void getSearchQueryBuilders(const Poco::JSON::Object& request, boost::ptr_vector<ovi::Criterion>& criteria) override;

    void onOptionListChanged(const long& clientID, const std::string& listName);

private:
    ClientOptionColumns clientOptions;
    boost::signals2::connection optionListConnection;
};

} // namespace zeltoapp

ZA_EXPORT ovi::Table* zeltodata_function_class_table();
