/*
 * Turns JSON messages from the web client into calls on the main controller and, for many of them,
 * publishes a reply. Each message text is parsed once and wrapped in a Message that lives only for
 * that call; its messageID picks a handler from a fixed table. Registration and unregistration
 * also pass through the table framework, so that framework and the main controller both learn of a
 * view. The two edit messages collect their outcome in the message's diagnostics, and the pair of
 * methods at the end turns that outcome into a reply, the client's error records and table
 * refreshes. Text that is not JSON and unknown messageIDs are dropped without an answer.
 */
#include "messages/MessageHandler.hpp"

#include "controllers/ClientController.hpp"
#include "controllers/ErrorManager.hpp"
#include "controllers/MainController.hpp"
#include "i18n/MessageCatalog.hpp"
#include "module/DefinitionKinds.hpp"
#include "module/MessageKeys.hpp"
#include "messages/ObjectText.hpp"
#include "messages/OutboundMessages.hpp"
#include "module/TextConversion.hpp"
#include "messages/TreeReaders.hpp"
#include "module/ViewObjectManagerAccess.hpp"
#include "module/MessageIds.hpp"
#include "properties/PropertyObject.hpp"

#include <Poco/Exception.h>
#include <boost/any.hpp>
#include <boost/property_tree/json_parser/error.hpp>

#include <algorithm>
#include <memory>

namespace zeltoapp {

namespace pt = boost::property_tree;

// A parsed message as the handlers see it. The text, tree and diagnostics are references to
// objects owned by dispatch and its caller, so a handler must not keep a Message, or a reference
// into it, after it returns.
struct MessageHandler::Message {
    const std::u16string& text;
    const pt::ptree& tree;
    std::string messageID;
    std::string objectID;
    // The top-level member, used for forwarding to the table framework. Handlers that work on rows
    // read a separate "storeHandler" from inside "data".
    std::string storeHandler;
    long clientID;
    // A non-const reference, so a handler can let the controller add to it although it receives
    // the Message itself as const.
    vndiag::util::diagnostics& diagnostics;
    // The text escaped a lone surrogate, which no value can hold; the tree has U+FFFD instead.
    bool heldLoneSurrogate;

    // The member "data"; a missing one raises the tree's path error.
    const pt::ptree& data() const { return tree.get_child(keys::data); }
};

namespace {

const std::string storeObjectMapField = "storeObjectMap";

// The row indices, highest first, and the selection of a command on selected rows.
struct RowSelection {
    std::vector<int> indices;
    StoreObjectMap selection;
};

// With the highest index first, taking out one row does not shift those still to come: 2, 5, 3
// becomes 5, 3, 2, and removing row 5 leaves 3 and 2 where they were. Repeated indices are kept. A
// message without "data" has already failed in the caller's data() call.
RowSelection readRowSelection(const pt::ptree& data) {
    RowSelection rows{childIntList(data, keys::storeIndex), childStringListMap(data, storeObjectMapField)};
    std::sort(rows.indices.begin(), rows.indices.end(), greaterIndex);
    return rows;
}

// Holds only for updates that carry a UTF-16 string, as both edit handlers here build them; a
// value of another type raises boost::bad_any_cast.
std::u16string updateValue(const std::pair<std::string, boost::any>& update) {
    return boost::any_cast<std::u16string>(update.second);
}

const std::string updatePropertyFromPI = "updatePropertyFromPI";

// Decides which messages get past dispatch with a lone surrogate. A messageID added here needs a
// handler that checks heldLoneSurrogate before it writes, or the replacement character would be
// stored as if the user had typed it.
bool isEdit(const std::string& messageID) { return messageID == keys::updateRow || messageID == updatePropertyFromPI; }

// An edit that cannot be written as it came: answered as failed, and nothing changes.
void refuseLoneSurrogateEdit(const long& clientID, const std::string& storeHandler, const std::string& uuid,
                             const PropertyUpdateList& updates) {
    // Only the reply is sent. Unlike handlePropertyUpdateFailure, this records no error for the
    // property and refreshes no table.
    sendSetPropertyFailure(clientID, storeHandler, uuid, updates,
                           localizedText(coreMessage("ErrorUnpairedSurrogateInEdit")));
}

} // namespace

std::u16string withDefaultStoreHandler(const std::u16string& message) {
    // Never destroyed: a host may still unregister views from its own exit handlers.
    static const std::u16string& name = *new std::u16string(utf8ToUtf16(keys::storeHandler));
    // The quotes belong to the value because it goes into the message as JSON text. Nothing is
    // escaped here, so the default name must not contain a quote or a backslash.
    static const std::u16string& value = *new std::u16string(utf8ToUtf16('"' + defaultStoreHandler + '"'));
    // The message has been read already; only its "storeHandler" is written anew, into its own
    // text, as the framework gets a registration that names its store handler.
    std::u16string text = replaceMember(message, name, value);
    // handleMessage does not catch this exception, so it reaches that method's caller. A
    // registration stopped here is neither recorded nor acknowledged.
    if (text.empty()) throw Poco::NullPointerException("registration message is not a JSON object");
    return text;
}

// Null selects the singleton. A controller passed in serves only the handlers that go through the
// member, such as validation and onUpdateRow; others, such as onNewRow and onCut, call
// MainController::getInstance() directly.
MessageHandler::MessageHandler(MainControllerInterface* mainController)
    : mainController(mainController ? mainController : &MainController::getInstance()) {}

MessageHandler::~MessageHandler() = default;

const std::vector<std::pair<std::string, MessageHandler::Handling>>& MessageHandler::dispatchTable() {
    // Built on the first call, so the key constants of other translation units are read then and
    // not during this one's static initialisation. The lookup takes the first match, so a second
    // entry with the same messageID would never run.
    static const std::vector<std::pair<std::string, Handling>> table = {
        {keys::registerClient, &MessageHandler::onRegisterClient},
        {keys::unregisterClient, &MessageHandler::onUnregisterClient},
        {keys::openModel, &MessageHandler::onOpenModel},
        {keys::validationTextboxOnChange, &MessageHandler::onValidationTextboxOnChange},
        {keys::updateRow, &MessageHandler::onUpdateRow},
        {keys::newRow, &MessageHandler::onNewRow},
        {keys::cut, &MessageHandler::onCut},
        {keys::copy, &MessageHandler::onCopy},
        {keys::paste, &MessageHandler::onPaste},
        {keys::cloneRow, &MessageHandler::onCloneRow},
        {keys::deleteRow, &MessageHandler::onDeleteRow},
        {"gotoModel", &MessageHandler::onGotoModel},
        {keys::showHelp, &MessageHandler::onShowHelp},
        {keys::undo, &MessageHandler::onUndo},
        {keys::redo, &MessageHandler::onRedo},
        {keys::requestStorageClassInPackage, &MessageHandler::onRequestStorageClassInPackage},
        {keys::unloadStorageClass, &MessageHandler::onUnloadStorageClass},
        {keys::loadStorageClass, &MessageHandler::onLoadStorageClass},
        {keys::requestModelElements, &MessageHandler::onRequestModelElements},
        {keys::requestStorageClassesAndStorageClassesForModelElement,
         &MessageHandler::onRequestStorageClassesForModelElement},
        {"setConstraints", &MessageHandler::onSetConstraints},
        {"requestCodePreview", &MessageHandler::onRequestCodePreview},
        {keys::requestRowInfo, &MessageHandler::onRequestRowInfo},
        {updatePropertyFromPI, &MessageHandler::onUpdatePropertyFromPI},
    };
    return table;
}

// Only the parser's own error is swallowed. Others, such as the path error for a missing "data"
// member, pass through to the caller.
void MessageHandler::handleMessage(const std::u16string& message) {
    try {
        dispatch(message);
    } catch (const pt::json_parser::json_parser_error&) {
        // Not JSON: the web client gets no answer.
    }
}

void MessageHandler::dispatch(const std::u16string& text) {
    // Fresh for each message: the edit handlers read an empty object as success, so nothing may be
    // left over from an earlier message.
    vndiag::util::diagnostics diagnostics = vndiag::util::diagnostics::getEmptyInstance();
    const std::string utf8 = utf16ToUtf8(text);
    bool heldLoneSurrogate = false;
    // The replacement has to come before parsing, since UTF-8 has no form for a lone surrogate. An
    // escape for D800 with no low surrogate after it is such a case. The flag remembers that the
    // tree no longer says exactly what was sent.
    const pt::ptree tree = parseMessageTree(replaceLoneSurrogateEscapes(utf8, heldLoneSurrogate));
    // The initialisers follow the declaration order of the struct's members, so a member added
    // there needs its value at the same place here. A missing messageID becomes keys::invalid,
    // which has no table entry, and a missing clientID becomes -1.
    const Message message{text,
                          tree,
                          tree.get<std::string>(keys::messageID, keys::invalid),
                          optionalText(tree, keys::objectID),
                          optionalText(tree, keys::storeHandler),
                          optionalInt64(tree, keys::clientID, -1),
                          diagnostics,
                          heldLoneSurrogate};
    // Only an edit is answered; any other such message is dropped like text that is not JSON.
    if (heldLoneSurrogate && !isEdit(message.messageID)) return;

    // The result is not used; the call is made for its effect before any handler runs. It is also
    // reached for an unknown messageID, but not for a message dropped just above.
    ViewObjectManagerAccess::getInstance().viewObjectManager();

    const auto& table = dispatchTable();
    const auto handling = std::find_if(table.begin(), table.end(),
                                       [&](const auto& entry) { return entry.first == message.messageID; });
    // The outer parentheses are required, because a function call binds tighter than the
    // member-pointer operator. An unknown messageID simply ends here.
    if (handling != table.end()) (this->*handling->second)(message);
}

void MessageHandler::forwardToTableFramework(const Message& message) {
    ovi::MessageHandler* tableHandler = ovi::MessageHandlerRegistry::getInstance()->getHandler("table_message_handler");
    // Without the framework's handler the view is still recorded and acknowledged.
    if (!tableHandler) return;
    // A named store handler lets the original text through unchanged. Without one, registration
    // and unregistration both get the same default, so the framework sees the same name when the
    // view comes and when it goes.
    if (!message.storeHandler.empty())
        tableHandler->handleMessage(message.text);
    else
        tableHandler->handleMessage(withDefaultStoreHandler(message.text));
}

void MessageHandler::onRegisterClient(const Message& message) {
    const long appClientID = optionalInt64(message.tree, keys::appClientID, -1);
    // Forwarded before anything is recorded: if this throws, no association is left behind and no
    // acknowledgement is sent.
    forwardToTableFramework(message);
    // A view without a readable identifier of its own is not recorded: as -1 it would make every
    // later message without one act on that editor.
    if (appClientID != -1 && message.clientID != -1)
        mainController->setClientAssociation(message.clientID, appClientID);
    // Sent even when the association was skipped, so an acknowledgement does not prove that the
    // view belongs to an editor.
    sendAck(message.clientID, message.objectID);
}

void MessageHandler::onUnregisterClient(const Message& message) {
    forwardToTableFramework(message);
    mainController->removeClientAssociation(message.clientID);
}

void MessageHandler::onOpenModel(const Message&) {}

void MessageHandler::onValidationTextboxOnChange(const Message& message) {
    const pt::ptree& data = message.data();
    const std::string storeHandler = optionalText(data, keys::storeHandler);
    const std::string field = optionalText(data, keys::field);
    const std::string value = optionalText(data, keys::value);
    const std::string widgetID = optionalText(data, keys::widgetID);

    const std::u16string validation = mainController->validateInput(message.clientID, storeHandler, field, value);
    // An empty validation text means there is nothing to report, and no reply is sent. Otherwise
    // the widget, field and value are echoed along with the text.
    if (!validation.empty())
        sendValidationText(message.clientID, utf16ToUtf8(validation), widgetID, field, value, message.objectID);
}

void MessageHandler::onUpdateRow(const Message& message) {
    const pt::ptree& data = message.data();
    const std::string storeHandler = optionalText(data, keys::storeHandler);
    const std::string name = optionalText(data, "name");
    const std::string uuid = optionalText(data, "uuid");
    const int storeIndex = optionalInt32(data, keys::storeIndex, -1);

    PropertyUpdateList updates;
    // The whole list is read before anything is set, so an exception while reading a later element
    // leaves the row untouched. A missing "properties" member raises the tree's path error.
    for (const auto& element : data.get_child("properties")) {
        const std::string property = requiredText(element.second, "property");
        const std::string value = requiredText(element.second, keys::value);
        updates.emplace_back(property, boost::any(ovi::StringConverter::utf8ToUtf16String(value)));
    }
    // Checked only after the updates are collected, because the failure reply names them. A client
    // without a controller gets no reply.
    if (message.heldLoneSurrogate) {
        if (mainController->getClientController(message.clientID))
            refuseLoneSurrogateEdit(message.clientID, storeHandler, uuid, updates);
        return;
    }

    mainController->setPropertiesForEntry(message.clientID, storeHandler, storeIndex, name, uuid, updates,
                                          message.diagnostics);
    // Looked up after the write, so a client that has no controller by then gets neither a success
    // nor a failure reply.
    if (!mainController->getClientController(message.clientID)) return;
    if (message.diagnostics.empty())
        handlePropertyUpdateSuccess(message.clientID, storeHandler, uuid, updates);
    else
        handlePropertyUpdateFailure(message.clientID, storeHandler, uuid, updates, message.diagnostics);
}

void MessageHandler::onNewRow(const Message& message) {
    ClientLock lock(message.clientID);
    MainController::getInstance().create(message.clientID, message.objectID);
}

void MessageHandler::onCut(const Message& message) {
    const RowSelection rows = readRowSelection(message.data());
    // Taken after the selection is read, so a malformed message fails without the lock. It is held
    // until the handler returns and so covers the controller call.
    ClientLock lock(message.clientID);
    MainController::getInstance().cut(message.clientID, message.objectID, rows.indices, rows.selection);
}

void MessageHandler::onCopy(const Message& message) {
    const RowSelection rows = readRowSelection(message.data());
    ClientLock lock(message.clientID);
    MainController::getInstance().copy(message.clientID, message.objectID, rows.indices, rows.selection);
}

void MessageHandler::onPaste(const Message& message) { MainController::getInstance().paste(message.clientID); }

// After the sort, front() is the highest selected index: rows 1 and 4 give 4. Without any index
// nothing is cloned, even if the selection map has entries.
void MessageHandler::onCloneRow(const Message& message) {
    const RowSelection rows = readRowSelection(message.data());
    ClientLock lock(message.clientID);
    // The selection already names every row to clone, so one call clones them all once.
    if (!rows.indices.empty())
        MainController::getInstance().clone(message.clientID, message.objectID, rows.indices.front(),
                                            rows.selection);
}

void MessageHandler::onDeleteRow(const Message& message) {
    const RowSelection rows = readRowSelection(message.data());
    ClientLock lock(message.clientID);
    MainController::getInstance().deleteEntries(message.clientID, message.objectID, rows.indices, rows.selection);
}

void MessageHandler::onGotoModel(const Message& message) {
    ClientLock lock(message.clientID);
    if (const auto controller = mainController->getClientController(message.clientID)) controller->gotoModel();
}

void MessageHandler::onShowHelp(const Message& message) {
    const std::vector<std::string> arguments = childStringList(message.data(), "inputArgs");
    // Acts on exactly one argument; an empty list or several arguments are ignored.
    if (arguments.size() == 1) MainController::getInstance().showHelp(arguments.front());
}

void MessageHandler::onUndo(const Message& message) {
    ClientLock lock(message.clientID);
    MainController::getInstance().undo(message.clientID);
}

void MessageHandler::onRedo(const Message& message) {
    ClientLock lock(message.clientID);
    MainController::getInstance().redo(message.clientID);
}

void MessageHandler::onRequestStorageClassInPackage(const Message& message) {
    ClientLock lock(message.clientID);
    // Read from the top level of the message and not from "data", so this request works without a
    // "data" member.
    const bool refresh = optionalBool(message.tree, keys::refreshPkg);
    MainController::getInstance().getStorageClassInNonBuiltinPkg(message.clientID, zeltoAppChannel, refresh);
}

void MessageHandler::onUnloadStorageClass(const Message& message) {
    // One call per package, in list order. An exception ends the loop: earlier packages stay
    // handled and later ones are not attempted.
    for (const auto& package : childStringList(message.data(), keys::pkgs))
        MainController::getInstance().handleLegacyPackage(message.clientID, keys::unloadStorageClass, package);
}

void MessageHandler::onLoadStorageClass(const Message& message) {
    for (const auto& package : childStringList(message.data(), keys::pkgs))
        MainController::getInstance().handleLegacyPackage(message.clientID, keys::loadStorageClass, package);
}

void MessageHandler::onRequestModelElements(const Message& message) {
    ClientLock lock(message.clientID);
    std::vector<std::string> elements;
    MainController::getInstance().getModelElements(message.clientID, elements);
    sendModelElements(message.clientID, elements);
}

void MessageHandler::onRequestStorageClassesForModelElement(const Message& message) {
    ClientLock lock(message.clientID);
    const std::string modelElement = optionalText(message.data(), "modelElement");
    std::vector<std::string> storageClasses;
    std::vector<std::string> storageClassesForModelElement;
    MainController::getInstance().getStorageClassesForModelElement(message.clientID, modelElement, storageClasses,
                                                                   storageClassesForModelElement);
    sendStorageClassesForModelElement(message.clientID, storageClasses, storageClassesForModelElement);
}

void MessageHandler::onSetConstraints(const Message& message) {
    ClientLock lock(message.clientID);
    const StoreObjectMap constraints = childStringListMap(message.data(), "constraintsMap");
    // Returns before the next call, so an empty map creates nothing. Otherwise the creation has to
    // come before the constraints are set.
    if (constraints.empty()) return;
    MainController::getInstance().createSWCTIfNotExists(message.clientID);
    MainController::getInstance().setConstraints(message.clientID, constraints);
}

void MessageHandler::onRequestCodePreview(const Message& message) {
    const pt::ptree& data = message.data();
    const std::string storeHandler = optionalText(data, keys::storeHandler);
    const std::string name = optionalText(data, "name");
    const std::string uuid = optionalText(data, "uuid");
    const StoreObjectMap selection = childStringListMap(data, storeObjectMapField);

    const auto controller = mainController->getClientController(message.clientID);
    if (!controller) return;

    std::string preview;
    std::string errorText;
    // An entry with a recorded error gets the localized explanation and no preview is generated,
    // so at most one of the two texts in the reply is filled.
    if (controller->getErrorManager()->hasErrorContaining(uuid))
        errorText = utf16ToUtf8(kdl::i18n::MessageCatalog::get_message(
            VantixZeltoApp::core::NoCodePreviewForZeltoDataWithError(), kdl::i18n::VhLocale::global()));
    else
        preview = MainController::getInstance().getCodePreview(message.clientID, storeHandler, name, uuid, selection);
    sendCodePreview(message.clientID, preview, errorText);
}

void MessageHandler::onRequestRowInfo(const Message& message) {
    const pt::ptree& data = message.data();
    const std::string storeHandler = optionalText(data, keys::storeHandler);
    const std::string name = optionalText(data, "name");
    const std::string uuid = optionalText(data, "uuid");
    const StoreObjectMap selection = childStringListMap(data, storeObjectMapField);

    const auto items = MainController::getInstance().getRowInfo(message.clientID, storeHandler, name, uuid, selection);
    // Looked up after the pane was built: the client may have been closed meanwhile.
    const auto controller = mainController->getClientController(message.clientID);
    // The shared pointer keeps the error manager alive while the reply is built from the raw
    // pointer. If the client is gone, the reply is still published, with a null error manager.
    const std::shared_ptr<ErrorManager> errors = controller ? controller->getErrorManager() : nullptr;
    publishJson(zeltoAppChannel, rowInfoReply(message.clientID, storeHandler, uuid, items, errors.get()));
}

void MessageHandler::onUpdatePropertyFromPI(const Message& message) {
    const pt::ptree& data = message.data();
    const std::string storeHandler = optionalText(data, keys::storeHandler);
    const std::string uuid = optionalText(data, "uuid");
    const std::string property = optionalText(data, "property");
    const std::string value = optionalText(data, keys::value);
    const StoreObjectMap selection = childStringListMap(data, storeObjectMapField);

    // Always a single property, found by uuid and selection; no row index is involved, unlike in
    // onUpdateRow.
    const PropertyUpdateList updates{{property, boost::any(ovi::StringConverter::utf8ToUtf16String(value))}};
    if (message.heldLoneSurrogate) {
        // Answered without looking up the client's controller, just as the ordinary replies below
        // go out before their lookup.
        refuseLoneSurrogateEdit(message.clientID, storeHandler, uuid, updates);
        return;
    }
    MainController::getInstance().setPropertiesForEntryByUUID(message.clientID, storeHandler, uuid, selection,
                                                              updates, message.diagnostics);
    if (message.diagnostics.empty())
        handlePropertyUpdateSuccess(message.clientID, storeHandler, uuid, updates);
    else
        handlePropertyUpdateFailure(message.clientID, storeHandler, uuid, updates, message.diagnostics);
}

void MessageHandler::handlePropertyUpdateSuccess(const long& clientID, const std::string& storeHandler,
                                                 const std::string& entryUUID, const PropertyUpdateList& updates) {
    // The reply goes out first and does not depend on the controller; only the error records and
    // refreshes below need one.
    sendSetPropertySuccess(clientID, storeHandler, entryUUID, updates);
    const auto controller = mainController->getClientController(clientID);
    if (!controller) return;
    const auto errors = controller->getErrorManager();
    for (const auto& update : updates) {
        // Clears the error under the same store handler, uuid and property that the failure path
        // records it under, so errors on other properties of the entry remain. It comes before the
        // refresh, so the error is gone by the time the refresh is sent.
        errors->removeError(storeHandler, entryUUID, update.first);
        sendTableRefresh(tableStoreName(storeHandler), clientID);
    }
}

void MessageHandler::handlePropertyUpdateFailure(const long& clientID, const std::string& storeHandler,
                                                 const std::string& entryUUID, const PropertyUpdateList& updates,
                                                 const vndiag::util::diagnostics& diagnostics) {
    // Only the last diagnostic is reported: of three items, the one at index 2. The empty case is
    // split off because size() - 1 would then be no valid index.
    const std::u16string text =
        diagnostics.empty() ? std::u16string()
                            : vndiag::util::getMessageFromDiagnosticItem(diagnostics, diagnostics.size() - 1);
    sendSetPropertyFailure(clientID, storeHandler, entryUUID, updates, text);
    const auto controller = mainController->getClientController(clientID);
    if (!controller) return;
    const auto errors = controller->getErrorManager();
    for (const auto& update : updates) {
        // The rejected value is converted back to UTF-8 and kept with the message text, until a
        // later successful edit of the same property removes the record. Each update sends its own
        // refresh, so three properties refresh the table three times.
        errors->addError(storeHandler, entryUUID, update.first, utf16ToUtf8(updateValue(update)), std::string(), text);
        sendTableRefresh(tableStoreName(storeHandler), clientID);
    }
}

} // namespace zeltoapp
