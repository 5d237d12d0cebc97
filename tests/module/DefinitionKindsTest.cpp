/*
 * Checks the lookups that turn store handler, section and store names into tool-tip words, table
 * store lists and definition kinds, mostly with tables of input and expected output.
 */
#include "module/DefinitionKinds.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zeltoapp {
namespace {

TEST(DefinitionKindsTest, ToolTipWordOfEachStoreHandler) {
    // The storage class table shares its word with the empty name, so toolTipWord gives a word
    // even without a handler.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"zeltodata_zelto_group_data_dictionary_table", "StorageClass"},
        {"zeltodata_memory_section_table", "MemorySection"},
        {"zeltodata_runtime_environment_table", "RuntimeEnvironment"},
        {"zeltodata_function_class_table", "FunctionClass"},
        {"zeltodata_storage_class_table", "FunctionClass"},
        {"", "FunctionClass"},
    };
    for (const auto& [storeHandler, word] : cases) EXPECT_EQ(toolTipWord(storeHandler), word) << storeHandler;
}

TEST(DefinitionKindsTest, TableStoresOfEachSection) {
    // Order counts, as vectors are compared element by element: the group table's store comes
    // before the storage class one. The last two sections have no table store and give an empty
    // list.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"Zelto_Data.StorageClasses", {"groupTable_tableStore", "storageClassTable_tableStore"}},
        {"Zelto_Data.MemorySections", {"memorySectionTable_tableStore"}},
        {"Zelto_Data.FunctionClasses", {"functionClassTable_tableStore"}},
        {"Zelto_Data.RTEDefinitions", {"runtimeEnvironmentTable_tableStore"}},
        {"Zelto_Data.AccessMethods", {}},
        {"Zelto_Data", {}},
    };
    for (const auto& [section, stores] : cases) EXPECT_EQ(sectionToTableStores(section), stores) << section;
}

TEST(DefinitionKindsTest, EmptyNameIsNoKind) {
    EXPECT_EQ(kindOfTableStore(""), nullptr);
    EXPECT_EQ(kindOfStoreHandlerOrAlias(""), nullptr);
    EXPECT_EQ(categoryForStore(""), "");
}

} // namespace
} // namespace zeltoapp
