/*
 * Holds the registries of open model and dictionary editors, the associations that redirect a
 * view's ID to an editor's ID, and one counted mutex per resolved ID. A request has its ID
 * resolved under registryMutex, and the controller found for it is then called with that lock
 * released. Opening a client is serialised by openingMutex, and once the client is registered,
 * views of the other kind on the same source file are removed. Methods ending in "Locked" expect
 * the caller to hold registryMutex, which is not recursive.
 */
#include "controllers/MainController.hpp"

#include "controllers/DataDictionaryClientController.hpp"
#include "controllers/ModelDictionaryClientController.hpp"
#include "kdcos/SectionRefresh.hpp"
#include "module/CommandRequests.hpp"
#include "module/ExitSequence.hpp"
#include "module/MessageIds.hpp"
#include "cmddistributor/CmdDistributor.hpp"
#include "zeltodictionary/ZeltoDictionaryMgr.hpp"

#include <boost/thread/once.hpp>

#include <utility>

namespace zeltoapp {

namespace {
MainController* instance = nullptr;
boost::once_flag instanceOnce = BOOST_ONCE_INIT;
// Deleted at exit in the module's fixed order of exit steps.
const bool exitStepAdded = (ExitSequence::add(ExitStep::MainController, &MainController::destroyInstance), true);

// Thrown while the callers hold openingMutex and registryMutex; their lock guards release both as
// the exception leaves.
[[noreturn]] void throwClientAlreadyOpen(const long& clientID) {
    vnsvThrowIExceptionFromDiagnostic(
        vnsvCreateDiagnostic(VantixZeltoApp::core::ErrorClientAlreadyHasOpenModel(clientID), u""));
}

// The two overloads let removeViewsOfSource serve both registries: a model's view is named to the
// host by its handle, a dictionary's view by its source path.
kdvm::HostArg removeViewArgument(const ModelDictionaryClientController& controller, const std::u16string&) {
    return controller.getModelHandle();
}

kdvm::HostArg removeViewArgument(const DataDictionaryClientController&, const std::u16string& sourcePath) {
    return sourcePath;
}
} // namespace

MainControllerInterface::~MainControllerInterface() = default;

// The constructor must not reach this method: call_once would still be running and instance would
// not be set yet.
MainController& MainController::getInstance() {
    boost::call_once(instanceOnce, [] { instance = new MainController(); });
    return *instance;
}

void MainController::destroyInstance() {
    // The destructor resets instance to null, so a second call ends here instead of deleting
    // twice.
    if (!instance) return;
    delete instance;
}

// The handler looks up the view IDs through the lambda when it needs them. That lookup takes
// registryMutex, so a model event must not be raised by a thread that already holds it.
MainController::MainController()
    : zeltoDictionaryHandler([this](double modelHandle) { return getClientIDsForModel(modelHandle); }) {
    zeltodictionary::ZeltoDictionaryMgr::getInstance().registerEventHandler(&zeltoDictionaryHandler);
}

MainController::~MainController() {
    // Unregistering comes first because the handler is a member and its lambda uses this object;
    // the manager must not keep a pointer to it once the members are destroyed.
    zeltodictionary::ZeltoDictionaryMgr::getInstance().unregisterEventHandler(&zeltoDictionaryHandler);
    instance = nullptr;
}

// Follows a single association and no chain: with 3 -> 7 and 7 -> 9 recorded, 3 resolves to 7. An
// ID without an association resolves to itself, whether or not a client is open under it.
long MainController::resolveLocked(const long& clientID) const {
    auto association = clientAssociations.find(clientID);
    return association != clientAssociations.end() ? association->second : clientID;
}

long MainController::resolveClientID(const long& clientID) const {
    std::lock_guard<std::mutex> lock(registryMutex);
    return resolveLocked(clientID);
}

// Tells whether an association would send the ID of an open client to another editor, which would
// make that client's own controller unreachable through its ID. With a client open under 7, 7 -> 9
// is such a case, while 7 -> 7 is not.
bool MainController::redirectsOpenEditorLocked(const long& viewID, const long& editorID) const {
    return viewID != editorID && (modelClients.count(viewID) || dictionaryClients.count(viewID));
}

// Called once a client has been registered under clientID, so that the ID resolves to the new
// client and no longer to the editor it used to view. An association of the ID with itself is
// kept, since it redirects nothing and getClientIDsForModel and validateInput still rely on it.
void MainController::dropRedirectionOfLocked(const long& clientID) {
    auto association = clientAssociations.find(clientID);
    if (association == clientAssociations.end() || association->second == clientID) return;
    // Copied before the erase, which invalidates the iterator.
    const long editorID = association->second;
    clientAssociations.erase(association);
    dropUnusedMutexLocked(editorID);
}

void MainController::setClientAssociation(const long& viewID, const long& editorID) {
    std::lock_guard<std::mutex> lock(registryMutex);
    if (redirectsOpenEditorLocked(viewID, editorID)) return;
    const auto recorded = clientAssociations.find(viewID);
    // An ID with no association so far resolved to itself, so it counts as its own previous
    // editor.
    const long previousEditorID = recorded == clientAssociations.end() ? viewID : recorded->second;
    clientAssociations[viewID] = editorID;
    // Both IDs may have lost their last reason to keep a mutex. If view 3 moves from editor 5 to
    // 8, 3 no longer resolves to itself and 5 may have no view left; the helper erases only
    // entries that are really unused.
    dropUnusedMutexLocked(viewID);
    dropUnusedMutexLocked(previousEditorID);
}

void MainController::removeClientAssociation(const long& viewID) {
    std::lock_guard<std::mutex> lock(registryMutex);
    const auto association = clientAssociations.find(viewID);
    if (association == clientAssociations.end()) return;
    const long editorID = association->second;
    clientAssociations.erase(association);
    dropUnusedMutexLocked(viewID);
    dropUnusedMutexLocked(editorID);
}

// Returns shared ownership, so the controller stays alive for the caller even if closeClient drops
// it meanwhile. A model client wins when both kinds are open under one ID, and null means no
// client is open.
std::shared_ptr<ClientController> MainController::getClientController(const long& clientID) {
    std::lock_guard<std::mutex> lock(registryMutex);
    const long resolved = resolveLocked(clientID);
    if (auto model = modelClients.find(resolved); model != modelClients.end()) return model->second;
    if (auto dictionary = dictionaryClients.find(resolved); dictionary != dictionaryClients.end())
        return dictionary->second;
    return nullptr;
}

DataModelConnectionMap MainController::getDataModelConnections(const long& clientID) {
    std::shared_ptr<DataDictionaryClientController> dictionaryClient;
    std::shared_ptr<ModelDictionaryClientController> modelClient;
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        const long resolved = resolveLocked(clientID);
        if (auto dictionary = dictionaryClients.find(resolved); dictionary != dictionaryClients.end())
            dictionaryClient = dictionary->second;
        if (auto model = modelClients.find(resolved); model != modelClients.end()) modelClient = model->second;
    }
    // The controllers are asked after the registry lock is released, so their work neither blocks
    // other clients nor deadlocks if it comes back to this class. If both kinds are open, the
    // model's connections replace the dictionary's.
    DataModelConnectionMap connections;
    if (dictionaryClient) connections = dictionaryClient->getDataModelConnections();
    if (modelClient) connections = modelClient->getDataModelConnections();
    return connections;
}

void MainController::openDataDictionaryClient(const long& clientID, const std::u16string& dictionary) {
    std::shared_ptr<DataDictionaryClientController> controller;
    {
        // Held from the duplicate check to the registration, so two openings of one ID cannot both
        // pass the check. registryMutex is released in between, which keeps the registry usable
        // while the controller is being constructed.
        std::lock_guard<std::mutex> opening(openingMutex);
        {
            std::lock_guard<std::mutex> lock(registryMutex);
            // Only the dictionary registry is checked, so a model client under the same ID does
            // not prevent the opening.
            if (dictionaryClients.count(clientID)) throwClientAlreadyOpen(clientID);
        }
        controller = std::make_shared<DataDictionaryClientController>(dictionary, clientID);
        std::lock_guard<std::mutex> lock(registryMutex);
        dictionaryClients.emplace(clientID, controller);
        dropRedirectionOfLocked(clientID);
    }
    // Runs with both locks released, because the host call behind it may open or close clients and
    // would otherwise wait for a lock this thread holds.
    removeModelViewsOfSource(controller->getSourceFilePath());
}

void MainController::openModelClient(const long& clientID, double modelHandle) {
    std::shared_ptr<ModelDictionaryClientController> controller;
    {
        std::lock_guard<std::mutex> opening(openingMutex);
        {
            std::lock_guard<std::mutex> lock(registryMutex);
            if (modelClients.count(clientID)) throwClientAlreadyOpen(clientID);
        }
        // If the constructor throws, nothing has been registered and the ID's redirection is still
        // in place.
        controller = std::make_shared<ModelDictionaryClientController>(clientID, modelHandle);
        std::lock_guard<std::mutex> lock(registryMutex);
        modelClients.emplace(clientID, controller);
        dropRedirectionOfLocked(clientID);
    }
    removeDictionaryViewsOfSource(controller->getSourceFilePath());
}

// The ID is taken as it is, not resolved: with view 3 associated with editor 7, closing 3 leaves 7
// open. One call closes at most one client, the model first.
void MainController::closeClient(const long& clientID) {
    // The controller is released outside the lock: its destructor calls into the host.
    std::shared_ptr<ClientController> closed;
    // Has to be declared after closed: locals are destroyed in reverse order, so the lock is
    // released before the controller is.
    std::lock_guard<std::mutex> lock(registryMutex);
    if (auto model = modelClients.find(clientID); model != modelClients.end()) {
        closed = std::move(model->second);
        modelClients.erase(model);
    } else if (auto dictionary = dictionaryClients.find(clientID); dictionary != dictionaryClients.end()) {
        closed = std::move(dictionary->second);
        dictionaryClients.erase(dictionary);
    }
    // Views associated with the closed ID keep their associations, and as long as one exists the
    // mutex entry stays too.
    dropUnusedMutexLocked(clientID);
}

// Returns the associated view IDs, not the editor IDs. If 3 and 4 are associated with editor 7,
// the result for 7's model is 3 and 4; 7 itself is listed only when it is associated with itself.
std::vector<long> MainController::getClientIDsForModel(double modelHandle) const {
    std::vector<long> views;
    std::lock_guard<std::mutex> lock(registryMutex);
    for (const auto& [view, editor] : clientAssociations) {
        auto model = modelClients.find(editor);
        if (model != modelClients.end() && model->second->getModelHandle() == modelHandle) views.push_back(view);
    }
    return views;
}

std::vector<long> MainController::getClientIDsForConfigSet(std::uint64_t) const {
    // A configuration set is not related to any client.
    return {};
}

// Gives 0.0 both when no client is open and when the resolved client is a dictionary.
double MainController::getModelHandle(const long& clientID) {
    std::lock_guard<std::mutex> lock(registryMutex);
    auto model = modelClients.find(resolveLocked(clientID));
    return model != modelClients.end() ? model->second->getModelHandle() : 0.0;
}

// The registry is passed by reference but read only under the lock taken below, so callers need
// not hold it and must not.
template <class Registry>
void MainController::removeViewsOfSource(const Registry& registry, const std::u16string& sourcePath) {
    // Controllers without a source file report an empty path, so an empty source must not count as
    // a match between them.
    if (sourcePath.empty()) return;
    // A copy: the host-language call may open or close clients while the walk goes on.
    std::vector<typename Registry::mapped_type> controllers;
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        for (const auto& entry : registry) controllers.push_back(entry.second);
    }
    for (const auto& controller : controllers) {
        const std::u16string path = controller->getSourceFilePath();
        if (path.empty() || path != sourcePath) continue;
        // The first call that returns true ends the walk; after false, the next controller with
        // the same path is tried.
        if (runRemoveView(removeViewArgument(*controller, sourcePath))) return;
    }
}

void MainController::removeModelViewsOfSource(const std::u16string& sourcePath) {
    removeViewsOfSource(modelClients, sourcePath);
}

void MainController::removeDictionaryViewsOfSource(const std::u16string& sourcePath) {
    removeViewsOfSource(dictionaryClients, sourcePath);
}

std::u16string MainController::validateInput(const long& clientID, const std::string& storeHandler,
                                             const std::string& field, const std::string& value) {
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        // What counts here is an association entry, not an open client: an ID without one gets an
        // empty text and the host is not called.
        if (!clientAssociations.count(clientID)) return {};
    }
    // The lock's scope has ended by now, so a slow host function does not hold up the registry.
    return callHostFunctionForText(requester::MainController,
                                   "vantixzelto.internal.app.ZeltoDataMethods.ValidateInput",
                                   {storeHandler, field, value});
}

void MainController::showHelp(const std::string& topic) {
    callHostFunction(requester::MainController, "vantixzelto.internal.app.ZeltoDataMethods.showHelp", {topic});
}

// Finds or creates the mutex entry and raises its user count under one registry lock, so
// dropUnusedMutexLocked cannot erase it before the caller locks the mutex. The reference is used
// after that lock is released, so clientMutexes must keep the addresses of its elements stable.
// Each call needs one releaseClientMutex with the ID returned in resolved.
MainController::ClientMutex& MainController::useClientMutex(const long& clientID, long& resolved) {
    std::lock_guard<std::mutex> lock(registryMutex);
    resolved = resolveLocked(clientID);
    ClientMutex& entry = clientMutexes[resolved];
    ++entry.users;
    return entry;
}

// Takes the ID that was resolved at the time of use and does not resolve again, since the
// association may have changed since then.
void MainController::releaseClientMutex(long resolved) {
    std::lock_guard<std::mutex> lock(registryMutex);
    const auto entry = clientMutexes.find(resolved);
    if (entry == clientMutexes.end()) return;
    --entry->second.users;
    dropUnusedMutexLocked(resolved);
}

// An entry survives while someone uses or waits for it, while a client is open under the ID, or
// while an association points to it. With 3 -> 7 recorded, the mutex of 7 stays even when idle,
// and goes once the association is removed and 7 is closed.
void MainController::dropUnusedMutexLocked(long clientID) {
    const auto entry = clientMutexes.find(clientID);
    if (entry == clientMutexes.end() || entry->second.users > 0) return;
    if (modelClients.count(clientID) || dictionaryClients.count(clientID)) return;
    for (const auto& association : clientAssociations)
        if (association.second == clientID) return;
    clientMutexes.erase(entry);
}

void MainController::lockClient(const long& clientID) {
    // Comes before the user count is raised, so if this call throws there is no count to give
    // back.
    cmddistributor::forbidCommandThread("zeltoapp::MainController::lockClient");
    long resolved = clientID;
    ClientMutex& entry = useClientMutex(clientID, resolved);
    try {
        // The wait happens without registryMutex; otherwise one busy client would stall lookups
        // for all the others and keep the holder from unlocking.
        entry.mutex.lock();
    } catch (...) {
        releaseClientMutex(resolved);
        throw;
    }
}

void MainController::unlockClient(const long& clientID) {
    long resolved = clientID;
    std::mutex* mutex = nullptr;
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        resolved = resolveLocked(clientID);
        const auto entry = clientMutexes.find(resolved);
        if (entry == clientMutexes.end()) return;
        mutex = &entry->second.mutex;
    }
    // Unlocking precedes the release, because the release may erase the entry and a mutex must not
    // be destroyed while locked.
    mutex->unlock();
    releaseClientMutex(resolved);
}

// Probes the mutex by trying to take it and giving it back at once. The answer is a snapshot that
// may be outdated on return. An entry created only for the probe is dropped again by the release.
bool MainController::clientLockHeld(const long& clientID) {
    long resolved = clientID;
    std::mutex& mutex = useClientMutex(clientID, resolved).mutex;
    const bool free = mutex.try_lock();
    if (free) mutex.unlock();
    releaseClientMutex(resolved);
    return !free;
}

std::size_t MainController::clientMutexCount() const {
    std::lock_guard<std::mutex> lock(registryMutex);
    return clientMutexes.size();
}

// Static counterpart of lockClient for the scoped lock: it reports the resolved ID through
// lockedID, so the destructor can release the same entry. If locking throws, no ClientLock exists
// to do that, so the count is given back here.
std::mutex& ClientLock::lock(const long& clientID, long& lockedID) {
    cmddistributor::forbidCommandThread("zeltoapp::ClientLock");
    MainController& main = MainController::getInstance();
    std::mutex& mutex = main.useClientMutex(clientID, lockedID).mutex;
    try {
        mutex.lock();
    } catch (...) {
        main.releaseClientMutex(lockedID);
        throw;
    }
    return mutex;
}

// lockedID_ has to be declared before mutex_ in the class: members are initialised in declaration
// order, and lock writes the resolved ID into lockedID_ while mutex_ is being initialised.
ClientLock::ClientLock(const long& clientID) : lockedID_(clientID), mutex_(lock(clientID, lockedID_)) {}

ClientLock::~ClientLock() {
    // Unlocks before the count is released, since the entry holding the mutex may be erased with
    // its last user.
    mutex_.unlock();
    MainController::getInstance().releaseClientMutex(lockedID_);
}

// Like the forwarding methods below, this does nothing for an ID without an open client. The local
// pointer keeps the controller alive for the whole call, which runs without the registry lock.
void MainController::undo(const long& clientID) {
    if (auto controller = getClientController(clientID)) controller->undo();
}

void MainController::redo(const long& clientID) {
    if (auto controller = getClientController(clientID)) controller->redo();
}

// The controller receives the caller's own ID, not the resolved one: an edit from view 3 of editor
// 7 arrives with 3. Without an open client, diagnostics stays as it was passed in.
void MainController::setPropertiesForEntry(const long& clientID, const std::string& tableName, int rowIndex,
                                           const std::string& entryName, const std::string& entryUUID,
                                           const PropertyUpdateList& updates,
                                           vndiag::util::diagnostics& diagnostics) {
    if (auto controller = getClientController(clientID))
        controller->setPropertiesForEntry(clientID, tableName, rowIndex, entryName, entryUUID, updates, diagnostics);
}

void MainController::setPropertiesForEntryByUUID(const long& clientID, const std::string& tableName,
                                                 const std::string& entryUUID, const StoreObjectMap& selection,
                                                 const PropertyUpdateList& updates,
                                                 vndiag::util::diagnostics& diagnostics) {
    if (auto controller = getClientController(clientID))
        controller->setPropertiesForEntryByUUID(clientID, tableName, entryUUID, selection, updates, diagnostics);
}

void MainController::cut(const long& clientID, const std::string& tableStore, const std::vector<int>& rows,
                         const StoreObjectMap& selection) {
    if (auto controller = getClientController(clientID)) controller->cut(tableStore, rows, selection);
}

void MainController::copy(const long& clientID, const std::string& tableStore, const std::vector<int>& rows,
                          const StoreObjectMap& selection) {
    if (auto controller = getClientController(clientID)) controller->copy(tableStore, rows, selection);
}

void MainController::deleteEntries(const long& clientID, const std::string& tableStore,
                                   const std::vector<int>& rows, const StoreObjectMap& selection) {
    if (auto controller = getClientController(clientID)) controller->deleteEntries(tableStore, rows, selection);
}

void MainController::clone(const long& clientID, const std::string& tableStore, const int& row,
                           const StoreObjectMap& selection) {
    if (auto controller = getClientController(clientID)) controller->clone(tableStore, row, selection);
}

void MainController::paste(const long& clientID) {
    if (auto controller = getClientController(clientID)) controller->paste();
}

void MainController::create(const long& clientID, const std::string& tableStore) {
    if (auto controller = getClientController(clientID)) controller->create(tableStore);
}

void MainController::getStorageClassInNonBuiltinPkg(const long& clientID, const std::string& replyChannel,
                                                    bool refresh) {
    if (auto controller = getClientController(clientID))
        controller->getStorageClassInNonBuiltinPkg(clientID, replyChannel, refresh);
}

void MainController::handleLegacyPackage(const long& clientID, const std::string& action,
                                         const std::string& packageName) {
    if (auto controller = getClientController(clientID)) controller->handleLegacyPackage(clientID, action, packageName);
}

void MainController::createSWCTIfNotExists(const long& clientID) {
    if (auto controller = getClientController(clientID)) controller->createSWCTIfNotExists();
}

// Without an open client, elements keeps whatever the caller had in it.
void MainController::getModelElements(const long& clientID, std::vector<std::string>& elements) {
    if (auto controller = getClientController(clientID)) controller->getModelElements(elements);
}

void MainController::getStorageClassesForModelElement(const long& clientID, const std::string& modelElement,
                                                      std::vector<std::string>& storageClasses,
                                                      std::vector<std::string>& storageClassesForModelElement) {
    if (auto controller = getClientController(clientID))
        controller->getStorageClassesForModelElement(modelElement, storageClasses, storageClassesForModelElement);
}

void MainController::setConstraints(const long& clientID, const StoreObjectMap& constraints) {
    if (auto controller = getClientController(clientID)) controller->setConstraints(constraints);
}

// An empty path can mean that no client is open or that the client has no source file.
std::u16string MainController::getSourceFilePath(const long& clientID) {
    if (auto controller = getClientController(clientID)) return controller->getSourceFilePath();
    return {};
}

std::vector<boost::shared_ptr<PropertyObject>> MainController::getRowInfo(const long& clientID,
                                                                          const std::string& tableName,
                                                                          const std::string& entryName,
                                                                          const std::string& entryUUID,
                                                                          const StoreObjectMap& selection) {
    if (auto controller = getClientController(clientID))
        return controller->getRowInfo(clientID, tableName, entryName, entryUUID, selection);
    return {};
}

std::string MainController::getCodePreview(const long& clientID, const std::string& tableName,
                                           const std::string& entryName, const std::string& entryUUID,
                                           const StoreObjectMap& selection) {
    if (auto controller = getClientController(clientID))
        return controller->getCodePreview(clientID, tableName, entryName, entryUUID, selection);
    return {};
}

} // namespace zeltoapp
