#include "datadictionary/CallbackSet.hpp"
#include "datadictionary/DictionaryStore.hpp"
#include "datadictionary/PropertySchema.hpp"
#include "datadictionary/StoreSupport.hpp"

#include "i18n/MessageCatalog.hpp"

#include <algorithm>
#include <atomic>
#include <set>

namespace kdstore {

const char* const StorageClassesSection = "Zelto_Data.StorageClasses";
const char* const MemorySectionsSection = "Zelto_Data.MemorySections";
const char* const FunctionClassesSection = "Zelto_Data.FunctionClasses";
const char* const RTEDefinitionsSection = "Zelto_Data.RTEDefinitions";
const char* const AccessMethodsSection = "Zelto_Data.AccessMethods";

namespace {

// A change that is about the data as a whole rather than about entries (constraints).
const char* const WholeDataSection = "Zelto_Data";

std::atomic<int> nextEntryId{1};

using Constraints = std::map<std::string, std::vector<std::string>>;

struct State {
    std::vector<Entry> entries; // in order of addition
    Constraints constraints;
};

bool sameEntry(const Entry& a, const Entry& b) {
    return a.uuid == b.uuid && a.section == b.section && a.entryClass == b.entryClass && a.properties == b.properties &&
           a.builtin == b.builtin && a.package == b.package;
}

void addSection(Change& change, const std::string& section) {
    if (std::find(change.sections.begin(), change.sections.end(), section) == change.sections.end())
        change.sections.push_back(section);
}

void noteEntry(Change& change, std::vector<int> Change::*list, const Entry& entry) {
    (change.*list).push_back(entry.id);
    change.entrySections[entry.id] = entry.section;
    change.entryClasses[entry.id] = entry.entryClass;
    addSection(change, entry.section);
}

// What turned the state before into the state after.
Change difference(const State& before, const State& after) {
    Change change;
    for (const auto& entry : after.entries) {
        auto old = std::find_if(before.entries.begin(), before.entries.end(),
                                [&](const Entry& e) { return e.id == entry.id; });
        if (old == before.entries.end())
            noteEntry(change, &Change::added, entry);
        else if (!sameEntry(*old, entry))
            noteEntry(change, &Change::modified, entry);
    }
    for (const auto& entry : before.entries) {
        auto kept =
            std::find_if(after.entries.begin(), after.entries.end(), [&](const Entry& e) { return e.id == entry.id; });
        if (kept == after.entries.end()) noteEntry(change, &Change::removed, entry);
    }
    if (before.constraints != after.constraints) addSection(change, WholeDataSection);
    return change;
}

vndiag::Exception duplicateName(const std::string& entryClass, const std::string& name) {
    return diagnostic("KALDRA:dictionary:DuplicateName", "The name '" + name + "' is already used by another " +
                                                             describeClass(entryClass) + " of this dictionary.");
}

vndiag::Exception unknownProperty(const std::string& entryClass, const std::string& property) {
    return diagnostic("KALDRA:dictionary:UnknownProperty",
                      capitalized(withArticle(describeClass(entryClass))) + " has no property '" + property + "'.");
}

vndiag::Exception readOnlyEntry(const Entry& entry) {
    if (entry.isLegacy())
        return diagnostic("KALDRA:dictionary:ReadOnlyEntry", "'" + entry.name() + "' comes from the package '" +
                                                                 entry.package + "' and cannot be changed here.");
    return diagnostic("KALDRA:dictionary:ReadOnlyEntry", "'" + entry.name() + "' is a built-in " +
                                                             describeClass(entry.entryClass) +
                                                             " and cannot be changed.");
}

void fillDefaults(Entry& entry) {
    if (const auto* schema = PropertySchema::forClass(entry.entryClass)) {
        if (entry.section.empty()) entry.section = schema->section();
        for (const auto& definition : schema->properties())
            entry.properties.emplace(definition.name, definition.defaultValue);
    }
}

} // namespace

std::string Entry::name() const {
    auto it = properties.find("DisplayName");
    return it == properties.end() ? std::string() : it->second;
}

bool Entry::isLegacy() const { return entryClass == "LegacyStorageClass" || entryClass == "LegacyMemorySection"; }

boost::optional<std::string> Entry::property(const std::string& name) const {
    if (name == "UUID") return uuid;
    if (name == "isBuiltin") return std::string(builtin ? "true" : "false");
    if (name == "Package") return package;
    if (isOriginProperty(name)) {
        auto it = properties.find(name);
        if (it != properties.end()) return it->second;
        return std::string(name == "DataSource" ? "" : "false");
    }
    const auto* schema = PropertySchema::forClass(entryClass);
    const std::string stored = schema ? schema->canonicalName(name) : (name == "Name" ? "DisplayName" : name);
    auto it = properties.find(stored);
    if (it != properties.end()) return it->second;
    if (schema)
        if (const auto* definition = schema->find(stored)) return definition->defaultValue;
    return boost::none;
}

struct Dictionary::Impl {
    mutable std::mutex mutex;
    State state;
    std::vector<State> undoSteps;
    std::vector<State> redoSteps;
    std::map<std::string, std::u16string> links;
    int status = 0;
    int nextToken = 1;
    CallbackSet<int, ChangeListener> listeners;
    WriteRecorder writes;

    // Records the state before an accepted change; callers hold the mutex.
    void recordStep() {
        undoSteps.push_back(state);
        redoSteps.clear();
    }

    std::vector<Entry>::iterator findEntry(int id) {
        return std::find_if(state.entries.begin(), state.entries.end(), [id](const Entry& e) { return e.id == id; });
    }

    bool nameTaken(const std::string& section, const std::string& name, int exceptId) const {
        return std::any_of(state.entries.begin(), state.entries.end(), [&](const Entry& e) {
            return e.id != exceptId && e.section == section && e.name() == name;
        });
    }
};

Dictionary::Dictionary(std::u16string path, Kind kind)
    : path_(std::move(path)), kind_(kind), impl_(std::make_unique<Impl>()) {}

Dictionary::~Dictionary() = default;

const std::u16string& Dictionary::path() const { return path_; }

Dictionary::Kind Dictionary::kind() const { return kind_; }

std::u16string Dictionary::fileName() const { return lastPathComponent(path_); }

std::vector<Entry> Dictionary::entries() const {
    std::vector<Entry> entries;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        entries = impl_->state.entries;
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.section < b.section; });
    return entries;
}

std::vector<Entry> Dictionary::entriesOfSection(const std::string& section) const {
    std::vector<Entry> entries;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    for (const auto& entry : impl_->state.entries)
        if (entry.section == section) entries.push_back(entry);
    return entries;
}

boost::optional<Entry> Dictionary::entry(int id) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto it = impl_->findEntry(id);
    if (it == impl_->state.entries.end()) return boost::none;
    return *it;
}

boost::optional<Entry> Dictionary::findByUuid(const std::string& uuid) const {
    const auto normal = normalizeUuid(uuid);
    if (!normal) return boost::none;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    for (const auto& entry : impl_->state.entries)
        if (entry.uuid == *normal) return entry;
    return boost::none;
}

boost::optional<Entry> Dictionary::findByName(const std::string& section, const std::string& name) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    for (const auto& entry : impl_->state.entries)
        if (entry.section == section && entry.name() == name) return entry;
    return boost::none;
}

void Dictionary::setProperty(int entryId, const std::string& property, const std::string& value,
                             vndiag::util::diagnostics& diagnostics) {
    impl_->writes.record(entryId, property, value);
    const auto current = entry(entryId);
    if (!current) {
        diagnostics.add(
            diagnostic("KALDRA:dictionary:UnknownEntry", "The dictionary " + kdl::i18n::to_string(fileName()) +
                                                             " holds no entry " + std::to_string(entryId) + "."));
        return;
    }
    const auto* entrySchema = PropertySchema::forClass(current->entryClass);
    const auto refusal = impl_->writes.refusalOf(property, value, [entrySchema](const std::string& name) {
        return entrySchema ? entrySchema->canonicalName(name) : name;
    });
    if (refusal) {
        diagnostics.add(diagnostic("KALDRA:dictionary:WriteRefused", *refusal));
        return;
    }
    if (current->builtin || current->isLegacy()) {
        diagnostics.add(readOnlyEntry(*current));
        return;
    }
    if (isMetaProperty(property)) {
        diagnostics.add(
            diagnostic("KALDRA:dictionary:ReadOnlyProperty", "The property '" + property + "' cannot be changed."));
        return;
    }
    const auto* schema = PropertySchema::forClass(current->entryClass);
    const PropertyDefinition* definition = schema ? schema->find(property) : nullptr;
    if (!definition) {
        diagnostics.add(unknownProperty(current->entryClass, property));
        return;
    }
    // Linked dictionaries are read before this one is locked, so that two dictionaries that link
    // to each other never wait for each other.
    const auto memorySections =
        definition->kind == ValueKind::MemorySectionRef ? memorySectionNames() : std::vector<std::string>();
    if (auto objection = checkPropertyValue(*definition, current->entryClass, value, memorySections)) {
        diagnostics.add(*objection);
        return;
    }

    Change change;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        auto it = impl_->findEntry(entryId);
        if (it == impl_->state.entries.end()) {
            diagnostics.add(diagnostic("KALDRA:dictionary:UnknownEntry", "The entry was removed meanwhile."));
            return;
        }
        if (definition->kind == ValueKind::Name && impl_->nameTaken(it->section, value, entryId)) {
            diagnostics.add(duplicateName(it->entryClass, value));
            return;
        }
        const auto stored = it->properties.find(definition->name);
        const std::string old = stored == it->properties.end() ? definition->defaultValue : stored->second;
        if (old == value) return;
        impl_->recordStep();
        const State& before = impl_->undoSteps.back();
        it->properties[definition->name] = value;
        if (definition->kind == ValueKind::Name) {
            // References by name follow a rename.
            if (it->section == StorageClassesSection) {
                for (auto& constraint : impl_->state.constraints)
                    std::replace(constraint.second.begin(), constraint.second.end(), old, value);
            } else if (it->section == MemorySectionsSection) {
                for (auto& other : impl_->state.entries) {
                    const auto* otherSchema = PropertySchema::forClass(other.entryClass);
                    if (!otherSchema || other.builtin || other.isLegacy()) continue;
                    for (const auto& otherDefinition : otherSchema->properties()) {
                        auto ref = other.properties.find(otherDefinition.name);
                        if (otherDefinition.kind == ValueKind::MemorySectionRef && ref != other.properties.end() &&
                            ref->second == old)
                            ref->second = value;
                    }
                }
            }
        }
        change = difference(before, impl_->state);
        // Only the written entry changed directly; any other one followed its rename.
        auto followers = std::stable_partition(change.modified.begin(), change.modified.end(),
                                               [entryId](int id) { return id == entryId; });
        change.followed.assign(followers, change.modified.end());
        change.modified.erase(followers, change.modified.end());
    }
    notifyListeners(change);
}

std::vector<PropertyWrite> Dictionary::writeLog() const { return impl_->writes.writes(); }

void Dictionary::clearWriteLog() { impl_->writes.clearWrites(); }

void Dictionary::refuseWrites(WriteRefusal refusal) { impl_->writes.refuse(std::move(refusal)); }

void Dictionary::clearRefusals() { impl_->writes.clearRefusals(); }

int Dictionary::addEntry(Entry entry, vndiag::util::diagnostics& diagnostics) {
    const auto ids = addEntries({std::move(entry)}, diagnostics);
    return ids.empty() ? 0 : ids.front();
}

void Dictionary::removeEntry(int entryId, vndiag::util::diagnostics& diagnostics) {
    removeEntries({entryId}, diagnostics);
}

std::vector<int> Dictionary::addEntries(std::vector<Entry> entries, vndiag::util::diagnostics& diagnostics) {
    const std::size_t diagnosticsBefore = diagnostics.size();
    std::vector<std::string> memorySections = memorySectionNames();
    for (const auto& entry : entries)
        if (entry.section == MemorySectionsSection || entry.entryClass == "MemorySection" ||
            entry.entryClass == "LegacyMemorySection")
            memorySections.push_back(entry.name());

    std::set<std::string> batchUuids;
    for (auto& entry : entries) {
        const auto* schema = PropertySchema::forClass(entry.entryClass);
        if (!schema) {
            diagnostics.add(diagnostic("KALDRA:dictionary:UnknownClass",
                                       "'" + entry.entryClass + "' is not a class of dictionary entry."));
            continue;
        }
        if (!entry.section.empty() && entry.section != schema->section()) {
            diagnostics.add(diagnostic("KALDRA:dictionary:WrongSection",
                                       capitalized(withArticle(describeClass(entry.entryClass))) + " belongs to " +
                                           schema->section() + ", not to " + entry.section + "."));
            continue;
        }
        if (!entry.uuid.empty()) {
            const auto normal = normalizeUuid(entry.uuid);
            if (!normal) {
                diagnostics.add(diagnostic("KALDRA:dictionary:InvalidUUID", "'" + entry.uuid + "' is not a UUID."));
                continue;
            }
            entry.uuid = *normal;
        } else {
            entry.uuid = newUuid();
        }
        if (!batchUuids.insert(entry.uuid).second || findByUuid(entry.uuid)) {
            diagnostics.add(diagnostic("KALDRA:dictionary:DuplicateUUID",
                                       "Another entry already has the UUID " + entry.uuid + "."));
            continue;
        }
        Entry normalized = entry;
        normalized.properties.clear();
        for (const auto& property : entry.properties) {
            if (isOriginProperty(property.first)) {
                normalized.properties[property.first] = property.second;
                continue;
            }
            const auto* definition = schema->find(property.first);
            if (!definition) {
                diagnostics.add(unknownProperty(entry.entryClass, property.first));
                continue;
            }
            if (auto objection = checkPropertyValue(*definition, entry.entryClass, property.second, memorySections))
                diagnostics.add(*objection);
            normalized.properties[definition->name] = property.second;
        }
        if (normalized.properties.find("DisplayName") == normalized.properties.end())
            diagnostics.add(diagnostic("KALDRA:dictionary:InvalidName",
                                       capitalized(withArticle(describeClass(entry.entryClass))) + " needs a name."));
        entry = std::move(normalized);
        fillDefaults(entry);
    }
    if (diagnostics.size() != diagnosticsBefore) return {};

    std::vector<int> ids;
    Change change;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto& entry = entries[i];
            bool takenInBatch = false;
            for (std::size_t j = 0; j < i; ++j)
                takenInBatch =
                    takenInBatch || (entries[j].section == entry.section && entries[j].name() == entry.name());
            if (takenInBatch || impl_->nameTaken(entry.section, entry.name(), 0))
                diagnostics.add(duplicateName(entry.entryClass, entry.name()));
        }
        if (diagnostics.size() != diagnosticsBefore) return {};
        impl_->recordStep();
        for (auto& entry : entries) {
            entry.id = nextEntryId++;
            ids.push_back(entry.id);
            noteEntry(change, &Change::added, entry);
            impl_->state.entries.push_back(std::move(entry));
        }
    }
    notifyListeners(change);
    return ids;
}

void Dictionary::removeEntries(const std::vector<int>& entryIds, vndiag::util::diagnostics& diagnostics) {
    Change change;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        const std::size_t diagnosticsBefore = diagnostics.size();
        for (int id : entryIds) {
            auto it = impl_->findEntry(id);
            if (it == impl_->state.entries.end())
                diagnostics.add(
                    diagnostic("KALDRA:dictionary:UnknownEntry", "The dictionary " + kdl::i18n::to_string(fileName()) +
                                                                     " holds no entry " + std::to_string(id) + "."));
            else if (it->builtin)
                diagnostics.add(readOnlyEntry(*it));
        }
        if (diagnostics.size() != diagnosticsBefore || entryIds.empty()) return;
        impl_->recordStep();
        const State& before = impl_->undoSteps.back();
        auto& entries = impl_->state.entries;
        for (int id : entryIds) {
            auto it = impl_->findEntry(id);
            if (it == entries.end()) continue; // named twice
            if (it->section == StorageClassesSection) {
                for (auto constraint = impl_->state.constraints.begin();
                     constraint != impl_->state.constraints.end();) {
                    auto& names = constraint->second;
                    names.erase(std::remove(names.begin(), names.end(), it->name()), names.end());
                    constraint = names.empty() ? impl_->state.constraints.erase(constraint) : std::next(constraint);
                }
            }
            entries.erase(it);
        }
        change = difference(before, impl_->state);
    }
    notifyListeners(change);
}

int Dictionary::loadEntry(Entry entry) {
    fillDefaults(entry);
    if (entry.uuid.empty()) entry.uuid = newUuid();
    if (auto normal = normalizeUuid(entry.uuid)) entry.uuid = *normal;
    entry.id = nextEntryId++;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->state.entries.push_back(std::move(entry));
    return impl_->state.entries.back().id;
}

std::string Dictionary::uniqueName(const std::string& section, const std::string& prefix) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    for (int n = 1;; ++n) {
        const std::string candidate = prefix + std::to_string(n);
        if (!impl_->nameTaken(section, candidate, 0)) return candidate;
    }
}

std::vector<std::pair<std::string, std::u16string>> Dictionary::links() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return {impl_->links.begin(), impl_->links.end()};
}

void Dictionary::addLink(const std::string& name, const std::u16string& path) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->links[name] = path;
}

std::vector<std::string> Dictionary::memorySectionNames() const {
    std::vector<std::string> names;
    for (const auto& entry : entriesOfSection(MemorySectionsSection)) names.push_back(entry.name());
    for (const auto& link : links()) {
        const auto linked = Repository::instance().resolve(link.second);
        if (!linked || linked.get() == this) continue;
        for (const auto& entry : linked->entriesOfSection(MemorySectionsSection)) names.push_back(entry.name());
    }
    return names;
}

std::map<std::string, std::vector<std::string>> Dictionary::constraints() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->state.constraints;
}

void Dictionary::setConstraint(const std::string& modelElement, const std::vector<std::string>& names,
                               vndiag::util::diagnostics& diagnostics) {
    if (modelElement.empty()) {
        diagnostics.add(diagnostic("KALDRA:dictionary:InvalidModelElement", "A constraint needs a model element."));
        return;
    }
    Change change;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        for (const auto& name : names) {
            if (!impl_->nameTaken(StorageClassesSection, name, 0)) {
                diagnostics.add(diagnostic("KALDRA:dictionary:UnknownStorageClass",
                                           "'" + name + "' is not a storage class of this dictionary."));
                return;
            }
        }
        auto& constraints = impl_->state.constraints;
        auto it = constraints.find(modelElement);
        const bool unchanged =
            names.empty() ? it == constraints.end() : (it != constraints.end() && it->second == names);
        if (unchanged) return;
        impl_->recordStep();
        const State& before = impl_->undoSteps.back();
        // No names lifts the constraint: every storage class is allowed again.
        if (names.empty())
            constraints.erase(modelElement);
        else
            constraints[modelElement] = names;
        change = difference(before, impl_->state);
    }
    notifyListeners(change);
}

void Dictionary::loadConstraint(const std::string& modelElement, std::vector<std::string> names) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->state.constraints[modelElement] = std::move(names);
}

bool Dictionary::undo() {
    Change change;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        if (impl_->undoSteps.empty()) return false;
        State previous = std::move(impl_->undoSteps.back());
        impl_->undoSteps.pop_back();
        change = difference(impl_->state, previous);
        impl_->redoSteps.push_back(std::move(impl_->state));
        impl_->state = std::move(previous);
    }
    notifyListeners(change);
    return true;
}

bool Dictionary::redo() {
    Change change;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        if (impl_->redoSteps.empty()) return false;
        State next = std::move(impl_->redoSteps.back());
        impl_->redoSteps.pop_back();
        change = difference(impl_->state, next);
        impl_->undoSteps.push_back(std::move(impl_->state));
        impl_->state = std::move(next);
    }
    notifyListeners(change);
    return true;
}

std::size_t Dictionary::undoDepth() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->undoSteps.size();
}

std::size_t Dictionary::redoDepth() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->redoSteps.size();
}

int Dictionary::status() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->status;
}

void Dictionary::setStatus(int status) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->status = status;
}

int Dictionary::addChangeListener(ChangeListener listener) {
    int token;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        token = impl_->nextToken++;
    }
    impl_->listeners.add(token, std::move(listener));
    return token;
}

void Dictionary::removeChangeListener(int token) { impl_->listeners.remove(token); }

void Dictionary::notifyListeners(const Change& change) {
    if (change.empty()) return;
    impl_->listeners.forEach([&](const ChangeListener& listener) { listener(*this, change); });
}

} // namespace kdstore
