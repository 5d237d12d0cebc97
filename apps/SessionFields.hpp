#pragma once

#include <Poco/JSON/Array.h>
#include <Poco/JSON/Object.h>

#include <stdexcept>
#include <string>

// A session line that cannot be played as written: bad JSON, an unknown action, a missing field
// or a value of the wrong form. The run reports it with the line number and goes on.
class SessionLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Readers of the fields of a session line; each throws SessionLineError naming the field.
namespace sessionfields {

std::string requiredString(const Poco::JSON::Object& object, const std::string& field);
double requiredNumber(const Poco::JSON::Object& object, const std::string& field);
int requiredInteger(const Poco::JSON::Object& object, const std::string& field);
Poco::JSON::Object::Ptr requiredObject(const Poco::JSON::Object& object, const std::string& field);
// A missing field gives an empty object.
Poco::JSON::Object::Ptr optionalObject(const Poco::JSON::Object& object, const std::string& field);
// A missing field gives an empty array.
Poco::JSON::Array::Ptr optionalArray(const Poco::JSON::Object& object, const std::string& field);
int optionalInteger(const Poco::JSON::Object& object, const std::string& field, int fallback);

} // namespace sessionfields
