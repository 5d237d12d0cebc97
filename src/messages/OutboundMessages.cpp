/*
 * Builds the JSON replies and reports for the web client and publishes them on the application
 * channel. Each message starts from clientMessage, which takes the identifier and the client, gets
 * its own fields and goes to publishJson. The row-info reply differs: it is put together from one
 * entry per property item and returned unpublished to the caller. Success and failure reports of a
 * property update share one builder, and a failure adds its message text. Nothing is kept between
 * calls; pending validation errors are only read, from the ErrorManager passed in.
 */
#include "messages/OutboundMessages.hpp"

#include "controllers/ErrorManager.hpp"
#include "module/DefinitionKinds.hpp"
#include "module/MessageKeys.hpp"
#include "module/TextConversion.hpp"
#include "ovi/Ovi.hpp"
#include "properties/PropertyObject.hpp"

#include <boost/any.hpp>

namespace zeltoapp {

namespace {

// Covers exactly one property, the name and value of `update`, so an update of three properties
// needs three calls.
Poco::JSON::Object propertyReport(const std::string& messageID, const long& clientID,
                                  const std::string& storeHandler, const std::string& entryUUID,
                                  const std::pair<std::string, boost::any>& update) {
    Poco::JSON::Object message = clientMessage(messageID, clientID);
    message.set(keys::storeHandler, storeHandler);
    message.set("uuid", entryUUID);
    message.set("property", update.first);
    // The value must be held as exactly std::u16string: any_cast does no conversion, and another
    // held type, std::string included, raises boost::bad_any_cast.
    message.set(keys::value, utf16ToUtf8(boost::any_cast<std::u16string>(update.second)));
    return message;
}

// Held by pointer, so that the reply takes the array without copying its texts.
Poco::JSON::Array::Ptr textArray(const std::vector<std::string>& texts) {
    return new Poco::JSON::Array(toJsonArray(texts));
}

// Held by pointer, so that the reply's array takes the item without copying it.
Poco::JSON::Object::Ptr rowInfoItem(const PropertyObject& item, const std::string& word,
                                    const std::string& storeHandler, const std::string& entryUUID,
                                    const ErrorManager* errors) {
    const std::string field = item.getField();
    const std::string renderType = item.getRenderType();
    const std::string tooltipID = item.getTooltipID();

    Poco::JSON::Object::Ptr entry = new Poco::JSON::Object;
    entry->set(keys::field, field);
    entry->set("prompt", ovi::util::utf16ToUtf8String(item.getPrompt()));
    entry->set("renderType", renderType);
    entry->set("additionalInfo", item.getAdditionalInfoJSON());
    // An item's own tooltip identifier wins; otherwise one is composed, so that word "Abc" and
    // field "Size" give "AbcSizeToolTip". Renaming a field therefore also changes its composed
    // identifier.
    entry->set("tooltipID", tooltipID.empty() ? word + field + "ToolTip" : tooltipID);
    entry->set("singleline", item.singleline);
    entry->set("parentID", item.parentID);
    entry->set("trimOnUpdate", item.trimOnUpdate);

    // Other render types end here, so their entries carry neither "invalidMessage" nor
    // "currentValue".
    if (renderType != "textbox" && renderType != "textarea") {
        entry->set(keys::value, item.getValue());
        return entry;
    }
    // With a pending error the two values trade places: "value" holds the rejected text and
    // "currentValue" what the item really has. If "12" is stored and "1x" was rejected, "value" is
    // "1x" and "currentValue" is "12". The null test comes first because `errors` may be absent.
    if (errors && errors->hasError(storeHandler, entryUUID, field)) {
        entry->set("currentValue", item.getValue());
        entry->set(keys::value, errors->getErrorValue(storeHandler, entryUUID, field));
        entry->set("invalidMessage",
                   ovi::util::utf16ToUtf8String(errors->getErrorMessage(storeHandler, entryUUID, field)));
    } else {
        // Without an error both extra fields are still written, as empty strings, so a text entry
        // has the same set of fields in either case.
        entry->set(keys::value, item.getValue());
        entry->set("invalidMessage", std::string());
        entry->set("currentValue", std::string());
    }
    return entry;
}

} // namespace

void sendAck(const long& clientID, const std::string& objectID) {
    Poco::JSON::Object ack = clientMessage("ack", clientID);
    if (!objectID.empty()) ack.set(keys::objectID, objectID);
    publishJson(zeltoAppChannel, ack);
}

void sendValidationText(const long& clientID, const std::string& validationText, const std::string& widgetID,
                        const std::string& field, const std::string& value, const std::string& objectID) {
    Poco::JSON::Object answer = clientMessage("ack_validationTextbox", clientID);
    answer.set(keys::data, validationText);
    answer.set(keys::widgetID, widgetID);
    answer.set(keys::field, field);
    answer.set(keys::value, value);
    if (!objectID.empty()) answer.set(keys::objectID, objectID);
    publishJson(zeltoAppChannel, answer);
}

void sendModelElements(const long& clientID, const std::vector<std::string>& modelElements) {
    Poco::JSON::Object answer = clientMessage("responseModelElements", clientID);
    answer.set("modelElements", textArray(modelElements));
    publishJson(zeltoAppChannel, answer);
}

void sendStorageClassesForModelElement(const long& clientID, const std::vector<std::string>& storageClasses,
                                       const std::vector<std::string>& storageClassesForModelElement) {
    Poco::JSON::Object answer = clientMessage("responseStorageClassesAndStorageClassesForModelElement", clientID);
    answer.set("storageClasses", textArray(storageClasses));
    answer.set("storageClassesForModelElement", textArray(storageClassesForModelElement));
    publishJson(zeltoAppChannel, answer);
}

void sendCodePreview(const long& clientID, const std::string& preview, const std::string& errorText) {
    Poco::JSON::Object answer = clientMessage("responseCodePreviewRequest", clientID);
    answer.set(keys::data, preview);
    // Set even when empty, unlike an empty objectID in the other replies, which is omitted.
    answer.set("errorMsg", errorText);
    publishJson(zeltoAppChannel, answer);
}

Poco::JSON::Object rowInfoReply(const long& clientID, const std::string& storeHandler,
                                const std::string& entryUUID,
                                const std::vector<boost::shared_ptr<PropertyObject>>& items,
                                const ErrorManager* errors) {
    // The word depends only on the store handler, so one look-up serves all the items.
    const std::string word = toolTipWord(storeHandler);
    Poco::JSON::Array::Ptr data = new Poco::JSON::Array;
    // Entries follow the order of `items`, and each pointer must be non-null because it is
    // dereferenced unchecked. An empty list still gives a reply, with an empty "data" array.
    for (const auto& item : items) data->add(rowInfoItem(*item, word, storeHandler, entryUUID, errors));
    Poco::JSON::Object answer = clientMessage(keys::responseRowInfo, clientID);
    answer.set(keys::data, data);
    return answer;
}

// An empty update publishes nothing. Each report goes out before the next is built, so an
// exception at the third property leaves the first two already sent.
void sendSetPropertySuccess(const long& clientID, const std::string& storeHandler, const std::string& entryUUID,
                            const PropertyUpdateList& updates) {
    for (const auto& update : updates)
        publishJson(zeltoAppChannel, propertyReport("setPropertySuccess", clientID, storeHandler, entryUUID, update));
}

void sendSetPropertyFailure(const long& clientID, const std::string& storeHandler, const std::string& entryUUID,
                            const PropertyUpdateList& updates, const std::u16string& message) {
    // All reports of the update carry the same message, so it is converted once, ahead of the
    // loop.
    const std::string text = utf16ToUtf8(message);
    for (const auto& update : updates) {
        Poco::JSON::Object report = propertyReport("setPropertyFailure", clientID, storeHandler, entryUUID, update);
        report.set("msg", text);
        publishJson(zeltoAppChannel, report);
    }
}

Poco::JSON::Array toJsonArray(const std::vector<std::string>& texts) {
    // For three texts, setting index 2 first makes the array three long, and the loop then
    // overwrites the empty slots 0 to 2. The empty case has to be skipped, since size() - 1 would
    // wrap round to a huge index.
    Poco::JSON::Array array;
    // Sized at once: growing with each add would copy every earlier text again.
    if (!texts.empty()) array.set(static_cast<unsigned int>(texts.size() - 1), Poco::Dynamic::Var());
    for (std::size_t index = 0; index < texts.size(); ++index)
        array.set(static_cast<unsigned int>(index), texts[index]);
    return array;
}

} // namespace zeltoapp
