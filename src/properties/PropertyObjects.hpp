#pragma once

#include "properties/PropertyObject.hpp"

#include <string>

// The item kinds of a property pane; each differs only in how the web client renders it.
namespace zeltoapp {

// Plain text, not editable.
class TextProperty : public PropertyObject {
public:
    TextProperty(const std::string& field, const std::u16string& prompt);
    TextProperty(const std::string& field, const std::u16string& prompt, const std::string& tooltipID);
    std::string getRenderType() const override;
};

class JSONProperty : public PropertyObject {
public:
    JSONProperty(const std::string& field, const std::u16string& prompt);
    std::string getRenderType() const override;
};

// A heading; no item names a section as its parent.
class SectionProperty : public PropertyObject {
public:
    SectionProperty(const std::string& field, const std::u16string& prompt);
    std::string getRenderType() const override;
};

// Its members carry its field as their parentID.
class GroupProperty : public PropertyObject {
public:
    GroupProperty(const std::string& field, const std::u16string& prompt);
    std::string getRenderType() const override;
};

// Single-line editable text.
class TextboxProperty : public PropertyObject {
public:
    TextboxProperty(const std::string& field, const std::u16string& prompt);
    TextboxProperty(const std::string& field, const std::u16string& prompt, const std::string& tooltipID);
    std::string getRenderType() const override;
};

// Multi-line editable text.
class TextAreaProperty : public PropertyObject {
public:
    TextAreaProperty(const std::string& field, const std::u16string& prompt);
    std::string getRenderType() const override;
};

class CheckboxProperty : public PropertyObject {
public:
    CheckboxProperty(const std::string& field, const std::u16string& prompt);
    CheckboxProperty(const std::string& field, const std::u16string& prompt, const std::string& tooltipID);
    std::string getRenderType() const override;
};

// A drop-down list whose options are kept in additionalInfo.
class OptionListProperty : public PropertyObject {
public:
    OptionListProperty(const std::string& field, const std::u16string& prompt);
    OptionListProperty(const std::string& field, const std::u16string& prompt, const std::string& tooltipID);
    std::string getRenderType() const override;
};

} // namespace zeltoapp
