/*
 * Implements the static functions that the host calls by name. Each constructor declares the name
 * and the input and output types, and invoke decodes the inputs and hands the work to the editor
 * services, the worker queue or the dictionary client. The signature and invoke must change
 * together: int64Input and asciiInput reinterpret the pointer according to the declared type,
 * without checking it. Functions with a result put it in outputs[0] and set numberProduced to 1.
 */
#include "kdcos/PackageFunctions.hpp"

#include "kdcos/DictionaryObject.hpp"
#include "kdcos/EditorServices.hpp"
#include "module/MessageIds.hpp"
#include "module/ObjectAddedWorker.hpp"
#include "module/WorkerDispatcher.hpp"
#include "ovi/Ovi.hpp"
#include "zeltodictionary/VnZeltoDataClient.hpp"

namespace zeltoapp::mi {

namespace {
// Shared by all calls, and set only after the set-up has returned, so a set-up that throws is
// tried again on the next call.
bool tableSetUpDone = false;

bool isConfigSet(const kdxArray* value) {
    return kdxIsA(value, "Vantix.ConfigSet") || kdxIsA(value, "Vantix.ConfigSetDialogController");
}

// Builds a 1-by-n cell with the texts in their given order: three names give a 1-by-3 cell, and no
// names a 1-by-0 cell.
kdxArray* cellRowOfTexts(const std::vector<std::string>& texts) {
    const std::size_t dimensions[] = {1, texts.size()};
    kdxArray* cell = kdxCreateCellArray(2, dimensions);
    for (std::size_t i = 0; i < texts.size(); ++i) kdxSetCell(cell, i, kdxCreateString(texts[i].c_str()));
    return cell;
}
} // namespace

InitializeMethod::InitializeMethod() : KDCOSMethodBase("initialize") { setSignature({}, {}); }

void InitializeMethod::invoke(int, int&, kdxArray*[], int, const kdxArray*[]) {
    if (tableSetUpDone) return;
    ovi::TableInitializer::initialize();
    tableSetUpDone = true;
}

ObjectAddedHandlerMethod::ObjectAddedHandlerMethod() : KDCOSMethodBase("objectAddedHandler") {
    setSignature({"any"}, {});
}

void ObjectAddedHandlerMethod::invoke(int, int&, kdxArray*[], int, const kdxArray* inputs[]) {
    // The worker is queued and can outlast this call, so it gets its own deep copy instead of the
    // host's input array.
    auto worker = std::make_unique<workers::ObjectAddedWorker>(matrix::detail::do_deep_copy(inputs[0]));
    WorkerDispatcher::getInstance().push(std::move(worker));
}

NotifyOptionListChangedMethod::NotifyOptionListChangedMethod() : KDCOSMethodBase("notifyOptionListChanged") {
    setSignature({"any", "asciiString"}, {});
}

void NotifyOptionListChangedMethod::invoke(int, int&, kdxArray*[], int, const kdxArray* inputs[]) {
    const kdxArray* source = inputs[0];
    const std::string listName = asciiInput(inputs[1]);
    // A double is taken as a model handle, and a configuration set is reduced to its identifier.
    // For any other source the call does nothing and raises no error.
    if (kdxIsDouble(source))
        editor::notifyOptionListChangedForModel(listName, kdxGetScalar(source));
    else if (isConfigSet(source))
        editor::notifyOptionListChangedForConfigSet(getUDIfromMatrix(source), listName);
}

GetAllowedZeltoDataForModelElement::GetAllowedZeltoDataForModelElement()
    : KDCOSMethodBase("getAllowedZeltoDataForModelElement") {
    setSignature({"any", "asciiString", "asciiString"}, {"cell"});
}

void GetAllowedZeltoDataForModelElement::invoke(int, int& numberProduced, kdxArray* outputs[], int numberOfInputs,
                                                const kdxArray* inputs[]) {
    // Stays empty for an input count other than 3 or a category other than exactly "StorageClass";
    // the caller then still receives a cell, with no columns.
    std::vector<std::string> names;
    if (numberOfInputs == 3) {
        // Converted before the category is looked at, so an invalid dictionary object throws
        // whatever the category is.
        const zeltodictionary::DataModelConnection connection = toDictionaryObject(inputs);
        const std::string category = asciiInput(inputs[1]);
        const std::string modelElement = asciiInput(inputs[2]);
        if (category == "StorageClass") {
            auto& client = zeltodictionary::VnZeltoDataClient::getInstance();
            vndiag::util::diagnostics diagnostics;
            std::vector<zeltodictionary::ZeltoDataReference> references;
            client.getEntriesForModelElement(connection, modelElement, references, true, diagnostics);
            for (const auto& reference : references)
                names.push_back(client.getPropertyAsString(reference, "DisplayName", diagnostics));
        }
    }
    outputs[0] = cellRowOfTexts(names);
    numberProduced = 1;
}

RegisterClientModelAssociationMethod::RegisterClientModelAssociationMethod()
    : KDCOSMethodBase("registerClientModelAssociation") {
    setSignature({"int64 scalar", "any"}, {});
}

void RegisterClientModelAssociationMethod::invoke(int, int&, kdxArray*[], int, const kdxArray* inputs[]) {
    const long clientID = int64Input(inputs[0]);
    const kdxArray* source = inputs[1];
    // The type of the source picks the action: a double opens the client on a model, and text
    // opens it on the dictionary of that name. A configuration set is accepted but opens nothing,
    // and any other type throws.
    if (kdxIsDouble(source)) {
        editor::openModelClient(clientID, kdxGetScalar(source));
    } else if (kdxIsChar(source)) {
        editor::openDataDictionaryClient(clientID, matrix::get_ustring(source));
    } else if (!isConfigSet(source)) {
        vnsvThrowIExceptionFromDiagnostic(vnsvCreateDiagnostic(coreMessage("ErrorUnsupportedZeltoDataSource"), u""));
    }
}

RemoveClientModelAssociationMethod::RemoveClientModelAssociationMethod()
    : KDCOSMethodBase("removeClientModelAssociation") {
    setSignature({"int64 scalar"}, {});
}

void RemoveClientModelAssociationMethod::invoke(int, int&, kdxArray*[], int, const kdxArray* inputs[]) {
    editor::closeClient(int64Input(inputs[0]));
}

GetCodeDefinitionsSourceMethod::GetCodeDefinitionsSourceMethod() : KDCOSMethodBase("getCodeDefinitionsSource") {
    setSignature({"int64 scalar"}, {"any"});
}

void GetCodeDefinitionsSourceMethod::invoke(int, int& numberProduced, kdxArray* outputs[], int,
                                            const kdxArray* inputs[]) {
    const std::u16string path = editor::getSourceFilePath(int64Input(inputs[0]));
    outputs[0] = matrix::to_kaldra(matrix::create(path));
    numberProduced = 1;
}

} // namespace zeltoapp::mi
