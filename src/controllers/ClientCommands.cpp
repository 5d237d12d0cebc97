#include "controllers/ClientCommands.hpp"

#include "module/TextConversion.hpp"
#include "module/CommandRequests.hpp"
#include "module/MessageIds.hpp"
#include "zeltodictionary/VnZeltoDataClient.hpp"
#include "zeltodictionary/ZeltoDataHelper.hpp"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace zeltoapp {

// Splits at whichever of the two separators comes last; a path without either is returned whole,
// and one ending in a separator gives the empty text.
std::string lastPathComponent(const std::u16string& path) {
    const auto separator = path.find_last_of(u"/\\");
    return utf16ToUtf8(separator == std::u16string::npos ? path : path.substr(separator + 1));
}

std::string dictionaryFileName(const std::u16string& path) {
    const std::string fileName = lastPathComponent(path);
    const auto dot = fileName.rfind('.');
    // Only the text after the last dot counts, and case matters: "a.b.vndd" is accepted, while
    // "a.VNDD" gives the empty text.
    if (dot == std::string::npos || fileName.compare(dot + 1, std::string::npos, "vndd") != 0) return "";
    return fileName;
}

std::vector<std::string> selectedNames(const StoreObjectMap& selection, const std::string& key) {
    const auto names = selection.find(key);
    return names != selection.end() ? names->second : std::vector<std::string>();
}

std::pair<std::string, DataModelConnection> findConnectionForRow(DataModelConnectionMap& connections,
                                                                 const StoreObjectMap& selection) {
    const auto fileType = selection.find("fileType");
    if (fileType == selection.end() || fileType->second.empty()) return {std::string(), DataModelConnection()};
    const std::string& name = fileType->second.front();
    // operator[] adds an empty connection for a name the map lacks, so the map can grow here; the
    // caller gets a copy of the connection.
    return {name, connections[name]};
}

void callCommandFunction(const std::string& function, std::vector<kdvm::HostArg> args) {
    callHostFunctionReportingFailure(requester::ClientController, function, std::move(args));
}

void callForSelection(const std::string& function, kdvm::HostArg source, const std::string& tableStore,
                      const StoreObjectMap& selection, const std::string& key) {
    callCommandFunction(function, {std::move(source), categoryForStore(tableStore), selectedNames(selection, key)});
}

std::string callForCodePreview(std::vector<kdvm::HostArg> args) {
    try {
        return utf16ToUtf8(callHostFunctionForText(requester::ClientController, hostFunctions::getCodePreview,
                                                   std::move(args)));
    } catch (const cmddistributor::RuntimeException& failure) {
        // The empty text returned after a failure looks the same as an empty preview; other
        // exception types pass through to the caller.
        reportRequestFailure(failure);
        return "";
    }
}

void appendModelElementLabels(std::vector<std::string>& elements) {
    static const char* const labelKeys[] = {
        "ZeltoDataConstraintsInputs",        "ZeltoDataConstraintsOutputs",
        "ZeltoDataConstraintsConstants",     "ZeltoDataConstraintsInternal",
        "ZeltoDataConstraintsDataTransfers", "ZeltoDataConstraintsParameters",
        "ZeltoDataConstraintsInstanceSpecificParameters", "ZeltoDataConstraintsModelData",
        "ZeltoDataConstraintsSharedLocalDataStores"};
    for (const char* key : labelKeys) elements.push_back(localizedNarrowText(coreMessage(key)));
}

std::vector<std::string> storageClassNames(const std::vector<zeltodictionary::ZeltoDataReference>& references) {
    // Read as narrow text: the name is converted once, not to UTF-16 and back.
    auto& client = zeltodictionary::VnZeltoDataClient::getInstance();
    vndiag::util::diagnostics diagnostics;
    std::vector<std::string> names;
    names.reserve(references.size());
    for (const auto& reference : references) {
        const std::size_t reported = diagnostics.size();
        std::string name = client.getPropertyAsString(reference, "DisplayName", diagnostics);
        // An entry removed since it was listed has no name left; it is no longer a choice.
        if (diagnostics.size() == reported) names.push_back(std::move(name));
    }
    return names;
}

// Splits the storage classes into those allowed for the element and the rest. With A, B and C in
// the dictionary and only B allowed, storageClassesForModelElement receives B, and storageClasses
// receives A and C. Without a constraint all of them are allowed and storageClasses receives none.
// Names are appended, so callers pass empty vectors to get just this result.
void getStorageClassesForModelElementInDD(const DataModelConnection& connection, const std::string& modelElement,
                                          std::vector<std::string>& storageClasses,
                                          std::vector<std::string>& storageClassesForModelElement) {
    auto& client = zeltodictionary::VnZeltoDataClient::getInstance();
    vndiag::util::diagnostics diagnostics;

    std::vector<zeltodictionary::ZeltoDataReference> all;
    client.getEntriesOfType(connection, CodeSpecifications::StorageClassType, all, diagnostics);
    std::vector<std::string> allNames = storageClassNames(all);

    std::vector<zeltodictionary::ZeltoDataReference> allowed;
    client.getEntriesForModelElement(connection, modelElement, allowed, true, diagnostics);
    for (auto& name : storageClassNames(allowed)) storageClassesForModelElement.push_back(std::move(name));

    const std::unordered_set<std::string> allowedNames(storageClassesForModelElement.begin(),
                                                       storageClassesForModelElement.end());
    storageClasses.reserve(allNames.size());
    for (auto& name : allNames)
        if (!allowedNames.count(name)) storageClasses.push_back(std::move(name));
}

void setConstraintsInDD(const DataModelConnection& connection, const StoreObjectMap& constraints) {
    auto& client = zeltodictionary::VnZeltoDataClient::getInstance();
    vndiag::util::diagnostics diagnostics;
    // An empty name list is passed on like the others, not skipped.
    for (const auto& [modelElement, names] : constraints)
        client.setConstraint(connection, modelElement, names, diagnostics);
}

} // namespace zeltoapp
