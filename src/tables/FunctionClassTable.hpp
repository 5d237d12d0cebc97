#pragma once

#include "module/Export.hpp"
#include "tables/OptionListTable.hpp"

namespace zeltoapp {

// The function-class table: its "MemorySection" column's options are the client's, and it
// answers option-list changes while it exists.
class FunctionClassTable : public OptionListTable<FunctionClassVM> {
public:
    explicit FunctionClassTable(const std::vector<boost::shared_ptr<ovi::ColumnObject>>& columns);

    const std::string& getCacheKey() override;
};

} // namespace zeltoapp

ZA_EXPORT ovi::Table* zeltodata_function_class_table();
