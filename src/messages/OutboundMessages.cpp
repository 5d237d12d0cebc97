#include "messages/OutboundMessages.hpp"

#include "module/MessageKeys.hpp"
#include "module/TextConversion.hpp"

#include <boost/any.hpp>

namespace zeltoapp {

namespace {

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
