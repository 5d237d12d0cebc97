// Feeds arbitrary text to the message handler of a session with an open data-dictionary editor,
// a model editor and a table view registered with the first, showing two rows. For some inputs
// the editors' dictionaries refuse a write, or the host refuses an editor's hand-off to the
// command thread, so that the edits' failure paths are fuzzed too.
// Exceptions are an accepted outcome of malformed messages; crashes, hangs, leaks and sanitizer
// reports are not.
#include "cmddistributor/CmdDistributor.hpp"
#include "controllers/MainController.hpp"
#include "fuzz/FuzzHost.hpp"
#include "datadictionary/DictionaryStore.hpp"
#include "messages/MessageHandler.hpp"
#include "module/TextConversion.hpp"
#include "models/BlockDiagram.hpp"
#include "ovi/Ovi.hpp"
#include "support/SampleDictionaries.hpp"

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace {

const long dictionaryEditor = 1;
const long tableView = 2;
const long modelEditor = 3;
const std::u16string dictionaryPath = u"plant.vndd";
const std::u16string editedDictionaries[] = {u"plant.vndd", u"plant_model.kmdl"};
// The properties that a refusal may pick.
const char* const refusableProperties[] = {"Name",    "Description", "Comment",      "HeaderFile",
                                           "Scope",   "MemorySection", "DefinitionFile", "DataAccess"};
// Inputs start from the same small session: after an input that changed a dictionary the
// session starts afresh, and so it does now and then for the module's own records (clients,
// views, errors). So the heap stays small and most inputs free what they allocated, which
// spares the leak checker a pass per input.
const std::u16string sessionDictionaries[] = {u"plant.vndd", u"common.vndd", u"plant_model.kmdl"};
const int inputsBetweenFreshSessions = 256;

zeltoapp::MessageHandler& handler() {
    static zeltoapp::MessageHandler session;
    return session;
}

void openSession() {
    kdstore::Repository::instance().loadText(kdtest::sampleDictionariesJson());
    auto& main = zeltoapp::MainController::getInstance();
    main.openDataDictionaryClient(dictionaryEditor, dictionaryPath);
    main.openModelClient(modelEditor, 101.0);
    handler().handleMessage(u"{\"messageID\":\"registerClient\",\"clientID\":2,\"appClientID\":1,"
                            u"\"objectID\":\"groupTable_tableStore\"}");
    ovi::OVIInstance::getInstance()->getViewObjectManager()->setRows(tableView, {ovi::ObjectRef(), ovi::ObjectRef()});
}

// The input picks whether a write is refused, of which property, and once or every time, and
// whether one of the editors' first hand-offs is refused.
void armRefusal(const std::string& text) {
    const std::size_t pick = std::hash<std::string>()(text);
    if ((pick / 256) % 4 == 0)
        cmddistributor::CmdDistributor::failRequests("controllers/ClientController", (pick / 1024) % 3, 1,
                                                     "fuzz:Refused", u"refused by the fuzzer");
    if (pick % 2 != 0) return;
    const std::size_t properties = sizeof(refusableProperties) / sizeof(refusableProperties[0]);
    kdstore::WriteRefusal refusal{refusableProperties[(pick / 2) % properties], boost::none, "refused by the fuzzer",
                                  (pick / 32) % 3 == 0 ? boost::none : boost::optional<std::size_t>(1)};
    for (const auto& path : editedDictionaries)
        if (const auto dictionary = kdstore::Repository::instance().find(path)) dictionary->refuseWrites(refusal);
}

void disarmRefusals() {
    cmddistributor::CmdDistributor::clearRequestFailures();
    for (const auto& path : editedDictionaries)
        if (const auto dictionary = kdstore::Repository::instance().find(path)) {
            dictionary->clearRefusals();
            dictionary->clearWriteLog();
        }
}

void closeSession() {
    auto& main = zeltoapp::MainController::getInstance();
    for (const long view : ovi::OVIInstance::getInstance()->getViewObjectManager()->views())
        handler().handleMessage(u"{\"messageID\":\"unregisterClient\",\"clientID\":" +
                                zeltoapp::utf8ToUtf16(std::to_string(view)) + u"}");
    main.closeClient(dictionaryEditor);
    main.closeClient(modelEditor);
    main.removeClientAssociation(tableView);
    vnBlockDiagramSet::clear();
    kdstore::Repository::instance().clear();
}

bool sessionChanged() {
    for (const auto& path : sessionDictionaries) {
        const auto dictionary = kdstore::Repository::instance().find(path);
        if (!dictionary || dictionary->undoDepth() != 0 || dictionary->redoDepth() != 0) return true;
    }
    return false;
}

// A request made once and sent again after every input: when it runs, the command thread has
// released every earlier request, so their memory is freed within the input that made them.
class Flush : public cmddistributor::CmdRequest {
public:
    Flush()
        : CmdRequest(kdvm::detail::getCmdDistributorAndSinks(), kdvm::Factory::getCurrentLocalKDVM(),
                     cmddistributor::RunOptions(), "fuzz-flush", "tests/fuzz") {}

    void execute() override { done(); }
    void cancel(std::exception_ptr) override { done(); }

    void wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        ran_.wait(lock, [this] { return finished_; });
        finished_ = false;
    }

private:
    void done() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            finished_ = true;
        }
        ran_.notify_one();
    }

    std::mutex mutex_;
    std::condition_variable ran_;
    bool finished_ = false;
};

void flushCommandThread() {
    static const auto flush = std::make_shared<Flush>();
    kdvm::detail::getCmdDistributorAndSinks().distributor->enqueue(flush);
    flush->wait();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzHost();
    ovi::OVIInstance::getInstance();
    openSession();
    // Before the singletons' deleters: nothing may wait on the command thread once it is gone.
    std::atexit([] {
        closeSession();
        cmddistributor::CmdDistributor::stopCurrent();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        const std::string text(reinterpret_cast<const char*>(data), size);
        const auto handOffsBefore = cmddistributor::CmdDistributor::handOffCount();
        armRefusal(text);
        try {
            handler().handleMessage(zeltoapp::utf8ToUtf16(text));
        } catch (const std::exception&) {
            // A message with a missing or malformed field leaves the handler as an exception.
        }
        disarmRefusals();
        // Most inputs are dropped before any hand-off; they need no flush.
        if (cmddistributor::CmdDistributor::handOffCount() != handOffsBefore) flushCommandThread();
    }
    static int inputsSinceFreshSession = 0;
    if (++inputsSinceFreshSession >= inputsBetweenFreshSessions || sessionChanged()) {
        inputsSinceFreshSession = 0;
        closeSession();
        openSession();
    }
    return 0;
}
