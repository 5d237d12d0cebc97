/*
 * Supplies the do-nothing defaults of the client commands, which a derived controller overrides
 * where it has something to do, and the shared helpers that work on its connections. The derived
 * controller passes in a function that fetches those connections, so the helpers need not know
 * where they come from. Failures take two routes: plain lookups, undo and redo report a failed
 * hand-off and carry on with nothing, while property edits pass it to the caller's diagnostics.
 */
#include "controllers/ClientController.hpp"

#include "controllers/EntryPropertyUpdates.hpp"
#include "module/CommandRequests.hpp"
#include "zeltodictionary/VnZeltoDataClient.hpp"

#include <boost/optional.hpp>

#include <iostream>

namespace zeltoapp {

// Pure virtual yet defined here, because the destructor of each derived class calls it.
ClientController::~ClientController() = default;

void ClientController::undo() const {}
void ClientController::redo() const {}
void ClientController::paste() {}

// This default leaves the diagnostics untouched, so a caller that checks them sees no failure
// although nothing was changed.
void ClientController::setPropertiesForEntryByUUID(const long&, const std::string&, const std::string&,
                                                   const StoreObjectMap&, const PropertyUpdateList&,
                                                   vndiag::util::diagnostics&) {}

std::vector<boost::shared_ptr<PropertyObject>> ClientController::getRowInfo(const long&, const std::string&,
                                                                            const std::string&, const std::string&,
                                                                            const StoreObjectMap&) {
    return {};
}

std::string ClientController::getCodePreview(const long&, const std::string&, const std::string&,
                                             const std::string&, const StoreObjectMap&) {
    return {};
}

void ClientController::getStorageClassInNonBuiltinPkg(const long&, const std::string&, bool) {}
void ClientController::handleLegacyPackage(const long&, const std::string&, const std::string&) {}
void ClientController::createSWCTIfNotExists() {}
void ClientController::getModelElements(std::vector<std::string>&) {}
void ClientController::getStorageClassesForModelElement(const std::string&, std::vector<std::string>&,
                                                        std::vector<std::string>&) {}
void ClientController::setConstraints(const StoreObjectMap&) {}

// Only a failed hand-off becomes an empty map; an exception of another type passes through to the
// caller.
DataModelConnectionMap ClientController::connectionsOrEmpty(const std::function<DataModelConnectionMap()>& request) {
    try {
        return request();
    } catch (const cmddistributor::RuntimeException& failure) {
        reportRequestFailure(failure);
        return {};
    }
}

// The first key counts here, not "local": with the keys "a" and "local" the result is the path of
// "a". The diagnostics stay inside this function, so the caller has only the returned path to
// judge by.
std::u16string ClientController::firstConnectionFilePath(const DataModelConnectionMap& connections) {
    if (connections.empty()) return {};
    vndiag::util::diagnostics diagnostics;
    return zeltodictionary::VnZeltoDataClient::getInstance().getConnectionFilePath(connections.begin()->second,
                                                                                    diagnostics);
}

namespace {
// The connection "local" of an edit; none without one, or when the request for the connections
// failed, which then is the edit's failure.
boost::optional<DataModelConnection> localConnectionForEdit(
    const std::function<DataModelConnectionMap()>& requestConnections, vndiag::util::diagnostics& diagnostics) {
    // Both ways to get none look alike to the callers. Only the failed request is reported to the
    // diagnostics; a missing "local" leaves them as they were.
    try {
        DataModelConnectionMap connections = requestConnections();
        auto local = connections.find("local");
        if (local == connections.end()) return boost::none;
        // Returned as a copy, since the map ends with this block.
        return local->second;
    } catch (const cmddistributor::RuntimeException& failure) {
        reportHandOffFailure(failure, diagnostics);
        return boost::none;
    }
}
} // namespace

void ClientController::setPropertiesInLocal(const ConnectionsRequest& requestConnections, const long& clientID,
                                            const std::string& tableName, int rowIndex,
                                            const std::string& entryName, const std::string& entryUUID,
                                            const PropertyUpdateList& updates,
                                            vndiag::util::diagnostics& diagnostics) {
    if (auto local = localConnectionForEdit(requestConnections, diagnostics))
        setPropertiesForEntryInDD(clientID, tableName, rowIndex, entryName, entryUUID, updates, *local, diagnostics);
}

void ClientController::setPropertiesByUUIDInLocal(const ConnectionsRequest& requestConnections, const long& clientID,
                                                  const std::string& tableName, const std::string& entryUUID,
                                                  const PropertyUpdateList& updates,
                                                  vndiag::util::diagnostics& diagnostics) {
    if (auto local = localConnectionForEdit(requestConnections, diagnostics))
        setPropertiesForEntryByUUIDInDD(clientID, tableName, entryUUID, updates, *local, diagnostics);
}

void ClientController::undoOrRedoLocal(const std::function<DataModelConnectionMap()>& connections, bool redo,
                                       bool skipWithoutLocal) {
    try {
        // The lambda captures by reference, so this call must not return before the step is done.
        runOnCommandThread<void>(requester::ClientController, [&]() {
            // Fetched outside the inner try, so a failed fetch is not logged there as a failed
            // undo or redo. The map must live as long as the step, because local refers into it.
            DataModelConnectionMap map = connections();
            try {
                // With the flag off, at() throws std::out_of_range for a missing "local", and the
                // handler below logs it as a failed step.
                if (skipWithoutLocal && !map.count("local")) return;
                const DataModelConnection& local = map.at("local");
                auto& client = zeltodictionary::VnZeltoDataClient::getInstance();
                if (redo)
                    client.redo(local);
                else
                    client.undo(local);
            } catch (const std::exception& failure) {
                std::cerr << (redo ? "Failed to redo the change due to:" : "Failed to undo the change due to:")
                          << failure.what() << std::endl;
            }
        });
    } catch (const cmddistributor::RuntimeException& failure) {
        reportRequestFailure(failure);
    }
}

} // namespace zeltoapp
