// The module's work per web message against its floor, the cheapest honest handling of the same
// message (MessageFloors.hpp), at several section sizes; a table page against the store's own
// listing; and the memory that loaded entries and edits keep.
#include "BenchRatios.hpp"
#include "MessageFloors.hpp"

#include "cmddistributor/CmdDistributor.hpp"
#include "controllers/MainController.hpp"
#include "datadictionary/DictionaryStore.hpp"
#include "messages/MessageHandler.hpp"
#include "module/CommandRequests.hpp"
#include "module/TextConversion.hpp"
#include "models/BlockDiagram.hpp"
#include "ovi/Ovi.hpp"
#include "publisher/WebPublisher.hpp"
#include "tables/ZeltoGroupDataDictionaryTable.hpp"

#include <Poco/JSON/Array.h>
#include <Poco/JSON/Object.h>
#include <Poco/JSON/Parser.h>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kdbench {

namespace {

const long dictionaryEditor = 1;
const long tableView = 2;
const std::u16string benchPath = u"bench.vndd";
const std::string groupTable = "zeltodata_zelto_group_data_dictionary_table";

// The text is 36 characters and a terminator, which fits the buffer. Index 255 gives
// 000000ff-0000-4000-8000-0000000000ff, so distinct indexes give distinct ids and the messages can
// name an entry's id without looking it up.
std::string uuidOf(int index) {
    char text[40];
    std::snprintf(text, sizeof text, "%08x-0000-4000-8000-%012x", index, index);
    return text;
}

std::string classNameOf(int index) { return "Class" + std::to_string(index); }

// A storage class like the sample's: a name, a scope and a memory section.
kdstore::Entry storageClass(int index) {
    kdstore::Entry entry;
    entry.section = kdstore::StorageClassesSection;
    entry.entryClass = "StorageClass";
    entry.uuid = uuidOf(index);
    entry.properties = {{"DisplayName", classNameOf(index)}, {"Scope", "Exported"}, {"MemorySection", "FastRam"}};
    return entry;
}

kdstore::Entry memorySection(const std::string& name, int index) {
    kdstore::Entry entry;
    entry.section = kdstore::MemorySectionsSection;
    entry.entryClass = "MemorySection";
    // The offset keeps these ids apart from those of the storage classes, whose indexes stay below
    // 100000.
    entry.uuid = uuidOf(0x7000000 + index);
    entry.properties = {{"DisplayName", name}};
    return entry;
}

std::shared_ptr<kdstore::Dictionary> buildDictionary(int size, const std::u16string& path = benchPath) {
    auto dictionary = std::make_shared<kdstore::Dictionary>(path, kdstore::Dictionary::Kind::File);
    dictionary->loadEntry(memorySection("FastRam", 1));
    dictionary->loadEntry(memorySection("SlowFlash", 2));
    for (int i = 0; i < size; ++i) dictionary->loadEntry(storageClass(i));
    std::vector<std::string> allowed;
    for (int i = 0; i < 10 && i < size; ++i) allowed.push_back(classNameOf(i * (size / 10)));
    dictionary->loadConstraint("Inputs", allowed);
    return dictionary;
}

// Made on the first message, which is after main has started the command thread and the framework.
// All the benchmarks share it.
zeltoapp::MessageHandler& handler() {
    static zeltoapp::MessageHandler instance;
    return instance;
}

std::shared_ptr<kdstore::Dictionary> dictionaryAt(const std::u16string& path) {
    return kdstore::Repository::instance().find(path);
}

// One dictionary of the given size with an editor open on it and a table view registered, and
// its twin for the floors.
class Session {
public:
    static void ensure(int size) {
        if (current == size) return;
        close();
        kdstore::Repository::instance().add(buildDictionary(size));
        kdstore::Repository::instance().add(buildDictionary(size, floorDictionaryPath));
        // Before the view registers: a view without a table has no rows to edit.
        ovi::OVIInstance::getInstance()->tableFactories().setFinder([](const std::string& name) -> ovi::TableFactory {
            return name == groupTable ? &zeltodata_zelto_group_data_dictionary_table : nullptr;
        });
        auto& main = zeltoapp::MainController::getInstance();
        main.openDataDictionaryClient(dictionaryEditor, benchPath);
        handler().handleMessage(u"{\"messageID\":\"registerClient\",\"clientID\":2,\"appClientID\":1,"
                                u"\"objectID\":\"groupTable_tableStore\"}");
        current = size;
    }

    // Can be called with nothing open, as the first ensure() does; the editor is closed only if it
    // has a controller. Clients go before the dictionary they show.
    static void close() {
        auto& main = zeltoapp::MainController::getInstance();
        if (main.getClientController(dictionaryEditor)) main.closeClient(dictionaryEditor);
        main.removeClientAssociation(tableView);
        vnBlockDiagramSet::clear();
        kdstore::Repository::instance().clear();
        current = -1;
    }

private:
    static inline int current = -1; // the size of the open session
};

// The module or the floor, as a check sees it: the dictionary it works on, and one message of
// the step run with what that message published.
struct Side {
    std::string name;
    std::shared_ptr<kdstore::Dictionary> dictionary;
    std::function<std::vector<Reply>(std::size_t message)> run;
};

// Runs one message of the step on a side and says what is wrong with its effect, or nothing.
using Check = std::function<std::string(int size, const Side& side)>;

// A message kind: the messages of one measured step (an edit is followed by its undo, so that
// every iteration starts from the same dictionary), the messages sent once before, and the check
// that the step does its work, on the module and on the floor, before it is measured.
struct Kind {
    std::string name;
    std::function<std::vector<std::string>(int size)> messages;
    std::function<std::vector<std::string>(int size)> setup;
    Check check;
};

// Gives a bare JSON member without braces, to be set among others in a data object: index 500
// gives "storeObjectMap":{"bench.vndd":["Class500"]}.
std::string selectionOf(int index) {
    return "\"storeObjectMap\":{\"bench.vndd\":[\"" + classNameOf(index) + "\"]}";
}

const std::string undoMessage = R"({"messageID":"undo","clientID":2})";

// The row is named twice, by its position and by its class name, and the two agree because rows
// are numbered as the entries were loaded. Here storeIndex is an array, while updateRow sends a
// plain number.
std::string rowCommand(const std::string& id, int index) {
    return "{\"messageID\":\"" + id + "\",\"clientID\":2,\"objectID\":\"groupTable_tableStore\",\"data\":{\"storeIndex\":[" +
           std::to_string(index) + "]," + selectionOf(index) + "}}";
}

int middle(int size) { return size / 2; }

const Reply* sentReply(const std::vector<Reply>& replies, const std::string& messageID) {
    for (const auto& reply : replies)
        if (reply.messageID() == messageID) return &reply;
    return nullptr;
}

std::string propertyOf(const kdstore::Dictionary& dictionary, const std::string& name, const std::string& property) {
    const auto entry = dictionary.findByName(kdstore::StorageClassesSection, name, kdstore::Defaults::Omitted);
    if (!entry) return "(no entry " + name + ")";
    return dictionary.propertyOf(entry->id, property).value_or("(none)");
}

std::size_t storageClassCount(const kdstore::Dictionary& dictionary) {
    return dictionary.idsOfSection(kdstore::StorageClassesSection).size();
}

// An edit of the middle entry's "Description" that sends its success report and adds an undo
// step, then an undo that takes both back.
Check editThenUndo(const std::string& value) {
    return [value](int size, const Side& side) -> std::string {
        const auto& dictionary = *side.dictionary;
        const std::string name = classNameOf(middle(size));
        const std::string before = propertyOf(dictionary, name, "Description");
        const std::size_t depth = dictionary.undoDepth();
        const auto replies = side.run(0);
        const std::string edited = propertyOf(dictionary, name, "Description");
        if (edited != value) return "the edit left Description \"" + edited + "\"";
        if (dictionary.undoDepth() != depth + 1) return "the edit left the undo depth at " + std::to_string(dictionary.undoDepth());
        if (!sentReply(replies, "setPropertySuccess")) return "the edit sent no \"setPropertySuccess\"";
        side.run(1);
        if (propertyOf(dictionary, name, "Description") != before) return "the undo did not restore Description";
        if (dictionary.undoDepth() != depth) return "the undo left the undo depth at " + std::to_string(dictionary.undoDepth());
        return "";
    };
}

// A command that changes the number of storage classes by `change` in one undo step (a removal
// takes the middle entry away), then an undo that takes it back.
Check countThenUndo(int change) {
    return [change](int size, const Side& side) -> std::string {
        const auto& dictionary = *side.dictionary;
        const std::size_t count = storageClassCount(dictionary);
        const std::size_t depth = dictionary.undoDepth();
        side.run(0);
        const std::size_t changed = storageClassCount(dictionary);
        if (changed != count + change) return "the command left " + std::to_string(changed) + " storage classes";
        if (dictionary.undoDepth() != depth + 1) return "the command left the undo depth at " + std::to_string(dictionary.undoDepth());
        const std::string name = classNameOf(middle(size));
        const bool present = dictionary.findByName(kdstore::StorageClassesSection, name, kdstore::Defaults::Omitted).has_value();
        if (change < 0 && present) return "the command left " + name;
        side.run(1);
        if (storageClassCount(dictionary) != count) return "the undo left " + std::to_string(storageClassCount(dictionary)) + " storage classes";
        if (dictionary.undoDepth() != depth) return "the undo left the undo depth at " + std::to_string(dictionary.undoDepth());
        return "";
    };
}

// Watches the host-language calls while it exists.
class CallWatch {
public:
    explicit CallWatch(kdvm::FunctionRegistry::CallObserver observer)
        : previous_(kdvm::FunctionRegistry::instance().setCallObserver(std::move(observer))) {}
    ~CallWatch() { kdvm::FunctionRegistry::instance().setCallObserver(previous_); }

private:
    kdvm::FunctionRegistry::CallObserver previous_;
};

// The copy reaches the host's copy with the selected name and leaves the dictionary as it was.
std::string checkCopy(int size, const Side& side) {
    std::vector<std::string> copied;
    const std::size_t count = storageClassCount(*side.dictionary);
    {
        CallWatch watch([&copied](const std::string& name, const std::vector<kdvm::HostArg>& args) {
            if (name == "zelto.internal.ZeltoDataStaticAPI.copy" && args.size() == 3)
                if (const auto* names = boost::get<std::vector<std::string>>(&args[2])) copied = *names;
        });
        side.run(0);
    }
    if (copied != std::vector<std::string>{classNameOf(middle(size))}) return "the copy did not reach the host with the selected name";
    if (storageClassCount(*side.dictionary) != count) return "the copy changed the dictionary";
    return "";
}

std::string checkAck(int, const Side& side) {
    const auto replies = side.run(0);
    const Reply* ack = sentReply(replies, "ack");
    if (!ack || ack->object->optValue<std::string>("objectID", "") != "groupTable_tableStore") return "no \"ack\" with the object";
    return "";
}

std::string checkCodePreview(int size, const Side& side) {
    const auto replies = side.run(0);
    const Reply* reply = sentReply(replies, "responseCodePreviewRequest");
    if (!reply) return "no \"responseCodePreviewRequest\"";
    if (reply->object->optValue<std::string>("data", "").find(classNameOf(middle(size))) == std::string::npos)
        return "the preview does not show the entry";
    return "";
}

std::string checkRowInfo(int size, const Side& side) {
    const auto replies = side.run(0);
    const Reply* reply = sentReply(replies, "responseRowInfo");
    if (!reply) return "no \"responseRowInfo\"";
    const auto items = reply->object->getArray("data");
    if (!items || items->size() < 2) return "the pane has fewer than two items";
    for (const auto& item : *items) {
        const auto& object = *item.extract<Poco::JSON::Object::Ptr>();
        if (object.optValue<std::string>("field", "") == "Name")
            return object.optValue<std::string>("value", "") == classNameOf(middle(size)) ? "" : "the Name item shows another name";
    }
    return "the pane has no Name item";
}

std::string checkStorageClasses(int size, const Side& side) {
    const auto replies = side.run(0);
    const Reply* reply = sentReply(replies, "responseStorageClassesAndStorageClassesForModelElement");
    if (!reply) return "no reply";
    const auto others = reply->object->getArray("storageClasses");
    const auto allowed = reply->object->getArray("storageClassesForModelElement");
    const std::size_t expectedAllowed = std::min(size, 10);
    if (!allowed || allowed->size() != expectedAllowed) return "the element's list does not hold its 10 classes";
    if (!others || others->size() != static_cast<std::size_t>(size) - expectedAllowed) return "the other list does not hold the rest";
    return "";
}

// Each kind's floor is its messages' floors (MessageFloors.cpp), on the command thread:
// registerClient: the framework's registration with the store handler written in, and "ack";
// updatePropertyFromPI+undo, updateRow+undo: the connections, the entry's look-up and one write
// (updateRow also the view's row and its reset), then the connections and the store's undo, and
// the report and refreshes the module sent; cut, copy, paste, cloneRow, deleteRow: the source's
// file path and one host-language call (each then undone as above); requestCodePreview: the
// host-language call whose text is the reply; requestRowInfo: the look-up, class, packaging and
// one read per item, the reply's values the floor's reads; storageClassesForModelElement: the two
// listings, one name read per listed class and the two lists of the reply. A change that the
// module answers with the memory-section option list costs the floor one reload of those names.
// Every one decodes, parses, stringifies and encodes as the host's interfaces require.
std::vector<Kind> kinds() {
    return {
        {"registerClient",
         [](int) {
             return std::vector<std::string>{
                 R"({"messageID":"registerClient","clientID":5,"appClientID":1,"objectID":"groupTable_tableStore"})"};
         },
         nullptr, &checkAck},
        {"updatePropertyFromPI+undo",
         [](int size) {
             const int k = middle(size);
             return std::vector<std::string>{
                 "{\"messageID\":\"updatePropertyFromPI\",\"clientID\":2,\"data\":{\"storeHandler\":\"" + groupTable +
                     "\",\"uuid\":\"" + uuidOf(k) + "\",\"property\":\"Description\",\"value\":\"edited\"," +
                     selectionOf(k) + "}}",
                 undoMessage};
         },
         nullptr, editThenUndo("edited")},
        {"updateRow+undo",
         [](int size) {
             const int k = middle(size);
             return std::vector<std::string>{
                 "{\"messageID\":\"updateRow\",\"clientID\":2,\"data\":{\"storeHandler\":\"" + groupTable +
                     "\",\"name\":\"" + classNameOf(k) + "\",\"uuid\":\"" + uuidOf(k) + "\",\"storeIndex\":" +
                     std::to_string(k) + ",\"properties\":[{\"property\":\"Description\",\"value\":\"row\"}]}}",
                 undoMessage};
         },
         nullptr, editThenUndo("row")},
        {"cut+undo", [](int size) { return std::vector<std::string>{rowCommand("cut", middle(size)), undoMessage}; },
         nullptr, countThenUndo(-1)},
        {"copy", [](int size) { return std::vector<std::string>{rowCommand("copy", middle(size))}; }, nullptr,
         &checkCopy},
        {"paste+undo", [](int) { return std::vector<std::string>{R"({"messageID":"paste","clientID":2})", undoMessage}; },
         [](int size) { return std::vector<std::string>{rowCommand("copy", middle(size))}; }, countThenUndo(1)},
        {"cloneRow+undo",
         [](int size) { return std::vector<std::string>{rowCommand("cloneRow", middle(size)), undoMessage}; }, nullptr,
         countThenUndo(1)},
        {"deleteRow+undo",
         [](int size) { return std::vector<std::string>{rowCommand("deleteRow", middle(size)), undoMessage}; },
         nullptr, countThenUndo(-1)},
        {"requestCodePreview",
         [](int size) {
             const int k = middle(size);
             return std::vector<std::string>{"{\"messageID\":\"requestCodePreview\",\"clientID\":2,\"data\":{"
                                             "\"storeHandler\":\"" +
                                             groupTable + "\",\"name\":\"" + classNameOf(k) + "\",\"uuid\":\"" +
                                             uuidOf(k) + "\"," + selectionOf(k) + "}}"};
         },
         nullptr, &checkCodePreview},
        {"requestRowInfo",
         [](int size) {
             const int k = middle(size);
             return std::vector<std::string>{"{\"messageID\":\"requestRowInfo\",\"clientID\":2,\"data\":{"
                                             "\"storeHandler\":\"" +
                                             groupTable + "\",\"name\":\"" + classNameOf(k) + "\",\"uuid\":\"" +
                                             uuidOf(k) + "\"," + selectionOf(k) + "}}"};
         },
         nullptr, &checkRowInfo},
        {"storageClassesForModelElement",
         [](int) {
             return std::vector<std::string>{
                 R"({"messageID":"requestStorageClassesAndStorageClassesForModelElement","clientID":2,"data":{"modelElement":"Inputs"}})"};
         },
         nullptr, &checkStorageClasses},
    };
}

void deliver(const std::vector<std::u16string>& messages) {
    for (const auto& message : messages) {
        // A message that fails is reported and the rest are still sent, so an undo follows even
        // when its edit threw. The step's time then includes the failure, which makes standard
        // error worth reading beside the figures.
        try {
            handler().handleMessage(message);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "bench: message failed: %s\n", error.what());
        }
    }
}

// Done before any timing, so the conversion of the messages to UTF-16 counts neither for the
// module nor for the floor.
std::vector<std::u16string> utf16(const std::vector<std::string>& messages) {
    std::vector<std::u16string> out;
    for (const auto& message : messages) out.push_back(zeltoapp::utf8ToUtf16(message));
    return out;
}

// The same messages naming the floor's dictionary, whose file name is as long as the module's.
std::vector<std::u16string> forTheFloor(std::vector<std::string> messages) {
    const std::string from = "bench.vndd";
    const std::string to = zeltoapp::utf16ToUtf8(floorDictionaryPath);
    for (auto& message : messages)
        for (auto at = message.find(from); at != std::string::npos; at = message.find(from, at + to.size()))
            message.replace(at, from.size(), to);
    return utf16(messages);
}

// What the action published, each message parsed.
std::vector<Reply> published(const std::function<void()>& action) {
    std::vector<std::pair<std::string, std::string>> texts;
    {
        struct Capture {
            WebPublisher::Sink previous;
            ~Capture() { WebPublisher::setSink(previous); }
        } capture{WebPublisher::setSink(
            [&texts](const std::string& channel, const std::u16string& message, const std::string&) {
                texts.emplace_back(channel, zeltoapp::utf16ToUtf8(message));
            })};
        action();
    }
    std::vector<Reply> replies;
    for (const auto& [channel, text] : texts) {
        Poco::JSON::Parser parser;
        const auto value = parser.parse(text);
        if (const auto object = value.extract<Poco::JSON::Object::Ptr>()) replies.push_back({channel, object});
    }
    return replies;
}

std::vector<std::string> textsOf(const std::vector<Reply>& replies) {
    std::vector<std::string> texts;
    for (const auto& reply : replies) {
        std::ostringstream text;
        reply.object->stringify(text, 0);
        texts.push_back(reply.channel + " " + text.str());
    }
    return texts;
}

void floorStep(const std::vector<std::u16string>& messages, const std::vector<std::vector<Reply>>& sent) {
    for (std::size_t i = 0; i < messages.size(); ++i) floorMessage(messages[i], sent[i]);
}

// The floor, the module on the command thread and the module from the message thread in turn,
// round after round, so that the three meet the same state of the machine; the counters are the
// medians of the rounds, per step. The step's effect is checked once, on both, before.
void messageKind(benchmark::State& state, const Kind& kind, int size) {
    Session::ensure(size);
    if (kind.setup) deliver(utf16(kind.setup(size)));
    const auto texts = kind.messages(size);
    const auto messages = utf16(texts);
    const auto floorMessages = forTheFloor(texts);
    std::vector<std::vector<Reply>> sent;
    for (const auto& message : messages) sent.push_back(published([&] { deliver({message}); }));

    const Side module{"module", dictionaryAt(benchPath),
                      [&](std::size_t i) { return published([&] { deliver({messages[i]}); }); }};
    const Side floorSide{"floor", dictionaryAt(floorDictionaryPath), [&](std::size_t i) {
                             return published([&] {
                                 zeltoapp::runOnCommandThread<void>("bench", [&] { floorMessage(floorMessages[i], sent[i]); });
                             });
                         }};
    for (const Side* side : {&module, &floorSide}) {
        std::string wrong;
        try {
            wrong = kind.check(size, *side);
        } catch (const std::exception& error) {
            wrong = error.what();
        }
        if (!wrong.empty()) {
            failCheck(state, kind.name + "/" + std::to_string(size) + ": " + side->name + ": " + wrong);
            return;
        }
    }

    // The floor's replies say what the module's say, message by message.
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (textsOf(floorSide.run(i)) != textsOf(sent[i])) {
            failCheck(state, kind.name + "/" + std::to_string(size) + ": the floor's replies differ from the module's");
            return;
        }
    }

    const auto floor = [&] { floorStep(floorMessages, sent); };
    const auto onModule = [&] { deliver(messages); };
    // About a millisecond of the floor per round.
    double floorTime = 0;
    zeltoapp::runOnCommandThread<void>("bench", [&] { floorTime = secondsPerStep(10, floor); });
    const int steps = tinyRun() ? 1 : std::max(1, static_cast<int>(1e-3 / floorTime));
    // As many round trips per round as the module makes hand-offs, measured beside it: the
    // round trip moves with the load of the machine more than the bounds leave room for.
    const auto counted = cmddistributor::CmdDistributor::handOffCount();
    onModule();
    const int roundTrips = std::max(1, static_cast<int>(cmddistributor::CmdDistributor::handOffCount() - counted) * steps);
    int emptyRuns = 0;
    const auto roundTrip = [&emptyRuns] { zeltoapp::runOnCommandThread<void>("bench", [&emptyRuns] { ++emptyRuns; }); };
    // Each round trip as the message makes it: after the command thread has been idle for about
    // the message's work per hand-off, since waking a thread that has idled costs more than a
    // back-to-back one. The idle time itself is not counted.
    const double idleBefore = floorTime * steps / roundTrips;
    const auto roundTripAfterIdle = [&] {
        double total = 0;
        for (int i = 0; i < roundTrips; ++i) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(idleBefore);
            while (std::chrono::steady_clock::now() < until) {
            }
            total += secondsPerStep(1, roundTrip);
        }
        return total / roundTrips;
    };
    std::vector<double> floors, onCommandThread, fromMessageThread, roundTripTimes;
    std::uint64_t handOffs = 0;
    std::size_t replies = 0;
    for (const auto& message : sent) replies += message.size();
    for (auto _ : state) {
        // The floor on the module's own thread, just before it: measured on two threads, their
        // ratio moved from run to run by more than the bounds leave room for.
        zeltoapp::runOnCommandThread<void>("bench", [&] {
            floors.push_back(secondsPerStep(steps, floor));
            // A client's lock refuses the command thread; here it is only timed, with no other
            // thread that could wait for it.
            const cmddistributor::CommandThreadTimingScope timing;
            onCommandThread.push_back(secondsPerStep(steps, onModule));
        });
        roundTripTimes.push_back(roundTripAfterIdle());
        // Once untimed, so that the message thread starts as warm as the command thread does
        // after the floor.
        onModule();
        const auto before = cmddistributor::CmdDistributor::handOffCount();
        fromMessageThread.push_back(secondsPerStep(steps, onModule));
        handOffs += cmddistributor::CmdDistributor::handOffCount() - before;
    }
    state.counters["floor_s"] = median(floors);
    state.counters["command_s"] = median(onCommandThread);
    state.counters["message_s"] = median(fromMessageThread);
    state.counters["roundtrip_s"] = median(roundTripTimes);
    state.counters["handoffs"] = static_cast<double>(handOffs) / (static_cast<double>(steps) * state.iterations());
    state.counters["replies"] = static_cast<double>(replies);
}

// Differs from the ids 1, 2 and 5 used by the session and the message kinds, so this view replaces
// none of theirs.
const long pageView = 6;

// One screen of a table view: its rows asked anew and the cells of 50 of them, from a thread of
// the table framework's own (a client's lock is never taken on the command thread).
void tablePage(benchmark::State& state, int size) {
    Session::ensure(size);
    auto& framework = *ovi::OVIInstance::getInstance();
    deliver(utf16({"{\"messageID\":\"registerClient\",\"clientID\":6,\"appClientID\":1,\"storeHandler\":\"" +
                   groupTable + "\"}"}));
    std::vector<int> screen;
    for (int i = 0; i < 50; ++i) screen.push_back(size / 2 + i);
    auto& requests = framework.tableRequests();
    Poco::JSON::Object rows = requests.rows(pageView);
    Poco::JSON::Object cells = requests.cells(pageView, screen);
    const auto listed = rows.getArray("rows");
    const auto filled = cells.getArray("rows");
    if (!listed || listed->size() != static_cast<std::size_t>(size) || !filled || filled->size() != screen.size()) {
        failCheck(state, "table page/" + std::to_string(size) + ": the page does not list the section's rows");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(requests.rows(pageView));
        benchmark::DoNotOptimize(requests.cells(pageView, screen));
    }
    deliver(utf16({"{\"messageID\":\"unregisterClient\",\"clientID\":6}"}));
}

// The store's own listing of the section that the page shows, without the schema's defaults,
// which the page does not show.
void sectionListing(benchmark::State& state, int size) {
    Session::ensure(size);
    const auto dictionary = dictionaryAt(benchPath);
    for (auto _ : state)
        benchmark::DoNotOptimize(dictionary->entriesOfSection(kdstore::StorageClassesSection, kdstore::Defaults::Omitted));
}

// The bytes in blocks that malloc has handed out and not got back, so differences between two
// calls show what the code between them kept.
std::size_t heapInUse() { return mallinfo2().uordblks; }

// Bytes per loaded entry, and what one edit and its undo keep.
void memory(benchmark::State& state, int size) {
    // Closing first means no open dictionary changes the heap between the readings. The one built
    // below never enters the repository, so no editor or table reacts to its edit.
    Session::close();
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto dictionary = buildDictionary(size);
        const std::size_t loaded = heapInUse();
        vndiag::util::diagnostics diagnostics;
        // The entry looked up is one that buildDictionary() has loaded, so the result is used
        // without a check.
        dictionary->setProperty(dictionary->findByName(kdstore::StorageClassesSection, classNameOf(size / 2))->id,
                                "Description", "edited", diagnostics);
        const std::size_t edited = heapInUse();
        dictionary->undo();
        const std::size_t undone = heapInUse();
        // The two memory sections and the constraint are spread over the entries as well, which
        // hardly shows at 100000: 80,000,000 bytes make 800 an entry.
        state.counters["bytes_per_entry"] = static_cast<double>(loaded - before) / size;
        // Converted before subtracting, since the heap may have shrunk and an unsigned difference
        // would wrap round to a huge number.
        state.counters["edit_bytes"] = static_cast<double>(edited) - static_cast<double>(loaded);
        // Measured from the loaded state and not from the edited one, so this is what remains of
        // the edit and its undo together.
        state.counters["undo_bytes"] = static_cast<double>(undone) - static_cast<double>(loaded);
    }
}

// Registration and figures both build names here, as in "kind/copy/1000". A name that differs in
// one character would turn its figure into a missing one.
std::string named(const std::string& family, const std::string& kind, int size) {
    return family + "/" + kind + "/" + std::to_string(size);
}

void registerOne(const std::string& name, std::function<void(benchmark::State&)> function) {
    // Iterations are chosen by wall-clock time, the same time that the figures use.
    auto* benchmark = benchmark::RegisterBenchmark(name.c_str(), std::move(function))->UseRealTime();
    if (tinyRun()) benchmark->Iterations(1);
}

} // namespace

void registerMessageBenchmarks() {
    const auto sizes = sectionSizes();
    const auto all = kinds();
    for (int size : sizes) {
        for (const auto& kind : all)
            benchmark::RegisterBenchmark(named("kind", kind.name, size).c_str(),
                                         [kind, size](benchmark::State& state) { messageKind(state, kind, size); })
                ->Iterations(tinyRun() ? 1 : 15)
                ->UseRealTime();
        auto* benchmark = benchmark::RegisterBenchmark(("memory/" + std::to_string(size)).c_str(),
                                                       [size](benchmark::State& state) { memory(state, size); });
        benchmark->Iterations(1);
    }
    // After every message kind: the framework keeps the table it made, and the table follows
    // each later change of its dictionary.
    for (int size : sizes) {
        registerOne(named("table", "page", size), [size](benchmark::State& state) { tablePage(state, size); });
        registerOne(named("store", "listing", size), [size](benchmark::State& state) { sectionListing(state, size); });
    }
    benchmark::RegisterBenchmark("session/close", [](benchmark::State& state) {
        for (auto _ : state) Session::close();
    })->Iterations(1);

    if (tinyRun()) return;
    const auto time = [](const std::string& family, const std::string& kind, int size, std::vector<Quantity> factors = {}) {
        return Quantity{named(family, kind, size), "", std::move(factors)};
    };
    const auto perStep = [](const std::string& kind, int size, const std::string& counter,
                            std::vector<Quantity> factors = {}) {
        return Quantity{named("kind", kind, size), counter, std::move(factors)};
    };
    for (const auto& kind : all)
        addFigure({kind.name + ": command thread / floor (1k)", perStep(kind.name, 1000, "command_s"),
                   {perStep(kind.name, 1000, "floor_s")}, 1.5});
    for (const auto& kind : all)
        addFigure({kind.name + ": message thread / (command thread + hand-offs) (1k)",
                   perStep(kind.name, 1000, "message_s"),
                   {perStep(kind.name, 1000, "command_s"),
                    perStep(kind.name, 1000, "roundtrip_s", {perStep(kind.name, 1000, "handoffs")})},
                   1.15});
    // Linear by nature: their growth over the growth of their floor, (a100k / a10k) / (f100k / f10k).
    const std::string linearKind = "storageClassesForModelElement";
    for (const auto& kind : all) {
        if (kind.name == linearKind) continue;
        addFigure({kind.name + ": 100k / 10k", perStep(kind.name, 100000, "command_s"),
                   {perStep(kind.name, 10000, "command_s")}, 2.0});
    }
    addFigure({linearKind + ": 100k / 10k over its floor's", perStep(linearKind, 100000, "command_s", {perStep(linearKind, 10000, "floor_s")}),
               {perStep(linearKind, 10000, "command_s", {perStep(linearKind, 100000, "floor_s")})}, 1.3});
    addFigure({"table page: 100k / 10k over its floor's", time("table", "page", 100000, {time("store", "listing", 10000)}),
               {time("table", "page", 10000, {time("store", "listing", 100000)})}, 1.3});
    addFigure({"table page / the store's listing without defaults (100k)", time("table", "page", 100000),
               {time("store", "listing", 100000)}, 2.0});
    addFigure({"bytes per loaded entry (100k)", {"memory/100000", "bytes_per_entry", {}}, {}, 1536});
    addFigure({"bytes kept by one edit (100k)", {"memory/100000", "edit_bytes", {}}, {}, 4096});
    addFigure({"bytes kept by one undo step (100k)", {"memory/100000", "undo_bytes", {}}, {}, 4096});
}

} // namespace kdbench
