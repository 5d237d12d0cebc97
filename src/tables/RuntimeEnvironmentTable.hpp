#pragma once

#include "module/Export.hpp"
#include "tables/ZeltoDataTable.hpp"

namespace zeltoapp {

// The runtime-environment table: the same columns for every client; it follows no option list.
class RuntimeEnvironmentTable : public ZeltoDataTable<RuntimeEnvironmentVM> {
public:
    explicit RuntimeEnvironmentTable(const std::vector<boost::shared_ptr<ovi::ColumnObject>>& columns)
        : ZeltoDataTable(columns) {}
    const std::string& getCacheKey() override;
    bool tableFlagB(const long&) override { return true; }
    void getSearchQueryBuilders(const Poco::JSON::Object& request, boost::ptr_vector<ovi::Criterion>& criteria) override;
};

} // namespace zeltoapp

ZA_EXPORT ovi::Table* zeltodata_runtime_environment_table();
