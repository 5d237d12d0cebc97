// Feeds arbitrary bytes to the table framework's requests on the four definition tables of a
// session with an open data-dictionary editor, whose dictionary holds definitions of every kind
// and table, some of them linked and some with a rejected value pending, and with views of each
// table, registered once at start-up: four of the editor and four of an editor that is not open.
// The first byte picks the view (the table by its two low bits, the editor that is not open by
// bit 4) and what is asked besides the cells: the table's columns unless bit 2 is set, its rows
// anew unless bit 3 is set; the next pairs of bytes are the view indexes whose cells are asked
// for. The requests run on the fuzzer's own thread, a table thread as in the host program, never
// on the command thread. Crashes, hangs, leaks and sanitizer reports are failures.
#include "cmddistributor/CmdDistributor.hpp"
#include "controllers/MainController.hpp"
#include "fuzz/FuzzHost.hpp"
#include "datadictionary/DictionaryStore.hpp"
#include "messages/MessageHandler.hpp"
#include "module/TextConversion.hpp"
#include "ovi/Ovi.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

namespace {

const long dictionaryEditor = 1;
const long closedEditor = 99;
// The views of the editor are firstView to firstView + 3 in the order of storeHandlers, those of
// the editor that is not open the next four.
const long firstView = 2;
const char* const storeHandlers[] = {"zeltodata_zelto_group_data_dictionary_table", "zeltodata_memory_section_table",
                                     "zeltodata_function_class_table", "zeltodata_runtime_environment_table"};
constexpr std::uint8_t SkipColumns = 1 << 2;
constexpr std::uint8_t KeepRows = 1 << 3;
constexpr std::uint8_t ClosedEditor = 1 << 4;

const char* const dictionaries = R"({"dictionaries": [
  {"path": "tables.vndd", "links": {"shared": "lib.vndd"}, "entries": [
    {"class": "StorageClass", "uuid": "f0000000-0000-4000-8000-000000000001",
     "properties": {"DisplayName": "Own", "Scope": "Imported", "MemorySection": "Ram", "HeaderFile": "own.h"}},
    {"class": "StorageClass", "uuid": "f0000000-0000-4000-8000-000000000002", "builtin": true,
     "properties": {"DisplayName": "Shipped", "DataSource": "VendorPack", "isFromShippingContainer": "true"}},
    {"class": "LegacyStorageClass", "uuid": "f0000000-0000-4000-8000-000000000003", "package": "OldPkg",
     "properties": {"DisplayName": "OldOne"}},
    {"class": "MemorySection", "uuid": "f0000000-0000-4000-8000-000000000004",
     "properties": {"DisplayName": "Ram", "Comment": "fast", "StatementsSurround": "EachVariable"}},
    {"class": "LegacyMemorySection", "uuid": "f0000000-0000-4000-8000-000000000005", "package": "OldPkg",
     "properties": {"DisplayName": "OldFlash"}},
    {"class": "FunctionClass", "uuid": "f0000000-0000-4000-8000-000000000006",
     "properties": {"DisplayName": "Step", "FunctionName": "step", "MemorySection": "Ram"}},
    {"class": "RTEDefinitions", "uuid": "f0000000-0000-4000-8000-000000000007",
     "properties": {"DisplayName": "Env", "HeaderFileName": "env.h"}}
  ]},
  {"path": "lib.vndd", "entries": [
    {"class": "StorageClass", "uuid": "f0000000-0000-4000-8000-000000000011", "properties": {"DisplayName": "Linked"}},
    {"class": "FunctionClass", "uuid": "f0000000-0000-4000-8000-000000000012", "properties": {"DisplayName": "LinkedStep"}}
  ]}
]})";

// A value of a shown property that the dictionary rejects, so that its cell shows it pending.
struct Rejection {
    const char* storeHandler;
    const char* uuid;
    const char* name;
    const char* property;
};
const Rejection rejections[] = {
    {"zeltodata_zelto_group_data_dictionary_table", "f0000000-0000-4000-8000-000000000001", "Own", "HeaderFile"},
    {"zeltodata_memory_section_table", "f0000000-0000-4000-8000-000000000004", "Ram", "Comment"},
    {"zeltodata_function_class_table", "f0000000-0000-4000-8000-000000000006", "Step", "FunctionName"},
    {"zeltodata_runtime_environment_table", "f0000000-0000-4000-8000-000000000007", "Env", "HeaderFileName"},
};

zeltoapp::MessageHandler& handler() {
    static zeltoapp::MessageHandler session;
    return session;
}

void send(const std::string& message) { handler().handleMessage(zeltoapp::utf8ToUtf16(message)); }

void registerView(long view, long editor, const char* storeHandler) {
    send("{\"messageID\":\"registerClient\",\"clientID\":" + std::to_string(view) +
         ",\"appClientID\":" + std::to_string(editor) + ",\"storeHandler\":\"" + storeHandler + "\"}");
    // The framework finds the factories among the binary's exported symbols, as in the module.
    if (!ovi::OVIInstance::getInstance()->getViewObjectManager()->tableOf(view)) {
        std::fprintf(stderr, "the table framework made no table of %s\n", storeHandler);
        std::abort();
    }
}

void rejectEdit(const Rejection& rejection) {
    send(std::string("{\"messageID\":\"updatePropertyFromPI\",\"clientID\":1,\"data\":{\"storeHandler\":\"") +
         rejection.storeHandler + "\",\"name\":\"" + rejection.name + "\",\"uuid\":\"" + rejection.uuid +
         "\",\"property\":\"" + rejection.property + "\",\"value\":\"rejected\","
         "\"storeObjectMap\":{\"tables.vndd\":[\"" + rejection.name + "\"]}}}");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzHost();
    kdstore::Repository::instance().loadText(dictionaries);
    zeltoapp::MainController::getInstance().openDataDictionaryClient(dictionaryEditor, u"tables.vndd");
    const auto dictionary = kdstore::Repository::instance().find(u"tables.vndd");
    for (const auto& rejection : rejections) {
        dictionary->refuseWrites({rejection.property, std::string("rejected"), "Not accepted.", std::size_t(1)});
        rejectEdit(rejection);
    }
    dictionary->clearRefusals();
    // The views' tables are made before the exit handler is registered, so that they outlive it.
    for (long table = 0; table < 4; ++table) {
        registerView(firstView + table, dictionaryEditor, storeHandlers[table]);
        registerView(firstView + 4 + table, closedEditor, storeHandlers[table]);
        // Each table of the editor shows its pending value.
        std::ostringstream cells;
        ovi::OVIInstance::getInstance()->tableRequests().cells(firstView + table, {0, 1, 2, 3}).stringify(cells);
        if (cells.str().find("rejected") == std::string::npos) {
            std::fprintf(stderr, "the table %s shows no pending value: %s\n", storeHandlers[table], cells.str().c_str());
            std::abort();
        }
    }
    std::atexit([] {
        for (long view = firstView; view < firstView + 8; ++view)
            send("{\"messageID\":\"unregisterClient\",\"clientID\":" + std::to_string(view) + "}");
        zeltoapp::MainController::getInstance().closeClient(dictionaryEditor);
        kdstore::Repository::instance().clear();
        cmddistributor::CmdDistributor::stopCurrent();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const long view = firstView + (data[0] & 3) + (data[0] & ClosedEditor ? 4 : 0);
    std::vector<int> indexes;
    for (std::size_t i = 1; i + 1 < size && indexes.size() < 64; i += 2)
        indexes.push_back(static_cast<std::int16_t>(data[i] | (data[i + 1] << 8)));
    auto& framework = *ovi::OVIInstance::getInstance();
    auto& requests = framework.tableRequests();
    try {
        // The table's own answer: the framework's text of it is no code of the module.
        if (!(data[0] & SkipColumns)) framework.getViewObjectManager()->tableOf(view)->getColumns(view);
        if (!(data[0] & KeepRows)) requests.rows(view);
        requests.cells(view, indexes);
    } catch (const std::exception&) {
        // A request the framework refuses leaves as an exception.
    }
    return 0;
}
