/*
 * Turns the commands of an editor opened on a model into calls of host functions, and answers
 * queries about rows and storage classes from the model's dictionary connections. The commands on
 * a selection share one helper, which adds the model handle and the name of the source file.
 * Queries first fetch the connections, then work on the local one or on the one that holds the
 * selected row.
 */
#include "controllers/ClientCommands.hpp"
#include "controllers/MainController.hpp"
#include "controllers/ModelDictionaryClientController.hpp"
#include "controllers/RowInformation.hpp"
#include "module/MessageKeys.hpp"
#include "module/CommandRequests.hpp"
#include "zeltodictionary/VnZeltoDataClient.hpp"

// The commands of a model client name its model by handle. Without a model (handle 0.0) the
// commands on a selection and paste do nothing; the others still pass the handle on.
namespace zeltoapp {

namespace {
using Args = std::vector<kdvm::HostArg>;
} // namespace

// The handle is tested first because getSourceFilePath fetches the model's connections through the
// command thread, which would be wasted without a model. Only the last component of that path is
// passed on.
void ModelDictionaryClientController::callForSelectedRows(const std::string& function,
                                                          const std::string& tableStore, const StoreObjectMap& selection) {
    if (modelHandle == 0.0) return;
    callForSelection(function, modelHandle, tableStore, selection, lastPathComponent(getSourceFilePath()));
}

// The row numbers are ignored here and in the three commands that follow: the selected entries are
// named by the selection alone.
void ModelDictionaryClientController::cut(const std::string& tableStore, const std::vector<int>&,
                                          const StoreObjectMap& selection) {
    callForSelectedRows(hostFunctions::cut, tableStore, selection);
}

void ModelDictionaryClientController::copy(const std::string& tableStore, const std::vector<int>&,
                                           const StoreObjectMap& selection) {
    callForSelectedRows(hostFunctions::copy, tableStore, selection);
}

void ModelDictionaryClientController::deleteEntries(const std::string& tableStore, const std::vector<int>&,
                                                    const StoreObjectMap& selection) {
    callForSelectedRows(hostFunctions::deleteEntries, tableStore, selection);
}

void ModelDictionaryClientController::clone(const std::string& tableStore, const int&,
                                            const StoreObjectMap& selection) {
    callForSelectedRows(hostFunctions::clone, tableStore, selection);
}

void ModelDictionaryClientController::paste() {
    if (modelHandle == 0.0) return;
    callCommandFunction(hostFunctions::paste, Args{modelHandle});
}

// The host function receives the category that belongs to the table store, not the store's own
// name.
void ModelDictionaryClientController::create(const std::string& tableStore) {
    callCommandFunction(hostFunctions::create, Args{modelHandle, categoryForStore(tableStore)});
}

void ModelDictionaryClientController::gotoModel() {
    callCommandFunction(hostFunctions::gotoModel, Args{modelHandle});
}

void ModelDictionaryClientController::getStorageClassInNonBuiltinPkg(const long& clientID,
                                                                     const std::string& replyChannel, bool refresh) {
    // The width of long differs between platforms, so the client ID is cast to give the host
    // argument one fixed integer type. The reply channel travels with the call as an argument, and
    // nothing is returned here.
    callCommandFunction(hostFunctions::getStorageClassInNonBuiltinPkg,
                         Args{modelHandle, static_cast<std::int64_t>(clientID), replyChannel, refresh});
}

// An action that equals neither key does nothing, without a report. The client ID is not needed,
// since the model handle already names the target.
void ModelDictionaryClientController::handleLegacyPackage(const long&, const std::string& action,
                                                          const std::string& packageName) {
    if (action == keys::loadStorageClass)
        callCommandFunction(hostFunctions::loadStorageClassInPackage, Args{modelHandle, packageName});
    else if (action == keys::unloadStorageClass)
        callCommandFunction(hostFunctions::removeLegacyPackage, Args{modelHandle, packageName});
}

void ModelDictionaryClientController::createSWCTIfNotExists() {
    callCommandFunction(hostFunctions::createSWCTIfNotExists, Args{modelHandle});
}

void ModelDictionaryClientController::getModelElements(std::vector<std::string>& elements) {
    appendModelElementLabels(elements);
}

// Only the connection to the model's own dictionary is consulted, not those of the dictionaries it
// links to. Both vectors are filled by the helper.
void ModelDictionaryClientController::getStorageClassesForModelElement(
    const std::string& modelElement, std::vector<std::string>& storageClasses,
    std::vector<std::string>& storageClassesForModelElement) {
    getStorageClassesForModelElementInDD(localConnection(getDataModelConnections()), modelElement, storageClasses,
                                         storageClassesForModelElement);
}

void ModelDictionaryClientController::setConstraints(const StoreObjectMap& constraints) {
    setConstraintsInDD(localConnection(getDataModelConnections()), constraints);
}

std::vector<boost::shared_ptr<PropertyObject>> ModelDictionaryClientController::getRowInfo(
    const long& clientID, const std::string& tableName, const std::string& entryName, const std::string& entryUUID,
    const StoreObjectMap& selection) {
    // getRowInfoInDD makes the same test, but making it here as well spares a closed client the
    // fetch of its connections.
    if (!MainController::getInstance().getClientController(clientID)) return {};
    DataModelConnectionMap connections = getDataModelConnections();
    return getRowInfoInDD(clientID, tableName, entryName, entryUUID, findConnectionForRow(connections, selection).second);
}

// The preview is requested in one of two argument forms, chosen by the connection that holds the
// selected row. A client that is not registered gets an empty string.
std::string ModelDictionaryClientController::getCodePreview(const long& clientID, const std::string& tableName,
                                                            const std::string& entryName,
                                                            const std::string& entryUUID,
                                                            const StoreObjectMap& selection) {
    if (!MainController::getInstance().getClientController(clientID)) return "";
    const std::string category = categoryForStore(tableName);
    DataModelConnectionMap connections = getDataModelConnections();
    const auto row = findConnectionForRow(connections, selection);
    // A row in a shared dictionary is addressed by that dictionary's file path, and the model
    // handle moves to the end. The call then has five arguments: path, category, name, UUID,
    // handle. For another row it has four, with the handle in the first place.
    if (row.first == "shared") {
        vndiag::util::diagnostics diagnostics;
        const std::u16string sharedPath =
            zeltodictionary::VnZeltoDataClient::getInstance().getConnectionFilePath(row.second, diagnostics);
        return callForCodePreview(Args{sharedPath, category, entryName, entryUUID, modelHandle});
    }
    return callForCodePreview(Args{modelHandle, category, entryName, entryUUID});
}

} // namespace zeltoapp
