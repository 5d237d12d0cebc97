/*
 * Reads typed fields from a parsed JSON object and turns a missing or unsuitable one into a
 * SessionLineError that names it. The required readers go through a common presence check; the
 * optional ones replace an absent field by a default but still reject a present one of the wrong
 * type.
 */
#include "SessionFields.hpp"

#include <cmath>
#include <limits>

namespace sessionfields {

namespace {

Poco::Dynamic::Var present(const Poco::JSON::Object& object, const std::string& field) {
    if (!object.has(field)) throw SessionLineError("missing field \"" + field + "\"");
    return object.get(field);
}

[[noreturn]] void wrongForm(const std::string& field, const std::string& expected) {
    throw SessionLineError("field \"" + field + "\" must be " + expected);
}

// Poco reports booleans as numeric, so without the second test true would pass as 1.
bool isNumber(const Poco::Dynamic::Var& value) { return value.isNumeric() && !value.isBoolean(); }

// Accepts any number with a whole value, however it is written: 3.0 gives 3, while 3.5 and
// 2147483648 are refused.
int toInteger(const Poco::Dynamic::Var& value, const std::string& field) {
    if (!isNumber(value)) wrongForm(field, "an integer");
    const double number = value.convert<double>();
    // The range is tested before the cast, because converting a double outside the range of int is
    // undefined. NaN fails the first comparison, as it is unequal to itself.
    if (number != std::floor(number) || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max())
        wrongForm(field, "an integer");
    return static_cast<int>(number);
}

} // namespace

std::string requiredString(const Poco::JSON::Object& object, const std::string& field) {
    const auto value = present(object, field);
    if (!value.isString()) wrongForm(field, "a string");
    return value.extract<std::string>();
}

double requiredNumber(const Poco::JSON::Object& object, const std::string& field) {
    const auto value = present(object, field);
    if (!isNumber(value)) wrongForm(field, "a number");
    return value.convert<double>();
}

int requiredInteger(const Poco::JSON::Object& object, const std::string& field) {
    return toInteger(present(object, field), field);
}

Poco::JSON::Object::Ptr requiredObject(const Poco::JSON::Object& object, const std::string& field) {
    const auto value = present(object, field);
    if (value.type() != typeid(Poco::JSON::Object::Ptr)) wrongForm(field, "an object");
    return value.extract<Poco::JSON::Object::Ptr>();
}

// The default is a new object for each call, so callers can iterate over the result without a null
// check.
Poco::JSON::Object::Ptr optionalObject(const Poco::JSON::Object& object, const std::string& field) {
    return object.has(field) ? requiredObject(object, field) : Poco::JSON::Object::Ptr(new Poco::JSON::Object);
}

Poco::JSON::Array::Ptr optionalArray(const Poco::JSON::Object& object, const std::string& field) {
    // A field that is present but null does not count as missing and fails the type test below.
    if (!object.has(field)) return new Poco::JSON::Array;
    const auto value = object.get(field);
    if (value.type() != typeid(Poco::JSON::Array::Ptr)) wrongForm(field, "an array");
    return value.extract<Poco::JSON::Array::Ptr>();
}

int optionalInteger(const Poco::JSON::Object& object, const std::string& field, int fallback) {
    return object.has(field) ? toInteger(object.get(field), field) : fallback;
}

} // namespace sessionfields
