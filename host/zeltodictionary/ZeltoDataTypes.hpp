#pragma once

#include <string>

// How entry classes, sections and type codes of the zelto data relate.
namespace zeltodictionary {

// The type code of an entry class; CodeSpecifications::UnknownType for any other class.
int typeOfClass(const std::string& entryClass);
// The entry class of a type code; the empty text for UnknownType and other codes.
std::string classOfType(int type);
// The section holding entries of a type code; the empty text for UnknownType and other codes.
std::string sectionOfType(int type);

} // namespace zeltodictionary
