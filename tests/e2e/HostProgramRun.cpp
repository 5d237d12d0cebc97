/*
 * Starts the host program as a child process through the shell and gathers its exit code, output
 * lines and error text. A session given as text is first written to a temporary folder, while a
 * session file is used where it lies. Both ways meet in runIn, which sends standard error to a
 * file in that folder, so the folder must outlive the call.
 */
#include "e2e/HostProgramRun.hpp"

#include <Poco/JSON/Parser.h>
#include <Poco/JSON/Stringifier.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <sys/wait.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kde2e {

namespace {

// A folder of its own for each run, so that test processes running side by side do not meet.
class TemporaryFolder {
public:
    TemporaryFolder() {
        // The process id keeps processes apart and the counter keeps runs within one process
        // apart: process 812 gets kaldra-e2e-812-0, then kaldra-e2e-812-1.
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("kaldra-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        // The overload with an error code reports a failed removal there instead of throwing,
        // which would end the process from a destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string shellQuoted(const std::string& text) {
    std::string quotedText = "'";
    // Between single quotes only the quote itself is special to the shell, so it is closed,
    // escaped and reopened: it's becomes 'it'\''s'.
    for (char c : text) quotedText += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quotedText + "'";
}

std::string readAll(std::FILE* stream) {
    std::string text;
    std::array<char, 4096> buffer;
    for (std::size_t read; (read = std::fread(buffer.data(), 1, buffer.size(), stream)) > 0;)
        text.append(buffer.data(), read);
    return text;
}

HostProgramRun runIn(const TemporaryFolder& folder, const std::string& sessionPath) {
    const auto errorPath = folder.path() / "stderr.txt";
    const std::string command =
        shellQuoted(KD_HOST_PROGRAM) + " " + shellQuoted(sessionPath) + " 2>" + shellQuoted(errorPath.string());
    HostProgramRun run;
    std::FILE* output = popen(command.c_str(), "r");
    if (!output) {
        ADD_FAILURE() << "cannot start " << command;
        return run;
    }
    // The pipe is drained before pclose waits, or a child with more output than the pipe holds
    // could not finish writing.
    std::istringstream lines(readAll(output));
    const int status = pclose(output);
    // A shell ended by a signal has no exit code and gives -1, the same value as a run that never
    // started.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
    std::ifstream errors(errorPath);
    run.errorOutput.assign(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
    return run;
}

} // namespace

std::vector<Poco::JSON::Object::Ptr> HostProgramRun::events() const {
    std::vector<Poco::JSON::Object::Ptr> parsed;
    for (const auto& line : lines) {
        try {
            // Malformed text and valid JSON of another type, such as an array, both throw here.
            // The line is then left out, so later events move up against their lines.
            parsed.push_back(Poco::JSON::Parser().parse(line).extract<Poco::JSON::Object::Ptr>());
        } catch (const std::exception&) {
            ADD_FAILURE() << "output line is not a JSON object: " << line;
        }
    }
    return parsed;
}

HostProgramRun runSessionFile(const std::string& path) {
    TemporaryFolder folder;
    return runIn(folder, path);
}

HostProgramRun runSession(const std::string& text) {
    TemporaryFolder folder;
    const auto sessionPath = folder.path() / "test.session";
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // program opens it.
    std::ofstream(sessionPath) << text;
    return runIn(folder, sessionPath.string());
}

std::string commandOutput(const std::string& command) {
    std::FILE* output = popen(command.c_str(), "r");
    if (!output) {
        ADD_FAILURE() << "cannot start " << command;
        return {};
    }
    const std::string text = readAll(output);
    // A zero wait status means a normal exit with code 0. The check does not stop the test, so the
    // output read so far is still returned.
    EXPECT_EQ(pclose(output), 0) << command;
    return text;
}

std::string quoted(const std::string& text) {
    std::ostringstream out;
    // The surrounding double quotes are part of the result, so callers add none.
    Poco::JSON::Stringifier::formatString(text, out);
    return out.str();
}

} // namespace kde2e
