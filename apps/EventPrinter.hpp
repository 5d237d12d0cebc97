#pragma once

#include <Poco/Dynamic/Var.h>
#include <Poco/JSON/Array.h>
#include <Poco/JSON/Object.h>

#include <cstddef>
#include <mutex>
#include <ostream>
#include <string>

// Writes the host program's events, one compact JSON object a line with the keys in ascending
// order. Events come from the main thread and from the command thread; each line is whole.
class EventPrinter {
public:
    explicit EventPrinter(std::ostream& out) : out_(out) {}

    void publish(const std::string& channel, const std::u16string& text);
    void hostCall(const std::string& name, const Poco::JSON::Array::Ptr& args);
    void result(const Poco::Dynamic::Var& value);
    void error(const std::string& identifier, const std::string& message);
    void badSessionLine(std::size_t line, const std::string& message);
    void writes(const std::string& dictionary, const Poco::JSON::Array::Ptr& writes);
    // The table framework's answer to a request for a view: its members and {request: view}.
    void tableAnswer(const std::string& request, long view, const Poco::JSON::Object& answer);

private:
    void print(const Poco::JSON::Object& event);

    std::mutex mutex_;
    std::ostream& out_;
};
