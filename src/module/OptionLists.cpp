/*
 * Builds the drop-down lists as JSON options objects. Each public function passes its literal
 * entries to one shared builder, which drops the entries whose feature switch is off, localizes
 * the labels of the rest and hands the pairs to the table framework under the store name. Entries
 * keep their written order, and nothing is cached between calls.
 */
#include "module/OptionLists.hpp"

#include "module/FeatureSwitches.hpp"
#include "module/MessageIds.hpp"
#include "ovi/Ovi.hpp"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace zeltoapp {

namespace {

// A null requiredSwitch must stay the default, because entries written with two strings rely on
// it. The double pointer stores the address of the switch variable, so its present content is read
// when the list is built.
struct FixedOption {
    const char* value;
    const char* labelKey;
    // The switch that must be on for the entry to be offered; null for an entry always offered.
    VnFeature* const* requiredSwitch = nullptr;
};

// The switch test comes before the label look-up, so a dropped entry costs no catalogue access. If
// every entry were dropped, the framework would still be called, with an empty list.
Poco::JSON::Object buildFixedList(std::initializer_list<FixedOption> entries) {
    std::vector<std::pair<std::string, std::u16string>> options;
    for (const FixedOption& entry : entries) {
        if (entry.requiredSwitch && !isOnWhenPositive(*entry.requiredSwitch)) continue;
        options.emplace_back(entry.value, localizedText(coreMessage(entry.labelKey)));
    }
    return ovi::ColumnObject::getDropDownOption("optionStore", options);
}

} // namespace

// With the macro switch off and the pointer switch on, the result is Direct, Function, Pointer.
Poco::JSON::Object getDataAccessOptions() {
    return buildFixedList({{"Direct", "DirectEnumLabel"},
                           {"Function", "FunctionEnumLabel"},
                           {"Macro", "MacroEnumLabel", &VNFEAT_SupportMacroAccess},
                           {"Pointer", "PointerEnumLabel", &VNFEAT_PointerAccessForZeltoDataGroup}});
}

Poco::JSON::Object getScopeOptions() {
    return buildFixedList({{"Exported", "ExportedEnumLabel"}, {"Imported", "ImportedEnumLabel"}});
}

Poco::JSON::Object getAccessInterfaceOptions() {
    return buildFixedList({{"None", "NoneInterfaceEnumLabel"},
                           {"Implicit", "ImplicitInterfaceEnumLabel"},
                           {"Explicit", "ExplicitInterfaceEnumLabel"}});
}

// "Pointer" is offered here unconditionally, whereas the data-access list ties the same value and
// label key to a switch.
Poco::JSON::Object getAccessModeOptions() {
    return buildFixedList({{"Value", "ValueEnumLabel"}, {"Pointer", "PointerEnumLabel"}});
}

Poco::JSON::Object getAllowedAccessOptions() {
    return buildFixedList({{"ReadWrite", "ReadWriteEnumLabel"},
                           {"ReadOnly", "ReadOnlyEnumLabel"},
                           {"WriteOnly", "WriteOnlyEnumLabel"}});
}

Poco::JSON::Object getMultiInstancePackagingOptions() { return buildFixedList({{"Structured", "StructuredEnumLabel"}}); }

Poco::JSON::Object getPackagingOptions() {
    return buildFixedList({{"Unstructured", "UnstructuredEnumLabel"}, {"Structured", "StructuredEnumLabel"}});
}

// With its switch off, "Auto" disappears and "Dynamic" becomes the first entry.
Poco::JSON::Object getDataInitOptions() {
    return buildFixedList({{"Auto", "AutoEnumLabel", &VNFEAT_AutoDataInitForZeltoDataGroup},
                           {"Dynamic", "DynamicEnumLabel"},
                           {"Static", "StaticEnumLabel"},
                           {"None", "NoneEnumLabel"}});
}

Poco::JSON::Object getDefaultMemorySectionOptions() { return buildFixedList({{"None", "NoneEnumLabel"}}); }

Poco::JSON::Object getStatementsSurroundOptions() {
    return buildFixedList({{"AllVariables", "GroupOfVariablesEnumLabel"}, {"EachVariable", "EachVariableEnumLabel"}});
}

} // namespace zeltoapp
