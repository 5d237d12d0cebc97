#pragma once

#include "module/Export.hpp"
#include "tables/OptionListTable.hpp"

namespace zeltoapp {

// The storage-class table: its "MemorySection" column's options are the client's, and it
// answers option-list changes while it exists.
class ZeltoGroupDataDictionaryTable : public OptionListTable<ZeltoGroupDataDictionaryVM> {
public:
    explicit ZeltoGroupDataDictionaryTable(const std::vector<boost::shared_ptr<ovi::ColumnObject>>& columns);

    const std::string& getCacheKey() override;
};

} // namespace zeltoapp

ZA_EXPORT ovi::Table* zeltodata_zelto_group_data_dictionary_table();
