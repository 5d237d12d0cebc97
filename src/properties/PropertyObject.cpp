#include "properties/PropertyObject.hpp"

#include <sstream>

namespace zeltoapp {

PropertyObject::PropertyObject(const std::string& field) : field(field) {}

PropertyObject::PropertyObject(const std::string& field, const std::u16string& prompt)
    : field(field), prompt(prompt) {}

PropertyObject::PropertyObject(const std::string& field, const std::u16string& prompt, const std::string& tooltipID)
    : field(field), tooltipID(tooltipID), prompt(prompt) {}

PropertyObject::~PropertyObject() = default;

bool PropertyObject::isVisible() const { return true; }

std::string PropertyObject::getAdditionalInfoJSON() const {
    std::ostringstream text;
    additionalInfo.stringify(text, 0);
    return text.str();
}

} // namespace zeltoapp
