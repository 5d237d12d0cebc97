#include "controllers/ClientCommands.hpp"
#include "controllers/MainController.hpp"
#include "controllers/ModelDictionaryClientController.hpp"
#include "messages/MessageKeys.hpp"
#include "module/CommandRequests.hpp"

// The commands of a model client name its model by handle. Without a model (handle 0.0) the
// commands on a selection and paste do nothing; the others still pass the handle on.
namespace zeltoapp {

namespace {

using Args = std::vector<kdvm::HostArg>;

void callReportingFailure(const std::string& function, Args args) {
    callHostFunctionReportingFailure(requester::ClientController, function, std::move(args));
}

} // namespace

void ModelDictionaryClientController::cut(const std::string& tableStore, const std::vector<int>&,
                                          const StoreObjectMap& selection) {
    if (modelHandle == 0.0) return;
    const std::string key = lastPathComponent(getSourceFilePath());
    callReportingFailure(hostFunctions::cut,
                         Args{modelHandle, categoryForStore(tableStore), selectedNames(selection, key)});
}

void ModelDictionaryClientController::copy(const std::string& tableStore, const std::vector<int>&,
                                           const StoreObjectMap& selection) {
    if (modelHandle == 0.0) return;
    const std::string key = lastPathComponent(getSourceFilePath());
    callReportingFailure(hostFunctions::copy,
                         Args{modelHandle, categoryForStore(tableStore), selectedNames(selection, key)});
}

void ModelDictionaryClientController::deleteEntries(const std::string& tableStore, const std::vector<int>&,
                                                    const StoreObjectMap& selection) {
    if (modelHandle == 0.0) return;
    const std::string key = lastPathComponent(getSourceFilePath());
    callReportingFailure(hostFunctions::deleteEntries,
                         Args{modelHandle, categoryForStore(tableStore), selectedNames(selection, key)});
}

void ModelDictionaryClientController::clone(const std::string& tableStore, const int&,
                                            const StoreObjectMap& selection) {
    if (modelHandle == 0.0) return;
    const std::string key = lastPathComponent(getSourceFilePath());
    callReportingFailure(hostFunctions::clone,
                         Args{modelHandle, categoryForStore(tableStore), selectedNames(selection, key)});
}

void ModelDictionaryClientController::paste() {
    if (modelHandle == 0.0) return;
    callReportingFailure(hostFunctions::paste, Args{modelHandle});
}

void ModelDictionaryClientController::create(const std::string& tableStore) {
    callReportingFailure(hostFunctions::create, Args{modelHandle, categoryForStore(tableStore)});
}

void ModelDictionaryClientController::gotoModel() {
    callReportingFailure(hostFunctions::gotoModel, Args{modelHandle});
}

void ModelDictionaryClientController::getStorageClassInNonBuiltinPkg(const long& clientID,
                                                                     const std::string& replyChannel, bool refresh) {
    callReportingFailure(hostFunctions::getStorageClassInNonBuiltinPkg,
                         Args{modelHandle, static_cast<std::int64_t>(clientID), replyChannel, refresh});
}

void ModelDictionaryClientController::handleLegacyPackage(const long&, const std::string& action,
                                                          const std::string& packageName) {
    if (action == keys::loadStorageClass)
        callReportingFailure(hostFunctions::loadStorageClassInPackage, Args{modelHandle, packageName});
    else if (action == keys::unloadStorageClass)
        callReportingFailure(hostFunctions::removeLegacyPackage, Args{modelHandle, packageName});
}

void ModelDictionaryClientController::createSWCTIfNotExists() {
    callReportingFailure(hostFunctions::createSWCTIfNotExists, Args{modelHandle});
}

void ModelDictionaryClientController::getModelElements(std::vector<std::string>& elements) {
    appendModelElementLabels(elements);
}

void ModelDictionaryClientController::getStorageClassesForModelElement(
    const std::string& modelElement, std::vector<std::string>& storageClasses,
    std::vector<std::string>& storageClassesForModelElement) {
    getStorageClassesForModelElementInDD(localConnection(getDataModelConnections()), modelElement, storageClasses,
                                         storageClassesForModelElement);
}

void ModelDictionaryClientController::setConstraints(const StoreObjectMap& constraints) {
    setConstraintsInDD(localConnection(getDataModelConnections()), constraints);
}

std::string ModelDictionaryClientController::getCodePreview(const long& clientID, const std::string& tableName,
                                                            const std::string& entryName,
                                                            const std::string& entryUUID,
                                                            const StoreObjectMap& selection) {
    if (!MainController::getInstance().getClientController(clientID)) return "";
    const std::string category = categoryForStore(tableName);
    DataModelConnectionMap connections = getDataModelConnections();
    const auto row = findConnectionForRow(connections, selection);
    if (row.first == "shared") {
        vndiag::util::diagnostics diagnostics;
        const std::u16string sharedPath =
            zeltodictionary::VnZeltoDataClient::getInstance().getConnectionFilePath(row.second, diagnostics);
        return callForCodePreview(Args{sharedPath, category, entryName, entryUUID, modelHandle});
    }
    return callForCodePreview(Args{modelHandle, category, entryName, entryUUID});
}

} // namespace zeltoapp
