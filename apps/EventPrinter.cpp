/*
 * Turns what happens during a run into lines of JSON on one output stream. Each public method
 * builds a local object whose keys tell a reader the kind of event, then hands it to print, the
 * one place that touches the stream and takes the lock.
 */
#include "EventPrinter.hpp"

#include "i18n/MessageCatalog.hpp"

#include <Poco/JSON/Object.h>

void EventPrinter::publish(const std::string& channel, const std::u16string& text) {
    Poco::JSON::Object event;
    event.set("publish", channel);
    event.set("text", kdl::i18n::to_string(text));
    print(event);
}

void EventPrinter::hostCall(const std::string& name, const Poco::JSON::Array::Ptr& args) {
    Poco::JSON::Object event;
    event.set("hostcall", name);
    event.set("args", args);
    print(event);
}

// An empty value is printed as null, which is how a missing output shows up.
void EventPrinter::result(const Poco::Dynamic::Var& value) {
    Poco::JSON::Object event;
    event.set("result", value);
    print(event);
}

void EventPrinter::error(const std::string& identifier, const std::string& message) {
    Poco::JSON::Object event;
    event.set("error", identifier);
    event.set("message", message);
    print(event);
}

void EventPrinter::badSessionLine(std::size_t line, const std::string& message) {
    Poco::JSON::Object event;
    event.set("error", std::string("kaldra-host:BadSessionLine"));
    event.set("line", static_cast<Poco::UInt64>(line));
    event.set("message", message);
    print(event);
}

void EventPrinter::writes(const std::string& dictionary, const Poco::JSON::Array::Ptr& writes) {
    Poco::JSON::Object event;
    event.set("dictionary", dictionary);
    event.set("writes", writes);
    print(event);
}

// Works on a copy, so the caller's answer stays unchanged; a member already named like the request
// is overwritten by the view number.
void EventPrinter::tableAnswer(const std::string& request, long view, const Poco::JSON::Object& answer) {
    Poco::JSON::Object event(answer);
    event.set(request, static_cast<Poco::Int64>(view));
    print(event);
}

// Text and line end are written under the same lock, so events from two threads cannot mix;
// std::endl also flushes each event at once.
void EventPrinter::print(const Poco::JSON::Object& event) {
    std::lock_guard<std::mutex> lock(mutex_);
    event.stringify(out_);
    out_ << std::endl;
}
