#pragma once

#include "arrays/HostArray.hpp"
#include "cmddistributor/CmdDistributor.hpp"

#include <Poco/Dynamic/Var.h>
#include <Poco/JSON/Array.h>
#include <Poco/JSON/Object.h>

#include <map>
#include <string>
#include <vector>

// Turns the host values written in a session into host arrays, and host arrays and the
// arguments of host-language calls into JSON for the event lines.
class HostValueCodec {
public:
    using ModelHandles = std::map<std::string, double>;
    using KeptObjects = std::map<std::string, matrix::unique_array>;

    // The codec reads the session's models and kept objects by name; it owns neither.
    HostValueCodec(const ModelHandles& models, const KeptObjects& objects) : models_(models), objects_(objects) {}

    // Throws SessionLineError for a value of no known form.
    matrix::unique_array decode(const Poco::Dynamic::Var& value) const;
    std::vector<matrix::unique_array> decodeAll(const Poco::JSON::Array& values) const;

    // Null for a missing output.
    static Poco::Dynamic::Var encode(const kdxArray* array);
    static Poco::JSON::Array::Ptr encode(const std::vector<kdvm::HostArg>& args);

private:
    matrix::unique_array decodeTagged(const Poco::JSON::Object& value) const;
    matrix::unique_array dictionaryObject(const Poco::Dynamic::Var& path, bool destroyed) const;
    matrix::unique_array objectList(const Poco::Dynamic::Var& elements) const;
    matrix::unique_array cell(const Poco::Dynamic::Var& elements) const;
    matrix::unique_array keptObject(const Poco::Dynamic::Var& name) const;
    double modelHandle(const Poco::Dynamic::Var& name) const;

    const ModelHandles& models_;
    const KeptObjects& objects_;
};
