/*
 * Ties a client to one dictionary file: the constructor registers a change listener, the
 * destructor takes it off, and in between the connections are looked up afresh by path. The lookup
 * runs on the command thread and comes in two forms, one that throws when the hand-off fails and
 * one that logs it and returns an empty map. Property edits use the first so that the failure
 * reaches their diagnostics; undo, redo and the source path use the second.
 */
#include "controllers/DataDictionaryClientController.hpp"

#include "controllers/MainController.hpp"
#include "kdcos/ZF0Listener.hpp"
#include "module/CommandRequests.hpp"
#include "zeltodictionary/VnZeltoDataClient.hpp"
#include "zeltodictionary/ZeltoDictionaryMgr.hpp"

namespace zeltoapp {

namespace {
const char* const listenerName = "GUI_Listener";
} // namespace

DataDictionaryClientController::DataDictionaryClientController(const std::u16string& dictionary,
                                                               const long& clientID)
    : ddFilePath(dictionary), clientID(clientID) {
    vndiag::util::diagnostics diagnostics;
    vndd::DDConnection connection = vndd::theVNDDMgr().connectToDD(ddFilePath, 0, diagnostics);
    // The member listener stays empty on this path, which makes the destructor skip the removal.
    if (!diagnostics.empty()) return;

    auto& manager = zeltodictionary::ZeltoDictionaryMgr::getInstance();
    DataModelConnection container;
    manager.getContainer(connection, container, diagnostics);
    // boost::get throws boost::bad_get if the variant does not hold a Container; the constructor
    // then fails before a listener is registered.
    zf::zero::Model model = boost::get<zeltodictionary::data::Container>(container).getModel();

    auto created = std::make_shared<zeltodictionary::data::ZF0Listener>(model, clientID);
    // The model gets a bare pointer, so the listener must be kept alive by the shared pointer
    // handed to the manager below; the member is weak and does not do so.
    model->addDeepListener(created.get());
    listener = created;
    manager.addListener(connection, std::shared_ptr<zf::zero::Listener>(created), listenerName);
}

DataDictionaryClientController::~DataDictionaryClientController() {
    // A destructor is noexcept by default, so an exception leaving it would end the program.
    try {
        vndiag::util::diagnostics diagnostics;
        vndd::DDConnection connection = vndd::theVNDDMgr().connectToDD(ddFilePath, 0, diagnostics);
        // Null when no listener was registered or its owner has let go of it; otherwise this keeps
        // it alive during the removal.
        auto kept = listener.lock();
        if (diagnostics.empty() && kept)
            zeltodictionary::ZeltoDictionaryMgr::getInstance().removeListener(connection, kept, listenerName);
    } catch (...) {
        // A dictionary that can no longer be reached keeps nothing of this client to remove.
    }
}

DataModelConnectionMap DataDictionaryClientController::requestDataModelConnections() const {
    return runOnCommandThread<DataModelConnectionMap>(requester::ClientController, [this]() {
        DataModelConnectionMap connections;
        // Checked on the command thread, so a client unregistered while the request was waiting
        // gets an empty map.
        if (!MainController::getInstance().getClientController(clientID)) return connections;
        vndiag::util::diagnostics diagnostics;
        zeltodictionary::VnZeltoDataClient::getInstance().getConnectionsForDictionaryPath(ddFilePath, connections,
                                                                                         diagnostics);
        return connections;
    });
}

DataModelConnectionMap DataDictionaryClientController::getDataModelConnections() const {
    return connectionsOrEmpty([this] { return requestDataModelConnections(); });
}

// A failed fetch arrives as an empty map, and the last argument makes a missing "local" end the
// step silently.
void DataDictionaryClientController::undo() const {
    undoOrRedoLocal([this] { return getDataModelConnections(); }, false, true);
}

void DataDictionaryClientController::redo() const {
    undoOrRedoLocal([this] { return getDataModelConnections(); }, true, true);
}

std::u16string DataDictionaryClientController::getSourceFilePath() {
    return firstConnectionFilePath(getDataModelConnections());
}

void DataDictionaryClientController::setPropertiesForEntry(const long& clientID, const std::string& tableName,
                                                           int rowIndex, const std::string& entryName,
                                                           const std::string& entryUUID,
                                                           const PropertyUpdateList& updates,
                                                           vndiag::util::diagnostics& diagnostics) {
    setPropertiesInLocal([this] { return requestDataModelConnections(); }, clientID, tableName, rowIndex,
                         entryName, entryUUID, updates, diagnostics);
}

void DataDictionaryClientController::setPropertiesForEntryByUUID(const long& clientID, const std::string& tableName,
                                                                 const std::string& entryUUID,
                                                                 const StoreObjectMap&,
                                                                 const PropertyUpdateList& updates,
                                                                 vndiag::util::diagnostics& diagnostics) {
    setPropertiesByUUIDInLocal([this] { return requestDataModelConnections(); }, clientID, tableName, entryUUID,
                               updates, diagnostics);
}

} // namespace zeltoapp
