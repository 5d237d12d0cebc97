/*
 * Turns JSON objects into UTF-16 text and publishes them on one of two web channels. The send
 * functions build on a common header holding the message and client identifiers, add their own
 * keys and publish at once. The table-store reload is the exception: it carries no client
 * identifier.
 */
#include "module/Publishing.hpp"

#include "module/MessageKeys.hpp"
#include "module/TextConversion.hpp"
#include "publisher/WebPublisher.hpp"

#include <sstream>

namespace zeltoapp {

const std::string zeltoAppChannel = "/zelto/zeltoApp";
const std::string tableStoreChannel = "/prototypeTable/store";

void publishJson(const std::string& channel, const Poco::JSON::Object& message) {
    // Zero indent and the -1 step keep the text free of line breaks and padding.
    std::ostringstream text;
    message.stringify(text, 0, -1);
    static const std::string noExtra;
    WebPublisher::publish(channel, utf8ToUtf16(text.str()), noExtra);
}

Poco::JSON::Object clientMessage(const std::string& messageID, const long& clientID) {
    Poco::JSON::Object message;
    message.set(keys::messageID, messageID);
    // The cast stores a 64-bit integer whatever width long has on the platform.
    message.set(keys::clientID, static_cast<Poco::Int64>(clientID));
    return message;
}

// Sends two messages in a fixed order: the reload on the store channel, then the sort-header reset
// on the application channel. Only the second names the client.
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

} // namespace zeltoapp
