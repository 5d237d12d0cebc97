// The module's work per web message against its floor (the message's parse with
// Boost.PropertyTree plus one compact POCO stringify per reply), at several section sizes, and
// the memory that loaded entries and edits keep.
#include "BenchRatios.hpp"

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

#include <Poco/JSON/Object.h>
#include <Poco/JSON/Parser.h>
#include <benchmark/benchmark.h>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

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
    entry.uuid = uuidOf(0x7000000 + index);
    entry.properties = {{"DisplayName", name}};
    return entry;
}

std::shared_ptr<kdstore::Dictionary> buildDictionary(int size) {
    auto dictionary = std::make_shared<kdstore::Dictionary>(benchPath, kdstore::Dictionary::Kind::File);
    dictionary->loadEntry(memorySection("FastRam", 1));
    dictionary->loadEntry(memorySection("SlowFlash", 2));
    for (int i = 0; i < size; ++i) dictionary->loadEntry(storageClass(i));
    std::vector<std::string> allowed;
    for (int i = 0; i < 10 && i < size; ++i) allowed.push_back(classNameOf(i * (size / 10)));
    dictionary->loadConstraint("Inputs", allowed);
    return dictionary;
}

zeltoapp::MessageHandler& handler() {
    static zeltoapp::MessageHandler instance;
    return instance;
}

// One dictionary of the given size with an editor open on it and a table view registered.
class Session {
public:
    static void ensure(int size) {
        if (current == size) return;
        close();
        kdstore::Repository::instance().add(buildDictionary(size));
        auto& main = zeltoapp::MainController::getInstance();
        main.openDataDictionaryClient(dictionaryEditor, benchPath);
        handler().handleMessage(u"{\"messageID\":\"registerClient\",\"clientID\":2,\"appClientID\":1,"
                                u"\"objectID\":\"groupTable_tableStore\"}");
        current = size;
    }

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

// A message kind: the messages of one measured step (an edit is followed by its undo, so that
// every iteration starts from the same dictionary) and the messages sent once before.
struct Kind {
    std::string name;
    std::function<std::vector<std::string>(int size)> messages;
    std::function<std::vector<std::string>(int size)> setup;
};

std::string selectionOf(int index) {
    return "\"storeObjectMap\":{\"bench.vndd\":[\"" + classNameOf(index) + "\"]}";
}

const std::string groupTable = "zeltodata_zelto_group_data_dictionary_table";
const std::string undoMessage = R"({"messageID":"undo","clientID":2})";

std::string rowCommand(const std::string& id, int index) {
    return "{\"messageID\":\"" + id + "\",\"clientID\":2,\"objectID\":\"groupTable_tableStore\",\"data\":{\"storeIndex\":[" +
           std::to_string(index) + "]," + selectionOf(index) + "}}";
}

std::vector<Kind> kinds() {
    const auto middle = [](int size) { return size / 2; };
    return {
        {"registerClient",
         [](int) {
             return std::vector<std::string>{
                 R"({"messageID":"registerClient","clientID":5,"appClientID":1,"objectID":"groupTable_tableStore"})"};
         },
         nullptr},
        {"updatePropertyFromPI+undo",
         [middle](int size) {
             const int k = middle(size);
             return std::vector<std::string>{
                 "{\"messageID\":\"updatePropertyFromPI\",\"clientID\":2,\"data\":{\"storeHandler\":\"" + groupTable +
                     "\",\"uuid\":\"" + uuidOf(k) + "\",\"property\":\"Description\",\"value\":\"edited\"," +
                     selectionOf(k) + "}}",
                 undoMessage};
         },
         nullptr},
        {"updateRow+undo",
         [middle](int size) {
             const int k = middle(size);
             return std::vector<std::string>{
                 "{\"messageID\":\"updateRow\",\"clientID\":2,\"data\":{\"storeHandler\":\"" + groupTable +
                     "\",\"name\":\"" + classNameOf(k) + "\",\"uuid\":\"" + uuidOf(k) + "\",\"storeIndex\":" +
                     std::to_string(k) + ",\"properties\":[{\"property\":\"Description\",\"value\":\"row\"}]}}",
                 undoMessage};
         },
         nullptr},
        {"cut+undo", [middle](int size) { return std::vector<std::string>{rowCommand("cut", middle(size)), undoMessage}; },
         nullptr},
        {"copy", [middle](int size) { return std::vector<std::string>{rowCommand("copy", middle(size))}; }, nullptr},
        {"paste+undo", [](int) { return std::vector<std::string>{R"({"messageID":"paste","clientID":2})", undoMessage}; },
         [middle](int size) { return std::vector<std::string>{rowCommand("copy", middle(size))}; }},
        {"cloneRow+undo",
         [middle](int size) { return std::vector<std::string>{rowCommand("cloneRow", middle(size)), undoMessage}; },
         nullptr},
        {"deleteRow+undo",
         [middle](int size) { return std::vector<std::string>{rowCommand("deleteRow", middle(size)), undoMessage}; },
         nullptr},
        {"requestCodePreview",
         [middle](int size) {
             const int k = middle(size);
             return std::vector<std::string>{"{\"messageID\":\"requestCodePreview\",\"clientID\":2,\"data\":{"
                                             "\"storeHandler\":\"" +
                                             groupTable + "\",\"name\":\"" + classNameOf(k) + "\",\"uuid\":\"" +
                                             uuidOf(k) + "\"," + selectionOf(k) + "}}"};
         },
         nullptr},
        {"requestRowInfo",
         [middle](int size) {
             const int k = middle(size);
             return std::vector<std::string>{"{\"messageID\":\"requestRowInfo\",\"clientID\":2,\"data\":{"
                                             "\"storeHandler\":\"" +
                                             groupTable + "\",\"name\":\"" + classNameOf(k) + "\",\"uuid\":\"" +
                                             uuidOf(k) + "\"," + selectionOf(k) + "}}"};
         },
         nullptr},
        {"storageClassesForModelElement",
         [](int) {
             return std::vector<std::string>{
                 R"({"messageID":"requestStorageClassesAndStorageClassesForModelElement","clientID":2,"data":{"modelElement":"Inputs"}})"};
         },
         nullptr},
    };
}

void deliver(const std::vector<std::u16string>& messages) {
    for (const auto& message : messages) {
        try {
            handler().handleMessage(message);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "bench: message failed: %s\n", error.what());
        }
    }
}

std::vector<std::u16string> utf16(const std::vector<std::string>& messages) {
    std::vector<std::u16string> out;
    for (const auto& message : messages) out.push_back(zeltoapp::utf8ToUtf16(message));
    return out;
}

// What one step publishes, parsed once so that the floor only stringifies it.
std::vector<Poco::JSON::Object::Ptr> repliesOf(const std::vector<std::u16string>& messages) {
    std::vector<std::string> texts;
    auto previous = WebPublisher::setSink(
        [&texts](const std::string&, const std::u16string& message, const std::string&) {
            texts.push_back(zeltoapp::utf16ToUtf8(message));
        });
    deliver(messages);
    WebPublisher::setSink(previous);
    std::vector<Poco::JSON::Object::Ptr> replies;
    for (const auto& text : texts) {
        Poco::JSON::Parser parser;
        const auto value = parser.parse(text);
        if (const auto object = value.extract<Poco::JSON::Object::Ptr>()) replies.push_back(object);
    }
    return replies;
}

void prepare(const Kind& kind, int size) {
    Session::ensure(size);
    if (kind.setup) deliver(utf16(kind.setup(size)));
}

// The parse of each message with Boost.PropertyTree and one compact POCO stringify per reply.
void floorStep(const std::vector<std::string>& messages, const std::vector<Poco::JSON::Object::Ptr>& replies) {
    for (const auto& message : messages) {
        std::istringstream input(message);
        boost::property_tree::ptree tree;
        boost::property_tree::read_json(input, tree);
        benchmark::DoNotOptimize(tree);
    }
    for (const auto& reply : replies) {
        std::ostringstream output;
        reply->stringify(output, 0);
        benchmark::DoNotOptimize(output);
    }
}

// The floor, the module on the command thread and the module from the message thread in turn,
// round after round, so that the three meet the same state of the machine; the counters are the
// medians of the rounds, per step.
void messageKind(benchmark::State& state, const Kind& kind, int size) {
    prepare(kind, size);
    const auto texts = kind.messages(size);
    const auto messages = utf16(texts);
    const auto replies = repliesOf(messages);
    const auto floor = [&] { floorStep(texts, replies); };
    const auto module = [&] { deliver(messages); };
    // About a millisecond of the floor per round.
    const int steps = tinyRun() ? 1 : std::max(1, static_cast<int>(1e-3 / secondsPerStep(10, floor)));
    std::vector<double> floors, onCommandThread, fromMessageThread;
    std::uint64_t handOffs = 0;
    for (auto _ : state) {
        // The floor on the module's own thread, just before it: measured on two threads, their
        // ratio moved from run to run by more than the bounds leave room for.
        zeltoapp::runOnCommandThread<void>("bench", [&] {
            floors.push_back(secondsPerStep(steps, floor));
            onCommandThread.push_back(secondsPerStep(steps, module));
        });
        const auto before = cmddistributor::CmdDistributor::handOffCount();
        fromMessageThread.push_back(secondsPerStep(steps, module));
        handOffs += cmddistributor::CmdDistributor::handOffCount() - before;
    }
    state.counters["floor_s"] = median(floors);
    state.counters["command_s"] = median(onCommandThread);
    state.counters["message_s"] = median(fromMessageThread);
    state.counters["handoffs"] = static_cast<double>(handOffs) / (static_cast<double>(steps) * state.iterations());
    state.counters["replies"] = static_cast<double>(replies.size());
}

const long pageView = 6;

// One screen of a table view: its rows asked anew and the cells of 50 of them, from a thread of
// the table framework's own (a client's lock is never taken on the command thread).
void tablePage(benchmark::State& state, int size) {
    Session::ensure(size);
    auto& framework = *ovi::OVIInstance::getInstance();
    framework.tableFactories().setFinder([](const std::string& name) -> ovi::TableFactory {
        return name == groupTable ? &zeltodata_zelto_group_data_dictionary_table : nullptr;
    });
    deliver(utf16({"{\"messageID\":\"registerClient\",\"clientID\":6,\"appClientID\":1,\"storeHandler\":\"" +
                   groupTable + "\"}"}));
    std::vector<int> screen;
    for (int i = 0; i < 50; ++i) screen.push_back(size / 2 + i);
    for (auto _ : state) {
        auto& requests = framework.tableRequests();
        benchmark::DoNotOptimize(requests.rows(pageView));
        benchmark::DoNotOptimize(requests.cells(pageView, screen));
    }
    deliver(utf16({"{\"messageID\":\"unregisterClient\",\"clientID\":6}"}));
}

// The stand-in's own listing of the section that the page shows.
void sectionListing(benchmark::State& state, int size) {
    Session::ensure(size);
    const auto dictionary = kdstore::Repository::instance().find(benchPath);
    for (auto _ : state) benchmark::DoNotOptimize(dictionary->entriesOfSection(kdstore::StorageClassesSection));
}

std::size_t heapInUse() { return mallinfo2().uordblks; }

// Bytes per loaded entry, and what one edit and its undo keep.
void memory(benchmark::State& state, int size) {
    Session::close();
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto dictionary = buildDictionary(size);
        const std::size_t loaded = heapInUse();
        vndiag::util::diagnostics diagnostics;
        dictionary->setProperty(dictionary->findByName(kdstore::StorageClassesSection, classNameOf(size / 2))->id,
                                "Description", "edited", diagnostics);
        const std::size_t edited = heapInUse();
        dictionary->undo();
        const std::size_t undone = heapInUse();
        state.counters["bytes_per_entry"] = static_cast<double>(loaded - before) / size;
        state.counters["edit_bytes"] = static_cast<double>(edited) - static_cast<double>(loaded);
        state.counters["undo_bytes"] = static_cast<double>(undone) - static_cast<double>(loaded);
    }
}

std::string named(const std::string& family, const std::string& kind, int size) {
    return family + "/" + kind + "/" + std::to_string(size);
}

void registerOne(const std::string& name, std::function<void(benchmark::State&)> function) {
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
    const auto time = [](const std::string& family, const std::string& kind, int size) {
        return Quantity{named(family, kind, size), ""};
    };
    const auto perStep = [](const std::string& kind, int size, const std::string& counter) {
        return Quantity{named("kind", kind, size), counter};
    };
    for (const auto& kind : all)
        addFigure({kind.name + ": command thread / floor (1k)", perStep(kind.name, 1000, "command_s"),
                   {perStep(kind.name, 1000, "floor_s")}, 2.0});
    for (const auto& kind : all)
        addFigure({kind.name + ": message thread / (floor + its hand-offs) (1k)", perStep(kind.name, 1000, "message_s"),
                   {perStep(kind.name, 1000, "floor_s"),
                    {commandThreadRoundTrip.benchmark,
                     commandThreadRoundTrip.counter,
                     {perStep(kind.name, 1000, "handoffs")}}},
                   1.0});
    for (const auto& kind : all)
        addFigure({kind.name + ": 100k / 10k", perStep(kind.name, 100000, "command_s"),
                   {perStep(kind.name, 10000, "command_s")}, 11.0});
    addFigure({"table page: 100k / 10k", time("table", "page", 100000), {time("table", "page", 10000)}, 11.0});
    addFigure({"table page / the store's listing of its section (100k)", time("table", "page", 100000),
               {time("store", "listing", 100000)}, 1.3});
    addFigure({"bytes per loaded entry (100k)", {"memory/100000", "bytes_per_entry"}, {}, 1536});
    addFigure({"bytes kept by one edit (100k)", {"memory/100000", "edit_bytes"}, {}, 4096});
    addFigure({"bytes kept by one undo step (100k)", {"memory/100000", "undo_bytes"}, {}, 4096});
}

} // namespace kdbench
