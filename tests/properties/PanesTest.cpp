/*
 * Checks which items the property panes hold, in which order and with which details, under
 * different feature switches. The first suite compares field names and counts, the second compares
 * one text line per item, and the remaining tests look at prompt keys, at a switch changed between
 * builds and at items being new in each build. A case carries a function that builds the pane and
 * not a finished pane, because the result depends on the switches in force at that moment: a test
 * first applies them, holds the returned object, and builds after that.
 */
#include "module/FeatureSwitches.hpp"
#include "properties/StorageClassPane.hpp"
#include "properties/TablePanes.hpp"
#include "support/ScopedCatalogDirectory.hpp"
#include "support/ScopedFeatures.hpp"

#include <Poco/JSON/Array.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace zeltoapp;
using testing::ElementsAreArray;

namespace {

// The switch values a pane is built under: data access, use-ref access UI, pointer pass,
// preserve dimensions, file control.
struct Switches {
    // Kept as int and not bool because the tests also set -1: U and P admit their items at -1 just
    // as at 1, while D, PD and FC treat -1 like 0. The cases fill the struct by position, so {1,
    // 0, -1, 0, 0} means data access 1 and pointer pass -1, and a changed member order would
    // silently give the rows another meaning.
    int D, U, P, PD, FC;
};

// Turns one row of switch values into the object that puts them in force. Callers keep the result
// in a local variable that outlives the build; a discarded temporary would be destroyed at the end
// of its statement, before the pane is made.
kdtest::ScopedFeatures apply(const Switches& s) {
    // All five switches are set, zeros included, so a case spells out its whole setting and does
    // not lean on the defaults.
    return {{VNFEAT_EnableDataAccessInZeltoDictionary, s.D},
            {VNFEAT_EnableModelElementUseRefAccessFunctionUI, s.U},
            {VNFEAT_EnablePointerPass, s.P},
            {VNFEAT_PreserveDimensionsInDataDictionary, s.PD},
            {VNFEAT_EnableFileControlForVantixFcns, s.FC}};
}

// Returns a builder, not a pane. The case tables are evaluated while the suites are set up, before
// a test body has applied its switches, so building here would give a pane for the wrong switch
// values.
std::function<PropertyPane()> storagePane(bool instanceSpecific, bool structured) {
    // The two flags are captured by copy, since the function is called after storagePane has
    // returned and its parameters are gone.
    return [=] { return createStorageClassPropertyObjects({instanceSpecific, structured}); };
}

// Joins the field names with single spaces, in pane order and with none at the start or end, so
// that one string comparison covers both presence and order. An empty pane gives an empty string.
std::string fieldsOf(const PropertyPane& pane) {
    std::string fields;
    for (const auto& item : pane) fields += (fields.empty() ? "" : " ") + item->getField();
    return fields;
}

// The stored values of an item's drop-down options, "a,b"; empty without options.
std::string optionValues(const PropertyObject& item) {
    const Poco::JSON::Object info = item.getAdditionalInfo();
    // Items that are not drop-downs have no additional info. For them getArray would give null,
    // which the loop below would dereference, so they leave here.
    if (info.size() == 0) return "";
    // The prefix separates a drop-down with an empty option list, which gives optionStore= and
    // nothing after it, from an item without options, which gives an empty string. Two options
    // read optionStore=Direct,Function.
    std::string values = "optionStore=";
    const auto entries = info.getArray("optionStore");
    // The options are listed in array order, so a reordered drop-down fails the comparison too.
    for (std::size_t i = 0; i < entries->size(); ++i)
        values += (i ? "," : "") + entries->getObject(static_cast<unsigned>(i))->getValue<std::string>("value");
    return values;
}

// field|render type|prompt|tool-tip key|parent|flags|options
std::vector<std::string> describe(const PropertyPane& pane) {
    // The lines follow the order of the pane, one per item, so that a whole pane compares as a
    // list and a failure points at the item that differs. An item without tool-tip, parent, flags
    // and options ends in four bars, as in Name|textbox|Name||||.
    std::vector<std::string> lines;
    for (const auto& item : pane) {
        std::ostringstream line;
        const std::u16string wide = item->getPrompt();
        // Each UTF-16 unit is narrowed to one char. That keeps the ASCII prompts expected here
        // intact, but a character beyond that range would be mangled, so a case with such a prompt
        // needs a real conversion first.
        const std::string prompt(wide.begin(), wide.end());
        // singleline is printed the other way round: nothing when it is set and multiline when it
        // is not, so the usual item leaves the flags column empty. With both flags shown the words
        // run together as multilinetrim.
        line << item->getField() << "|" << item->getRenderType() << "|" << prompt << "|" << item->getTooltipID()
             << "|" << item->parentID << "|" << (item->singleline ? "" : "multiline")
             << (item->trimOnUpdate ? "trim" : "") << "|" << optionValues(*item);
        lines.push_back(line.str());
        // A new pane must carry no values yet. The check sits in this helper so that it covers
        // each described item, and as an EXPECT it lets the remaining lines be built after a
        // failure.
        EXPECT_EQ(item->getValue(), "") << item->getField();
    }
    return lines;
}

struct FieldListCase {
    // GoogleTest takes this as the last part of the test's name, so it must be unique within the
    // suite and consist of letters, digits and underscores.
    const char* name;
    std::function<PropertyPane()> build;
    Switches switches;
    // Written by hand beside the list as a second check on it: an item with an empty field name,
    // for example, would add just one easily missed blank to the string, but it also raises the
    // count.
    std::size_t count;
    const char* fields;
};

// Adds nothing but the parameter type. A fixture has one such type, which is why the detail tests
// further down have a class of their own.
class PaneFieldsTest : public testing::TestWithParam<FieldListCase> {};

TEST_P(PaneFieldsTest, HoldsTheFieldsItsGatesAdmitInOrder) {
    const FieldListCase& c = GetParam();
    // Has to be a named local, though it is not used again, because it must stay alive while
    // build() runs in the next statement.
    auto switches = apply(c.switches);
    const PropertyPane pane = c.build();
    // Both checks are non-fatal, so a wrong pane reports its field list and its size together.
    EXPECT_EQ(fieldsOf(pane), c.fields);
    EXPECT_EQ(pane.size(), c.count);
}

// A macro and not a constant, because the compiler joins neighbouring string literals but not a
// literal and a variable. The nine names have no blank at either end, so the literal before must
// end in one and the literal after must start with one. FullPreserveDimensions cannot use this
// text, as its extra field falls between MemorySection and QualifierOptionsGroup.
#define FULL_TAIL                                                                                                   \
    "DataInit MemorySection QualifierOptionsGroup Const Volatile OtherQualifier DataUsageSection "                   \
    "AccessibleByParameters AccessibleBySignals"
// The four access items that the storage class pane holds when data access is 1, whatever U and P
// are. Like the tail, it brings no blanks of its own.
#define ACCESS_D                                                                                                    \
    "AccessMethod.AllowedAccess AccessMethod.GetFunctionName AccessMethod.SetFunctionName AccessMethod.MemorySection"

// Counts can be checked by hand from a base of 19 fields. Data access at 1 adds 7 (26). Pointer
// pass then swaps AccessMethod.AccessMode for two items (26 - 1 + 2 = 27), and use-ref adds
// AccessMethod.AccessInterface and the two root items (26 + 3 = 29). With data access off, use-ref
// still adds the root pair (21) and pointer pass adds nothing. The instance-specific flag replaces
// StorageClass_Packaging by 7 items, or by 10 when the pane is structured too (26 - 1 + 10 = 35).
INSTANTIATE_TEST_SUITE_P(
    EveryGateCombination, PaneFieldsTest,
    testing::Values(
        FieldListCase{"FullEverySwitchOffNeitherFlag", storagePane(false, false), {0, 0, 0, 0, 0}, 19,
                      "Name Description Source FilePlacementSection Scope HeaderFile DefinitionFile "
                      "StorageOptionSection IsPolymorphic StorageClass_Packaging " FULL_TAIL},
        FieldListCase{"FullDefaultSwitchesNeitherFlag", storagePane(false, false), {1, 0, 0, 0, 0}, 26,
                      "Name Description Source DataAccess FilePlacementSection Scope HeaderFile DefinitionFile "
                      "AccessFunctionSection AccessMethod.AccessMode " ACCESS_D " StorageOptionSection IsPolymorphic "
                      "StorageClass_Packaging " FULL_TAIL},
        FieldListCase{"FullDefaultSwitchesInstanceSpecificStructured", storagePane(true, true), {1, 0, 0, 0, 0}, 35,
                      "Name Description Source DataAccess FilePlacementSection Scope HeaderFile DefinitionFile "
                      "AccessFunctionSection AccessMethod.AccessMode " ACCESS_D " StorageOptionSection IsPolymorphic "
                      "SingleInstanceStorage SingleInstanceStorageType SingleInstanceStructuredOptionsGroup "
                      "ComponentSingleInstance.TypeNamingRule ComponentSingleInstance.InstanceNamingRule "
                      "MultiInstanceStorage MultiInstance.Packaging MultiInstanceStructuredOptionsGroup "
                      "ComponentMultiInstance.TypeNamingRule ComponentMultiInstance.InstanceNamingRule " FULL_TAIL},
        FieldListCase{"FullInstanceSpecificNotStructured", storagePane(true, false), {0, 0, 0, 0, 0}, 25,
                      "Name Description Source FilePlacementSection Scope HeaderFile DefinitionFile "
                      "StorageOptionSection IsPolymorphic SingleInstanceStorage SingleInstanceStorageType "
                      "MultiInstanceStorage MultiInstance.Packaging MultiInstanceStructuredOptionsGroup "
                      "ComponentMultiInstance.TypeNamingRule ComponentMultiInstance.InstanceNamingRule " FULL_TAIL},
        FieldListCase{"FullStructuredNotInstanceSpecific", storagePane(false, true), {0, 0, 0, 0, 0}, 22,
                      "Name Description Source FilePlacementSection Scope HeaderFile DefinitionFile "
                      "StorageOptionSection IsPolymorphic StorageClass_Packaging StructuredOptionsGroup "
                      "TypeNamingRule InstanceNamingRule " FULL_TAIL},
        FieldListCase{"FullDataAccessOffWhateverUAndP", storagePane(false, false), {0, 1, 1, 0, 0}, 21,
                      "Name Description Source FilePlacementSection Scope HeaderFile DefinitionFile "
                      "StorageOptionSection IsPolymorphic StorageClass_Packaging " FULL_TAIL
                      " AccessMethod.AccessibleByRootInports AccessMethod.AccessibleByRootOutports"},
        FieldListCase{"FullPointerPassWithDataAccess", storagePane(false, false), {1, 0, 1, 0, 0}, 27,
                      "Name Description Source DataAccess FilePlacementSection Scope HeaderFile DefinitionFile "
                      "AccessFunctionSection DirectlyAccessExternalData AccessFunctionSignatures " ACCESS_D
                      " StorageOptionSection IsPolymorphic StorageClass_Packaging " FULL_TAIL},
        FieldListCase{"FullPointerPassMinusOneWithDataAccess", storagePane(false, false), {1, 0, -1, 0, 0}, 27,
                      "Name Description Source DataAccess FilePlacementSection Scope HeaderFile DefinitionFile "
                      "AccessFunctionSection DirectlyAccessExternalData AccessFunctionSignatures " ACCESS_D
                      " StorageOptionSection IsPolymorphic StorageClass_Packaging " FULL_TAIL},
        FieldListCase{"FullUseRefMinusOneWithDataAccess", storagePane(false, false), {1, -1, 0, 0, 0}, 29,
                      "Name Description Source DataAccess FilePlacementSection Scope HeaderFile DefinitionFile "
                      "AccessFunctionSection AccessMethod.AccessInterface AccessMethod.AccessMode " ACCESS_D
                      " StorageOptionSection IsPolymorphic StorageClass_Packaging " FULL_TAIL
                      " AccessMethod.AccessibleByRootInports AccessMethod.AccessibleByRootOutports"},
        FieldListCase{"FullUseRefWithDataAccess", storagePane(false, false), {1, 1, 0, 0, 0}, 29,
                      "Name Description Source DataAccess FilePlacementSection Scope HeaderFile DefinitionFile "
                      "AccessFunctionSection AccessMethod.AccessInterface AccessMethod.AccessMode " ACCESS_D
                      " StorageOptionSection IsPolymorphic StorageClass_Packaging " FULL_TAIL
                      " AccessMethod.AccessibleByRootInports AccessMethod.AccessibleByRootOutports"},
        FieldListCase{"FullMinusOneCountsOnlyForUAndP", storagePane(false, false), {-1, -1, -1, -1, -1}, 21,
                      "Name Description Source FilePlacementSection Scope HeaderFile DefinitionFile "
                      "StorageOptionSection IsPolymorphic StorageClass_Packaging " FULL_TAIL
                      " AccessMethod.AccessibleByRootInports AccessMethod.AccessibleByRootOutports"},
        FieldListCase{"FullPreserveDimensions", storagePane(false, false), {0, 0, 0, 1, 0}, 20,
                      "Name Description Source FilePlacementSection Scope HeaderFile DefinitionFile "
                      "StorageOptionSection IsPolymorphic StorageClass_Packaging DataInit MemorySection "
                      "PreserveDimensions QualifierOptionsGroup Const Volatile OtherQualifier DataUsageSection "
                      "AccessibleByParameters AccessibleBySignals"},
        FieldListCase{"ShortWithoutPreserveDimensions", createGroupTablePropertyObjects, {1, 1, 1, 0, 1}, 16,
                      "Name Description Source StorageClass_Packaging Scope HeaderFile DefinitionFile DataInit "
                      "MemorySection QualifierOptionsGroup IsConst Volatile OtherQualifier DataUsageSection "
                      "AccessibleByParameters AccessibleBySignals"},
        FieldListCase{"ShortWithPreserveDimensions", createGroupTablePropertyObjects, {0, 0, 0, 1, 0}, 17,
                      "Name Description Source StorageClass_Packaging Scope HeaderFile DefinitionFile DataInit "
                      "MemorySection PreserveDimensions QualifierOptionsGroup IsConst Volatile OtherQualifier "
                      "DataUsageSection AccessibleByParameters AccessibleBySignals"},
        FieldListCase{"ShortPreserveDimensionsMinusOne", createGroupTablePropertyObjects, {0, 0, 0, -1, 0}, 16,
                      "Name Description Source StorageClass_Packaging Scope HeaderFile DefinitionFile DataInit "
                      "MemorySection QualifierOptionsGroup IsConst Volatile OtherQualifier DataUsageSection "
                      "AccessibleByParameters AccessibleBySignals"},
        FieldListCase{"LegacyStorageClassWithoutPreserveDimensions", createLegacyStorageClassPropertyObjects,
                      {1, 1, 1, 0, 1}, 12,
                      "Name Description Source StorageClass_Packaging Scope HeaderFile DataInit MemorySection "
                      "DataUsageSection AccessibleByParameters AccessibleBySignals CSCAttributesSchema"},
        FieldListCase{"LegacyStorageClassWithPreserveDimensions", createLegacyStorageClassPropertyObjects,
                      {0, 0, 0, 1, 0}, 13,
                      "Name Description Source StorageClass_Packaging Scope HeaderFile DataInit MemorySection "
                      "PreserveDimensions DataUsageSection AccessibleByParameters AccessibleBySignals "
                      "CSCAttributesSchema"},
        FieldListCase{"MemorySection", createMemorySectionPropertyObjects, {1, 1, 1, 1, 1}, 7,
                      "Name Description Source Comment StatementsSurround PreStatement PostStatement"},
        FieldListCase{"LegacyMemorySection", createLegacyMemorySectionPropertyObjects, {0, 0, 0, 0, 0}, 11,
                      "Name Description Source Comment StatementsSurround PreStatement PostStatement "
                      "QualifierOptionsGroup IsConst IsVolatile Qualifier"},
        FieldListCase{"FunctionClassWithoutFileControl", createFunctionClassPropertyObjects, {1, 1, 1, 1, 0}, 5,
                      "Name Description Source FunctionName MemorySection"},
        FieldListCase{"FunctionClassFileControlMinusOne", createFunctionClassPropertyObjects, {0, 0, 0, 0, -1}, 5,
                      "Name Description Source FunctionName MemorySection"},
        FieldListCase{"FunctionClassWithFileControl", createFunctionClassPropertyObjects, {0, 0, 0, 0, 1}, 7,
                      "Name Description Source FunctionName MemorySection HeaderFile DefinitionFile"},
        FieldListCase{"RuntimeEnvironment", createRuntimeEnvironmentPropertyObjects, {1, 1, 1, 1, 1}, 5,
                      "Name Description Source HeaderFileName SourceFileName"}),
    [](const testing::TestParamInfo<FieldListCase>& info) { return std::string(info.param.name); });

#undef FULL_TAIL
#undef ACCESS_D

// Describes a pane in full, one expected line per item in the format of describe(). No count is
// kept, because the list comparison covers the length as well.
struct PaneDetailCase {
    const char* name;
    std::function<PropertyPane()> build;
    Switches switches;
    std::vector<std::string> items;
};

class PaneDetailTest : public testing::TestWithParam<PaneDetailCase> {};

TEST_P(PaneDetailTest, EveryItemHasItsClassPromptToolTipParentFlagsAndOptions) {
    const PaneDetailCase& c = GetParam();
    auto switches = apply(c.switches);
    // ElementsAreArray demands the same lines in the same order and number, and names the position
    // of one that differs. describe() adds its own check for empty values on the way.
    EXPECT_THAT(describe(c.build()), ElementsAreArray(c.items));
}

// The first case sets both storage flags and the four switches that shape this pane, which gives
// 40 items. AccessMethod.AccessMode is absent there because pointer pass puts
// DirectlyAccessExternalData and AccessFunctionSignatures in its place. Parents form a chain: a
// naming rule points at its options group, and that group at SingleInstanceStorage or
// MultiInstanceStorage. Empty columns are part of the expectation too: Scope has a tool-tip key in
// the full pane, a different one in the legacy pane and none in the short pane, although the
// prompt is Data scope in all three.
INSTANTIATE_TEST_SUITE_P(
    EveryPane, PaneDetailTest,
    testing::Values(
        PaneDetailCase{
            "FullInstanceSpecificStructuredEverySwitchOn",
            storagePane(true, true),
            {1, 1, 1, 1, 0},
            {"Name|textbox|Name||||",
             "Description|textarea|Description||||",
             "Source|text|Source||||",
             "DataAccess|optionlist|Data access||||optionStore=Direct,Function",
             "FilePlacementSection|section|File placement||||",
             "Scope|optionlist|Data scope|StorageClassScopeToolTip|||optionStore=Exported,Imported",
             "HeaderFile|textbox|Header file||||",
             "DefinitionFile|textbox|Definition file||||",
             "AccessFunctionSection|section|Access function options||||",
             "AccessMethod.AccessInterface|optionlist|Access interface|AccessMethodAccessInterfaceToolTip|||"
             "optionStore=None,Implicit,Explicit",
             "DirectlyAccessExternalData|checkbox|Directly access external data||||",
             "AccessFunctionSignatures|optionlist|Access function signatures|AccessMethodAccessModeToolTip|||"
             "optionStore=Value,Pointer",
             "AccessMethod.AllowedAccess|optionlist|Allowed access|AccessMethodAllowedAccessToolTip|||"
             "optionStore=ReadWrite,ReadOnly,WriteOnly",
             "AccessMethod.GetFunctionName|textbox|Get function name|AccessMethodGetFunctionNameToolTip|||",
             "AccessMethod.SetFunctionName|textbox|Set function name|AccessMethodSetFunctionNameToolTip|||",
             "AccessMethod.MemorySection|optionlist|Access method memory section|AccessMethodMemorySectionToolTip|||"
             "optionStore=None",
             "StorageOptionSection|section|Storage options||||",
             "IsPolymorphic|checkbox|Polymorphic||||",
             "SingleInstanceStorage|group|Single-instance storage||||",
             "SingleInstanceStorageType|optionlist|Data packaging|SingleInstancePackagingToolTip|"
             "SingleInstanceStorage||optionStore=Unstructured,Structured",
             "SingleInstanceStructuredOptionsGroup|group|Structure options||SingleInstanceStorage||",
             "ComponentSingleInstance.TypeNamingRule|textbox|Type naming rule|StorageClassTypeNamingRuleToolTip|"
             "SingleInstanceStructuredOptionsGroup||",
             "ComponentSingleInstance.InstanceNamingRule|textbox|Instance naming rule|"
             "StorageClassInstanceNamingRuleToolTip|SingleInstanceStructuredOptionsGroup||",
             "MultiInstanceStorage|group|Multi-instance storage||||",
             "MultiInstance.Packaging|optionlist|Data packaging|MultiInstancePackagingToolTip|MultiInstanceStorage||"
             "optionStore=Structured",
             "MultiInstanceStructuredOptionsGroup|group|Structure options||MultiInstanceStorage||",
             "ComponentMultiInstance.TypeNamingRule|textbox|Type naming rule|StorageClassTypeNamingRuleToolTip|"
             "MultiInstanceStructuredOptionsGroup||",
             "ComponentMultiInstance.InstanceNamingRule|textbox|Instance naming rule|"
             "StorageClassInstanceNamingRuleToolTip|MultiInstanceStructuredOptionsGroup||",
             "DataInit|optionlist|Data initialization||||optionStore=Dynamic,Static,None",
             "MemorySection|optionlist|Memory section||||optionStore=None",
             "PreserveDimensions|checkbox|Preserve dimensions||||",
             "QualifierOptionsGroup|group|Qualifier options||||",
             "Const|checkbox|Const|StorageClassIsConstToolTip||multiline|",
             "Volatile|checkbox|Volatile|StorageClassIsVolatileToolTip|QualifierOptionsGroup||",
             "OtherQualifier|textbox|Qualifier|StorageClassQualifierToolTip|QualifierOptionsGroup||",
             "DataUsageSection|section|Data usage||||",
             "AccessibleByParameters|checkbox|For parameters|StorageClassIsParameterToolTip|||",
             "AccessibleBySignals|checkbox|For signals|StorageClassIsSignalToolTip|||",
             "AccessMethod.AccessibleByRootInports|checkbox|For root inports|StorageClassIsRootInportToolTip|||",
             "AccessMethod.AccessibleByRootOutports|checkbox|For root outports|StorageClassIsRootOutportToolTip|||"}},
        PaneDetailCase{"FullStructuredPackagingItems",
                       [] {
                           // The case above cannot show these four items, since the
                           // instance-specific flag puts others in their place, so this one builds
                           // the structured pane without that flag and keeps just the part that
                           // differs.
                           PropertyPane pane = createStorageClassPropertyObjects({false, true});
                           // With data access 1 and the other switches 0, 16 items come before
                           // StorageClass_Packaging: 8 up to DefinitionFile, 6 for the access
                           // functions, then StorageOptionSection and IsPolymorphic. The range
                           // from 16 up to but not including 20 thus holds the packaging item, its
                           // group and the two naming rules. The offsets belong to these switch
                           // values: with data access off the same items would start at 9.
                           return PropertyPane(pane.begin() + 16, pane.begin() + 20);
                       },
                       {1, 0, 0, 0, 0},
                       {"StorageClass_Packaging|optionlist|Data packaging|StorageClassPackagingToolTip|||"
                        "optionStore=Unstructured,Structured",
                        "StructuredOptionsGroup|group|Structure options||||",
                        "TypeNamingRule|textbox|Type naming rule|StorageClassTypeNamingRuleToolTip|"
                        "StructuredOptionsGroup||",
                        "InstanceNamingRule|textbox|Instance naming rule|StorageClassInstanceNamingRuleToolTip|"
                        "StructuredOptionsGroup||"}},
        PaneDetailCase{"Short",
                       createGroupTablePropertyObjects,
                       {1, 1, 1, 1, 1},
                       {"Name|textbox|Name||||",
                        "Description|textarea|Description||||",
                        "Source|text|Source||||",
                        "StorageClass_Packaging|optionlist|Data packaging|StorageClassPackagingToolTip|||"
                        "optionStore=Unstructured,Structured",
                        "Scope|optionlist|Data scope||||optionStore=Exported,Imported",
                        "HeaderFile|textbox|Header file||||",
                        "DefinitionFile|textbox|Definition file||||",
                        "DataInit|optionlist|Data initialization||||optionStore=Dynamic,Static,None",
                        "MemorySection|optionlist|Memory section||||optionStore=None",
                        "PreserveDimensions|checkbox|Preserve dimensions||||",
                        "QualifierOptionsGroup|group|Qualifier options||||",
                        "IsConst|checkbox|Const|||multiline|",
                        "Volatile|checkbox|Volatile||||",
                        "OtherQualifier|textbox|Qualifier||||",
                        "DataUsageSection|section|Data usage||||",
                        "AccessibleByParameters|checkbox|For parameters||||",
                        "AccessibleBySignals|checkbox|For signals||||"}},
        PaneDetailCase{"LegacyStorageClass",
                       createLegacyStorageClassPropertyObjects,
                       {0, 0, 0, 1, 0},
                       {"Name|textbox|Name||||",
                        "Description|textarea|Description||||",
                        "Source|text|Source||||",
                        "StorageClass_Packaging|optionlist|Data packaging|LegacyStorageClassPackagingToolTip|||"
                        "optionStore=Unstructured,Structured",
                        "Scope|optionlist|Data scope|LegacyStorageClassScopeToolTip|||optionStore=Exported,Imported",
                        "HeaderFile|textbox|Header file|LegacyStorageClassHeaderFileToolTip|||",
                        "DataInit|optionlist|Data initialization|LegacyStorageClassDataInitToolTip|||"
                        "optionStore=Dynamic,Static,None",
                        "MemorySection|optionlist|Memory section|LegacyStorageClassMemorySectionToolTip|||"
                        "optionStore=None",
                        "PreserveDimensions|checkbox|Preserve dimensions|||multiline|",
                        "DataUsageSection|section|Data usage||||",
                        "AccessibleByParameters|checkbox|For parameters|StorageClassIsParameterToolTip|||",
                        "AccessibleBySignals|checkbox|For signals|StorageClassIsSignalToolTip|||",
                        "CSCAttributesSchema|json|||||"}},
        PaneDetailCase{"LegacyMemorySection",
                       createLegacyMemorySectionPropertyObjects,
                       {1, 1, 1, 1, 1},
                       {"Name|textbox|Name||||",
                        "Description|textarea|Description||||",
                        "Source|text|Source||||",
                        "Comment|textarea|Comment|||trim|",
                        "StatementsSurround|optionlist|Statements surround||||optionStore=AllVariables,EachVariable",
                        "PreStatement|textarea|Pre statement||||",
                        "PostStatement|textarea|Post statement||||",
                        "QualifierOptionsGroup|group|Qualifier options||||",
                        "IsConst|checkbox|Const|||multiline|",
                        "IsVolatile|checkbox|Volatile||QualifierOptionsGroup||",
                        "Qualifier|textbox|Qualifier||QualifierOptionsGroup||"}},
        PaneDetailCase{"FunctionClass",
                       createFunctionClassPropertyObjects,
                       {0, 0, 0, 0, 1},
                       {"Name|textbox|Name||||", "Description|textarea|Description||||",
                        "Source|text|Source||||", "FunctionName|textbox|Function name||||",
                        "MemorySection|optionlist|Memory section||||optionStore=None",
                        "HeaderFile|textbox|Header file||||", "DefinitionFile|textbox|Definition file||||"}},
        PaneDetailCase{"RuntimeEnvironment",
                       createRuntimeEnvironmentPropertyObjects,
                       {0, 0, 0, 0, 0},
                       {"Name|textbox|Name||||", "Description|textarea|Description||||",
                        "Source|text|Source||||", "HeaderFileName|textbox|Header file||||",
                        "SourceFileName|textbox|Source file||||"}}),
    [](const testing::TestParamInfo<PaneDetailCase>& info) { return std::string(info.param.name); });

// "field:key ..." of a pane built while every text is its message identifier; a prompt of
// another catalogue keeps its catalogue name and so shows as wrong.
std::string promptKeysOf(const PropertyPane& pane) {
    // The colon at the end belongs to the prefix, so that the bare key is left:
    // VantixZeltoApp:core:IsPolymorphic becomes IsPolymorphic.
    const std::string core = "VantixZeltoApp:core:";
    std::string keys;
    for (const auto& item : pane) {
        const std::u16string wide = item->getPrompt();
        std::string prompt(wide.begin(), wide.end());
        // Erased just when it stands at the very start. An empty prompt is shorter than the
        // prefix, so compare() reports a difference and the prompt stays as it is, which gives
        // CSCAttributesSchema: with nothing after the colon.
        if (prompt.compare(0, core.size(), core) == 0) prompt.erase(0, core.size());
        keys += (keys.empty() ? "" : " ") + item->getField() + ":" + prompt;
    }
    return keys;
}

// Comparing keys catches mix-ups that the finished texts hide: the storage class and memory
// section panes both show Name, yet one takes it from ZeltoGroupDataDictionaryNameColumn and the
// other from MemorySectionNameColumn.
TEST(Panes, EveryItemTakesItsPromptFromItsOwnKey) {
    // Declared first and kept to the end of the test, so it is in force both while the panes are
    // built and while their prompts are read. Without it the prompts would be the catalogue's
    // texts, which do not tell which key they came from.
    kdtest::ScopedCatalogDirectory identifiersOnly;
    // One setting serves for all the panes. In the first of them pointer pass keeps
    // AccessMethod.AccessMode out, and the instance-specific flag does the same for
    // StorageClass_Packaging, so neither appears among its expected keys.
    auto switches = apply({1, 1, 1, 1, 1});
    // Different fields can rightly share a key: SingleInstanceStorageType and
    // MultiInstance.Packaging both use ZeltoGroupDataDictionaryPackaging. The field name in front
    // of the colon keeps such entries apart.
    const std::vector<std::pair<std::function<PropertyPane()>, const char*>> cases = {
        {storagePane(true, true),
         "Name:ZeltoGroupDataDictionaryNameColumn Description:ZeltoGroupDataDictionaryDescriptionColumn "
         "Source:ZeltoDataSourceColumn DataAccess:DataAccessLabel FilePlacementSection:FilePlacementGroup "
         "Scope:ZeltoGroupDataScopeColumn HeaderFile:ZeltoGroupHeaderFileColumn "
         "DefinitionFile:ZeltoGroupDefinitionFileColumn AccessFunctionSection:AccessFunctionOptionsGroup "
         "AccessMethod.AccessInterface:AccessInterfaceLabel DirectlyAccessExternalData:DirectlyAccessExternalData "
         "AccessFunctionSignatures:AccessFunctionSignatures AccessMethod.AllowedAccess:AllowedAccessLabel "
         "AccessMethod.GetFunctionName:GetFunctionNameLabel AccessMethod.SetFunctionName:SetFunctionNameLabel "
         "AccessMethod.MemorySection:AccessMethodMemorySection StorageOptionSection:StorageOptionsGroup "
         "IsPolymorphic:IsPolymorphic SingleInstanceStorage:SingleInstanceStorage "
         "SingleInstanceStorageType:ZeltoGroupDataDictionaryPackaging "
         "SingleInstanceStructuredOptionsGroup:StructuredOptions "
         "ComponentSingleInstance.TypeNamingRule:StructuredImplementationTypeNamingRuleColumn "
         "ComponentSingleInstance.InstanceNamingRule:StructuredImplementationInstanceNamingRuleColumn "
         "MultiInstanceStorage:MultiInstanceStorage MultiInstance.Packaging:ZeltoGroupDataDictionaryPackaging "
         "MultiInstanceStructuredOptionsGroup:StructuredOptions "
         "ComponentMultiInstance.TypeNamingRule:StructuredImplementationTypeNamingRuleColumn "
         "ComponentMultiInstance.InstanceNamingRule:StructuredImplementationInstanceNamingRuleColumn "
         "DataInit:GroupTableDataInitColumn MemorySection:ZeltoGroupDataDictionaryMemorySectionColumn "
         "PreserveDimensions:PreserveDimensions QualifierOptionsGroup:QualifierOptions Const:IsConstPrompt "
         "Volatile:IsVolatilePrompt OtherQualifier:QualifierPrompt DataUsageSection:DataUsageOptions "
         "AccessibleByParameters:ForParameterUsage AccessibleBySignals:ForSignalUsage "
         "AccessMethod.AccessibleByRootInports:ForRootInportUsage "
         "AccessMethod.AccessibleByRootOutports:ForRootOutportUsage"},
        {createGroupTablePropertyObjects,
         "Name:ZeltoGroupDataDictionaryNameColumn Description:ZeltoGroupDataDictionaryDescriptionColumn "
         "Source:ZeltoDataSourceColumn StorageClass_Packaging:ZeltoGroupDataDictionaryPackaging "
         "Scope:ZeltoGroupDataScopeColumn HeaderFile:ZeltoGroupHeaderFileColumn "
         "DefinitionFile:ZeltoGroupDefinitionFileColumn DataInit:GroupTableDataInitColumn "
         "MemorySection:ZeltoGroupDataDictionaryMemorySectionColumn PreserveDimensions:PreserveDimensions "
         "QualifierOptionsGroup:QualifierOptions IsConst:IsConstPrompt Volatile:IsVolatilePrompt "
         "OtherQualifier:QualifierPrompt DataUsageSection:DataUsageOptions AccessibleByParameters:ForParameterUsage "
         "AccessibleBySignals:ForSignalUsage"},
        {createLegacyStorageClassPropertyObjects,
         "Name:ZeltoGroupDataDictionaryNameColumn Description:ZeltoGroupDataDictionaryDescriptionColumn "
         "Source:ZeltoDataSourceColumn StorageClass_Packaging:ZeltoGroupDataDictionaryPackaging "
         "Scope:ZeltoGroupDataScopeColumn HeaderFile:ZeltoGroupHeaderFileColumn DataInit:GroupTableDataInitColumn "
         "MemorySection:ZeltoGroupDataDictionaryMemorySectionColumn PreserveDimensions:PreserveDimensions "
         "DataUsageSection:DataUsageOptions AccessibleByParameters:ForParameterUsage "
         "AccessibleBySignals:ForSignalUsage CSCAttributesSchema:"},
        {createMemorySectionPropertyObjects,
         "Name:MemorySectionNameColumn Description:MemorySectionDescriptionColumn Source:ZeltoDataSourceColumn "
         "Comment:MemorySectionCommentColumn StatementsSurround:MemorySectionStatementsSurroundColumn "
         "PreStatement:MemorySectionPreStatementColumn PostStatement:MemorySectionPostStatementColumn"},
        {createLegacyMemorySectionPropertyObjects,
         "Name:MemorySectionNameColumn Description:MemorySectionDescriptionColumn Source:ZeltoDataSourceColumn "
         "Comment:MemorySectionCommentColumn StatementsSurround:MemorySectionStatementsSurroundColumn "
         "PreStatement:MemorySectionPreStatementColumn PostStatement:MemorySectionPostStatementColumn "
         "QualifierOptionsGroup:QualifierOptions IsConst:MemorySectionIsConstPrompt "
         "IsVolatile:MemorySectionIsVolatilePrompt Qualifier:MemorySectionQualifierPrompt"},
        {createFunctionClassPropertyObjects,
         "Name:FunctionClassNameColumn Description:FunctionClassDescriptionColumn Source:ZeltoDataSourceColumn "
         "FunctionName:FunctionClassFunctionNameColumn MemorySection:FunctionClassMemorySectionColumn "
         "HeaderFile:ZeltoGroupHeaderFileColumn DefinitionFile:ZeltoGroupDefinitionFileColumn"},
        {createRuntimeEnvironmentPropertyObjects,
         "Name:RuntimeEnvironmentNameColumn Description:RuntimeEnvironmentDescriptionColumn "
         "Source:ZeltoDataSourceColumn HeaderFileName:RuntimeEnvironmentHeaderFileNameColumn "
         "SourceFileName:RuntimeEnvironmentSourceFileNameColumn"},
    };
    // promptKeysOf() returns a std::string, so the comparison with the const char* is by content
    // and not by address.
    for (const auto& [build, keys] : cases) EXPECT_EQ(promptKeysOf(build()), keys);
}

// The function class pane suits this test because file control adds exactly two items to it,
// HeaderFile and DefinitionFile, and so moves the size from 5 to 7. A switch value remembered from
// the first build would give 5 again.
TEST(Panes, ASwitchChangedBetweenBuildsCountsAtTheNextBuild) {
    auto off = apply({0, 0, 0, 0, 0});
    EXPECT_EQ(createFunctionClassPropertyObjects().size(), 5u);
    // Laid over the first setting while that one is still alive, and it names file control alone.
    // Locals are destroyed in reverse order, so this object goes before the one it was laid over.
    kdtest::ScopedFeatures on{{VNFEAT_EnableFileControlForVantixFcns, 1}};
    EXPECT_EQ(createFunctionClassPropertyObjects().size(), 7u);
}

TEST(Panes, EveryBuildMakesNewItems) {
    const PropertyPane first = createMemorySectionPropertyObjects();
    const PropertyPane second = createMemorySectionPropertyObjects();
    // A pane holds pointers to its items, so two panes could look separate and still share them.
    // Writing through the first and reading through the second shows whether an edit in one pane
    // reaches the other.
    first.front()->setValue("changed");
    EXPECT_EQ(second.front()->getValue(), "");
    // Both panes are still alive here, so equal addresses could not come from reused memory and
    // would mean one shared item.
    EXPECT_NE(first.front().get(), second.front().get());
}

} // namespace
