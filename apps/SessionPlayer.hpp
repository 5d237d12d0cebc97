#pragma once

#include "EventPrinter.hpp"
#include "HostValueCodec.hpp"
#include "ModuleLibrary.hpp"

#include "cmddistributor/CmdDistributor.hpp"

#include <Poco/JSON/Object.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <string>

namespace kdcos {
class COSPackage;
}
namespace kdstore {
class Dictionary;
struct LoadedFile;
}

// Plays a session: one JSON object a line, each a host action, in order, on the calling thread.
// What goes wrong on a line is printed as an event and the session goes on.
class SessionPlayer {
public:
    // module may be null when it could not be loaded; relative files are found in sessionFolder.
    SessionPlayer(EventPrinter& printer, ModuleLibrary* module, std::filesystem::path sessionFolder);
    // Deletes the message handler and destroys the objects still kept.
    ~SessionPlayer();
    SessionPlayer(const SessionPlayer&) = delete;
    SessionPlayer& operator=(const SessionPlayer&) = delete;

    void play(std::istream& session);

private:
    using Action = void (SessionPlayer::*)(const Poco::JSON::Object&);
    // Where an action runs: host-language code and dictionary work run on the host's command
    // thread, as in the real host; web messages, switches and waits on the session's thread.
    enum class Thread { Session, Command };
    struct ActionInfo {
        Action action;
        Thread thread;
    };
    static const std::map<std::string, ActionInfo>& actions();

    void playLine(const std::string& text, std::size_t number);
    void perform(const std::string& text);

    void load(const Poco::JSON::Object& action);
    void model(const Poco::JSON::Object& action);
    void feature(const Poco::JSON::Object& action);
    void call(const Poco::JSON::Object& action);
    void construct(const Poco::JSON::Object& action);
    void destroy(const Poco::JSON::Object& action);
    void hostFunction(const Poco::JSON::Object& action);
    void message(const Poco::JSON::Object& action);
    void wait(const Poco::JSON::Object& action);
    void closeDictionary(const Poco::JSON::Object& action);
    void setProperty(const Poco::JSON::Object& action);
    void undo(const Poco::JSON::Object& action);
    void redo(const Poco::JSON::Object& action);
    void refuseWrite(const Poco::JSON::Object& action);
    void writeLog(const Poco::JSON::Object& action);
    void failRequests(const Poco::JSON::Object& action);
    void tableColumns(const Poco::JSON::Object& action);
    void tableRows(const Poco::JSON::Object& action);
    void tableCells(const Poco::JSON::Object& action);
    void closeContainer(const Poco::JSON::Object& action);
    void changeDictionaryParameter(const Poco::JSON::Object& action);

    void recordModelsOf(const kdstore::LoadedFile& loaded);
    // Runs work on the command thread and waits for it; its exception leaves here.
    static void onCommandThread(std::function<void()> work);

    kdcos::COSPackage& package() const;
    std::shared_ptr<kdstore::Dictionary> dictionaryAt(const std::string& path) const;
    void replaceHostFunction(const std::string& name, kdvm::HostFunction function);

    EventPrinter& printer_;
    ModuleLibrary* module_;
    std::filesystem::path sessionFolder_;
    HostValueCodec::ModelHandles models_;
    HostValueCodec::KeptObjects objects_;
    HostValueCodec codec_;
    // The functions that stood before a session first replaced each name; an empty one when
    // there was none.
    std::map<std::string, kdvm::HostFunction> originalHostFunctions_;
    std::unique_ptr<ovi::MessageHandler> messageHandler_;
};
