#include "ovi/TableMessageHandler.hpp"

#include "ovi/OVIInstance.hpp"

#include <Poco/Dynamic/Var.h>

#include <cctype>
#include <cmath>

namespace ovi {

namespace {

// Clients without a readable identifier share this one, so registering a second of them replaces
// the first one's view.
const long NoClientID = -1;

// A client identifier sent as a whole number or as a string holding one.
long readClientID(const Poco::JSON::Object& message) {
    if (!message.has("clientID")) return NoClientID;
    const Poco::Dynamic::Var value = message.get("clientID");
    try {
        if (value.isString()) {
            const std::string text = value.extract<std::string>();
            std::size_t end = 0;
            // stol skips leading blanks and throws on text without digits or out of range, which
            // ends in NoClientID. The loop below allows trailing blanks: " 42 " gives 42, while
            // "42x" stops at the x and gives -1.
            const long clientID = std::stol(text, &end);
            while (end < text.size() && std::isspace(static_cast<unsigned char>(text[end]))) ++end;
            return end == text.size() ? clientID : NoClientID;
        }
        // Tested before the numeric cases, because a boolean also counts as an integer there and
        // true would become client 1.
        if (value.isBoolean()) return NoClientID;
        if (value.isInteger()) return value.convert<long>();
        if (value.isNumeric()) {
            const double number = value.convert<double>();
            // Only whole numbers in [-2^63, 2^63) can be converted.
            if (!(number >= -9223372036854775808.0 && number < 9223372036854775808.0)) return NoClientID;
            // A number written with a fraction is taken only when the fraction is zero: 7.0 gives
            // 7, 7.5 gives -1.
            if (std::trunc(number) != number) return NoClientID;
            return static_cast<long>(number);
        }
    } catch (const std::exception&) {
    }
    return NoClientID;
}

// A missing member and one that is not a string both give empty text.
std::string textMember(const Poco::JSON::Object& message, const std::string& name) {
    if (!message.has(name)) return {};
    const Poco::Dynamic::Var value = message.get(name);
    return value.isString() ? value.extract<std::string>() : std::string();
}

constexpr std::size_t ReceivedLimit = 1000;

} // namespace

void TableMessageHandler::handleMessage(const std::u16string& message) {
    std::string text = util::utf16ToUtf8String(message);
    const auto parsed = JSONAdapter::parseJSONObject(text);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        received_.push_back(std::move(text));
        if (received_.size() > ReceivedLimit) received_.pop_front();
    }
    if (!parsed) return;
    const std::string messageID = textMember(*parsed, "messageID");
    const long clientID = readClientID(*parsed);
    if (messageID == "registerClient") {
        const std::string storeHandler = textMember(*parsed, "storeHandler");
        const std::shared_ptr<Table> table = tables_.tableFor(storeHandler);
        views_.registerView(clientID, storeHandler, table);
        if (table) table->registerClient(*parsed);
    } else if (messageID == "unregisterClient") {
        const std::shared_ptr<Table> table = views_.tableOf(clientID);
        views_.unregisterView(clientID);
        if (table) table->unregisterClient(*parsed);
    }
}

std::vector<std::string> TableMessageHandler::received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return {received_.begin(), received_.end()};
}

} // namespace ovi
