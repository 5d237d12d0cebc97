/*
 * Connects clients to loaded dictionaries and turns each change in a dictionary into a report for
 * the handlers added to it. Connections pass their handlers to one process-wide registry, which
 * listens to a dictionary once and fans its changes out through a callback set. The registry's
 * lock guards only its map of watches; reports are delivered without it, so a handler may add or
 * remove handlers during a delivery. Failed lookups through a connection are added to the caller's
 * diagnostics, and the result stays empty or unchanged.
 */
#include "datadictionary/DataDictionary.hpp"

#include "datadictionary/CallbackSet.hpp"
#include "datadictionary/PropertySchema.hpp"
#include "datadictionary/StoreSupport.hpp"
#include "i18n/MessageCatalog.hpp"

#include <algorithm>

namespace dmr {

namespace {

const char* const EntryClassName = "ENTRY";
// The class of a change report's object that stands for the dictionary's data as a whole.
const char* const DataClassName = "ZeltoData";

// Listing ENTRY as a base is what makes isA succeed for a named entry class tested against ENTRY.
ClassRef entryClassRef(const std::string& entryClass) { return ClassRef(entryClass, {EntryClassName}); }

} // namespace

ClassRef::ClassRef(std::string name, std::vector<std::string> bases)
    : name_(std::move(name)), bases_(std::move(bases)) {}

bool ClassRef::isA(const ClassRef& other) const {
    // Without this check two empty references would match, since their names are equal.
    if (isEmpty() || other.isEmpty()) return false;
    // Bases are compared by name and not followed further, so a class must list every ancestor it
    // should match.
    return name_ == other.name_ || std::find(bases_.begin(), bases_.end(), other.name_) != bases_.end();
}

ClassRef PackageRef::findClass(const std::string& name) const {
    // An empty package gives an empty class, so a caller can chain findPackage and findClass and
    // test only the last result.
    if (name_ != "DD") return {};
    if (name == EntryClassName) return ClassRef(EntryClassName, {});
    // Any other name counts as an entry class only if a property schema exists for it.
    if (kdstore::PropertySchema::forClass(name)) return entryClassRef(name);
    return {};
}

PackageRef MetamodelRef::findPackage(const std::string& name) const {
    return present_ && name == "DD" ? PackageRef(name) : PackageRef();
}

namespace {

// Delivers the changes of dictionaries to the event handlers added to their connections.
class EventHandlerRegistry {
public:
    // Never destroyed: handlers may go away during the process's exit.
    static EventHandlerRegistry& instance() {
        static auto* registry = new EventHandlerRegistry;
        return *registry;
    }

    void add(const std::shared_ptr<kdstore::Dictionary>& dictionary, EventHandler* handler) {
        // The handler is both key and callback, so adding it twice to one dictionary still gives
        // one delivery for a change.
        handlersOf(dictionary)->add(handler, handler);
    }

    void remove(const kdstore::Dictionary* dictionary, EventHandler* handler) {
        std::shared_ptr<Handlers> handlers;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = watches_.find(dictionary);
            if (it == watches_.end()) return;
            // The shared pointer keeps the set alive after the lock is released. Removal can wait
            // for a delivery on another thread, and that handler may need mutex_ to add or remove
            // a handler; waiting with the lock held would deadlock.
            handlers = it->second.handlers;
        }
        handlers->remove(handler);
    }

    void removeEverywhere(EventHandler* handler) {
        std::vector<std::shared_ptr<Handlers>> all;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (const auto& watch : watches_) all.push_back(watch.second.handlers);
        }
        for (const auto& handlers : all) handlers->remove(handler);
    }

private:
    using Handlers = kdstore::CallbackSet<EventHandler*, EventHandler*>;
    // The weak reference lets a dictionary close while it is watched, and shows when its entry in
    // the map is stale.
    struct Watch {
        std::weak_ptr<kdstore::Dictionary> dictionary;
        std::shared_ptr<Handlers> handlers;
    };

    // The handlers of a dictionary; the first request starts watching the dictionary, which
    // then stays watched for its life.
    std::shared_ptr<Handlers> handlersOf(const std::shared_ptr<kdstore::Dictionary>& dictionary) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Watches are keyed by address, so expired ones go before the lookup. Otherwise a new
        // dictionary at a reused address could inherit the old handlers and never get a listener
        // of its own.
        for (auto it = watches_.begin(); it != watches_.end();)
            it = it->second.dictionary.expired() ? watches_.erase(it) : std::next(it);
        auto& watch = watches_[dictionary.get()];
        if (!watch.handlers) {
            watch.dictionary = dictionary;
            watch.handlers = std::make_shared<Handlers>();
            // The listener holds the set weakly: once the watch is erased, a late change finds no
            // handlers and does nothing.
            std::weak_ptr<Handlers> weakHandlers = watch.handlers;
            dictionary->addChangeListener([weakHandlers](const kdstore::Dictionary&, const kdstore::Change& change) {
                if (auto handlers = weakHandlers.lock()) deliver(*handlers, change);
            });
        }
        return watch.handlers;
    }

    static void deliver(Handlers& handlers, const kdstore::Change& change) {
        ChangeReport report;
        auto classOf = [&](int id) -> std::string {
            // An id with no recorded class gets an empty class name. Its reference then counts as
            // empty, and isA fails even against ENTRY.
            auto it = change.entryClasses.find(id);
            return it == change.entryClasses.end() ? std::string() : it->second;
        };
        // For example, a change that adds entry 7, modifies entry 3 and touches section Zelto_Data
        // gives sets[0] = {7}, sets[1] = {3} and sets[3] = {0}; the other two sets stay empty.
        for (int id : change.added) report.sets[0].push_back({id, entryClassRef(classOf(id))});
        for (int id : change.modified) report.sets[1].push_back({id, entryClassRef(classOf(id))});
        for (int id : change.removed) report.sets[2].push_back({id, entryClassRef(classOf(id))});
        for (int id : change.followed) report.sets[4].push_back({id, entryClassRef(classOf(id))});
        // The data as a whole is reported as one object with id 0, however many entries changed.
        if (std::find(change.sections.begin(), change.sections.end(), "Zelto_Data") != change.sections.end())
            report.sets[3].push_back({0, ClassRef(DataClassName, {})});
        // One report serves all handlers, and each gets its four calls in this order before the
        // next handler's turn. If a call throws, the rest of that handler's calls and all later
        // handlers are skipped.
        handlers.forEach([&](EventHandler* handler) {
            handler->beginDictionaryChangeNotification();
            handler->dictionaryChangeNotification(report);
            handler->preEndDictionaryChangeNotification();
            handler->endDictionaryChangeNotification();
        });
    }

    std::mutex mutex_;
    std::map<const kdstore::Dictionary*, Watch> watches_;
};

} // namespace

EventHandler::EventHandler() = default;

// A handler keeps no list of its dictionaries, so every watch is searched. This can block until
// deliveries to it on other threads have returned.
EventHandler::~EventHandler() { EventHandlerRegistry::instance().removeEverywhere(this); }

// The empty defaults let a handler override only the steps it needs.
void EventHandler::beginDictionaryChangeNotification() {}
void EventHandler::dictionaryChangeNotification(const ChangeReport&) {}
void EventHandler::endDictionaryChangeNotification() {}
void EventHandler::preEndDictionaryChangeNotification() {}

} // namespace dmr

namespace vndd {

namespace {

vndiag::Exception closedConnection() {
    return kdstore::diagnostic("KALDRA:dictionary:NotConnected", "The data dictionary is not open.");
}

} // namespace

DDConnection::DDConnection(std::shared_ptr<kdstore::Dictionary> dictionary) : dictionary_(std::move(dictionary)) {}

std::u16string DDConnection::filespec() const { return dictionary_ ? dictionary_->path() : std::u16string(); }

void DDConnection::addEventHandler(dmr::EventHandler* handler) const {
    // An empty connection or a null handler is ignored without a diagnostic.
    if (dictionary_ && handler) dmr::EventHandlerRegistry::instance().add(dictionary_, handler);
}

void DDConnection::removeEventHandler(dmr::EventHandler* handler) const {
    if (dictionary_ && handler) dmr::EventHandlerRegistry::instance().remove(dictionary_.get(), handler);
}

dmr::MetamodelRef DDConnection::metamodel(vndiag::util::diagnostics& diagnostics) const {
    if (!dictionary_) {
        diagnostics.add(closedConnection());
        return dmr::MetamodelRef();
    }
    // The metamodel carries only its presence, so it is the same for every open dictionary.
    return dmr::MetamodelRef(true);
}

void DDConnection::getEntrySectionName(int entryId, std::string& sectionName,
                                       vndiag::util::diagnostics& diagnostics) const {
    // Both failure paths leave sectionName as it was, so callers must look at the diagnostics to
    // tell whether it was set.
    if (!dictionary_) {
        diagnostics.add(closedConnection());
        return;
    }
    const auto entry = dictionary_->entry(entryId, kdstore::Defaults::Omitted);
    if (!entry) {
        diagnostics.add(kdstore::diagnostic("KALDRA:dictionary:UnknownEntry",
                                            "The dictionary " + kdl::i18n::to_string(dictionary_->fileName()) +
                                                " holds no entry " + std::to_string(entryId) + "."));
        return;
    }
    sectionName = entry->section;
}

// The unnamed error action has no effect: an unresolved path is reported through the diagnostics
// and an empty connection.
DDConnection VnDataDictionaryMgr::connectToDD(const std::u16string& path, int, vndiag::util::diagnostics& diagnostics) {
    if (auto dictionary = kdstore::Repository::instance().resolve(path)) return DDConnection(dictionary);
    diagnostics.add(kdstore::diagnostic("KALDRA:dictionary:CannotOpen",
                                        "The data dictionary '" + kdl::i18n::to_string(path) +
                                            "' is not open: load it first, or give its full path."));
    return DDConnection();
}

VnDataDictionaryMgr& theVNDDMgr() {
    static VnDataDictionaryMgr manager;
    return manager;
}

kdcos::COSInterfacePtr createDictionaryObject(const DDConnection& connection) {
    // The native object is a heap copy of the connection, so it shares ownership of the
    // dictionary. The deleter must cast back to the exact type for that share to be released.
    return std::make_shared<kdcos::COSInterface>("Vantix.data.Dictionary", std::vector<std::string>{"handle"},
                                                 new DDConnection(connection),
                                                 [](void* native) { delete static_cast<DDConnection*>(native); });
}

kdcos::COSInterfacePtr createConfigSetObject(const std::string& className) {
    // The stand-in's configuration set has no state; its native object only names its class.
    std::vector<std::string> bases = {"Vantix.ConfigSetRoot", "handle"};
    // The dialog controller drops the root base, so it is not described as a configuration set.
    if (className == "Vantix.ConfigSetDialogController") bases = {"handle"};
    return std::make_shared<kdcos::COSInterface>(className, bases, new std::string(className),
                                                 [](void* native) { delete static_cast<std::string*>(native); });
}

} // namespace vndd
