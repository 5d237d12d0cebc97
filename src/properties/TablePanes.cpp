/*
 * Holds the row tables of the remaining definition kinds and turns each into a pane through one
 * helper. The tables use the same row format as the storage-class pane, but their gates depend on
 * feature switches alone, so default packaging flags are enough. The legacy memory-section pane is
 * the one composed from two tables; the others come from a single table each. Each create function
 * returns newly made items without values.
 */
#include "properties/TablePanes.hpp"

#include "module/OptionLists.hpp"
#include "module/FeatureSwitches.hpp"
#include "properties/StorageClassPane.hpp"

namespace zeltoapp {

namespace {

using namespace panes;

// Reads the same switch as the storage-class pane's gate for this row, so the checkbox appears in
// or vanishes from these panes together. The unused parameter is needed to fit the gate's
// function-pointer type.
bool preserveDimensions(const StorageClassPaneFlags&) {
    return isOnWhenPositive(VNFEAT_PreserveDimensionsInDataDictionary);
}
// Gates both file rows of the function-class table, so they come and go as a pair.
bool fileControl(const StorageClassPaneFlags&) { return isOnWhenPositive(VNFEAT_EnableFileControlForVantixFcns); }

// Its qualifier items stand at top level, after their group.
const std::vector<PaneRow> groupTableRows = {
    {"Name", Textbox, "ZeltoGroupDataDictionaryNameColumn", none, "", nullptr, Plain, always},
    {"Description", TextArea, "ZeltoGroupDataDictionaryDescriptionColumn", none, "", nullptr, Plain, always},
    {"Source", Text, "ZeltoDataSourceColumn", none, "", nullptr, Plain, always},
    {"StorageClass_Packaging", OptionList, "ZeltoGroupDataDictionaryPackaging", "StorageClassPackagingToolTip", "",
     getPackagingOptions, Plain, always},
    {"Scope", OptionList, "ZeltoGroupDataScopeColumn", none, "", getScopeOptions, Plain, always},
    {"HeaderFile", Textbox, "ZeltoGroupHeaderFileColumn", none, "", nullptr, Plain, always},
    {"DefinitionFile", Textbox, "ZeltoGroupDefinitionFileColumn", none, "", nullptr, Plain, always},
    {"DataInit", OptionList, "GroupTableDataInitColumn", none, "", getDataInitOptions, Plain, always},
    {"MemorySection", OptionList, "ZeltoGroupDataDictionaryMemorySectionColumn", none, "",
     getDefaultMemorySectionOptions, Plain, always},
    {"PreserveDimensions", Checkbox, "PreserveDimensions", none, "", nullptr, Plain, preserveDimensions},
    {"QualifierOptionsGroup", Group, "QualifierOptions", none, "", nullptr, Plain, always},
    {"IsConst", Checkbox, "IsConstPrompt", none, "", nullptr, Multiline, always},
    {"Volatile", Checkbox, "IsVolatilePrompt", none, "", nullptr, Plain, always},
    {"OtherQualifier", Textbox, "QualifierPrompt", none, "", nullptr, Plain, always},
    {"DataUsageSection", Section, "DataUsageOptions", none, "", nullptr, Plain, always},
    {"AccessibleByParameters", Checkbox, "ForParameterUsage", none, "", nullptr, Plain, always},
    {"AccessibleBySignals", Checkbox, "ForSignalUsage", none, "", nullptr, Plain, always},
};

// No row here has a parent, so the pane is flat apart from its section heading.
// "PreserveDimensions" is marked Multiline, which clears singleline, whereas the group table
// leaves the same field at the default. The last row has a null prompt key and so gets an empty
// prompt without a catalogue look-up. The pane has 13 items with the dimension switch on and 12
// with it off.
const std::vector<PaneRow> legacyStorageClassRows = {
    {"Name", Textbox, "ZeltoGroupDataDictionaryNameColumn", none, "", nullptr, Plain, always},
    {"Description", TextArea, "ZeltoGroupDataDictionaryDescriptionColumn", none, "", nullptr, Plain, always},
    {"Source", Text, "ZeltoDataSourceColumn", none, "", nullptr, Plain, always},
    {"StorageClass_Packaging", OptionList, "ZeltoGroupDataDictionaryPackaging", "LegacyStorageClassPackagingToolTip",
     "", getPackagingOptions, Plain, always},
    {"Scope", OptionList, "ZeltoGroupDataScopeColumn", "LegacyStorageClassScopeToolTip", "", getScopeOptions, Plain,
     always},
    {"HeaderFile", Textbox, "ZeltoGroupHeaderFileColumn", "LegacyStorageClassHeaderFileToolTip", "", nullptr, Plain,
     always},
    {"DataInit", OptionList, "GroupTableDataInitColumn", "LegacyStorageClassDataInitToolTip", "", getDataInitOptions,
     Plain, always},
    {"MemorySection", OptionList, "ZeltoGroupDataDictionaryMemorySectionColumn",
     "LegacyStorageClassMemorySectionToolTip", "", getDefaultMemorySectionOptions, Plain, always},
    {"PreserveDimensions", Checkbox, "PreserveDimensions", none, "", nullptr, Multiline, preserveDimensions},
    {"DataUsageSection", Section, "DataUsageOptions", none, "", nullptr, Plain, always},
    {"AccessibleByParameters", Checkbox, "ForParameterUsage", "StorageClassIsParameterToolTip", "", nullptr, Plain,
     always},
    {"AccessibleBySignals", Checkbox, "ForSignalUsage", "StorageClassIsSignalToolTip", "", nullptr, Plain, always},
    {"CSCAttributesSchema", JSON, nullptr, none, "", nullptr, Plain, always},
};

// Also forms the first part of the legacy memory-section pane, so a row added, removed or moved
// here changes both. "Comment" is the only row in these tables with the Trim layout, which sets
// trimOnUpdate on its item; the two statement fields keep the default and are not flagged for
// trimming.
const std::vector<PaneRow> memorySectionRows = {
    {"Name", Textbox, "MemorySectionNameColumn", none, "", nullptr, Plain, always},
    {"Description", TextArea, "MemorySectionDescriptionColumn", none, "", nullptr, Plain, always},
    {"Source", Text, "ZeltoDataSourceColumn", none, "", nullptr, Plain, always},
    {"Comment", TextArea, "MemorySectionCommentColumn", none, "", nullptr, Trim, always},
    {"StatementsSurround", OptionList, "MemorySectionStatementsSurroundColumn", none, "",
     getStatementsSurroundOptions, Plain, always},
    {"PreStatement", TextArea, "MemorySectionPreStatementColumn", none, "", nullptr, Plain, always},
    {"PostStatement", TextArea, "MemorySectionPostStatementColumn", none, "", nullptr, Plain, always},
};

// Follows the memory-section rows. "IsConst" stands at top level although it belongs with the
// qualifiers; the empty tool-tip keys let the reply derive them.
const std::vector<PaneRow> legacyMemorySectionRows = {
    {"QualifierOptionsGroup", Group, "QualifierOptions", none, "", nullptr, Plain, always},
    {"IsConst", Checkbox, "MemorySectionIsConstPrompt", "", "", nullptr, Multiline, always},
    {"IsVolatile", Checkbox, "MemorySectionIsVolatilePrompt", "", "QualifierOptionsGroup", nullptr, Plain, always},
    {"Qualifier", Textbox, "MemorySectionQualifierPrompt", "", "QualifierOptionsGroup", nullptr, Plain, always},
};

// Yields seven items with the file-control switch on and five with it off. The gated rows come
// last, so the order of the others does not depend on the switch.
const std::vector<PaneRow> functionClassRows = {
    {"Name", Textbox, "FunctionClassNameColumn", none, "", nullptr, Plain, always},
    {"Description", TextArea, "FunctionClassDescriptionColumn", none, "", nullptr, Plain, always},
    {"Source", Text, "ZeltoDataSourceColumn", none, "", nullptr, Plain, always},
    {"FunctionName", Textbox, "FunctionClassFunctionNameColumn", none, "", nullptr, Plain, always},
    {"MemorySection", OptionList, "FunctionClassMemorySectionColumn", none, "", getDefaultMemorySectionOptions, Plain,
     always},
    {"HeaderFile", Textbox, "ZeltoGroupHeaderFileColumn", none, "", nullptr, Plain, fileControl},
    {"DefinitionFile", Textbox, "ZeltoGroupDefinitionFileColumn", none, "", nullptr, Plain, fileControl},
};

// The file fields are "HeaderFileName" and "SourceFileName" here, not the "HeaderFile" and
// "DefinitionFile" of the other tables; code that looks items up by field must tell them apart.
const std::vector<PaneRow> runtimeEnvironmentRows = {
    {"Name", Textbox, "RuntimeEnvironmentNameColumn", none, "", nullptr, Plain, always},
    {"Description", TextArea, "RuntimeEnvironmentDescriptionColumn", none, "", nullptr, Plain, always},
    {"Source", Text, "ZeltoDataSourceColumn", none, "", nullptr, Plain, always},
    {"HeaderFileName", Textbox, "RuntimeEnvironmentHeaderFileNameColumn", none, "", nullptr, Plain, always},
    {"SourceFileName", Textbox, "RuntimeEnvironmentSourceFileNameColumn", none, "", nullptr, Plain, always},
};

// Appends to the pane it is given, or to an empty one by default. Taking the pane by value lets a
// caller pass a finished pane to be extended. The default flags are both false, so a row gated on
// packaging could not be used here without passing real flags.
PropertyPane paneOf(const std::vector<PaneRow>& rows, PropertyPane pane = {}) {
    appendRows(pane, rows, StorageClassPaneFlags());
    return pane;
}

} // namespace

// Gives 17 items, or 16 when the dimension switch is off.
PropertyPane createGroupTablePropertyObjects() { return paneOf(groupTableRows); }
PropertyPane createLegacyStorageClassPropertyObjects() { return paneOf(legacyStorageClassRows); }
PropertyPane createMemorySectionPropertyObjects() { return paneOf(memorySectionRows); }
// The inner call runs first, so its seven items lead and the four qualifier rows follow, giving
// 11. Both parts are ungated, so this number does not vary with the switches.
PropertyPane createLegacyMemorySectionPropertyObjects() {
    return paneOf(legacyMemorySectionRows, createMemorySectionPropertyObjects());
}
PropertyPane createFunctionClassPropertyObjects() { return paneOf(functionClassRows); }
PropertyPane createRuntimeEnvironmentPropertyObjects() { return paneOf(runtimeEnvironmentRows); }

} // namespace zeltoapp
