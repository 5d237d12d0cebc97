#include "zeltodictionary/ZeltoDataTypes.hpp"
#include "zeltodictionary/VnZeltoDataClient.hpp"
#include "zeltodictionary/ZeltoDataHelper.hpp"

#include "cmddistributor/CmdDistributor.hpp"
#include "datadictionary/StoreSupport.hpp"
#include "i18n/MessageCatalog.hpp"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace zeltodictionary {

namespace {

// Checked at every property read: while no test observes, that costs one flag load.
std::atomic<bool> readsObserved{false};
std::mutex readObserverMutex;
std::shared_ptr<const VnZeltoDataClient::PropertyReadObserver> readObserver;

void reportPropertyRead(const std::string& property) {
    if (!readsObserved.load(std::memory_order_acquire)) return;
    std::shared_ptr<const VnZeltoDataClient::PropertyReadObserver> observer;
    {
        std::lock_guard<std::mutex> lock(readObserverMutex);
        observer = readObserver;
    }
    if (observer) (*observer)(property);
}

vndiag::Exception noConnection() {
    return kdstore::diagnostic("KALDRA:zeltodata:NoConnection", "The connection holds no open dictionary.");
}

// Shared by entryOf and setProperty, so that a null reference is reported alike when reading and
// when writing.
vndiag::Exception nullReference() {
    return kdstore::diagnostic("KALDRA:zeltodata:NullReference", "The definition no longer exists.");
}

// The dictionary of a connection, or null after adding a diagnostic.
std::shared_ptr<kdstore::Dictionary> openDictionary(const DataModelConnection& connection,
                                                    vndiag::util::diagnostics& diagnostics) {
    auto dictionary = dictionaryOf(connection);
    if (!dictionary) diagnostics.add(noConnection());
    return dictionary;
}

// The entry of a reference, or none after adding a diagnostic.
boost::optional<kdstore::Entry> entryOf(const ZeltoDataReference& reference, vndiag::util::diagnostics& diagnostics) {
    boost::optional<kdstore::Entry> entry;
    // A null reference and an id that the dictionary no longer has end in the same diagnostic; the
    // null check must come first, as there is no dictionary to ask.
    if (!reference.isNull()) entry = reference.dictionary()->entry(reference.entryId(), kdstore::Defaults::Omitted);
    if (!entry) diagnostics.add(nullReference());
    return entry;
}

// Adds the dictionaries that a dictionary links to, under their link names.
template <class MakeConnection>
void addLinks(const kdstore::Dictionary& dictionary, DataModelConnectionMap& connections,
              vndiag::util::diagnostics& diagnostics, MakeConnection makeConnection) {
    // Each link pairs a name, which becomes the key, with the path to resolve. makeConnection
    // decides which alternative of the variant a resolved link gets, so that the links of a model
    // become containers and those of a dictionary file become data-dictionary connections.
    for (const auto& link : dictionary.links()) {
        auto linked = kdstore::Repository::instance().resolve(link.second);
        if (!linked) {
            // The link stays visible, as an empty data-dictionary connection.
            diagnostics.add(kdstore::diagnostic("KALDRA:zeltodata:UnresolvedLink",
                                                "The dictionary '" + kdl::i18n::to_string(link.second) + "' that '" +
                                                    link.first + "' links to is not open."));
            // A caller that later passes this map to listEntries gets a further diagnostic for the
            // empty connection, while the other connections are still listed.
            connections[link.first] = vndd::DDConnection();
            continue;
        }
        connections[link.first] = makeConnection(linked);
    }
}

// The pointer form of any_cast gives null on a mismatch instead of throwing, which lets both text
// types be tried in turn. Any other content, such as an int or a const char*, ends in
// bad_any_cast, which setProperty turns into a diagnostic.
std::string utf8Value(const boost::any& value) {
    if (const auto* text = boost::any_cast<std::u16string>(&value)) return kdl::i18n::to_string(*text);
    if (const auto* text = boost::any_cast<std::string>(&value)) return *text;
    throw boost::bad_any_cast();
}

} // namespace

VnZeltoDataClient& VnZeltoDataClient::getInstance() {
    static VnZeltoDataClient client;
    return client;
}

void VnZeltoDataClient::getConnectionsForDictionaryPath(const std::u16string& path, DataModelConnectionMap& connections,
                                                        vndiag::util::diagnostics& diagnostics) {
    cmddistributor::requireCommandThread("zeltodictionary::VnZeltoDataClient::getConnectionsForDictionaryPath");
    auto dictionary = kdstore::Repository::instance().resolve(path);
    if (!dictionary) {
        diagnostics.add(kdstore::diagnostic("KALDRA:zeltodata:UnknownDictionary",
                                            "The data dictionary '" + kdl::i18n::to_string(path) + "' is not open."));
        return;
    }
    // Cleared only after the path has resolved, so a failed call leaves the caller's map as it
    // was. An unresolved link, in contrast, adds a diagnostic but still gives a filled map.
    connections.clear();
    connections["local"] = vndd::DDConnection(dictionary);
    addLinks(*dictionary, connections, diagnostics,
             [](const std::shared_ptr<kdstore::Dictionary>& linked) { return vndd::DDConnection(linked); });
}

void VnZeltoDataClient::getConnectionsForModel(VNRootBD* blockDiagram, DataModelConnectionMap& connections,
                                               vndiag::util::diagnostics& diagnostics) {
    // A missing diagram and a diagram without a dictionary are reported alike, and the map passed
    // in stays untouched.
    if (!blockDiagram || !blockDiagram->dictionary()) {
        diagnostics.add(kdstore::diagnostic("KALDRA:zeltodata:NoModel", "The model is not loaded."));
        return;
    }
    connections.clear();
    connections["local"] = data::Container(blockDiagram->dictionary());
    addLinks(*blockDiagram->dictionary(), connections, diagnostics,
             [](const std::shared_ptr<kdstore::Dictionary>& linked) { return data::Container(linked); });
}

std::u16string VnZeltoDataClient::getConnectionFilePath(const DataModelConnection& connection,
                                                        vndiag::util::diagnostics& diagnostics) {
    // The empty path comes with a diagnostic when the connection holds no dictionary.
    auto dictionary = openDictionary(connection, diagnostics);
    return dictionary ? dictionary->path() : std::u16string();
}

void VnZeltoDataClient::listEntries(const DataModelConnectionMap& connections, const std::vector<int>& types,
                                    std::vector<ZeltoDataListing>& listing, vndiag::util::diagnostics& diagnostics) {
    cmddistributor::requireCommandThread("zeltodictionary::VnZeltoDataClient::listEntries");
    listing.clear();
    // The map is sorted by key, so "local" is not necessarily first: with a link named "base", the
    // rows of "base" precede those of "local". A dictionary reachable under two keys is listed
    // once under each.
    for (const auto& connection : connections) {
        auto dictionary = openDictionary(connection.second, diagnostics);
        // One empty connection costs a diagnostic, not the rest of the listing.
        if (!dictionary) continue;
        std::vector<std::pair<int, std::string>> matching;
        for (auto& entry : dictionary->entryClasses())
            if (std::find(types.begin(), types.end(), typeOfClass(entry.second)) != types.end())
                matching.push_back(std::move(entry));
        // Sized once per dictionary: a large section grown entry by entry spends its time moving
        // what the listing already holds.
        listing.reserve(listing.size() + matching.size());
        // Bound by reference so that the class name is moved into the row instead of copied;
        // matching is not used afterwards.
        for (auto& [id, entryClass] : matching)
            listing.push_back(
                {connection.first, dictionary->path(), std::move(entryClass), ZeltoDataReference(dictionary, id)});
    }
}

void VnZeltoDataClient::getEntriesOfType(const DataModelConnection& connection, int type,
                                         std::vector<ZeltoDataReference>& references,
                                         vndiag::util::diagnostics& diagnostics) {
    references.clear();
    auto dictionary = openDictionary(connection, diagnostics);
    if (!dictionary) return;
    const std::string entryClass = classOfType(type);
    if (entryClass.empty()) return;
    const auto ids = dictionary->idsOfClass(entryClass);
    references.reserve(ids.size());
    for (int id : ids) references.emplace_back(dictionary, id);
}

void VnZeltoDataClient::getEntriesForModelElement(const DataModelConnection& connection,
                                                  const std::string& modelElement,
                                                  std::vector<ZeltoDataReference>& references,
                                                  bool includeUnconstrained, vndiag::util::diagnostics& diagnostics) {
    references.clear();
    auto dictionary = openDictionary(connection, diagnostics);
    if (!dictionary) return;
    // Held in a local because the iterator below points into it and is used until the loop ends.
    const auto constraints = dictionary->constraints();
    auto constraint = constraints.find(modelElement);
    // An existing constraint decides alone, even when its list is empty: includeUnconstrained
    // matters only for an element that has no constraint. Names without a matching storage class
    // are skipped silently, so a constraint on {"A", "B"} where only "A" exists gives one
    // reference. The results follow the order of the names in the constraint.
    if (constraint != constraints.end()) {
        for (const auto& name : constraint->second)
            if (auto entry = dictionary->findByName(kdstore::StorageClassesSection, name, kdstore::Defaults::Omitted))
                references.emplace_back(dictionary, entry->id);
    } else if (includeUnconstrained) {
        for (int id : dictionary->idsOfSection(kdstore::StorageClassesSection)) references.emplace_back(dictionary, id);
    }
}

void VnZeltoDataClient::findEntry(const DataModelConnection& connection, int type, const std::u16string& uuid,
                                  ZeltoDataReference& reference, vndiag::util::diagnostics& diagnostics) {
    // Reset first, so that each early return below leaves a null reference rather than the
    // caller's previous one.
    reference = ZeltoDataReference();
    auto dictionary = openDictionary(connection, diagnostics);
    if (!dictionary) return;
    const std::string text = kdl::i18n::to_string(uuid);
    // Malformed text is a caller error and gets a diagnostic, whatever the type; a well-formed
    // UUID that matches nothing is an ordinary outcome and gets none.
    if (!kdstore::normalizeUuid(text)) {
        diagnostics.add(kdstore::diagnostic("KALDRA:zeltodata:InvalidUUID", "'" + text + "' is not a UUID."));
        return;
    }
    const std::string section = sectionOfType(type);
    // A type without a section cannot have entries, so the reference stays null without a
    // diagnostic.
    if (section.empty()) return;
    auto entry = dictionary->findByUuid(text, kdstore::Defaults::Omitted);
    // The UUID lookup is not limited to a section, so an entry found in a section other than the
    // requested type's counts as not found.
    if (entry && entry->section == section) reference = ZeltoDataReference(dictionary, entry->id);
}

std::string VnZeltoDataClient::getEntryType(const ZeltoDataReference& reference,
                                            vndiag::util::diagnostics& diagnostics) {
    // An empty result comes with a diagnostic when the reference is null or its entry is gone.
    auto entry = entryOf(reference, diagnostics);
    return entry ? entry->entryClass : std::string();
}

std::string VnZeltoDataClient::getPropertyAsString(const ZeltoDataReference& reference, const std::string& property,
                                                   vndiag::util::diagnostics& diagnostics) {
    reportPropertyRead(property);
    // Read in place: the entry is copied only to name it in the diagnostic.
    if (!reference.isNull())
        if (auto value = reference.dictionary()->propertyOf(reference.entryId(), property)) return *value;
    auto entry = entryOf(reference, diagnostics);
    if (!entry) return {};
    diagnostics.add(kdstore::diagnostic("KALDRA:zeltodata:UnknownProperty",
                                        "The " + kdstore::describeClass(entry->entryClass) + " '" + entry->name() +
                                            "' has no property '" + property + "'."));
    return {};
}

// Checks the connection, the reference, their match and the value type in that order; the first
// failure adds its diagnostic and returns before the dictionary is changed.
void VnZeltoDataClient::setProperty(const DataModelConnection& connection, const ZeltoDataReference& reference,
                                    const std::string& property, const boost::any& value,
                                    vndiag::util::diagnostics& diagnostics) {
    cmddistributor::requireCommandThread("zeltodictionary::VnZeltoDataClient::setProperty");
    auto dictionary = openDictionary(connection, diagnostics);
    if (!dictionary) return;
    if (reference.isNull()) {
        diagnostics.add(nullReference());
        return;
    }
    // The write below goes to the connection's dictionary by entry id alone, so a reference from
    // another dictionary would change whichever entry has that id here. The pointers are compared,
    // so both must be the same dictionary object.
    if (reference.dictionary() != dictionary) {
        diagnostics.add(kdstore::diagnostic("KALDRA:zeltodata:ForeignEntry",
                                            "The definition belongs to another dictionary than the connection."));
        return;
    }
    std::string text;
    try {
        // Converted before the dictionary is called, so a value of the wrong type never reaches
        // it. Both accepted types end as std::string; UTF-16 text is converted by to_string.
        text = utf8Value(value);
    } catch (const boost::bad_any_cast&) {
        diagnostics.add(kdstore::diagnostic("KALDRA:zeltodata:InvalidValueType",
                                            "The value of '" + property + "' must be a text."));
        return;
    }
    // Problems found by the dictionary go into the same diagnostics as those found above.
    dictionary->setProperty(reference.entryId(), property, text, diagnostics);
}

void VnZeltoDataClient::setConstraint(const DataModelConnection& connection, const std::string& modelElement,
                                      const std::vector<std::string>& names, vndiag::util::diagnostics& diagnostics) {
    // The names are passed on unchecked; the dictionary gets the diagnostics to report what it
    // finds.
    if (auto dictionary = openDictionary(connection, diagnostics))
        dictionary->setConstraint(modelElement, names, diagnostics);
}

void VnZeltoDataClient::undo(const DataModelConnection& connection) {
    cmddistributor::requireCommandThread("zeltodictionary::VnZeltoDataClient::undo");
    auto dictionary = dictionaryOf(connection);
    // There are no diagnostics to add to here, so an empty connection throws, and callers must be
    // ready to catch it.
    if (!dictionary) throw std::runtime_error("undo: the connection holds no open dictionary");
    dictionary->undo();
}

void VnZeltoDataClient::redo(const DataModelConnection& connection) {
    cmddistributor::requireCommandThread("zeltodictionary::VnZeltoDataClient::redo");
    auto dictionary = dictionaryOf(connection);
    // Throws as undo does, naming the operation so that the two can be told apart in a message.
    if (!dictionary) throw std::runtime_error("redo: the connection holds no open dictionary");
    dictionary->redo();
}

void VnZeltoDataClient::setPropertyReadObserver(PropertyReadObserver observer) {
    std::lock_guard<std::mutex> lock(readObserverMutex);
    readObserver = observer ? std::make_shared<const PropertyReadObserver>(std::move(observer)) : nullptr;
    readsObserved.store(static_cast<bool>(readObserver), std::memory_order_release);
}

} // namespace zeltodictionary
