#pragma once

#include "controllers/DataModelConnection.hpp"
#include "diagnostics/Diagnostics.hpp"
#include "ovi/Ovi.hpp"

#include <string>
#include <utility>
#include <vector>

namespace zeltoapp {

class MainControllerInterface;

// A registration message with "storeHandler" set to the default store handler; its other
// members are as they were written.
std::u16string withDefaultStoreHandler(const std::u16string& message);

// Answers the web client's messages: parses each one, routes it by its identifier to the main
// controller or the table framework and sends the replies. Keeps no state between messages;
// runs on the thread that delivers the message.
class MessageHandler : public ovi::MessageHandler {
public:
    // A null main controller stands for the process's one; it is not owned.
    explicit MessageHandler(MainControllerInterface* mainController = nullptr);
    ~MessageHandler() override;

    // Text that is not JSON is dropped; a missing required field or any other failure leaves
    // as an exception, with nothing sent for the message and the client's lock released.
    void handleMessage(const std::u16string& message) override;

    // The reports of a property update: one message per property, then, while the client has
    // a controller, its validation-error store kept in step and one table refresh per property.
    void handlePropertyUpdateSuccess(const long& clientID, const std::string& storeHandler,
                                     const std::string& entryUUID, const PropertyUpdateList& updates);
    void handlePropertyUpdateFailure(const long& clientID, const std::string& storeHandler,
                                     const std::string& entryUUID, const PropertyUpdateList& updates,
                                     const vndiag::util::diagnostics& diagnostics);

private:
    struct Message;
    using Handling = void (MessageHandler::*)(const Message&);
    // The message identifiers in the order in which they are compared.
    static const std::vector<std::pair<std::string, Handling>>& dispatchTable();

    void dispatch(const std::u16string& message);
    void forwardToTableFramework(const Message& message);

    void onRegisterClient(const Message& message);
    void onUnregisterClient(const Message& message);
    void onOpenModel(const Message& message);
    void onValidationTextboxOnChange(const Message& message);
    void onUpdateRow(const Message& message);
    void onNewRow(const Message& message);
    void onCut(const Message& message);
    void onCopy(const Message& message);
    void onPaste(const Message& message);
    void onCloneRow(const Message& message);
    void onDeleteRow(const Message& message);
    void onGotoModel(const Message& message);
    void onShowHelp(const Message& message);
    void onUndo(const Message& message);
    void onRedo(const Message& message);
    void onRequestStorageClassInPackage(const Message& message);
    void onUnloadStorageClass(const Message& message);
    void onLoadStorageClass(const Message& message);
    void onRequestModelElements(const Message& message);
    void onRequestStorageClassesForModelElement(const Message& message);
    void onSetConstraints(const Message& message);
    void onRequestCodePreview(const Message& message);
    void onRequestRowInfo(const Message& message);
    void onUpdatePropertyFromPI(const Message& message);

    MainControllerInterface* mainController;
};

} // namespace zeltoapp
