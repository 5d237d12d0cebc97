#pragma once

#include <Poco/JSON/Object.h>

#include <string>
#include <vector>

namespace kde2e {

// What one run of the host program gave.
struct HostProgramRun {
    int exitCode = -1;
    std::vector<std::string> lines;       // standard output, one event a line
    std::string errorOutput;              // standard error as written
    // Every output line parsed as a JSON object.
    std::vector<Poco::JSON::Object::Ptr> events() const;
};

// Runs the host program on a session file.
HostProgramRun runSessionFile(const std::string& path);
// Writes the session text to a fresh temporary file and runs the host program on it.
HostProgramRun runSession(const std::string& text);

// Standard output of a shell command; fails the calling test when the command fails.
std::string commandOutput(const std::string& command);

// The quoted form of a text inside a session line.
std::string quoted(const std::string& text);

} // namespace kde2e
