/*
 * Ties an editor to its model: construction registers a change listener on each dictionary
 * connection of the model, and destruction takes those listeners away again. In between, undo,
 * redo, property edits and the source path work on connections fetched anew for each call, so
 * links changed since the opening are seen. These fetches run on the command thread, while
 * registration and removal run directly on the thread that creates or destroys the object.
 */
#include "controllers/ModelDictionaryClientController.hpp"

#include "controllers/MainController.hpp"
#include "kdcos/ZF0Listener.hpp"
#include "module/CommandRequests.hpp"
#include "zeltodictionary/VnZeltoDataClient.hpp"
#include "zeltodictionary/ZeltoDictionaryMgr.hpp"

namespace zeltoapp {

namespace {
const char* const localListenerName = "Local_GUI_Listener";
const char* const sharedListenerName = "Shared_GUI_Listener";

// The local listener is found through the block diagram, others through the file path of their
// dictionary. An expired weak pointer means that the listener no longer exists, so there is
// nothing left to remove.
void removeListener(VNRootBD* blockDiagram, const std::string& connectionName, const std::u16string& filePath,
                    const std::weak_ptr<zf::zero::Listener>& listener) {
    auto kept = listener.lock();
    if (!kept) return;
    if (connectionName == "local")
        zeltodictionary::VnZeltoDictionaryMgr::getInstance().removeLocalListener(blockDiagram, kept,
                                                                                localListenerName);
    else
        zeltodictionary::ZeltoDictionaryMgr::getInstance().removeListenerByName(filePath, kept, sharedListenerName);
}
} // namespace

// A handle that yields no block diagram is not an error: the object is still made and keeps the
// handle and client ID, but has no listeners.
ModelDictionaryClientController::ModelDictionaryClientController(const long& clientID, double modelHandle)
    : modelHandle(modelHandle), clientID(clientID) {
    VNRootBD* blockDiagram = vnBlockDiagramSet::handleToBlockDiagram(modelHandle);
    if (!blockDiagram) return;

    auto& client = zeltodictionary::VnZeltoDataClient::getInstance();
    DataModelConnectionMap connections;
    vndiag::util::diagnostics diagnostics;
    client.getConnectionsForModel(blockDiagram, connections, diagnostics);

    // Listeners registered before a failure are removed again, so a failed opening leaves none.
    std::vector<std::pair<std::string, std::u16string>> registered;
    try {
        for (const auto& [name, connection] : connections) {
            const std::u16string filePath = client.getConnectionFilePath(connection, diagnostics);
            zf::zero::Model model = boost::get<zeltodictionary::data::Container>(connection).getModel();
            auto listener = std::make_shared<zeltodictionary::data::ZF0Listener>(model, clientID);
            // The model gets a bare pointer, which does not keep the listener alive. The shared
            // pointer inside the handle given to the manager does that, as the listeners map holds
            // only a weak pointer and the local one ends with this iteration.
            model->addDeepListener(listener.get());
            listeners[name] = listener;
            zeltodictionary::ZeltoDictionaryMgr::ListenerHandle handle{std::shared_ptr<zf::zero::Listener>(listener)};
            if (name == "local")
                zeltodictionary::VnZeltoDictionaryMgr::getInstance().addLocalListener(blockDiagram, handle,
                                                                                     localListenerName, u"");
            else
                zeltodictionary::ZeltoDictionaryMgr::getInstance().addListenerByName(filePath, handle,
                                                                                    sharedListenerName);
            registered.emplace_back(name, filePath);
        }
    } catch (...) {
        // Each recorded name was stored in the listeners map earlier in its iteration, so the
        // subscript finds an entry and adds none. The cleanup has to happen here because the
        // destructor does not run for an object whose constructor throws.
        for (const auto& [name, filePath] : registered) removeListener(blockDiagram, name, filePath, listeners[name]);
        throw;
    }
}

ModelDictionaryClientController::~ModelDictionaryClientController() {
    // An exception that left a destructor would end the program, so whatever the removal throws
    // stops here.
    try {
        removeListeners();
    } catch (...) {
        // The model or its dictionaries are gone: the manager has dropped their listeners.
    }
}

// Walks the connections the model has now and removes a listener only where its name was also kept
// at the opening. A dictionary linked later has no entry in the map and is skipped. Without a
// block diagram nothing is done.
void ModelDictionaryClientController::removeListeners() const {
    VNRootBD* blockDiagram = vnBlockDiagramSet::handleToBlockDiagram(modelHandle);
    if (!blockDiagram) return;
    auto& client = zeltodictionary::VnZeltoDataClient::getInstance();
    DataModelConnectionMap connections;
    vndiag::util::diagnostics diagnostics;
    client.getConnectionsForModel(blockDiagram, connections, diagnostics);
    for (const auto& [name, connection] : connections) {
        const std::u16string filePath = client.getConnectionFilePath(connection, diagnostics);
        // The pointer form of boost::get yields null for a connection that holds another type, so
        // such a connection is skipped; the reference form used in the constructor would throw.
        if (!boost::get<zeltodictionary::data::Container>(&connection)) continue;
        auto kept = listeners.find(name);
        if (kept != listeners.end()) removeListener(blockDiagram, name, filePath, kept->second);
    }
}

DataModelConnectionMap ModelDictionaryClientController::requestDataModelConnections() const {
    return runOnCommandThread<DataModelConnectionMap>(requester::ClientController, [this]() {
        DataModelConnectionMap connections;
        // The client is looked up again inside the request, because it may have been closed while
        // the request waited for its turn. The lookup takes the registry's mutex, so no caller may
        // hold that mutex while it waits for this result.
        if (!MainController::getInstance().getClientController(clientID)) return connections;
        if (modelHandle == 0.0) return connections;
        VNRootBD* blockDiagram = vnBlockDiagramSet::handleToBlockDiagram(modelHandle);
        if (!blockDiagram) return connections;
        vndiag::util::diagnostics diagnostics;
        zeltodictionary::VnZeltoDataClient::getInstance().getConnectionsForModel(blockDiagram, connections,
                                                                                diagnostics);
        return connections;
    });
}

// The variant for callers that can go on with an empty map. Use requestDataModelConnections where
// a failed hand-off must be told apart from a model without connections.
DataModelConnectionMap ModelDictionaryClientController::getDataModelConnections() const {
    return connectionsOrEmpty([this] { return requestDataModelConnections(); });
}

// Undo and redo differ only in the first flag, false here and true in redo. The connections are
// passed as a callable, so the helper decides when to fetch them.
void ModelDictionaryClientController::undo() const {
    undoOrRedoLocal([this] { return getDataModelConnections(); }, false, false);
}

void ModelDictionaryClientController::redo() const {
    undoOrRedoLocal([this] { return getDataModelConnections(); }, true, false);
}

std::u16string ModelDictionaryClientController::getSourceFilePath() {
    return firstConnectionFilePath(getDataModelConnections());
}

void ModelDictionaryClientController::setPropertiesForEntry(const long& clientID, const std::string& tableName,
                                                            int rowIndex, const std::string& entryName,
                                                            const std::string& entryUUID,
                                                            const PropertyUpdateList& updates,
                                                            vndiag::util::diagnostics& diagnostics) {
    // The throwing request is used here, so a failed hand-off reaches the helper as an exception
    // and does not look like a model without dictionaries.
    setPropertiesInLocal([this] { return requestDataModelConnections(); }, clientID, tableName, rowIndex,
                         entryName, entryUUID, updates, diagnostics);
}

// The entry is identified by its UUID, and the selection plays no part in the edit.
void ModelDictionaryClientController::setPropertiesForEntryByUUID(const long& clientID,
                                                                  const std::string& tableName,
                                                                  const std::string& entryUUID,
                                                                  const StoreObjectMap&,
                                                                  const PropertyUpdateList& updates,
                                                                  vndiag::util::diagnostics& diagnostics) {
    setPropertiesByUUIDInLocal([this] { return requestDataModelConnections(); }, clientID, tableName, entryUUID,
                               updates, diagnostics);
}

} // namespace zeltoapp
