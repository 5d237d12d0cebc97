#pragma once

#include "module/Export.hpp"
#include "tables/ZeltoDataTable.hpp"

namespace zeltoapp {

// The memory-section table: the same columns for every client; it follows no option list.
class MemorySectionTable : public ZeltoDataTable<MemorySectionVM> {
public:
    explicit MemorySectionTable(const std::vector<boost::shared_ptr<ovi::ColumnObject>>& columns)
        : ZeltoDataTable(columns) {}
    const std::string& getCacheKey() override;
    bool tableFlagB(const long&) override { return true; }
    void getSearchQueryBuilders(const Poco::JSON::Object& request, boost::ptr_vector<ovi::Criterion>& criteria) override;
};

} // namespace zeltoapp

ZA_EXPORT ovi::Table* zeltodata_memory_section_table();
