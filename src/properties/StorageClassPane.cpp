/*
 * Describes the storage-class pane as a constant table and builds it by filtering that table. Each
 * row may name a gate, a small predicate over feature switches, the packaging flags or both. The
 * builder walks the rows once from top to bottom, asks each gate when it reaches the row and
 * creates items for those that hold. Switches are therefore read anew for every pane, while the
 * table itself never changes.
 */
#include "properties/StorageClassPane.hpp"

#include "module/OptionLists.hpp"
#include "module/FeatureSwitches.hpp"

namespace zeltoapp {

namespace {

using namespace panes;

// The gates share one signature so that a row can store them as plain function pointers; those
// that depend on switches alone ignore the argument.
bool dataAccess(const StorageClassPaneFlags&) { return isOnWhenPositive(VNFEAT_EnableDataAccessInZeltoDictionary); }
// Uses the non-zero test, unlike dataAccess, which uses the positive one. Keep each switch with
// its own test when editing the gates.
bool useRefAccess(const StorageClassPaneFlags&) {
    return isOnWhenNonZero(VNFEAT_EnableModelElementUseRefAccessFunctionUI);
}
bool pointerPass(const StorageClassPaneFlags&) { return isOnWhenNonZero(VNFEAT_EnablePointerPass); }

// The short names keep the table columns narrow. Each combines the predicates above, and the
// second operand is not evaluated when the first is false.
bool D(const StorageClassPaneFlags& f) { return dataAccess(f); }
bool DandU(const StorageClassPaneFlags& f) { return dataAccess(f) && useRefAccess(f); }
// Complements DandNotP: while data access is on, exactly one of the two holds. The pane thus shows
// either "AccessFunctionSignatures" or "AccessMethod.AccessMode", which share the same option
// list, and never both for unchanged switches.
bool DandP(const StorageClassPaneFlags& f) { return dataAccess(f) && pointerPass(f); }
bool DandNotP(const StorageClassPaneFlags& f) { return dataAccess(f) && !pointerPass(f); }
// Does not require data access, so the root inport and outport rows can appear even when the
// access-function section is absent.
bool U(const StorageClassPaneFlags& f) { return useRefAccess(f); }
bool PD(const StorageClassPaneFlags&) { return isOnWhenPositive(VNFEAT_PreserveDimensionsInDataDictionary); }
// This gate and NotI split the packaging rows into two exclusive sets: separate single-instance
// and multi-instance groups, or one plain packaging list. The variants with S add the naming rules
// of structured packaging.
bool I(const StorageClassPaneFlags& f) { return f.isInstanceSpecific; }
bool IandS(const StorageClassPaneFlags& f) { return f.isInstanceSpecific && f.isStructured; }
bool NotI(const StorageClassPaneFlags& f) { return !f.isInstanceSpecific; }
bool NotIandS(const StorageClassPaneFlags& f) { return !f.isInstanceSpecific && f.isStructured; }

// Row order is display order, and a parentID must repeat the field of a group row exactly. Groups
// stand before their members, and a member's gate never holds where its group's gate fails; keep
// both when adding rows, or an item would name a parent that is not in the pane. With every switch
// off and both flags false, 19 items result: 18 ungated rows and "StorageClass_Packaging". Setting
// isStructured adds the group and its two naming rules, giving 22. Setting isInstanceSpecific
// alone gives 25, and both flags give 28.
const std::vector<PaneRow> storageClassRows = {
    {"Name", Textbox, "ZeltoGroupDataDictionaryNameColumn", none, "", nullptr, Plain, always},
    {"Description", TextArea, "ZeltoGroupDataDictionaryDescriptionColumn", none, "", nullptr, Plain, always},
    {"Source", Text, "ZeltoDataSourceColumn", none, "", nullptr, Plain, always},
    {"DataAccess", OptionList, "DataAccessLabel", none, "", getDataAccessOptions, Plain, D},
    {"FilePlacementSection", Section, "FilePlacementGroup", none, "", nullptr, Plain, always},
    {"Scope", OptionList, "ZeltoGroupDataScopeColumn", "StorageClassScopeToolTip", "", getScopeOptions, Plain,
     always},
    {"HeaderFile", Textbox, "ZeltoGroupHeaderFileColumn", none, "", nullptr, Plain, always},
    {"DefinitionFile", Textbox, "ZeltoGroupDefinitionFileColumn", none, "", nullptr, Plain, always},
    {"AccessFunctionSection", Section, "AccessFunctionOptionsGroup", none, "", nullptr, Plain, D},
    {"AccessMethod.AccessInterface", OptionList, "AccessInterfaceLabel", "AccessMethodAccessInterfaceToolTip", "",
     getAccessInterfaceOptions, Plain, DandU},
    {"DirectlyAccessExternalData", Checkbox, "DirectlyAccessExternalData", none, "", nullptr, Plain, DandP},
    {"AccessFunctionSignatures", OptionList, "AccessFunctionSignatures", "AccessMethodAccessModeToolTip", "",
     getAccessModeOptions, Plain, DandP},
    {"AccessMethod.AccessMode", OptionList, "AccessModeLabel", "AccessMethodAccessModeToolTip", "",
     getAccessModeOptions, Plain, DandNotP},
    {"AccessMethod.AllowedAccess", OptionList, "AllowedAccessLabel", "AccessMethodAllowedAccessToolTip", "",
     getAllowedAccessOptions, Plain, D},
    {"AccessMethod.GetFunctionName", Textbox, "GetFunctionNameLabel", "AccessMethodGetFunctionNameToolTip", "",
     nullptr, Plain, D},
    {"AccessMethod.SetFunctionName", Textbox, "SetFunctionNameLabel", "AccessMethodSetFunctionNameToolTip", "",
     nullptr, Plain, D},
    {"AccessMethod.MemorySection", OptionList, "AccessMethodMemorySection", "AccessMethodMemorySectionToolTip", "",
     getDefaultMemorySectionOptions, Plain, D},
    {"StorageOptionSection", Section, "StorageOptionsGroup", none, "", nullptr, Plain, always},
    {"IsPolymorphic", Checkbox, "IsPolymorphic", none, "", nullptr, Plain, always},
    {"SingleInstanceStorage", Group, "SingleInstanceStorage", none, "", nullptr, Plain, I},
    {"SingleInstanceStorageType", OptionList, "ZeltoGroupDataDictionaryPackaging", "SingleInstancePackagingToolTip",
     "SingleInstanceStorage", getPackagingOptions, Plain, I},
    {"SingleInstanceStructuredOptionsGroup", Group, "StructuredOptions", none, "SingleInstanceStorage", nullptr,
     Plain, IandS},
    {"ComponentSingleInstance.TypeNamingRule", Textbox, "StructuredImplementationTypeNamingRuleColumn",
     "StorageClassTypeNamingRuleToolTip", "SingleInstanceStructuredOptionsGroup", nullptr, Plain, IandS},
    {"ComponentSingleInstance.InstanceNamingRule", Textbox, "StructuredImplementationInstanceNamingRuleColumn",
     "StorageClassInstanceNamingRuleToolTip", "SingleInstanceStructuredOptionsGroup", nullptr, Plain, IandS},
    {"MultiInstanceStorage", Group, "MultiInstanceStorage", none, "", nullptr, Plain, I},
    {"MultiInstance.Packaging", OptionList, "ZeltoGroupDataDictionaryPackaging", "MultiInstancePackagingToolTip",
     "MultiInstanceStorage", getMultiInstancePackagingOptions, Plain, I},
    {"MultiInstanceStructuredOptionsGroup", Group, "StructuredOptions", none, "MultiInstanceStorage", nullptr,
     Plain, I},
    {"ComponentMultiInstance.TypeNamingRule", Textbox, "StructuredImplementationTypeNamingRuleColumn",
     "StorageClassTypeNamingRuleToolTip", "MultiInstanceStructuredOptionsGroup", nullptr, Plain, I},
    {"ComponentMultiInstance.InstanceNamingRule", Textbox, "StructuredImplementationInstanceNamingRuleColumn",
     "StorageClassInstanceNamingRuleToolTip", "MultiInstanceStructuredOptionsGroup", nullptr, Plain, I},
    {"StorageClass_Packaging", OptionList, "ZeltoGroupDataDictionaryPackaging", "StorageClassPackagingToolTip", "",
     getPackagingOptions, Plain, NotI},
    {"StructuredOptionsGroup", Group, "StructuredOptions", none, "", nullptr, Plain, NotIandS},
    {"TypeNamingRule", Textbox, "StructuredImplementationTypeNamingRuleColumn",
     "StorageClassTypeNamingRuleToolTip", "StructuredOptionsGroup", nullptr, Plain, NotIandS},
    {"InstanceNamingRule", Textbox, "StructuredImplementationInstanceNamingRuleColumn",
     "StorageClassInstanceNamingRuleToolTip", "StructuredOptionsGroup", nullptr, Plain, NotIandS},
    {"DataInit", OptionList, "GroupTableDataInitColumn", none, "", getDataInitOptions, Plain, always},
    {"MemorySection", OptionList, "ZeltoGroupDataDictionaryMemorySectionColumn", none, "",
     getDefaultMemorySectionOptions, Plain, always},
    {"PreserveDimensions", Checkbox, "PreserveDimensions", none, "", nullptr, Plain, PD},
    {"QualifierOptionsGroup", Group, "QualifierOptions", none, "", nullptr, Plain, always},
    // Stands at top level although it belongs with the qualifiers.
    {"Const", Checkbox, "IsConstPrompt", "StorageClassIsConstToolTip", "", nullptr, Multiline, always},
    {"Volatile", Checkbox, "IsVolatilePrompt", "StorageClassIsVolatileToolTip", "QualifierOptionsGroup", nullptr,
     Plain, always},
    {"OtherQualifier", Textbox, "QualifierPrompt", "StorageClassQualifierToolTip", "QualifierOptionsGroup",
     nullptr, Plain, always},
    {"DataUsageSection", Section, "DataUsageOptions", none, "", nullptr, Plain, always},
    {"AccessibleByParameters", Checkbox, "ForParameterUsage", "StorageClassIsParameterToolTip", "", nullptr, Plain,
     always},
    {"AccessibleBySignals", Checkbox, "ForSignalUsage", "StorageClassIsSignalToolTip", "", nullptr, Plain, always},
    {"AccessMethod.AccessibleByRootInports", Checkbox, "ForRootInportUsage", "StorageClassIsRootInportToolTip", "",
     nullptr, Plain, U},
    {"AccessMethod.AccessibleByRootOutports", Checkbox, "ForRootOutportUsage", "StorageClassIsRootOutportToolTip",
     "", nullptr, Plain, U},
};

} // namespace

// Every call allocates new items, so a caller can fill in values without affecting another pane.
// The flags must already reflect the definition's packaging, because they decide which rows exist
// and not merely how they look.
PropertyPane createStorageClassPropertyObjects(const StorageClassPaneFlags& flags) {
    PropertyPane pane;
    appendRows(pane, storageClassRows, flags);
    return pane;
}

} // namespace zeltoapp
