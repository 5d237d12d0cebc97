#include "datadictionary/DictionaryFileLoader.hpp"

#include "datadictionary/DictionaryFileReader.hpp"
#include "datadictionary/PropertySchema.hpp"
#include "datadictionary/StoreSupport.hpp"
#include "i18n/MessageCatalog.hpp"

#include <Poco/Exception.h>
#include <Poco/JSON/Array.h>
#include <Poco/JSON/Object.h>
#include <Poco/JSON/Parser.h>

#include <cmath>
#include <deque>
#include <iterator>
#include <set>
#include <stdexcept>

namespace kdstore {

namespace {

using Poco::Dynamic::Var;
using Poco::JSON::Array;
using Poco::JSON::Object;

// Being noreturn, this lets a check such as the null test on a schema stand alone, with no else
// branch after it.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw std::runtime_error(where + ": " + what);
}

// Tests the held type first, because extract on another type throws a Poco exception that does not
// name the place in the document. A JSON null is refused as well.
Object::Ptr asObject(const Var& value, const std::string& where) {
    if (value.type() != typeid(Object::Ptr)) fail(where, "expected a JSON object");
    return value.extract<Object::Ptr>();
}

Array::Ptr asArray(const Var& value, const std::string& where) {
    if (value.type() != typeid(Array::Ptr)) fail(where, "expected a JSON array");
    return value.extract<Array::Ptr>();
}

// Numbers and booleans are refused rather than converted: convert alone would turn 42 into "42".
std::string asString(const Var& value, const std::string& where) {
    if (!value.isString()) fail(where, "expected a text");
    return value.convert<std::string>();
}

// Stops at the first member outside the set, so a misspelt optional member is reported instead of
// being silently ignored.
void allowOnly(const Object::Ptr& object, const std::set<std::string>& members, const std::string& where) {
    for (const auto& member : *object)
        if (!members.count(member.first)) fail(where, "unknown member \"" + member.first + "\"");
}

// An absent member and an empty text give the same result, so callers cannot tell them apart; a
// number or an object in its place still fails.
std::string optionalString(const Object::Ptr& object, const std::string& member, const std::string& where) {
    return object->has(member) ? asString(object->get(member), where + "." + member) : std::string();
}

// A dictionary as written, before the entries are checked against the dictionaries it links to.
struct StagedDictionary {
    std::string where;
    std::u16string path;
    Dictionary::Kind kind = Dictionary::Kind::File;
    int status = 0;
    std::vector<std::pair<std::string, std::u16string>> links;
    std::deque<Entry> entries;
    std::vector<std::pair<std::string, std::vector<std::string>>> constraints;
    std::string placeOfEntry(std::size_t index) const { return where + ".entries[" + std::to_string(index) + "]"; }
};

// Checks what can be judged from one entry alone. Property values are stored without a check of
// their content, since a memory section reference can be judged only once all dictionaries are
// staged.
Entry parseEntry(const Object::Ptr& object, const std::string& where) {
    allowOnly(object, {"section", "class", "uuid", "builtin", "package", "properties"}, where);
    Entry entry;
    entry.entryClass = optionalString(object, "class", where);
    entry.section = optionalString(object, "section", where);
    entry.uuid = optionalString(object, "uuid", where);
    entry.package = optionalString(object, "package", where);
    if (object->has("builtin")) {
        const Var flag = object->get("builtin");
        if (!flag.isBoolean()) fail(where + ".builtin", "expected true or false");
        entry.builtin = flag.convert<bool>();
    }
    // A missing class was read as an empty text, which has no schema either, so both cases end
    // here before the pointer is used.
    const auto* schema = PropertySchema::forClass(entry.entryClass);
    if (!schema) fail(where + ".class", "\"" + entry.entryClass + "\" is not a class of dictionary entry");
    // The class decides the section. An entry may leave the section out, but one that is written
    // has to agree with the class.
    if (entry.section.empty()) entry.section = schema->section();
    if (entry.section != schema->section())
        fail(where + ".section", "a " + entry.entryClass + " belongs to " + schema->section());
    if (schema->isLegacy() && entry.package.empty()) fail(where, "a legacy definition needs its \"package\"");
    if (!entry.uuid.empty()) {
        // The normalized form is stored so that the duplicate check in checkEntries compares like
        // with like.
        const auto normal = normalizeUuid(entry.uuid);
        if (!normal) fail(where + ".uuid", "\"" + entry.uuid + "\" is not a UUID");
        entry.uuid = *normal;
    } else {
        entry.uuid = newUuid();
    }
    if (!object->has("properties")) fail(where, "missing \"properties\"");
    const auto properties = asObject(object->get("properties"), where + ".properties");
    for (const auto& property : *properties) {
        const std::string at = where + ".properties." + property.first;
        std::string value;
        // JSON true becomes the text "true", which a Flag property accepts. A number goes on to
        // asString and fails there.
        if (property.second.isBoolean())
            value = property.second.convert<bool>() ? "true" : "false";
        else
            value = asString(property.second, at);
        // No schema defines these names, so they are stored as written before the lookup below
        // would refuse them.
        if (isOriginProperty(property.first)) {
            entry.properties[property.first] = value;
            continue;
        }
        const auto* definition = schema->find(property.first);
        if (!definition) fail(at, "a " + entry.entryClass + " has no such property");
        // Stored under the schema's own name: "Name" lands in "DisplayName" and, for
        // RTEDefinitions, "HeaderFile" lands in "HeaderFileName". If both spellings are given, the
        // one visited later wins.
        entry.properties[definition->name] = value;
    }
    // Has to follow the loop, because the name may have arrived through its alias. An empty name
    // is treated like a missing one.
    if (entry.name().empty()) fail(where, "missing \"DisplayName\"");
    return entry;
}

// An element of an array of entries, its faults placed relative to it (see EntryParser).
Entry readEntry(const Var& element, const std::string* package) {
    auto object = asObject(element, "");
    if (!package) return parseEntry(object, "");
    if (!object->has("package")) object->set("package", *package);
    Entry entry = parseEntry(object, "");
    if (!entry.isLegacy()) fail("", "a package holds legacy definitions only");
    if (entry.package != *package) fail(".package", "differs from the package's name");
    return entry;
}

StagedDictionary parseDictionary(DictionaryAsRead& read, const std::string& where, Dictionary::Kind kind,
                                 const std::string& defaultPath) {
    const Object::Ptr& object = read.members;
    allowOnly(object, {"path", "status", "links", "entries", "constraints"}, where);
    StagedDictionary staged;
    staged.kind = kind;
    std::string path = object->has("path") ? asString(object->get("path"), where + ".path") : defaultPath;
    if (path.empty()) fail(where, "missing \"path\"");
    staged.path = kdl::i18n::to_ustring(path);
    staged.where = where + " (" + path + ")";
    if (object->has("status")) {
        const Var status = object->get("status");
        if (!status.isInteger()) fail(staged.where + ".status", "expected a whole number");
        staged.status = status.convert<int>();
    }
    if (object->has("links")) {
        for (const auto& link : *asObject(object->get("links"), staged.where + ".links")) {
            const std::string at = staged.where + ".links." + link.first;
            if (link.first.empty() || link.first == "local") fail(at, "\"" + link.first + "\" cannot name a link");
            const std::string target = asString(link.second, at);
            if (target.empty()) fail(at, "empty path");
            staged.links.emplace_back(link.first, kdl::i18n::to_ustring(target));
        }
    }
    if (object->has("entries")) {
        asArray(object->get("entries"), staged.where + ".entries");
        if (read.entries.faulty()) read.entries.throwFault(staged.where + ".entries");
        staged.entries = std::move(read.entries.entries);
    }
    if (object->has("constraints")) {
        for (const auto& constraint : *asObject(object->get("constraints"), staged.where + ".constraints")) {
            const std::string at = staged.where + ".constraints." + constraint.first;
            std::vector<std::string> names;
            const auto list = asArray(constraint.second, at);
            for (std::size_t i = 0; i < list->size(); ++i)
                names.push_back(asString(list->get(i), at + "[" + std::to_string(i) + "]"));
            staged.constraints.emplace_back(constraint.first, std::move(names));
        }
    }
    return staged;
}

std::vector<std::string> memorySectionsOf(const StagedDictionary& staged) {
    std::vector<std::string> names;
    for (const auto& entry : staged.entries)
        if (entry.section == MemorySectionsSection) names.push_back(entry.name());
    return names;
}

// Memory sections that the entries of a dictionary may name: its own, and those of the
// dictionaries it links to, defined in the same text or already loaded.
std::vector<std::string> reachableMemorySections(const StagedDictionary& staged,
                                                 const std::vector<StagedDictionary>& all) {
    std::vector<std::string> names = memorySectionsOf(staged);
    for (const auto& link : staged.links) {
        const StagedDictionary* target = nullptr;
        // A link may give a full path or just a file name. The text is searched before the
        // Repository, so a dictionary being loaded takes precedence over an open one.
        for (const auto& other : all)
            if (other.path == link.second || lastPathComponent(other.path) == link.second) target = &other;
        if (target) {
            const auto linked = memorySectionsOf(*target);
            names.insert(names.end(), linked.begin(), linked.end());
        } else if (const auto loaded = Repository::instance().resolve(link.second)) {
            // Only names are needed, so defaults are omitted. Links are followed one step, not
            // through the linked dictionary's own links. A link found nowhere adds no names and is
            // not an error by itself.
            for (const auto& entry : loaded->entriesOfSection(MemorySectionsSection, Defaults::Omitted))
                names.push_back(entry.name());
        }
    }
    return names;
}

void checkEntries(const StagedDictionary& staged, const std::vector<std::string>& memorySections) {
    std::set<std::string> uuids;
    std::set<std::pair<std::string, std::string>> names;
    for (std::size_t i = 0; i < staged.entries.size(); ++i) {
        const Entry& entry = staged.entries[i];
        if (!uuids.insert(entry.uuid).second)
            fail(staged.placeOfEntry(i) + ".uuid", "the UUID " + entry.uuid + " is used twice");
        if (!names.insert({entry.section, entry.name()}).second)
            fail(staged.placeOfEntry(i), "the name \"" + entry.name() + "\" is used twice in " + entry.section);
        const auto* schema = PropertySchema::forClass(entry.entryClass);
        for (const auto& property : entry.properties) {
            const auto* definition = schema->find(property.first);
            if (!definition) continue;
            if (auto objection = checkPropertyValue(*definition, entry.entryClass, property.second, memorySections))
                fail(staged.placeOfEntry(i) + ".properties." + property.first, objection->what());
        }
    }
    for (const auto& constraint : staged.constraints)
        for (const auto& name : constraint.second)
            if (!names.count({StorageClassesSection, name}))
                fail(staged.where + ".constraints." + constraint.first,
                     "\"" + name + "\" is not a storage class of this dictionary");
}

// Moves the entries into the dictionary, releasing each as it goes.
std::shared_ptr<Dictionary> build(StagedDictionary& staged) {
    auto dictionary = std::make_shared<Dictionary>(staged.path, staged.kind);
    for (; !staged.entries.empty(); staged.entries.pop_front()) dictionary->loadEntry(std::move(staged.entries.front()));
    for (const auto& link : staged.links) dictionary->addLink(link.first, link.second);
    for (const auto& constraint : staged.constraints) dictionary->loadConstraint(constraint.first, constraint.second);
    dictionary->setStatus(staged.status);
    return dictionary;
}

} // namespace

DictionaryFileContents DictionaryFileLoader::parse(std::string jsonText) {
    FileAsRead file;
    try {
        Poco::JSON::Parser parser(new DictionaryFileReader(file, readEntry));
        parser.parse(jsonText);
    } catch (const Poco::Exception& error) {
        fail(origin_, "not valid JSON (" + error.displayText() + ")");
    }
    std::string().swap(jsonText); // only the entries read from it are needed now
    const auto root = asObject(file.root, origin_);
    allowOnly(root, {"dictionaries", "models", "packages"}, origin_);

    std::vector<StagedDictionary> staged;
    std::vector<std::pair<std::string, double>> models; // name and handle, one per model dictionary
    if (root->has("dictionaries")) {
        asArray(root->get("dictionaries"), origin_ + ": dictionaries");
        for (std::size_t i = 0; i < file.dictionaries.size(); ++i) {
            const std::string at = origin_ + ": dictionaries[" + std::to_string(i) + "]";
            if (!file.dictionaries[i]) fail(at, "expected a JSON object");
            staged.push_back(parseDictionary(*file.dictionaries[i], at, Dictionary::Kind::File, ""));
        }
    }
    const std::size_t fileCount = staged.size();
    if (root->has("models")) {
        asArray(root->get("models"), origin_ + ": models");
        for (std::size_t i = 0; i < file.models.size(); ++i) {
            const std::string at = origin_ + ": models[" + std::to_string(i) + "]";
            if (!file.models[i]) fail(at, "expected a JSON object");
            const auto& model = file.models[i]->members;
            allowOnly(model, {"name", "handle", "dictionary"}, at);
            const std::string name = optionalString(model, "name", at);
            if (name.empty()) fail(at, "missing \"name\"");
            double handle = 0.0;
            if (model->has("handle")) {
                const Var value = model->get("handle");
                if (!value.isNumeric()) fail(at + ".handle", "expected a number");
                handle = value.convert<double>();
                if (!std::isfinite(handle) || handle < 0.0) fail(at + ".handle", "expected a positive number or 0");
            }
            DictionaryAsRead none;
            DictionaryAsRead* dictionary = &none;
            if (model->has("dictionary")) {
                asObject(model->get("dictionary"), at + ".dictionary");
                dictionary = file.models[i]->dictionary.get();
            }
            staged.push_back(parseDictionary(*dictionary, at + ".dictionary", Dictionary::Kind::Model, name + ".kmdl"));
            models.emplace_back(name, handle);
        }
    }

    DictionaryFileContents contents;
    if (root->has("packages")) {
        for (const auto& package : *asObject(root->get("packages"), origin_ + ": packages")) {
            const std::string at = origin_ + ": packages." + package.first;
            asArray(package.second, at);
            auto& read = file.packages.at(package.first);
            if (read.faulty()) read.throwFault(at);
            contents.packages.emplace(package.first, std::vector<Entry>(std::make_move_iterator(read.entries.begin()),
                                                                        std::make_move_iterator(read.entries.end())));
        }
    }

    std::set<std::u16string> paths;
    for (const auto& dictionary : staged) {
        if (!paths.insert(dictionary.path).second) fail(dictionary.where, "the path is defined twice");
        checkEntries(dictionary, reachableMemorySections(dictionary, staged));
    }
    for (std::size_t i = 0; i < staged.size(); ++i) {
        auto dictionary = build(staged[i]);
        contents.dictionaries.push_back(dictionary);
        if (i >= fileCount)
            contents.models.push_back({models[i - fileCount].first, models[i - fileCount].second, dictionary});
    }
    return contents;
}

} // namespace kdstore
