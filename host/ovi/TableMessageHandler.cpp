#include "ovi/Ovi.hpp"

#include <Poco/Dynamic/Var.h>

#include <cctype>

namespace ovi {

namespace {

// A client identifier sent as a whole number or as a string holding one.
bool readClientID(const Poco::JSON::Object& message, long& clientID) {
    if (!message.has("clientID")) return false;
    const Poco::Dynamic::Var value = message.get("clientID");
    try {
        if (value.isString()) {
            const std::string text = value.extract<std::string>();
            std::size_t end = 0;
            clientID = std::stol(text, &end);
            while (end < text.size() && std::isspace(static_cast<unsigned char>(text[end]))) ++end;
            return end == text.size();
        }
        if (value.isInteger()) {
            clientID = value.convert<long>();
            return true;
        }
        if (value.isNumeric()) {
            const double number = value.convert<double>();
            clientID = static_cast<long>(number);
            return static_cast<double>(clientID) == number;
        }
    } catch (const std::exception&) {
    }
    return false;
}

std::string textMember(const Poco::JSON::Object& message, const std::string& name) {
    if (!message.has(name)) return {};
    const Poco::Dynamic::Var value = message.get(name);
    return value.isString() ? value.extract<std::string>() : std::string();
}

} // namespace

void TableMessageHandler::handleMessage(const std::u16string& message) {
    const std::string text = util::utf16ToUtf8String(message);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        received_.push_back(text);
    }
    const auto parsed = JSONAdapter::parseJSONObject(text);
    if (!parsed) return;
    const std::string messageID = textMember(*parsed, "messageID");
    long clientID = 0;
    if (messageID == "registerClient") {
        if (readClientID(*parsed, clientID)) views_.registerView(clientID, textMember(*parsed, "storeHandler"));
    } else if (messageID == "unregisterClient") {
        if (readClientID(*parsed, clientID)) views_.unregisterView(clientID);
    }
}

std::vector<std::string> TableMessageHandler::received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

} // namespace ovi
