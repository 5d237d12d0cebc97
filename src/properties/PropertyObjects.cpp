/*
 * Defines the item kinds, whose constructors only forward to the base class and whose render type
 * is a fixed string. That string is the only behaviour separating the kinds, so it must match what
 * the web client expects. Some kinds also accept a tool-tip key, and makeItemOf detects this at
 * compile time to choose the constructor.
 */
#include "properties/PropertyObjects.hpp"

namespace zeltoapp {

TextProperty::TextProperty(const std::string& field, const std::u16string& prompt) : PropertyObject(field, prompt) {}
TextProperty::TextProperty(const std::string& field, const std::u16string& prompt, const std::string& tooltipID)
    : PropertyObject(field, prompt, tooltipID) {}
std::string TextProperty::getRenderType() const { return "text"; }

// Without a three-argument constructor, a tool-tip key given in a pane row is dropped silently by
// makeItemOf. The same holds for sections, groups and text areas.
JSONProperty::JSONProperty(const std::string& field, const std::u16string& prompt) : PropertyObject(field, prompt) {}
std::string JSONProperty::getRenderType() const { return "json"; }

SectionProperty::SectionProperty(const std::string& field, const std::u16string& prompt)
    : PropertyObject(field, prompt) {}
std::string SectionProperty::getRenderType() const { return "section"; }

GroupProperty::GroupProperty(const std::string& field, const std::u16string& prompt)
    : PropertyObject(field, prompt) {}
std::string GroupProperty::getRenderType() const { return "group"; }

TextboxProperty::TextboxProperty(const std::string& field, const std::u16string& prompt)
    : PropertyObject(field, prompt) {}
TextboxProperty::TextboxProperty(const std::string& field, const std::u16string& prompt,
                                 const std::string& tooltipID)
    : PropertyObject(field, prompt, tooltipID) {}
std::string TextboxProperty::getRenderType() const { return "textbox"; }

// Adding a constructor with a tool-tip parameter here would make makeItemOf start passing on the
// keys of text-area rows.
TextAreaProperty::TextAreaProperty(const std::string& field, const std::u16string& prompt)
    : PropertyObject(field, prompt) {}
std::string TextAreaProperty::getRenderType() const { return "textarea"; }

CheckboxProperty::CheckboxProperty(const std::string& field, const std::u16string& prompt)
    : PropertyObject(field, prompt) {}
CheckboxProperty::CheckboxProperty(const std::string& field, const std::u16string& prompt,
                                   const std::string& tooltipID)
    : PropertyObject(field, prompt, tooltipID) {}
std::string CheckboxProperty::getRenderType() const { return "checkbox"; }

// The options are not a constructor argument; makeItem attaches them afterwards through
// setAdditionalInfo.
OptionListProperty::OptionListProperty(const std::string& field, const std::u16string& prompt)
    : PropertyObject(field, prompt) {}
OptionListProperty::OptionListProperty(const std::string& field, const std::u16string& prompt,
                                       const std::string& tooltipID)
    : PropertyObject(field, prompt, tooltipID) {}
std::string OptionListProperty::getRenderType() const { return "optionlist"; }

} // namespace zeltoapp
