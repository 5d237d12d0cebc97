/*
 * Forwards the commands of a data-dictionary client to host-language functions or to the
 * dictionary itself. Cut, copy, delete and clone share one helper that turns the selection into
 * arguments. The queries and changes of model-element constraints instead fetch the connections
 * anew on each call and work on "local". The two queries about a single entry first check that the
 * client is still registered.
 */
#include "controllers/ClientCommands.hpp"
#include "controllers/DataDictionaryClientController.hpp"
#include "controllers/MainController.hpp"
#include "controllers/RowInformation.hpp"
#include "module/MessageKeys.hpp"
#include "module/CommandRequests.hpp"

// The commands of a data-dictionary client name its dictionary: by file name for those that
// act on a selection, by the path it was opened with for the others.
namespace zeltoapp {

namespace {
using Args = std::vector<kdvm::HostArg>;
} // namespace

// The file name serves twice: as the source given to the host function and as the key under which
// the selection lists this dictionary's entries, so names under other keys are left out. It is
// worked out once because getSourceFilePath fetches the connections on each call.
void DataDictionaryClientController::callForSelectedRows(const std::string& function,
                                                         const std::string& tableStore, const StoreObjectMap& selection) {
    const std::string fileName = dictionaryFileName(getSourceFilePath());
    callForSelection(function, fileName, tableStore, selection, fileName);
}

// The row numbers are not used; the entries are identified by the names in the selection, here and
// in copy, deleteEntries and clone.
void DataDictionaryClientController::cut(const std::string& tableStore, const std::vector<int>&,
                                         const StoreObjectMap& selection) {
    callForSelectedRows(hostFunctions::cut, tableStore, selection);
}

void DataDictionaryClientController::copy(const std::string& tableStore, const std::vector<int>&,
                                          const StoreObjectMap& selection) {
    callForSelectedRows(hostFunctions::copy, tableStore, selection);
}

void DataDictionaryClientController::deleteEntries(const std::string& tableStore, const std::vector<int>&,
                                                   const StoreObjectMap& selection) {
    callForSelectedRows(hostFunctions::deleteEntries, tableStore, selection);
}

void DataDictionaryClientController::clone(const std::string& tableStore, const int&,
                                           const StoreObjectMap& selection) {
    callForSelectedRows(hostFunctions::clone, tableStore, selection);
}

void DataDictionaryClientController::paste() {
    callCommandFunction(hostFunctions::paste, Args{dictionaryFileName(getSourceFilePath())});
}

void DataDictionaryClientController::create(const std::string& tableStore) {
    callCommandFunction(hostFunctions::create, Args{ddFilePath, categoryForStore(tableStore)});
}

// Pure virtual in the base class, so a body is needed before this class can be instantiated.
void DataDictionaryClientController::gotoModel() {}

void DataDictionaryClientController::getStorageClassInNonBuiltinPkg(const long& clientID,
                                                                    const std::string& replyChannel, bool refresh) {
    // The cast fixes the client ID at 64 bits, as long has only 32 on some platforms. Nothing is
    // returned to the caller here; the reply channel goes along to the host function.
    callCommandFunction(hostFunctions::getStorageClassInNonBuiltinPkg,
                         Args{ddFilePath, static_cast<std::int64_t>(clientID), replyChannel, refresh});
}

void DataDictionaryClientController::handleLegacyPackage(const long&, const std::string& action,
                                                         const std::string& packageName) {
    // An action other than these two is ignored without a message.
    if (action == keys::loadStorageClass)
        callCommandFunction(hostFunctions::loadStorageClassInPackage, Args{ddFilePath, packageName});
    else if (action == keys::unloadStorageClass)
        callCommandFunction(hostFunctions::removeLegacyPackage, Args{ddFilePath, packageName});
}

void DataDictionaryClientController::createSWCTIfNotExists() {
    callCommandFunction(hostFunctions::createSWCTIfNotExists, Args{ddFilePath});
}

void DataDictionaryClientController::getModelElements(std::vector<std::string>& elements) {
    appendModelElementLabels(elements);
}

void DataDictionaryClientController::getStorageClassesForModelElement(
    const std::string& modelElement, std::vector<std::string>& storageClasses,
    std::vector<std::string>& storageClassesForModelElement) {
    // Without a "local" connection, for example after a failed request, localConnection supplies
    // an empty one, so the called function has to cope with that.
    getStorageClassesForModelElementInDD(localConnection(getDataModelConnections()), modelElement, storageClasses,
                                         storageClassesForModelElement);
}

void DataDictionaryClientController::setConstraints(const StoreObjectMap& constraints) {
    setConstraintsInDD(localConnection(getDataModelConnections()), constraints);
}

std::vector<boost::shared_ptr<PropertyObject>> DataDictionaryClientController::getRowInfo(
    const long& clientID, const std::string& tableName, const std::string& entryName, const std::string& entryUUID,
    const StoreObjectMap&) {
    // An ID that is no longer registered ends the query before the connections are fetched.
    if (!MainController::getInstance().getClientController(clientID)) return {};
    return getRowInfoInDD(clientID, tableName, entryName, entryUUID, localConnection(getDataModelConnections()));
}

std::string DataDictionaryClientController::getCodePreview(const long& clientID, const std::string& tableName,
                                                           const std::string& entryName,
                                                           const std::string& entryUUID, const StoreObjectMap&) {
    // The empty text stands for an unknown client as well as for a failed host call, so callers
    // cannot tell the two apart.
    if (!MainController::getInstance().getClientController(clientID)) return "";
    return callForCodePreview(Args{ddFilePath, categoryForStore(tableName), entryName, entryUUID});
}

} // namespace zeltoapp
