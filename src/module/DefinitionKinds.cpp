/*
 * Translates between the names that one kind of definition has in different places, using a single
 * constant table. The public look-ups go through findKind with differing match rules: some accept
 * the main name alone, others the alias too. The remaining functions take one field from the row
 * found and choose what an unknown name gives, either an empty result or the function-class row.
 */
#include "module/DefinitionKinds.hpp"

#include <algorithm>

namespace zeltoapp {

// Built on first use and not changed afterwards, so the pointers that the look-ups return into it
// stay valid while the program runs. The row order matters, because functionClassKind picks its
// row by position.
const std::vector<DefinitionKind>& definitionKinds() {
    static const std::vector<DefinitionKind> kinds = {
        {"zeltodata_zelto_group_data_dictionary_table", "groupTable_tableStore", "Zelto_Data.StorageClasses",
         "StorageClass", "StorageClass", "zeltodata_storage_class_table", "storageClassTable_tableStore"},
        {"zeltodata_function_class_table", "functionClassTable_tableStore", "Zelto_Data.FunctionClasses",
         "FunctionClass", "FunctionClass", "", ""},
        {"zeltodata_memory_section_table", "memorySectionTable_tableStore", "Zelto_Data.MemorySections",
         "MemorySection", "MemorySection", "", ""},
        {"zeltodata_runtime_environment_table", "runtimeEnvironmentTable_tableStore", "Zelto_Data.RTEDefinitions",
         "RTEDefinitions", "RuntimeEnvironment", "", ""},
    };
    return kinds;
}

namespace {

// Answers the address of the first matching row in the shared table, or null; the caller does not
// own it.
template <typename Matches>
const DefinitionKind* findKind(Matches matches) {
    const auto& kinds = definitionKinds();
    const auto found = std::find_if(kinds.begin(), kinds.end(), matches);
    return found == kinds.end() ? nullptr : &*found;
}

// Kinds without an alias store "" there, so an empty name would otherwise match the function-class
// row through its alias. The emptiness test makes it match nothing.
bool namedBy(const std::string& main, const std::string& alias, const std::string& name) {
    return !name.empty() && (name == main || name == alias);
}

// Index 1 is the function-class row; reordering the table would silently change the fallback of
// tableStoreName and toolTipWord.
const DefinitionKind& functionClassKind() { return definitionKinds()[1]; }

} // namespace

const DefinitionKind* kindOfStoreHandler(const std::string& storeHandler) {
    return findKind([&](const DefinitionKind& kind) { return kind.storeHandler == storeHandler; });
}

const DefinitionKind* kindOfStoreHandlerOrAlias(const std::string& storeHandler) {
    return findKind([&](const DefinitionKind& kind) {
        return namedBy(kind.storeHandler, kind.storeHandlerAlias, storeHandler);
    });
}

const DefinitionKind* kindOfTableStore(const std::string& tableStore) {
    return findKind([&](const DefinitionKind& kind) { return namedBy(kind.tableStore, kind.tableStoreAlias, tableStore); });
}

const DefinitionKind* kindOfSection(const std::string& section) {
    return findKind([&](const DefinitionKind& kind) { return kind.section == section; });
}

// "Zelto_Data.StorageClasses" gives groupTable_tableStore and then storageClassTable_tableStore;
// "Zelto_Data.MemorySections" gives just memorySectionTable_tableStore.
std::vector<std::string> sectionToTableStores(const std::string& section) {
    const DefinitionKind* kind = kindOfSection(section);
    if (!kind) return {};
    std::vector<std::string> stores{kind->tableStore};
    if (!kind->tableStoreAlias.empty()) stores.push_back(kind->tableStoreAlias);
    return stores;
}

// Both zeltodata_zelto_group_data_dictionary_table and zeltodata_storage_class_table lead to
// "Zelto_Data.StorageClasses".
std::string tableNameToSectionInfo(const std::string& tableName) {
    const DefinitionKind* kind = kindOfStoreHandlerOrAlias(tableName);
    return kind ? kind->section : std::string();
}

std::string categoryForStore(const std::string& tableStore) {
    const DefinitionKind* kind = kindOfTableStore(tableStore);
    return kind ? kind->category : std::string();
}

// Matches the main handler name alone, so an alias also takes the fallback row.
std::string tableStoreName(const std::string& storeHandler) {
    const DefinitionKind* kind = kindOfStoreHandler(storeHandler);
    return (kind ? *kind : functionClassKind()).tableStore;
}

// The word can differ from the category: the runtime-environment row has "RuntimeEnvironment" here
// but "RTEDefinitions" as its category.
std::string toolTipWord(const std::string& storeHandler) {
    const DefinitionKind* kind = kindOfStoreHandler(storeHandler);
    return (kind ? *kind : functionClassKind()).toolTipWord;
}

} // namespace zeltoapp
