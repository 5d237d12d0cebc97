/*
 * Builds the storage-class table and owns four feature switches. The switches are created while
 * the library's static objects are initialized, and their removal is registered with the exit
 * sequence at the same moment. The factory runs later: it consults one switch, collects the
 * columns in a builder and passes them to the table. Option lists that vary by client are left to
 * the table's base, which fills them in when columns are requested.
 */
#include "tables/ZeltoGroupDataDictionaryTable.hpp"

#include "module/OptionLists.hpp"
#include "module/ExitSequence.hpp"
#include "module/FeatureSwitches.hpp"
#include "tables/ColumnListBuilder.hpp"

#include "i18n/MessageCatalog.hpp"

// The switches the module publishes belong to this unit.
VnFeature* VNFEAT_EnableDataAccessInZeltoDictionary = nullptr;
VnFeature* VNFEAT_EnablePointerPass = nullptr;
VnFeature* VNFEAT_SupportMacroAccess = nullptr;
VnFeature* VNFEAT_EnableModelElementUseRefAccessFunctionUI = nullptr;

namespace zeltoapp {

namespace {

// The row adapter's converter, built when the library loads.
const kdl::i18n::codecvt_ustring_to_string rowTextConverter("UTF-8");

// Passed to all four switches as the same source name.
const char* const switchSourceFile = "tables/ZeltoGroupDataDictionaryTable";
const char* const zeltoAppOwner = "Zantrel[Vantix Zelto App]";

void constructFeatureSwitches() {
    VNFEAT_EnableDataAccessInZeltoDictionary =
        new VnFeature("EnableDataAccessInZeltoDictionary", "Show Data Access options in zelto dictionary",
                      switchSourceFile, zeltoAppOwner, 1799213, 1, nullptr);
    VNFEAT_EnablePointerPass = new VnFeature("EnablePointerPass", "Show Pointer pass options in zelto dictionary",
                                             switchSourceFile, zeltoAppOwner, 2466374, 0, nullptr);
    VNFEAT_SupportMacroAccess =
        new VnFeature("SupportMacroAccess", "Show Macro in DataAccess options in zelto dictionary",
                      switchSourceFile, zeltoAppOwner, 1914396, 0, nullptr);
    VNFEAT_EnableModelElementUseRefAccessFunctionUI =
        new VnFeature("EnableModelElementUseRefAccessFunctionUI",
                      "Enable UI for storage class based mapping to implicit/explicit", switchSourceFile,
                      "Access Methods", 2309213, 0, nullptr);
}

// The loop goes over the addresses of the global pointers, so it resets the globals themselves and
// not copies. Deleting null does nothing, so a second run would be harmless.
void destroyFeatureSwitches() {
    for (VnFeature** feature : {&VNFEAT_EnableDataAccessInZeltoDictionary, &VNFEAT_EnablePointerPass,
                                &VNFEAT_SupportMacroAccess, &VNFEAT_EnableModelElementUseRefAccessFunctionUI}) {
        delete *feature;
        *feature = nullptr;
    }
}

struct FeatureSwitchSetup {
    // Construction comes first, so the exit step is registered only once all four switches exist.
    FeatureSwitchSetup() {
        constructFeatureSwitches();
        ExitSequence::add(ExitStep::FeatureSwitches, &destroyFeatureSwitches);
    }
};
// Defining this object is what triggers the setup. The null initializers of the switch pointers
// are constant initialization, which comes before any constructor runs, so they cannot overwrite
// the pointers set here.
const FeatureSwitchSetup featureSwitchSetup;

using VM = ZeltoGroupDataDictionaryVM;

// The field is the property name for reading a cell. With this table's VM, setCellValue() passes
// it to the adapter for writing too, which it does for no other VM.
struct ZeltoGroupDataDictionaryNameColumnTag { static constexpr const char* field = "Name"; };
struct ZeltoGroupDataAccessColumnTag { static constexpr const char* field = "DataAccess"; };
// Tag and property names differ here; the adapter sees only "Scope".
struct ZeltoGroupDataDictionaryDataScopeColumnTag { static constexpr const char* field = "Scope"; };
struct GroupTableHeaderFileColumnTag { static constexpr const char* field = "HeaderFile"; };
struct GroupTableDefinitionFileColumnTag { static constexpr const char* field = "DefinitionFile"; };
struct ZeltoGroupDataDictionaryPackagingColumnTag { static constexpr const char* field = "StorageClass_Packaging"; };
struct GroupTableDataInitColumnTag { static constexpr const char* field = "DataInit"; };
struct ZeltoGroupDataDictionaryMemorySectionColumnTag { static constexpr const char* field = "MemorySection"; };

} // namespace

// Two separate groups of list names: four instance lists in the first, and two memory-section
// lists in the second. Their order matters, because the braces fill the groups by position.
ZeltoGroupDataDictionaryTable::ZeltoGroupDataDictionaryTable(
    const std::vector<boost::shared_ptr<ovi::ColumnObject>>& columns)
    : OptionListTable(columns,
                      {{"ComponentSingleInstance", "SubcomponentSingleInstance", "ComponentMultiInstance",
                        "SubcomponentMultiInstance"},
                       {"MemorySection", "AccessMethod.MemorySection"}}) {}

const std::string& ZeltoGroupDataDictionaryTable::getCacheKey() {
    static const std::string key = "table.ZeltoGroupsDDCachedValues";
    return key;
}

// The converter is defined in this unit, so the reference is usable only after the unit's static
// initialization.
const kdl::i18n::codecvt_ustring_to_string& ZeltoDataDataDictionaryTraits<ZeltoGroupDataDictionaryVM>::converter() {
    return rowTextConverter;
}

} // namespace zeltoapp

ovi::Table* zeltodata_zelto_group_data_dictionary_table() {
    using namespace zeltoapp;
    ColumnListBuilder builder;
    builder.addColumn<ZeltoGroupDataDictionaryNameColumnTag, VM>(
        {"Name", 15, 15, "validationtextbox", "ZeltoGroupDataDictionaryNameColumn", noOptions(), true});
    // Decided once, while the table is being built; a table that already exists keeps its columns
    // if the switch changes.
    if (isOnWhenPositive(VNFEAT_EnableDataAccessInZeltoDictionary))
        builder.addColumn<ZeltoGroupDataAccessColumnTag, VM>(
            {"DataAccess", 20, 10, "enumoption", "DataAccessLabel", getDataAccessOptions(), true});
    builder.addColumn<ZeltoGroupDataDictionaryDataScopeColumnTag, VM>(
        {"Scope", 20, 10, "enumoption", "ZeltoGroupDataScopeColumn", getScopeOptions(), true});
    builder.addColumn<GroupTableHeaderFileColumnTag, VM>(
        {"HeaderFile", 20, 15, "textbox", "GroupTableHeaderFileColumn", noOptions(), true});
    // The last flag is false for this column, while every other column of this table passes true.
    builder.addColumn<GroupTableDefinitionFileColumnTag, VM>(
        {"DefinitionFile", 20, 15, "textbox", "ZeltoGroupDefinitionFileColumn", noOptions(), false});
    builder.addColumn<ZeltoGroupDataDictionaryPackagingColumnTag, VM>({"StorageClass_Packaging", 20, 12, "enumoption",
                                               "ZeltoGroupDataDictionaryPackagingColumn", getPackagingOptions(), true});
    builder.addColumn<GroupTableDataInitColumnTag, VM>(
        {"DataInit", 20, 10, "enumoption", "GroupTableDataInitColumn", getDataInitOptions(), true});
    // No options are given at build time, because they differ by client; getColumns() supplies
    // them for the client that asks.
    builder.addColumn<ZeltoGroupDataDictionaryMemorySectionColumnTag, VM>(
        {"MemorySection", 15, 12, "optionlist", "ZeltoGroupDataDictionaryMemorySectionColumn", noOptions(), true});
    builder.addColumn<ZeltoDataSourceColumnTag, VM>({"Source", 20, 15, "sourcetext", "ZeltoDataSourceColumn", noOptions(), true});
    // The caller receives the only pointer to the new table.
    return new ZeltoGroupDataDictionaryTable(builder.columns);
}
