/*
 * Gives messages a C++ type each, so that code names a message by class and the compiler catches a
 * misspelt one. A message object holds a catalogue name, a key and possibly arguments, but no
 * text; localizedText and localizedNarrowText resolve it when the text is needed. Messages without
 * arguments come from a macro, while those with arguments are written out because their
 * constructors take the values.
 */
#pragma once

#include "i18n/MessageId.hpp"

#include <cstdint>
#include <string>

namespace zeltoapp::catalogs {
// These names must match the catalogues' own identifiers exactly, since they are passed on as
// plain text. Being inline, each is one object shared by the files that include the header.
inline const std::string core = "VantixZeltoApp:core";
inline const std::string data = "VantixZeltoApp:data";
inline const std::string hostClass = "KALDRA:class";
} // namespace zeltoapp::catalogs

// Message identifiers with a class of their own, named like their key.
#define ZA_DEFINE_MESSAGE_ID(catalogName, key)                                                    \
    class key : public resource_core::BaseMsgID {                                                 \
    public:                                                                                       \
        key() : resource_core::BaseMsgID(catalogName, #key) {}                                    \
    };

namespace VantixZeltoApp::core {

// The macro turns the class name into the key text, so this line defines a class whose key is
// "ZeltoGroupDataDictionaryNameColumn". Renaming a class therefore also changes the key that is
// looked up, and the catalogue has to change with it.
ZA_DEFINE_MESSAGE_ID(zeltoapp::catalogs::core, ZeltoGroupDataDictionaryNameColumn)
ZA_DEFINE_MESSAGE_ID(zeltoapp::catalogs::core, ZeltoGroupDataDictionaryDescriptionColumn)
ZA_DEFINE_MESSAGE_ID(zeltoapp::catalogs::core, ZeltoDataSourceColumn)
ZA_DEFINE_MESSAGE_ID(zeltoapp::catalogs::core, PointerEnumLabel)
ZA_DEFINE_MESSAGE_ID(zeltoapp::catalogs::core, DirectEnumLabel)
ZA_DEFINE_MESSAGE_ID(zeltoapp::catalogs::core, FunctionEnumLabel)
ZA_DEFINE_MESSAGE_ID(zeltoapp::catalogs::core, ZeltoGroupDataScopeColumn)
ZA_DEFINE_MESSAGE_ID(zeltoapp::catalogs::core, ZeltoGroupHeaderFileColumn)
ZA_DEFINE_MESSAGE_ID(zeltoapp::catalogs::core, ZeltoGroupDefinitionFileColumn)
ZA_DEFINE_MESSAGE_ID(zeltoapp::catalogs::core, ZeltoGroupDataDictionaryPackaging)
ZA_DEFINE_MESSAGE_ID(zeltoapp::catalogs::core, StructuredOptions)
ZA_DEFINE_MESSAGE_ID(zeltoapp::catalogs::core, StructuredImplementationTypeNamingRuleColumn)
ZA_DEFINE_MESSAGE_ID(zeltoapp::catalogs::core, StructuredImplementationInstanceNamingRuleColumn)
ZA_DEFINE_MESSAGE_ID(zeltoapp::catalogs::core, GroupTableDataInitColumn)
ZA_DEFINE_MESSAGE_ID(zeltoapp::catalogs::core, ZeltoGroupDataDictionaryMemorySectionColumn)
ZA_DEFINE_MESSAGE_ID(zeltoapp::catalogs::core, PreserveDimensions)
ZA_DEFINE_MESSAGE_ID(zeltoapp::catalogs::core, QualifierOptions)
ZA_DEFINE_MESSAGE_ID(zeltoapp::catalogs::core, DataUsageOptions)
ZA_DEFINE_MESSAGE_ID(zeltoapp::catalogs::core, ForParameterUsage)
ZA_DEFINE_MESSAGE_ID(zeltoapp::catalogs::core, ForSignalUsage)
ZA_DEFINE_MESSAGE_ID(zeltoapp::catalogs::core, NoCodePreviewForZeltoDataWithError)

class ErrorClientAlreadyHasOpenModel : public resource_core::BaseMsgID {
public:
    // The client number travels as a message argument beside the key. The constructor is explicit
    // so that a bare integer does not silently turn into a message.
    explicit ErrorClientAlreadyHasOpenModel(std::int64_t clientID)
        : resource_core::BaseMsgID(zeltoapp::catalogs::core, "ErrorClientAlreadyHasOpenModel", {clientID}) {}
};

class LegacyPackageSource : public resource_core::BaseMsgID {
public:
    // The package name is passed as the message's single argument, in the same way as the client
    // number above.
    explicit LegacyPackageSource(const std::string& packageName)
        : resource_core::BaseMsgID(zeltoapp::catalogs::core, "LegacyPackageSource", {packageName}) {}
};

} // namespace VantixZeltoApp::core

namespace VantixZeltoApp::data {
// Uses the data catalogue, so its key is looked up in "VantixZeltoApp:data" and not among the core
// messages.
ZA_DEFINE_MESSAGE_ID(zeltoapp::catalogs::data, OutOfRange)
} // namespace VantixZeltoApp::data

#undef ZA_DEFINE_MESSAGE_ID

namespace zeltoapp {
// A message of the module's core catalogue without arguments.
inline resource_core::BaseMsgID coreMessage(const std::string& key) { return resource_core::BaseMsgID(catalogs::core, key); }
// The text of a message for the host's global locale.
std::u16string localizedText(const resource_core::BaseMsgID& message);
// The same, converted to UTF-8.
std::string localizedNarrowText(const resource_core::BaseMsgID& message);
} // namespace zeltoapp
