#include "datadictionary/CallbackSet.hpp"
#include "datadictionary/DictionaryStore.hpp"
#include "datadictionary/PropertySchema.hpp"
#include "datadictionary/StoreSupport.hpp"

#include "i18n/MessageCatalog.hpp"

#include <algorithm>
#include <atomic>
#include <set>
#include <unordered_map>

namespace kdstore {

// Section names are the keys under which entries are stored, so they are compared as exact text.
// Storage classes and memory sections get extra treatment below, because constraints and
// properties refer to them by name.
const char* const StorageClassesSection = "Zelto_Data.StorageClasses";
const char* const MemorySectionsSection = "Zelto_Data.MemorySections";
const char* const FunctionClassesSection = "Zelto_Data.FunctionClasses";
const char* const RTEDefinitionsSection = "Zelto_Data.RTEDefinitions";
const char* const AccessMethodsSection = "Zelto_Data.AccessMethods";

namespace {

// A change that is about the data as a whole rather than about entries (constraints).
const char* const WholeDataSection = "Zelto_Data";

// Shared by all dictionaries of the process, so an identifier is not reused between them. It is
// atomic because each dictionary locks only its own mutex. Counting from 1 leaves 0 free to mean
// "no entry".
std::atomic<int> nextEntryId{1};

using Constraints = std::map<std::string, std::vector<std::string>>;

// The identifier is left out because only two states of the same entry are compared. A step that
// ends where it began is thereby not reported as a modification.
bool sameEntry(const Entry& a, const Entry& b) {
    return a.uuid == b.uuid && a.section == b.section && a.entryClass == b.entryClass && a.properties == b.properties &&
           a.builtin == b.builtin && a.package == b.package;
}

// Keeps each section once, in the order first touched; the linear search suits the handful of
// sections a change can involve.
void addSection(Change& change, const std::string& section) {
    if (std::find(change.sections.begin(), change.sections.end(), section) == change.sections.end())
        change.sections.push_back(section);
}

// The member pointer selects the list that receives the identifier. Section and class are copied
// into the change as well, so a listener can still learn them for an entry that has been removed.
void noteEntry(Change& change, std::vector<int> Change::*list, const Entry& entry) {
    (change.*list).push_back(entry.id);
    change.entrySections[entry.id] = entry.section;
    change.entryClasses[entry.id] = entry.entryClass;
    addSection(change, entry.section);
}

// One entry as one change found it and left it; none for an entry that was not there.
struct EntryChange {
    int id;
    // An addition has no state before, a removal none after, and an edit has both. These are full
    // copies, so they stay valid when the stored entry is replaced.
    boost::optional<Entry> before;
    boost::optional<Entry> after;
};

// One undo step: what it did to the entries, in order, and to the constraints when it touched them.
struct Step {
    std::vector<EntryChange> entries;
    // Both constraint maps are set together or not at all, and each is a complete copy, so undo
    // and redo can simply assign one of them.
    boost::optional<Constraints> constraintsBefore;
    boost::optional<Constraints> constraintsAfter;
};

// The change report of a step in the direction taken: added and modified entries in order of
// addition, then the removed ones, then the whole data when the constraints changed.
Change reportOf(const Step& step, bool forward) {
    // Folds several records of one entry into its first and last state. If entry 5 goes from A to
    // B and then from B to C, forward gives A to C and backward gives C to A. The pointers refer
    // into the step, which must outlive this map.
    std::map<int, std::pair<const boost::optional<Entry>*, const boost::optional<Entry>*>> touched;
    for (const auto& entryChange : step.entries) {
        const auto* from = forward ? &entryChange.before : &entryChange.after;
        const auto* to = forward ? &entryChange.after : &entryChange.before;
        auto found = touched.find(entryChange.id);
        if (found == touched.end())
            touched.emplace(entryChange.id, std::make_pair(from, to));
        else if (forward)
            found->second.second = to; // later records of the same entry come after
        else
            found->second.first = from;
    }
    Change change;
    for (const auto& [id, states] : touched) {
        const auto& [from, to] = states;
        // An entry that does not exist at the end of the step is left to the second loop, which
        // reports it as removed if it existed at the start. One that came and went within the step
        // is not reported.
        if (!*to) continue;
        if (!*from)
            noteEntry(change, &Change::added, **to);
        else if (!sameEntry(**from, **to))
            noteEntry(change, &Change::modified, **to);
    }
    for (const auto& [id, states] : touched)
        if (*states.first && !*states.second) noteEntry(change, &Change::removed, **states.first);
    // Testing only the first map is enough because the two are set as a pair.
    if (step.constraintsBefore && *step.constraintsBefore != *step.constraintsAfter)
        addSection(change, WholeDataSection);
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
    // The package wording goes first, so a legacy entry that is also marked built-in is described
    // by its package.
    if (entry.isLegacy())
        return diagnostic("KALDRA:dictionary:ReadOnlyEntry", "'" + entry.name() + "' comes from the package '" +
                                                                 entry.package + "' and cannot be changed here.");
    return diagnostic("KALDRA:dictionary:ReadOnlyEntry", "'" + entry.name() + "' is a built-in " +
                                                             describeClass(entry.entryClass) +
                                                             " and cannot be changed.");
}

void fillSection(Entry& entry) {
    // A section that was given is kept. For a class without a schema the section stays empty, and
    // the entry is then filed under the empty key.
    if (entry.section.empty())
        if (const auto* schema = PropertySchema::forClass(entry.entryClass)) entry.section = schema->section();
}

// Stored entries keep the properties that were given; the schema's defaults are added when an
// entry is handed out with them, so that no stored entry carries a copy of them.
Entry handedOut(const Entry& stored, Defaults defaults) {
    // Works on a copy, so filling in defaults does not alter what is stored. The copy can also be
    // used after the mutex is released.
    Entry entry = stored;
    // The emplace call adds only names that are absent, so a stored value wins over the default,
    // even when the stored value is an empty string.
    if (defaults == Defaults::Filled)
        if (const auto* schema = PropertySchema::forClass(entry.entryClass))
            for (const auto& definition : schema->properties())
                entry.properties.emplace(definition.name, definition.defaultValue);
    return entry;
}

} // namespace

std::string Entry::name() const {
    // An entry without a display name yields an empty string, and is indexed under that empty name
    // like any other.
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
    auto it = properties.find(name);
    if (it != properties.end()) return it->second;
    if (const auto* schema = PropertySchema::forClass(entryClass))
        if (const auto* definition = schema->findStored(name)) return definition->defaultValue;
    return boost::none;
}

struct Dictionary::Impl {
    mutable std::mutex mutex;
    // Entries by section, each section in order of addition (identifiers only grow, and an entry
    // that comes back keeps its identifier).
    std::map<std::string, std::map<int, Entry>> sections;
    std::unordered_map<int, Entry*> byId;
    std::unordered_map<std::string, std::set<int>> byUuid;
    std::map<std::pair<std::string, std::string>, std::set<int>> byName;
    // By class, then section: a class's entries come in the order of `sections` without a walk
    // of the others.
    std::map<std::pair<std::string, std::string>, std::set<int>> byClass;
    Constraints constraints;
    std::vector<Step> undoSteps;
    std::vector<Step> redoSteps;
    std::map<std::string, std::u16string> links;
    int status = 0;
    int nextToken = 1;
    CallbackSet<int, ChangeListener> listeners;
    WriteRecorder writes;

    // The callers of what follows hold the mutex.
    const Entry* find(int id) const {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second;
    }

    // Of entries that share a key (loaded without checks), the one added first.
    const Entry* first(const std::set<int>* ids) const { return ids && !ids->empty() ? find(*ids->begin()) : nullptr; }

    // Returns null for a name nobody has. The result points into the index and is valid only until
    // the next insert or erase.
    const std::set<int>* named(const std::string& section, const std::string& name) const {
        auto it = byName.find({section, name});
        return it == byName.end() ? nullptr : &it->second;
    }

    bool nameTaken(const std::string& section, const std::string& name, int exceptId) const {
        const auto* ids = named(section, name);
        // Tells whether an entry other than the excepted one has the name. With identifiers {4}
        // and exception 4 the name is free; with {4, 9} it is taken. Passing 0 excepts nobody,
        // since identifiers start at 1, and so turns this into a plain test for existence.
        return ids && !ids->empty() && !(ids->size() == 1 && *ids->begin() == exceptId);
    }

    void insert(Entry entry) {
        const int id = entry.id;
        Entry& stored = sections[entry.section].emplace(id, std::move(entry)).first->second;
        byId[id] = &stored;
        byUuid[stored.uuid].insert(id);
        byName[{stored.section, stored.name()}].insert(id);
        byClass[{stored.entryClass, stored.section}].insert(id);
    }

    // Takes the entry out and returns it.
    Entry erase(int id) {
        Entry entry = std::move(*byId.at(id));
        byId.erase(id);
        unindex(byUuid, entry.uuid, id);
        unindex(byName, std::make_pair(entry.section, entry.name()), id);
        unindex(byClass, std::make_pair(entry.entryClass, entry.section), id);
        auto section = sections.find(entry.section);
        section->second.erase(id);
        if (section->second.empty()) sections.erase(section);
        return entry;
    }

    // Puts the entry in the state given: as it is there, or gone.
    void restore(int id, const boost::optional<Entry>& state) {
        // Replacing means erasing and inserting again, which also brings the UUID and name indexes
        // up to date. Pointers and references to the old entry are invalid afterwards.
        if (find(id)) erase(id);
        if (state) insert(*state);
    }

    // Records an accepted change as one undo step.
    void record(Step step) {
        undoSteps.push_back(std::move(step));
        // Redo steps describe states that followed from the old course of changes and would no
        // longer fit the new one. Undo and redo therefore push their steps directly instead of
        // calling this.
        redoSteps.clear();
    }

    template <class Index, class Key>
    static void unindex(Index& index, const Key& key, int id) {
        auto it = index.find(key);
        if (it == index.end()) return;
        // Removes just this identifier, since others may share the key, and drops the key when
        // none is left.
        it->second.erase(id);
        if (it->second.empty()) index.erase(it);
    }
};

Dictionary::Dictionary(std::u16string path, Kind kind)
    : path_(std::move(path)), kind_(kind), impl_(std::make_unique<Impl>()) {}

Dictionary::~Dictionary() = default;

const std::u16string& Dictionary::path() const { return path_; }

Dictionary::Kind Dictionary::kind() const { return kind_; }

std::u16string Dictionary::fileName() const { return lastPathComponent(path_); }

std::vector<Entry> Dictionary::entries(Defaults defaults) const {
    std::vector<Entry> entries;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // The result is grouped by section, with sections in alphabetical order and entries in order
    // of addition within each.
    entries.reserve(impl_->byId.size());
    for (const auto& section : impl_->sections)
        for (const auto& entry : section.second) entries.push_back(handedOut(entry.second, defaults));
    return entries;
}

std::vector<Entry> Dictionary::entriesOfSection(const std::string& section, Defaults defaults) const {
    std::vector<Entry> entries;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto found = impl_->sections.find(section);
    // An unknown section and an empty one look the same to the caller: an empty list.
    if (found == impl_->sections.end()) return entries;
    entries.reserve(found->second.size());
    for (const auto& entry : found->second) entries.push_back(handedOut(entry.second, defaults));
    return entries;
}

std::vector<std::pair<int, std::string>> Dictionary::entryClasses() const {
    std::vector<std::pair<int, std::string>> classes;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    classes.reserve(impl_->byId.size());
    for (const auto& section : impl_->sections)
        for (const auto& entry : section.second) classes.emplace_back(entry.first, entry.second.entryClass);
    return classes;
}

std::vector<int> Dictionary::idsOfSection(const std::string& section) const {
    std::vector<int> ids;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto found = impl_->sections.find(section);
    if (found == impl_->sections.end()) return ids;
    ids.reserve(found->second.size());
    for (const auto& entry : found->second) ids.push_back(entry.first);
    return ids;
}

std::vector<int> Dictionary::idsOfClass(const std::string& entryClass) const {
    std::vector<int> ids;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // The empty text sorts before every section.
    for (auto it = impl_->byClass.lower_bound({entryClass, std::string()});
         it != impl_->byClass.end() && it->first.first == entryClass; ++it)
        ids.insert(ids.end(), it->second.begin(), it->second.end());
    return ids;
}

boost::optional<Entry> Dictionary::entry(int id, Defaults defaults) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (const Entry* stored = impl_->find(id)) return handedOut(*stored, defaults);
    return boost::none;
}

boost::optional<Entry> Dictionary::findByUuid(const std::string& uuid, Defaults defaults) const {
    // Stored UUIDs are normalized where possible, so the argument must be brought to the same form
    // before the lookup. Text that is not a UUID finds nothing.
    const auto normal = normalizeUuid(uuid);
    if (!normal) return boost::none;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto found = impl_->byUuid.find(*normal);
    if (const Entry* stored = impl_->first(found == impl_->byUuid.end() ? nullptr : &found->second))
        return handedOut(*stored, defaults);
    return boost::none;
}

boost::optional<Entry> Dictionary::findByName(const std::string& section, const std::string& name,
                                              Defaults defaults) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // When loaded entries share the name, the one with the lowest identifier is returned.
    if (const Entry* stored = impl_->first(impl_->named(section, name))) return handedOut(*stored, defaults);
    return boost::none;
}

boost::optional<std::string> Dictionary::propertyOf(int id, const std::string& name) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const Entry* stored = impl_->find(id);
    // None stands both for an unknown entry and for a property the entry does not know.
    return stored ? stored->property(name) : boost::none;
}

void Dictionary::setProperty(int entryId, const std::string& property, const std::string& value,
                             vndiag::util::diagnostics& diagnostics) {
    impl_->writes.record(entryId, property, value);
    const auto current = entry(entryId, Defaults::Omitted);
    if (!current) {
        diagnostics.add(
            diagnostic("KALDRA:dictionary:UnknownEntry", "The dictionary " + kdl::i18n::to_string(fileName()) +
                                                             " holds no entry " + std::to_string(entryId) + "."));
        return;
    }
    const auto refusal = impl_->writes.refusalOf(property, value, writtenProperty);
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
    const PropertyDefinition* definition = schema ? schema->findStored(writtenProperty(property)) : nullptr;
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
        const Entry* current = impl_->find(entryId);
        if (!current) {
            diagnostics.add(diagnostic("KALDRA:dictionary:UnknownEntry", "The entry was removed meanwhile."));
            return;
        }
        if (definition->kind == ValueKind::Name && impl_->nameTaken(current->section, value, entryId)) {
            diagnostics.add(duplicateName(current->entryClass, value));
            return;
        }
        const auto stored = current->properties.find(definition->name);
        const std::string old = stored == current->properties.end() ? definition->defaultValue : stored->second;
        if (old == value) return;

        Step step;
        Entry edited = *current;
        edited.properties[definition->name] = value;
        step.entries.push_back({entryId, *current, std::move(edited)});
        if (definition->kind == ValueKind::Name) {
            // References by name follow a rename.
            if (current->section == StorageClassesSection) {
                Constraints renamed = impl_->constraints;
                for (auto& constraint : renamed)
                    std::replace(constraint.second.begin(), constraint.second.end(), old, value);
                if (renamed != impl_->constraints) {
                    step.constraintsBefore = impl_->constraints;
                    step.constraintsAfter = std::move(renamed);
                }
            } else if (current->section == MemorySectionsSection) {
                for (const auto& section : impl_->sections)
                    for (const auto& [otherId, other] : section.second) {
                        const auto* otherSchema = PropertySchema::forClass(other.entryClass);
                        if (!otherSchema || other.builtin || other.isLegacy()) continue;
                        boost::optional<Entry> following;
                        for (const auto& otherDefinition : otherSchema->properties()) {
                            auto ref = other.properties.find(otherDefinition.name);
                            if (otherDefinition.kind != ValueKind::MemorySectionRef || ref == other.properties.end() ||
                                ref->second != old)
                                continue;
                            if (!following) following = other;
                            following->properties[otherDefinition.name] = value;
                        }
                        if (following) step.entries.push_back({otherId, other, std::move(following)});
                    }
            }
        }
        for (const auto& entryChange : step.entries) impl_->restore(entryChange.id, entryChange.after);
        if (step.constraintsAfter) impl_->constraints = *step.constraintsAfter;
        change = reportOf(step, true);
        impl_->record(std::move(step));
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
    // Identifiers start at 1, so 0 tells the caller that the entry was rejected.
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
        if (!batchUuids.insert(entry.uuid).second || findByUuid(entry.uuid, Defaults::Omitted)) {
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
            const auto* definition = schema->findStored(writtenProperty(property.first));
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
        fillSection(entry);
    }
    if (diagnostics.size() != diagnosticsBefore) return {};

    std::vector<int> ids;
    Change change;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        std::set<std::pair<std::string, std::string>> batchNames;
        for (const auto& entry : entries) {
            const bool takenInBatch = !batchNames.insert({entry.section, entry.name()}).second;
            if (takenInBatch || impl_->nameTaken(entry.section, entry.name(), 0))
                diagnostics.add(duplicateName(entry.entryClass, entry.name()));
        }
        if (diagnostics.size() != diagnosticsBefore) return {};
        Step step;
        for (auto& entry : entries) {
            entry.id = nextEntryId++;
            ids.push_back(entry.id);
            noteEntry(change, &Change::added, entry);
            step.entries.push_back({entry.id, boost::none, entry});
            impl_->insert(std::move(entry));
        }
        impl_->record(std::move(step));
    }
    notifyListeners(change);
    return ids;
}

void Dictionary::removeEntries(const std::vector<int>& entryIds, vndiag::util::diagnostics& diagnostics) {
    Change change;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        const std::size_t diagnosticsBefore = diagnostics.size();
        // The whole list is checked before anything is removed, so one unknown or built-in entry
        // leaves the dictionary as it was.
        for (int id : entryIds) {
            const Entry* current = impl_->find(id);
            if (!current)
                diagnostics.add(
                    diagnostic("KALDRA:dictionary:UnknownEntry", "The dictionary " + kdl::i18n::to_string(fileName()) +
                                                                     " holds no entry " + std::to_string(id) + "."));
            else if (current->builtin)
                diagnostics.add(readOnlyEntry(*current));
        }
        if (diagnostics.size() != diagnosticsBefore || entryIds.empty()) return;
        Step step;
        std::set<std::string> removedStorageClasses;
        for (int id : entryIds) {
            // The check above accepts a repeated identifier each time, but its entry is gone after
            // the first round, and erase would throw.
            if (!impl_->find(id)) continue; // named twice
            Entry removed = impl_->erase(id);
            // The name is read before the entry is moved into the step.
            if (removed.section == StorageClassesSection) removedStorageClasses.insert(removed.name());
            step.entries.push_back({id, std::move(removed), boost::none});
        }
        if (!removedStorageClasses.empty()) {
            // Constraints no longer name a removed storage class; one left without names is lifted.
            Constraints remaining = impl_->constraints;
            for (auto constraint = remaining.begin(); constraint != remaining.end();) {
                auto& names = constraint->second;
                names.erase(std::remove_if(names.begin(), names.end(),
                                           [&](const std::string& name) { return removedStorageClasses.count(name); }),
                            names.end());
                // Removing A turns {M: [A, B], N: [A]} into {M: [B]}. The iterator returned by
                // erase is used to go on, since the old one is no longer valid.
                constraint = names.empty() ? remaining.erase(constraint) : std::next(constraint);
            }
            if (remaining != impl_->constraints) {
                // The old map moves into the step and the new one is copied there before it
                // becomes current, so the step can restore either.
                step.constraintsBefore = std::move(impl_->constraints);
                step.constraintsAfter = remaining;
                impl_->constraints = std::move(remaining);
            }
        }
        change = reportOf(step, true);
        impl_->record(std::move(step));
    }
    notifyListeners(change);
}

// Puts an entry in without checking its class, properties or name, without an undo step and
// without a notification. A text that cannot be normalized as a UUID is kept as given.
int Dictionary::loadEntry(Entry entry) {
    fillSection(entry);
    if (entry.uuid.empty()) entry.uuid = newUuid();
    if (auto normal = normalizeUuid(entry.uuid)) entry.uuid = *normal;
    entry.id = nextEntryId++;
    const int id = entry.id;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->insert(std::move(entry));
    return id;
}

std::string Dictionary::uniqueName(const std::string& section, const std::string& prefix) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Takes the lowest free number: with "Item1" and "Item3" in use the result is "Item2". The
    // name is not reserved, so a later addition can still find it taken.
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
    // A second link of the same name replaces the path of the first.
    impl_->links[name] = path;
}

// Collects the names an entry may refer to: its own dictionary first, then those linked directly.
// Links of linked dictionaries are not followed. Each call locks and releases one dictionary at a
// time, so the caller must not hold this one's mutex.
std::vector<std::string> Dictionary::memorySectionNames() const {
    std::vector<std::string> names;
    for (const auto& entry : entriesOfSection(MemorySectionsSection, Defaults::Omitted)) names.push_back(entry.name());
    for (const auto& link : links()) {
        const auto linked = Repository::instance().resolve(link.second);
        // A link that does not resolve adds no names, and one that leads back here would only
        // repeat those already collected.
        if (!linked || linked.get() == this) continue;
        for (const auto& entry : linked->entriesOfSection(MemorySectionsSection, Defaults::Omitted))
            names.push_back(entry.name());
    }
    return names;
}

std::map<std::string, std::vector<std::string>> Dictionary::constraints() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->constraints;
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
            // With 0 as the exception this asks whether the storage class exists. The first
            // unknown name ends the call with the constraints unchanged.
            if (!impl_->nameTaken(StorageClassesSection, name, 0)) {
                diagnostics.add(diagnostic("KALDRA:dictionary:UnknownStorageClass",
                                           "'" + name + "' is not a storage class of this dictionary."));
                return;
            }
        }
        auto& constraints = impl_->constraints;
        auto it = constraints.find(modelElement);
        // Lifting a constraint that does not exist, or setting the same names in the same order,
        // leaves no undo step. A different order counts as a change.
        const bool unchanged =
            names.empty() ? it == constraints.end() : (it != constraints.end() && it->second == names);
        if (unchanged) return;
        Step step;
        step.constraintsBefore = constraints;
        // No names lifts the constraint: every storage class is allowed again.
        if (names.empty())
            constraints.erase(modelElement);
        else
            constraints[modelElement] = names;
        step.constraintsAfter = constraints;
        // The step has no entry records, so its report consists only of the section that stands
        // for the whole data.
        change = reportOf(step, true);
        impl_->record(std::move(step));
    }
    notifyListeners(change);
}

// Unlike setConstraint, accepts names without looking them up, so constraints can be loaded before
// the storage classes they name.
void Dictionary::loadConstraint(const std::string& modelElement, std::vector<std::string> names) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->constraints[modelElement] = std::move(names);
}

bool Dictionary::undo() {
    Change change;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        if (impl_->undoSteps.empty()) return false;
        Step step = std::move(impl_->undoSteps.back());
        impl_->undoSteps.pop_back();
        // Goes backwards so that an entry with several records ends in its earliest state: A to B
        // and B to C must finish at A. Removed entries return with their old identifiers and so to
        // their old places.
        for (auto it = step.entries.rbegin(); it != step.entries.rend(); ++it) impl_->restore(it->id, it->before);
        if (step.constraintsBefore) impl_->constraints = *step.constraintsBefore;
        change = reportOf(step, false);
        // The same step moves between the two lists unchanged, since it holds both directions.
        impl_->redoSteps.push_back(std::move(step));
    }
    notifyListeners(change);
    return true;
}

bool Dictionary::redo() {
    Change change;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        if (impl_->redoSteps.empty()) return false;
        Step step = std::move(impl_->redoSteps.back());
        impl_->redoSteps.pop_back();
        // Goes in the original order, so the last record of an entry decides its final state.
        for (const auto& entryChange : step.entries) impl_->restore(entryChange.id, entryChange.after);
        if (step.constraintsAfter) impl_->constraints = *step.constraintsAfter;
        change = reportOf(step, true);
        impl_->undoSteps.push_back(std::move(step));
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
        // Only the token needs the mutex; the listener is registered after it is released. Tokens
        // count from 1 within each dictionary.
        token = impl_->nextToken++;
    }
    impl_->listeners.add(token, std::move(listener));
    return token;
}

void Dictionary::removeChangeListener(int token) { impl_->listeners.remove(token); }

void Dictionary::notifyListeners(const Change& change) {
    // Callers have left their locked block by now. A step whose net effect is empty is still kept
    // for undo, but listeners do not hear of it.
    if (change.empty()) return;
    impl_->listeners.forEach([&](const ChangeListener& listener) { listener(*this, change); });
}

} // namespace kdstore
