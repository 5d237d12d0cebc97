// Feeds arbitrary bytes to the table framework's requests on the four definition tables of a
// session with an open data-dictionary editor: the first byte picks the table, the next pairs
// of bytes are the view indexes whose cells are asked for, and the text as a whole also reaches
// the message handler. Crashes, hangs, leaks and sanitizer reports are failures.
#include "cmddistributor/CmdDistributor.hpp"
#include "controllers/MainController.hpp"
#include "fuzz/FuzzHost.hpp"
#include "datadictionary/DictionaryStore.hpp"
#include "messages/MessageHandler.hpp"
#include "models/BlockDiagram.hpp"
#include "module/CommandRequests.hpp"
#include "module/TextConversion.hpp"
#include "ovi/Ovi.hpp"
#include "support/SampleDictionaries.hpp"
#include "tables/FunctionClassTable.hpp"
#include "tables/MemorySectionTable.hpp"
#include "tables/RuntimeEnvironmentTable.hpp"
#include "tables/ZeltoGroupDataDictionaryTable.hpp"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <map>
#include <string>
#include <vector>

namespace {

const long dictionaryEditor = 1;
const long tableView = 2;
const std::map<std::string, ovi::TableFactory> factories = {
    {"zeltodata_zelto_group_data_dictionary_table", &zeltodata_zelto_group_data_dictionary_table},
    {"zeltodata_memory_section_table", &zeltodata_memory_section_table},
    {"zeltodata_function_class_table", &zeltodata_function_class_table},
    {"zeltodata_runtime_environment_table", &zeltodata_runtime_environment_table},
};
const char* const storeHandlers[] = {"zeltodata_zelto_group_data_dictionary_table", "zeltodata_memory_section_table",
                                     "zeltodata_function_class_table", "zeltodata_runtime_environment_table"};

zeltoapp::MessageHandler& handler() {
    static zeltoapp::MessageHandler session;
    return session;
}

void send(const std::string& message) {
    try {
        handler().handleMessage(zeltoapp::utf8ToUtf16(message));
    } catch (const std::exception&) {
        // A malformed message leaves the handler as an exception.
    }
}

void registerView(const char* storeHandler) {
    send(std::string("{\"messageID\":\"registerClient\",\"clientID\":2,\"appClientID\":1,\"storeHandler\":\"") +
         storeHandler + "\"}");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzHost();
    ovi::OVIInstance::getInstance()->tableFactories().setFinder([](const std::string& name) -> ovi::TableFactory {
        const auto found = factories.find(name);
        return found == factories.end() ? nullptr : found->second;
    });
    kdstore::Repository::instance().loadText(kdtest::sampleDictionariesJson());
    zeltoapp::MainController::getInstance().openDataDictionaryClient(dictionaryEditor, u"plant.vndd");
    // A first message builds the handler's tables before the exit handler is registered, so
    // that they outlive it.
    registerView(storeHandlers[0]);
    std::atexit([] {
        send("{\"messageID\":\"unregisterClient\",\"clientID\":2}");
        zeltoapp::MainController::getInstance().closeClient(dictionaryEditor);
        zeltoapp::MainController::getInstance().removeClientAssociation(tableView);
        vnBlockDiagramSet::clear();
        kdstore::Repository::instance().clear();
        cmddistributor::CmdDistributor::stopCurrent();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    registerView(storeHandlers[data[0] % 4]);
    std::vector<int> indexes;
    for (std::size_t i = 1; i + 1 < size && indexes.size() < 64; i += 2)
        indexes.push_back(static_cast<std::int16_t>(data[i] | (data[i + 1] << 8)));
    try {
        zeltoapp::runOnCommandThread<void>("tests/fuzz", [&] {
            auto& requests = ovi::OVIInstance::getInstance()->tableRequests();
            requests.columns(tableView);
            requests.rows(tableView);
            requests.cells(tableView, indexes);
        });
    } catch (const std::exception&) {
        // A request the framework refuses leaves as an exception.
    }
    send(std::string(reinterpret_cast<const char*>(data), size));
    send("{\"messageID\":\"unregisterClient\",\"clientID\":2}");
    return 0;
}
