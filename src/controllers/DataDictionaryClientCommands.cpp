#include "controllers/ClientCommands.hpp"
#include "controllers/DataDictionaryClientController.hpp"
#include "controllers/MainController.hpp"
#include "messages/MessageKeys.hpp"
#include "module/CommandRequests.hpp"

// The commands of a data-dictionary client name its dictionary: by file name for those that
// act on a selection, by the path it was opened with for the others.
namespace zeltoapp {

namespace {

using Args = std::vector<kdvm::HostArg>;

void callReportingFailure(const std::string& function, Args args) {
    callHostFunctionReportingFailure(requester::ClientController, function, std::move(args));
}

} // namespace

void DataDictionaryClientController::cut(const std::string& tableStore, const std::vector<int>&,
                                         const StoreObjectMap& selection) {
    const std::string fileName = dictionaryFileName(getSourceFilePath());
    callReportingFailure(hostFunctions::cut,
                         Args{fileName, categoryForStore(tableStore), selectedNames(selection, fileName)});
}

void DataDictionaryClientController::copy(const std::string& tableStore, const std::vector<int>&,
                                          const StoreObjectMap& selection) {
    const std::string fileName = dictionaryFileName(getSourceFilePath());
    callReportingFailure(hostFunctions::copy,
                         Args{fileName, categoryForStore(tableStore), selectedNames(selection, fileName)});
}

void DataDictionaryClientController::deleteEntries(const std::string& tableStore, const std::vector<int>&,
                                                   const StoreObjectMap& selection) {
    const std::string fileName = dictionaryFileName(getSourceFilePath());
    callReportingFailure(hostFunctions::deleteEntries,
                         Args{fileName, categoryForStore(tableStore), selectedNames(selection, fileName)});
}

void DataDictionaryClientController::clone(const std::string& tableStore, const int&,
                                           const StoreObjectMap& selection) {
    const std::string fileName = dictionaryFileName(getSourceFilePath());
    callReportingFailure(hostFunctions::clone,
                         Args{fileName, categoryForStore(tableStore), selectedNames(selection, fileName)});
}

void DataDictionaryClientController::paste() {
    callReportingFailure(hostFunctions::paste, Args{dictionaryFileName(getSourceFilePath())});
}

void DataDictionaryClientController::create(const std::string& tableStore) {
    callReportingFailure(hostFunctions::create, Args{ddFilePath, categoryForStore(tableStore)});
}

void DataDictionaryClientController::gotoModel() {}

void DataDictionaryClientController::getStorageClassInNonBuiltinPkg(const long& clientID,
                                                                    const std::string& replyChannel, bool refresh) {
    callReportingFailure(hostFunctions::getStorageClassInNonBuiltinPkg,
                         Args{ddFilePath, static_cast<std::int64_t>(clientID), replyChannel, refresh});
}

void DataDictionaryClientController::handleLegacyPackage(const long&, const std::string& action,
                                                         const std::string& packageName) {
    if (action == keys::loadStorageClass)
        callReportingFailure(hostFunctions::loadStorageClassInPackage, Args{ddFilePath, packageName});
    else if (action == keys::unloadStorageClass)
        callReportingFailure(hostFunctions::removeLegacyPackage, Args{ddFilePath, packageName});
}

void DataDictionaryClientController::createSWCTIfNotExists() {
    callReportingFailure(hostFunctions::createSWCTIfNotExists, Args{ddFilePath});
}

void DataDictionaryClientController::getModelElements(std::vector<std::string>& elements) {
    appendModelElementLabels(elements);
}

void DataDictionaryClientController::getStorageClassesForModelElement(
    const std::string& modelElement, std::vector<std::string>& storageClasses,
    std::vector<std::string>& storageClassesForModelElement) {
    getStorageClassesForModelElementInDD(localConnection(getDataModelConnections()), modelElement, storageClasses,
                                         storageClassesForModelElement);
}

void DataDictionaryClientController::setConstraints(const StoreObjectMap& constraints) {
    setConstraintsInDD(localConnection(getDataModelConnections()), constraints);
}

std::string DataDictionaryClientController::getCodePreview(const long& clientID, const std::string& tableName,
                                                           const std::string& entryName,
                                                           const std::string& entryUUID, const StoreObjectMap&) {
    if (!MainController::getInstance().getClientController(clientID)) return "";
    return callForCodePreview(Args{ddFilePath, categoryForStore(tableName), entryName, entryUUID});
}

} // namespace zeltoapp
