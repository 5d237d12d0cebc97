#include "messages/OutboundMessages.hpp"

#include "module/MessageKeys.hpp"
#include "module/TextConversion.hpp"
#include "publisher/WebPublisher.hpp"

#include <boost/any.hpp>

#include <sstream>

namespace zeltoapp {

const std::string zeltoAppChannel = "/zelto/zeltoApp";
const std::string tableStoreChannel = "/prototypeTable/store";

namespace {

Poco::JSON::Object clientMessage(const std::string& messageID, const long& clientID) {
    Poco::JSON::Object message;
    message.set(keys::messageID, messageID);
    message.set(keys::clientID, static_cast<Poco::Int64>(clientID));
    return message;
}

Poco::JSON::Object propertyReport(const std::string& messageID, const long& clientID,
                                  const std::string& storeHandler, const std::string& entryUUID,
                                  const std::pair<std::string, boost::any>& update) {
    Poco::JSON::Object message = clientMessage(messageID, clientID);
    message.set(keys::storeHandler, storeHandler);
    message.set("uuid", entryUUID);
    message.set("property", update.first);
    message.set(keys::value, utf16ToUtf8(boost::any_cast<std::u16string>(update.second)));
    return message;
}

} // namespace

void publishJson(const std::string& channel, const Poco::JSON::Object& message) {
    std::ostringstream text;
    message.stringify(text, 0, -1);
    static const std::string noExtra;
    WebPublisher::publish(channel, utf8ToUtf16(text.str()), noExtra);
}

void sendTableRefresh(const std::string& tableStore, const long& clientID) {
    Poco::JSON::Object info;
    info.set("operation", "appendOnLoad");
    Poco::JSON::Object reload;
    reload.set(keys::messageID, "dataFromServer");
    reload.set(keys::objectID, tableStore);
    reload.set("resetSelection", false);
    reload.set("info", info);
    publishJson(tableStoreChannel, reload);

    Poco::JSON::Object resetSort = clientMessage("resetSortHeaders", clientID);
    resetSort.set(keys::objectID, tableStore);
    publishJson(zeltoAppChannel, resetSort);
}

void sendPropertyInspectorRefresh(const long& clientID) {
    publishJson(zeltoAppChannel, clientMessage("dataFromServerForPI", clientID));
}

void sendFocusLastRow(const std::string& objectID, const long& clientID) {
    Poco::JSON::Object message = clientMessage("setFocusOnTableAndSelectLastRow", clientID);
    message.set(keys::objectID, objectID);
    publishJson(zeltoAppChannel, message);
}

void sendSetPropertySuccess(const long& clientID, const std::string& storeHandler, const std::string& entryUUID,
                            const PropertyUpdateList& updates) {
    for (const auto& update : updates)
        publishJson(zeltoAppChannel, propertyReport("setPropertySuccess", clientID, storeHandler, entryUUID, update));
}

void sendSetPropertyFailure(const long& clientID, const std::string& storeHandler, const std::string& entryUUID,
                            const PropertyUpdateList& updates, const std::u16string& message) {
    const std::string text = utf16ToUtf8(message);
    for (const auto& update : updates) {
        Poco::JSON::Object report = propertyReport("setPropertyFailure", clientID, storeHandler, entryUUID, update);
        report.set("msg", text);
        publishJson(zeltoAppChannel, report);
    }
}

Poco::JSON::Array toJsonArray(const std::vector<std::string>& texts) {
    Poco::JSON::Array array;
    for (const auto& text : texts) array.add(text);
    return array;
}

} // namespace zeltoapp
