#pragma once

#include "diagnostics/Diagnostics.hpp"
#include "kdhost/Export.hpp"

#include <boost/optional.hpp>

#include <string>
#include <vector>

// The properties that each class of dictionary entry has, and the values they admit.
namespace kdstore {

enum class ValueKind {
    Name,            // a C identifier, unique in the entry's section
    Text,            // any text
    Choice,          // one of the listed choices
    Flag,            // "true", "false", "1" or "0"
    MemorySectionRef // empty, "None" or the name of a memory section of the dictionary or a linked one
};

struct KDHOST_API PropertyDefinition {
    std::string name;
    ValueKind kind;
    std::string defaultValue;
    std::vector<std::string> choices;
};

// Read-only properties that every entry answers: "UUID", "isBuiltin", "Package", "DataSource",
// "isFromShippingContainer".
KDHOST_API bool isMetaProperty(const std::string& property);
// "DataSource" and "isFromShippingContainer", the meta properties that an entry of any class
// stores to tell where a built-in definition comes from.
KDHOST_API bool isOriginProperty(const std::string& property);

class KDHOST_API PropertySchema {
public:
    // The schema of an entry class, or null for a class that the dictionaries do not know.
    static const PropertySchema* forClass(const std::string& entryClass);
    // Every known entry class.
    static std::vector<std::string> classNames();

    const std::string& entryClass() const { return entryClass_; }
    const std::string& section() const { return section_; }
    bool isLegacy() const { return legacy_; }
    const std::vector<PropertyDefinition>& properties() const { return properties_; }
    // The property of exactly that name, as the services read it, or null.
    const PropertyDefinition* findStored(const std::string& property) const;
    // The property that a dictionary file names, or null: a file may write "Name" for "DisplayName",
    // and a runtime environment's "HeaderFile" and "SourceFile" for its "HeaderFileName" and
    // "SourceFileName". The services never read by these names.
    const PropertyDefinition* find(const std::string& property) const;

    PropertySchema(std::string entryClass, std::string section, bool legacy, std::vector<PropertyDefinition> properties,
                   std::vector<std::pair<std::string, std::string>> fileAliases);

private:
    std::string entryClass_;
    std::string section_;
    bool legacy_;
    std::vector<PropertyDefinition> properties_;
    std::vector<std::pair<std::string, std::string>> fileAliases_;
};

// The stored property that a write of that name changes: "Name" writes "DisplayName", any other
// name is written as it is.
KDHOST_API const std::string& writtenProperty(const std::string& property);

// Letters, digits and underscores, not starting with a digit, and not a C keyword.
KDHOST_API bool isValidIdentifier(const std::string& text);

// The objection to a value of a property, or none; whether a name is unique is not checked here.
KDHOST_API boost::optional<vndiag::Exception> checkPropertyValue(const PropertyDefinition& definition,
                                                                 const std::string& entryClass,
                                                                 const std::string& value,
                                                                 const std::vector<std::string>& memorySections);

} // namespace kdstore
