/*
 * Keeps one process-wide list of change listeners, a set of released dictionaries and a set of
 * event handlers, and passes events on to those handlers. Both manager classes are singletons over
 * this shared state, so a listener added through one can be removed through the other if path,
 * name and object match. The mutex guards the listeners and the released set; dropped listeners,
 * model release and handler callbacks are dealt with outside it, so that they can call back into
 * the manager. A dictionary has to be closed before it can be released.
 */
#include "zeltodictionary/ContainerModels.hpp"
#include "zeltodictionary/ZeltoDictionaryMgr.hpp"

#include "datadictionary/CallbackSet.hpp"
#include "datadictionary/StoreSupport.hpp"

#include <mutex>
#include <set>

namespace zeltodictionary {

namespace {

// The path is compared as exact text, so adding and removing have to use the same spelling.
// Duplicates are allowed and stay as separate entries.
struct KeptListener {
    std::u16string path;
    std::string name;
    ZeltoDictionaryMgr::ListenerHandle listener;
};

struct ManagerState {
    std::mutex mutex;
    std::vector<KeptListener> listeners;
    // Weak pointers remember the dictionaries without keeping them alive; owner_less compares
    // control blocks, so an entry keeps its place in the order after its dictionary has expired.
    std::set<std::weak_ptr<kdstore::Dictionary>, std::owner_less<std::weak_ptr<kdstore::Dictionary>>> released;
    kdstore::CallbackSet<data::ZeltoDictionaryEventHandler*, data::ZeltoDictionaryEventHandler*> handlers;
};

// Never destroyed: handlers unregister and listeners go while the process exits.
ManagerState& state() {
    static auto* managerState = new ManagerState;
    return *managerState;
}

void keep(const std::u16string& path, const ZeltoDictionaryMgr::ListenerHandle& listener, const std::string& name) {
    auto& manager = state();
    std::lock_guard<std::mutex> lock(manager.mutex);
    manager.listeners.push_back({path, name, listener});
}

void drop(const std::u16string& path, const ZeltoDictionaryMgr::ListenerHandle& listener, const std::string& name) {
    boost::optional<KeptListener> dropped; // released after the lock: its destructor may call back
    auto& manager = state();
    std::lock_guard<std::mutex> lock(manager.mutex);
    auto& listeners = manager.listeners;
    for (auto it = listeners.begin(); it != listeners.end(); ++it) {
        // Comparing the handles compares the shared pointers inside, so a second editor's listener
        // under the same path and name is passed over.
        if (it->path == path && it->name == name && it->listener == listener) {
            // Only the first match goes: a listener added twice needs two removals.
            dropped = std::move(*it);
            listeners.erase(it);
            return;
        }
    }
}

} // namespace

ZeltoDictionaryMgr& ZeltoDictionaryMgr::getInstance() {
    static ZeltoDictionaryMgr manager;
    return manager;
}

void ZeltoDictionaryMgr::addListener(const vndd::DDConnection& connection, const ListenerHandle& listener,
                                     const std::string& name) {
    keep(connection.filespec(), listener, name);
}

void ZeltoDictionaryMgr::removeListener(const vndd::DDConnection& connection, const ListenerHandle& listener,
                                        const std::string& name) {
    drop(connection.filespec(), listener, name);
}

void ZeltoDictionaryMgr::addListenerByName(const std::u16string& filePath, const ListenerHandle& listener,
                                           const std::string& name) {
    keep(filePath, listener, name);
}

void ZeltoDictionaryMgr::removeListenerByName(const std::u16string& filePath, const ListenerHandle& listener,
                                              const std::string& name) {
    drop(filePath, listener, name);
}

std::size_t ZeltoDictionaryMgr::listenerCount(const std::u16string& filePath, const std::string& name) const {
    auto& manager = state();
    std::lock_guard<std::mutex> lock(manager.mutex);
    std::size_t count = 0;
    for (const auto& kept : manager.listeners) count += kept.path == filePath && kept.name == name;
    return count;
}

std::vector<ZeltoDictionaryMgr::ListenerHandle> ZeltoDictionaryMgr::listeners(const std::u16string& filePath,
                                                                               const std::string& name) const {
    auto& manager = state();
    std::lock_guard<std::mutex> lock(manager.mutex);
    std::vector<ListenerHandle> kept;
    for (const auto& listener : manager.listeners)
        if (listener.path == filePath && listener.name == name) kept.push_back(listener.listener);
    return kept;
}

void ZeltoDictionaryMgr::clearListeners() {
    // Declared before the lock so that it is destroyed after it, and the listeners are let go with
    // the mutex free.
    std::vector<KeptListener> dropped;
    auto& manager = state();
    std::lock_guard<std::mutex> lock(manager.mutex);
    dropped.swap(manager.listeners);
}

void ZeltoDictionaryMgr::getContainer(const vndd::DDConnection& connection, DataModelConnection& container,
                                      vndiag::util::diagnostics& diagnostics) {
    if (!connection.isOpen()) {
        diagnostics.add(
            kdstore::diagnostic("KALDRA:zeltodata:NoConnection", "The connection holds no open dictionary."));
        return;
    }
    // Reached for an open connection only; after the failure above the caller's container keeps
    // its old value.
    container = data::Container(connection.dictionary());
}

bool ZeltoDictionaryMgr::queryDictionary(const DataModelConnection& connection,
                                         vndiag::util::diagnostics& diagnostics) {
    auto dictionary = dictionaryOf(connection);
    if (!dictionary) {
        diagnostics.add(
            kdstore::diagnostic("KALDRA:zeltodata:NoConnection", "The connection holds no open dictionary."));
        return false;
    }
    auto& repository = kdstore::Repository::instance();
    // The path alone is not enough: if the repository holds a different dictionary under the same
    // path, this one does not count as waiting for release.
    if (!repository.isClosed(dictionary->path()) || repository.find(dictionary->path()) != dictionary) return false;
    auto& manager = state();
    std::lock_guard<std::mutex> lock(manager.mutex);
    return manager.released.count(dictionary) == 0;
}

void ZeltoDictionaryMgr::releaseDictionary(const DataModelConnection& connection) {
    auto dictionary = dictionaryOf(connection);
    if (!dictionary || !kdstore::Repository::instance().isClosed(dictionary->path())) return;
    {
        auto& manager = state();
        std::lock_guard<std::mutex> lock(manager.mutex);
        // insert reports false for a dictionary already in the set, so repeated or concurrent
        // calls release its models once.
        if (!manager.released.insert(dictionary).second) return;
    }
    // Runs after the block above has given up the mutex, so the release can come back to this
    // manager without deadlock.
    data::ContainerModels::instance().release(dictionary);
}

void ZeltoDictionaryMgr::registerEventHandler(data::ZeltoDictionaryEventHandler* handler) {
    // The bare pointer serves as both key and callback, so the handler has to stay alive until it
    // is unregistered; null is ignored.
    if (handler) state().handlers.add(handler, handler);
}

void ZeltoDictionaryMgr::unregisterEventHandler(data::ZeltoDictionaryEventHandler* handler) {
    state().handlers.remove(handler);
}

std::size_t ZeltoDictionaryMgr::eventHandlerCount() const { return state().handlers.size(); }

void ZeltoDictionaryMgr::fireCloseContainerView(const DataModelConnection& connection) {
    state().handlers.forEach(
        [&connection](data::ZeltoDictionaryEventHandler* handler) { handler->closeContainerView(connection); });
}

void ZeltoDictionaryMgr::fireDictionaryParamChange(VNRootBD* blockDiagram) {
    state().handlers.forEach([blockDiagram](data::ZeltoDictionaryEventHandler* handler) {
        // Handlers of the plain base type have no such callback and are skipped.
        if (auto* vnHandler = dynamic_cast<data::VnZeltoDictionaryEventHandler*>(handler))
            vnHandler->notifyDictionaryParamChangeEvent(blockDiagram);
    });
}

VnZeltoDictionaryMgr& VnZeltoDictionaryMgr::getInstance() {
    static VnZeltoDictionaryMgr manager;
    return manager;
}

void VnZeltoDictionaryMgr::addLocalListener(VNRootBD* blockDiagram, const ZeltoDictionaryMgr::ListenerHandle& listener,
                                            const std::string& name, const std::u16string&) {
    // Model listeners go into the same list, keyed by the model's file path; a null model adds
    // nothing.
    if (blockDiagram) keep(blockDiagram->filePath(), listener, name);
}

void VnZeltoDictionaryMgr::removeLocalListener(VNRootBD* blockDiagram,
                                               const ZeltoDictionaryMgr::ListenerHandle& listener,
                                               const std::string& name) {
    if (blockDiagram) drop(blockDiagram->filePath(), listener, name);
}

} // namespace zeltodictionary
