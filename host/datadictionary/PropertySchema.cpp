#include "datadictionary/PropertySchema.hpp"

#include "datadictionary/DictionaryStore.hpp"
#include "datadictionary/StoreSupport.hpp"

#include <algorithm>
#include <map>

namespace kdstore {

namespace {

// Compared exactly, including case. No schema below defines these names, so find returns null for
// them.
const std::vector<std::string> kMetaProperties = {"UUID", "isBuiltin", "Package", "DataSource",
                                                  "isFromShippingContainer"};

// Includes the C99 words such as "restrict" and "_Bool". The comparison is case-sensitive, so
// "Int" remains usable as a name.
const std::vector<std::string> kCKeywords = {
    "auto",     "break",  "case",     "char",   "const",  "continue", "default",   "do",     "double",  "else",
    "enum",     "extern", "float",    "for",    "goto",   "if",       "inline",    "int",    "long",    "register",
    "restrict", "return", "short",    "signed", "sizeof", "static",   "struct",    "switch", "typedef", "union",
    "unsigned", "void",   "volatile", "while",  "_Bool",  "_Complex", "_Imaginary"};

// The empty default is not a valid identifier, so a name has to be given; the default cannot stand
// in for it.
PropertyDefinition name() { return {"DisplayName", ValueKind::Name, "", {}}; }
PropertyDefinition text(const std::string& property) { return {property, ValueKind::Text, "", {}}; }
PropertyDefinition flag(const std::string& property) { return {property, ValueKind::Flag, "false", {}}; }
// The empty default means no section is referred to, and checkPropertyValue accepts it.
PropertyDefinition memorySection(const std::string& property) {
    return {property, ValueKind::MemorySectionRef, "", {}};
}
// The first choice becomes the default, so the order of the lists below matters: kScope makes
// "Exported" the default of "Scope". The list must not be empty, because front is called on it.
PropertyDefinition choice(const std::string& property, std::vector<std::string> choices) {
    std::string first = choices.front();
    return {property, ValueKind::Choice, first, std::move(choices)};
}
// For a default that is not the first choice. It is not compared with the list here, so the caller
// has to pass one of the choices.
PropertyDefinition choice(const std::string& property, std::vector<std::string> choices,
                          const std::string& defaultValue) {
    return {property, ValueKind::Choice, defaultValue, std::move(choices)};
}

const std::vector<std::string> kPackaging = {"Unstructured", "Structured", "InstanceSpecific"};
const std::vector<std::string> kInstancePackaging = {"Unstructured", "Structured"};
const std::vector<std::string> kScope = {"Exported", "Imported"};
// "Auto" comes first, but the storage classes pass "Static" explicitly as the default of
// "DataInit".
const std::vector<std::string> kDataInit = {"Auto", "Dynamic", "Static", "None"};
const std::vector<std::string> kSurround = {"EachVariable", "AllVariables"};
const std::vector<std::string> kAccessMode = {"Value", "Pointer"};
const std::vector<std::string> kAccessInterface = {"None", "Implicit", "Explicit"};
const std::vector<std::string> kAllowedAccess = {"ReadWrite", "ReadOnly", "WriteOnly"};

// Dotted names such as "AccessMethod.AccessMode" are plain keys: find compares the whole text, and
// nothing here splits it at the dot.
std::vector<PropertyDefinition> storageClassProperties() {
    return {name(),
            text("Description"),
            choice("DataAccess", {"Direct", "Function", "Macro", "Pointer"}),
            choice("Scope", kScope),
            text("HeaderFile"),
            text("DefinitionFile"),
            choice("AccessMethod.AccessInterface", kAccessInterface),
            flag("DirectlyAccessExternalData"),
            choice("AccessFunctionSignatures", kAccessMode),
            choice("AccessMethod.AccessMode", kAccessMode),
            choice("AccessMethod.AllowedAccess", kAllowedAccess),
            text("AccessMethod.GetFunctionName"),
            text("AccessMethod.SetFunctionName"),
            memorySection("AccessMethod.MemorySection"),
            flag("AccessMethod.AccessibleByRootInports"),
            flag("AccessMethod.AccessibleByRootOutports"),
            flag("IsPolymorphic"),
            choice("StorageClass_Packaging", kPackaging),
            choice("SingleInstanceStorageType", kInstancePackaging),
            text("ComponentSingleInstance.TypeNamingRule"),
            text("ComponentSingleInstance.InstanceNamingRule"),
            choice("MultiInstance.Packaging", {"Structured"}),
            text("ComponentMultiInstance.TypeNamingRule"),
            text("ComponentMultiInstance.InstanceNamingRule"),
            text("TypeNamingRule"),
            text("InstanceNamingRule"),
            choice("DataInit", kDataInit, "Static"),
            memorySection("MemorySection"),
            flag("PreserveDimensions"),
            flag("Const"),
            flag("IsConst"),
            flag("Volatile"),
            text("OtherQualifier"),
            flag("AccessibleByParameters"),
            flag("AccessibleBySignals")};
}

// A subset of the StorageClass properties plus "CSCAttributesSchema". A property outside it, such
// as "DefinitionFile", is unknown to a legacy class.
std::vector<PropertyDefinition> legacyStorageClassProperties() {
    return {name(),
            text("Description"),
            choice("StorageClass_Packaging", kPackaging),
            choice("Scope", kScope),
            text("HeaderFile"),
            choice("DataInit", kDataInit, "Static"),
            memorySection("MemorySection"),
            flag("PreserveDimensions"),
            flag("AccessibleByParameters"),
            flag("AccessibleBySignals"),
            text("CSCAttributesSchema")};
}

// Used for both MemorySection and LegacyMemorySection, so a change here affects the two classes
// alike.
std::vector<PropertyDefinition> memorySectionProperties() {
    return {name(),
            text("Description"),
            text("Comment"),
            choice("StatementsSurround", kSurround),
            text("PreStatement"),
            text("PostStatement"),
            flag("IsConst"),
            flag("IsVolatile"),
            text("Qualifier")};
}

std::vector<PropertyDefinition> functionClassProperties() {
    return {name(),
            text("Description"),
            text("FunctionName"),
            memorySection("MemorySection"),
            text("HeaderFile"),
            text("DefinitionFile")};
}

// The stored names end in "FileName"; the shorter "HeaderFile" and "SourceFile" are accepted
// through the aliases in schemas.
std::vector<PropertyDefinition> runtimeEnvironmentProperties() {
    return {name(), text("Description"), text("HeaderFileName"), text("SourceFileName")};
}

// Mirrors the "AccessMethod." properties of a storage class without the prefix, and uses the same
// lists, so choices and defaults agree.
std::vector<PropertyDefinition> accessMethodProperties() {
    return {name(),
            text("Description"),
            choice("AccessInterface", kAccessInterface),
            choice("AccessMode", kAccessMode),
            choice("AllowedAccess", kAllowedAccess),
            text("GetFunctionName"),
            text("SetFunctionName"),
            memorySection("MemorySection")};
}

using Aliases = std::vector<std::pair<std::string, std::string>>;

// The table is built once, on the first call, and is const afterwards, so pointers to its schemas
// stay valid. The build reads the lists above and the section names, so the first call must come
// after those are initialized.
const std::map<std::string, PropertySchema>& schemas() {
    static const std::map<std::string, PropertySchema> all = [] {
        // Names that a dictionary file may write; the services do not know them.
        const Aliases nameAlias = {{"Name", "DisplayName"}};
        const Aliases rteAliases = {
            {"Name", "DisplayName"}, {"HeaderFile", "HeaderFileName"}, {"SourceFile", "SourceFileName"}};
        std::map<std::string, PropertySchema> map;
        // Passes the class name both as key and into the schema, so the two cannot differ. A
        // second definition of the same class would be dropped, because emplace keeps the existing
        // one.
        auto define = [&map](const std::string& entryClass, const char* section, bool legacy,
                             std::vector<PropertyDefinition> properties, const Aliases& aliases) {
            map.emplace(entryClass, PropertySchema(entryClass, section, legacy, std::move(properties), aliases));
        };
        define("StorageClass", StorageClassesSection, false, storageClassProperties(), nameAlias);
        define("LegacyStorageClass", StorageClassesSection, true, legacyStorageClassProperties(), nameAlias);
        define("MemorySection", MemorySectionsSection, false, memorySectionProperties(), nameAlias);
        define("LegacyMemorySection", MemorySectionsSection, true, memorySectionProperties(), nameAlias);
        define("FunctionClass", FunctionClassesSection, false, functionClassProperties(), nameAlias);
        define("RTEDefinitions", RTEDefinitionsSection, false, runtimeEnvironmentProperties(), rteAliases);
        define("AccessMethod", AccessMethodsSection, false, accessMethodProperties(), nameAlias);
        return map;
    }();
    return all;
}

// Four spellings are valid and none is rewritten, so code that reads a flag may meet "1" as well
// as "true". Others, such as "True", are refused.
bool isFlagValue(const std::string& value) {
    return value == "true" || value == "false" || value == "1" || value == "0";
}

// Puts the separator before every word but the first: "Exported, Imported". An empty list gives an
// empty text.
std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) text += (i ? ", " : "") + words[i];
    return text;
}

} // namespace

bool isMetaProperty(const std::string& property) {
    return std::find(kMetaProperties.begin(), kMetaProperties.end(), property) != kMetaProperties.end();
}

// These two of the meta properties may be written among an entry's properties in a dictionary
// file; the loader stores them without asking the schema.
bool isOriginProperty(const std::string& property) {
    return property == "DataSource" || property == "isFromShippingContainer";
}

PropertySchema::PropertySchema(std::string entryClass, std::string section, bool legacy,
                               std::vector<PropertyDefinition> properties,
                               std::vector<std::pair<std::string, std::string>> fileAliases)
    : entryClass_(std::move(entryClass)), section_(std::move(section)), legacy_(legacy),
      properties_(std::move(properties)), fileAliases_(std::move(fileAliases)) {}

// Returns null for an unknown class, so callers have to test the result. The pointer refers to the
// shared table and must not be deleted.
const PropertySchema* PropertySchema::forClass(const std::string& entryClass) {
    const auto& all = schemas();
    auto it = all.find(entryClass);
    return it == all.end() ? nullptr : &it->second;
}

// The names come out in alphabetical order, the order of the map, not in the order of definition.
std::vector<std::string> PropertySchema::classNames() {
    std::vector<std::string> names;
    for (const auto& item : schemas()) names.push_back(item.first);
    return names;
}

const PropertyDefinition* PropertySchema::findStored(const std::string& property) const {
    for (const auto& definition : properties_)
        if (definition.name == property) return &definition;
    return nullptr;
}

const PropertyDefinition* PropertySchema::find(const std::string& property) const {
    for (const auto& alias : fileAliases_)
        if (alias.first == property) return findStored(alias.second);
    return findStored(property);
}

const std::string& writtenProperty(const std::string& property) {
    static const std::string displayName = "DisplayName";
    return property == "Name" ? displayName : property;
}

bool isValidIdentifier(const std::string& text) {
    if (text.empty()) return false;
    // Explicit ranges keep the test independent of the locale and refuse the bytes of non-ASCII
    // UTF-8 characters.
    auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // The first character is held to the stricter rule, so "2speed" fails here while "speed2"
    // passes. The test for an empty text above makes front valid.
    if (!isLetter(text.front())) return false;
    for (char c : text)
        if (!isLetter(c) && !isDigit(c)) return false;
    return std::find(kCKeywords.begin(), kCKeywords.end(), text) == kCKeywords.end();
}

// None means the value is acceptable. The list of memory sections matters only for a
// MemorySectionRef, and the caller decides which sections count as reachable. The loader turns a
// diagnostic into an exception.
boost::optional<vndiag::Exception> checkPropertyValue(const PropertyDefinition& definition,
                                                      const std::string& entryClass, const std::string& value,
                                                      const std::vector<std::string>& memorySections) {
    switch (definition.kind) {
    case ValueKind::Name:
        if (isValidIdentifier(value)) return boost::none;
        return diagnostic("KALDRA:dictionary:InvalidName",
                          "'" + value + "' is not a valid name for " + withArticle(describeClass(entryClass)) +
                              ": a name starts with a letter or an underscore, holds only letters, digits and "
                              "underscores, and is not a C keyword.");
    case ValueKind::Text:
        return boost::none;
    // The match is exact, including case, so "exported" is not accepted for "Exported".
    case ValueKind::Choice:
        if (std::find(definition.choices.begin(), definition.choices.end(), value) != definition.choices.end())
            return boost::none;
        return diagnostic("KALDRA:dictionary:InvalidValue", "'" + value + "' is not a valid value of " +
                                                                definition.name + ": choose one of " +
                                                                joined(definition.choices) + ".");
    case ValueKind::Flag:
        if (isFlagValue(value)) return boost::none;
        return diagnostic("KALDRA:dictionary:InvalidValue",
                          "'" + value + "' is not a valid value of " + definition.name + ": use true or false.");
    // An empty text and "None" both stand for no section and pass even when no section has that
    // name.
    case ValueKind::MemorySectionRef:
        if (value.empty() || value == "None" ||
            std::find(memorySections.begin(), memorySections.end(), value) != memorySections.end())
            return boost::none;
        return diagnostic("KALDRA:dictionary:UnknownMemorySection",
                          "'" + value + "' is not a memory section of this dictionary or of a dictionary it links to.");
    }
    // Every case above returns, so only a kind without a case gets here, and its value is
    // accepted.
    return boost::none;
}

} // namespace kdstore
