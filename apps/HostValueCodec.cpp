/*
 * Translates between JSON and host arrays in both directions. Plain strings and numbers are
 * decoded directly, while an object with a single key selects a special form, and lists of values
 * decode their elements by recursion. Names of models and kept objects are looked up in the
 * session's maps at the moment of decoding, so a value can refer only to what earlier lines have
 * put there. Encoding is static because it needs no session state, and it reduces arrays without a
 * plain JSON form to their class name.
 */
#include "HostValueCodec.hpp"

#include "SessionFields.hpp"

#include "datadictionary/DataDictionary.hpp"
#include "i18n/MessageCatalog.hpp"
#include "kdcos/ClassSystem.hpp"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

matrix::unique_array own(kdxArray* array) { return matrix::unique_array(array); }

// Strings are quoted so that a message tells the text "5" from the number 5.
std::string describe(const Poco::Dynamic::Var& value) {
    return value.isString() ? "\"" + value.extract<std::string>() + "\"" : value.toString();
}

std::string textOf(const Poco::Dynamic::Var& value, const std::string& key) {
    if (!value.isString()) throw SessionLineError("\"" + key + "\" takes a string, not " + describe(value));
    return value.extract<std::string>();
}

// The type must match exactly; a string that happens to contain JSON array text is refused.
Poco::JSON::Array::Ptr arrayOf(const Poco::Dynamic::Var& value, const std::string& key) {
    if (value.type() != typeid(Poco::JSON::Array::Ptr))
        throw SessionLineError("\"" + key + "\" takes an array, not " + describe(value));
    return value.extract<Poco::JSON::Array::Ptr>();
}

// An array that holds no class-system objects gives an empty list, not an error.
std::vector<kdcos::COSInterfacePtr> elementsOf(const kdxArray* array) {
    std::vector<kdcos::COSInterfacePtr> elements;
    if (!omIsKDCOS(array)) return elements;
    for (std::size_t i = 0; i < kdxGetNumberOfElements(array); ++i) elements.push_back(omGetArrayElement(array, i));
    return elements;
}

// Reads the content of an "int64" value without passing through double, which would round integers
// above 2^53.
std::int64_t int64Of(const Poco::Dynamic::Var& content) {
    // Poco counts booleans as numeric, so they are ruled out first; otherwise true would be read
    // as 1.
    if (content.isBoolean() || !content.isNumeric())
        throw SessionLineError("\"int64\" takes an integer, not " + describe(content));
    const SessionLineError outside("\"int64\" takes an integer within the 64-bit range");
    // The parser reads an integer literal as a signed 64-bit number when it fits, else as an
    // unsigned one (wrapping above 2^64), else as a double.
    if (content.isInteger()) {
        // An unsigned value did not fit the signed range: 9223372036854775808, one above the
        // maximum, ends here.
        if (!content.isSigned()) throw outside;
        return content.convert<Poco::Int64>();
    }
    // The bound is 2^63. 1e30 is reported as out of range, while 1.5 passes this test and is
    // reported below as not being an integer. The negated comparison also sends NaN to the range
    // error.
    if (!(std::fabs(content.convert<double>()) < 9223372036854775808.0)) throw outside;
    throw SessionLineError("\"int64\" takes an integer, not " + describe(content));
}

// Has one overload for each kind of argument that a host call can carry; boost::apply_visitor
// picks it by the type held, so a further kind needs a further overload.
struct HostArgEncoder : boost::static_visitor<Poco::Dynamic::Var> {
    Poco::Dynamic::Var operator()(const std::string& text) const { return text; }
    Poco::Dynamic::Var operator()(const std::u16string& text) const { return kdl::i18n::to_string(text); }
    Poco::Dynamic::Var operator()(const std::vector<std::string>& list) const {
        Poco::JSON::Array::Ptr texts = new Poco::JSON::Array;
        for (const auto& text : list) texts->add(text);
        return texts;
    }
    Poco::Dynamic::Var operator()(double value) const { return value; }
    Poco::Dynamic::Var operator()(std::int64_t value) const { return static_cast<Poco::Int64>(value); }
    Poco::Dynamic::Var operator()(bool value) const { return value; }
};

} // namespace

matrix::unique_array HostValueCodec::decode(const Poco::Dynamic::Var& value) const {
    if (value.isString()) return own(kdxCreateString(value.extract<std::string>().c_str()));
    // Untagged numbers become doubles even when written as integers: 7 gives a double, {"int64":
    // 7} an integer. A bare true is refused below, since logical values need their tag.
    if (value.isNumeric() && !value.isBoolean()) return own(kdxCreateDoubleScalar(value.convert<double>()));
    if (value.type() == typeid(Poco::JSON::Object::Ptr)) return decodeTagged(*value.extract<Poco::JSON::Object::Ptr>());
    throw SessionLineError("a host value is a number, a string or an object of one known key, not " +
                           describe(value));
}

std::vector<matrix::unique_array> HostValueCodec::decodeAll(const Poco::JSON::Array& values) const {
    std::vector<matrix::unique_array> arrays;
    for (std::size_t i = 0; i < values.size(); ++i) arrays.push_back(decode(values.get(i)));
    return arrays;
}

// Picks the form by the single key. The size is checked before begin() is read, because an empty
// object has no first member.
matrix::unique_array HostValueCodec::decodeTagged(const Poco::JSON::Object& value) const {
    if (value.size() != 1) throw SessionLineError("a tagged host value has exactly one key");
    const std::string key = value.begin()->first;
    const Poco::Dynamic::Var content = value.begin()->second;

    if (key == "int64") return own(kdxCreateInt64Scalar(int64Of(content)));
    if (key == "logical") {
        if (!content.isBoolean()) throw SessionLineError("\"logical\" takes true or false, not " + describe(content));
        return own(kdxCreateLogicalScalar(content.convert<bool>()));
    }
    if (key == "model") return own(kdxCreateDoubleScalar(modelHandle(content)));
    if (key == "dictionary") return dictionaryObject(content, false);
    if (key == "deletedDictionary") return dictionaryObject(content, true);
    if (key == "configSet") {
        const std::string className = textOf(content, key);
        // The class name given in the session both creates the object and labels the array around
        // it.
        return own(kdxCreateObjectArray(className, {vndd::createConfigSetObject(className)}));
    }
    if (key == "struct") {
        if (content.type() != typeid(Poco::JSON::Object::Ptr) ||
            content.extract<Poco::JSON::Object::Ptr>()->size() != 0)
            throw SessionLineError("\"struct\" takes an empty object");
        return own(kdxCreateStructScalar());
    }
    if (key == "cell") return cell(content);
    if (key == "objects") return objectList(content);
    if (key == "empty") {
        const std::string className = textOf(content, key);
        // Makes a 0 by 0 matrix; the "cell" case below has the same dimensions.
        if (className == "double") return own(kdxCreateDoubleMatrix(0, 0, {}));
        if (className == "cell") {
            const std::array<std::size_t, 2> dimensions{0, 0};
            return own(kdxCreateCellArray(dimensions.size(), dimensions.data()));
        }
        throw SessionLineError("\"empty\" takes \"double\" or \"cell\", not " + describe(content));
    }
    if (key == "object") return keptObject(content);
    throw SessionLineError("unknown host value \"" + key + "\"");
}

// Opens the dictionary at the path and wraps it as an object. With destroyed set, the object is
// destroyed but still put into the array, so a session can pass a function an object that is no
// longer alive.
matrix::unique_array HostValueCodec::dictionaryObject(const Poco::Dynamic::Var& path, bool destroyed) const {
    const std::string text = textOf(path, destroyed ? "deletedDictionary" : "dictionary");
    auto diagnostics = vndiag::util::diagnostics::getEmptyInstance();
    const vndd::DDConnection connection = vndd::theVNDDMgr().connectToDD(kdl::i18n::to_ustring(text), 0, diagnostics);
    // The connection attempt reports failure through the diagnostics, and the first item supplies
    // the reason in the message.
    if (!connection.isOpen())
        throw SessionLineError("no open dictionary \"" + text + "\": " +
                               kdl::i18n::to_string(vndiag::util::getMessageFromDiagnosticItem(diagnostics, 0)));
    const kdcos::COSInterfacePtr object = vndd::createDictionaryObject(connection);
    if (destroyed) object->destroy();
    return own(kdxCreateObjectArray(object->className(), {object}));
}

// Joins the objects of all elements into one flat array. An element may itself hold several: a
// list of one single object and one array of two gives three objects.
matrix::unique_array HostValueCodec::objectList(const Poco::Dynamic::Var& elements) const {
    std::vector<kdcos::COSInterfacePtr> objects;
    for (const auto& array : decodeAll(*arrayOf(elements, "objects"))) {
        // An element without objects is an error, so it cannot vanish silently from the joined
        // list.
        if (!omIsKDCOS(array.get()) || kdxGetNumberOfElements(array.get()) == 0)
            throw SessionLineError("every element of \"objects\" is an object");
        for (auto& object : elementsOf(array.get())) objects.push_back(std::move(object));
    }
    // The first object names the class of the whole array. An empty list has no such object and
    // takes the dictionary class instead.
    const std::string className = objects.empty() ? "Vantix.data.Dictionary" : objects.front()->className();
    return own(kdxCreateObjectArray(className, objects));
}

matrix::unique_array HostValueCodec::cell(const Poco::Dynamic::Var& elements) const {
    auto values = decodeAll(*arrayOf(elements, "cell"));
    // The result is a row: three values give 1 by 3, and an empty list gives 1 by 0, unlike the 0
    // by 0 cell of "empty".
    const std::array<std::size_t, 2> dimensions{1, values.size()};
    auto cellArray = own(kdxCreateCellArray(dimensions.size(), dimensions.data()));
    // release() gives up the pointer because the cell array now holds the element; keeping it here
    // as well would free it twice.
    for (std::size_t i = 0; i < values.size(); ++i) kdxSetCell(cellArray.get(), i, values[i].release());
    return cellArray;
}

// Builds a new array around the elements of the kept one, since the caller owns what it receives
// while the map keeps its own array.
matrix::unique_array HostValueCodec::keptObject(const Poco::Dynamic::Var& name) const {
    const std::string text = textOf(name, "object");
    const auto kept = objects_.find(text);
    if (kept == objects_.end()) throw SessionLineError("no object kept as \"" + text + "\"");
    return own(kdxCreateObjectArray(kdxGetClassName(kept->second.get()), elementsOf(kept->second.get())));
}

double HostValueCodec::modelHandle(const Poco::Dynamic::Var& name) const {
    const std::string text = textOf(name, "model");
    const auto model = models_.find(text);
    if (model == models_.end()) throw SessionLineError("no model \"" + text + "\"");
    return model->second;
}

// Gives single numbers and logicals as JSON scalars, text as a string and cells as arrays. A
// double array of three elements leaves the switch and is described by its class alone, as is any
// class without a case.
Poco::Dynamic::Var HostValueCodec::encode(const kdxArray* array) {
    if (!array) return Poco::Dynamic::Var();
    const bool scalar = kdxGetNumberOfElements(array) == 1;
    switch (kdxGetClassID(array)) {
    case kdxClassID::Double:
        if (scalar) return kdxGetScalar(array);
        break;
    case kdxClassID::Int64:
        if (scalar) return static_cast<Poco::Int64>(kdxGetInt64Scalar(array));
        break;
    case kdxClassID::Logical:
        if (scalar) return kdxGetScalar(array) != 0;
        break;
    case kdxClassID::Char:
        return kdl::i18n::to_string(matrix::get_ustring(array));
    case kdxClassID::Cell: {
        Poco::JSON::Array::Ptr values = new Poco::JSON::Array;
        // The recursion handles nested cells, and a null cell element becomes null in the list.
        for (std::size_t i = 0; i < kdxGetNumberOfElements(array); ++i) values->add(encode(kdxGetCell(array, i)));
        return values;
    }
    default:
        break;
    }
    Poco::JSON::Object::Ptr described = new Poco::JSON::Object;
    described->set("class", std::string(kdxGetClassName(array)));
    return described;
}

Poco::JSON::Array::Ptr HostValueCodec::encode(const std::vector<kdvm::HostArg>& args) {
    Poco::JSON::Array::Ptr values = new Poco::JSON::Array;
    for (const auto& arg : args) values->add(boost::apply_visitor(HostArgEncoder(), arg));
    return values;
}
