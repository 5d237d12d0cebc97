#include "controllers/MainController.hpp"
#include "datadictionary/DataDictionary.hpp"
#include "datadictionary/DictionaryStore.hpp"
#include "kdcos/DDClientListener.hpp"
#include "messages/MessageHandler.hpp"
#include "module/CommandRequests.hpp"
#include "module/TextConversion.hpp"
#include "ovi/Ovi.hpp"
#include "support/SampleDictionaries.hpp"
#include "support/TestHost.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string groupTable = "zeltodata_zelto_group_data_dictionary_table";
const char* const sampleUuids[] = {"11111111-1111-4111-8111-111111111111", "11111111-1111-4111-8111-111111111112",
                                   "11111111-1111-4111-8111-111111111113"};
const char* const textProperties[] = {"Description", "HeaderFile", "DefinitionFile"};

std::string edit(long client, int entry, int property, const std::string& value) {
    return "{\"messageID\":\"updatePropertyFromPI\",\"clientID\":" + std::to_string(client) +
           ",\"data\":{\"storeHandler\":\"" + groupTable + "\",\"uuid\":\"" + sampleUuids[entry] +
           "\",\"property\":\"" + textProperties[property] + "\",\"value\":\"" + value +
           "\",\"storeObjectMap\":{\"plant.vndd\":[\"ExportedGlobal\"]}}}";
}

// Every kind of message, for a view of the dictionary editor or of the model editor. Commands
// that remove or copy rows name only rows that the commands themselves add.
std::vector<std::string> messagesFor(long view, int thread, int round) {
    const std::string client = std::to_string(view);
    const std::string rows = "\"data\":{\"storeIndex\":[3],\"storeObjectMap\":{\"plant.vndd\":[\"StorageClass1\"],"
                             "\"plant_model.kmdl\":[\"StorageClass1\"]}}";
    const std::string row = "{\"storeHandler\":\"" + groupTable + "\",\"name\":\"ExportedGlobal\",\"uuid\":\"" +
                            sampleUuids[0] + "\",\"storeObjectMap\":{\"plant.vndd\":[\"ExportedGlobal\"]}}";
    return {
        "{\"messageID\":\"registerClient\",\"clientID\":" + client + ",\"appClientID\":" + (view == 2 ? "1" : "3") +
            ",\"objectID\":\"groupTable_tableStore\"}",
        edit(view, thread % 3, (thread / 3) % 3, "t" + std::to_string(thread) + "-" + std::to_string(round)),
        "{\"messageID\":\"updateRow\",\"clientID\":" + client + ",\"data\":{\"storeHandler\":\"" + groupTable +
            "\",\"name\":\"Calibration\",\"uuid\":\"" + sampleUuids[2] +
            "\",\"storeIndex\":2,\"properties\":[{\"property\":\"Description\",\"value\":\"row\"}]}}",
        "{\"messageID\":\"newRow\",\"clientID\":" + client + ",\"objectID\":\"groupTable_tableStore\"}",
        "{\"messageID\":\"copy\",\"clientID\":" + client + ",\"objectID\":\"groupTable_tableStore\"," + rows + "}",
        "{\"messageID\":\"paste\",\"clientID\":" + client + "}",
        "{\"messageID\":\"cloneRow\",\"clientID\":" + client + ",\"objectID\":\"groupTable_tableStore\"," + rows + "}",
        "{\"messageID\":\"cut\",\"clientID\":" + client + ",\"objectID\":\"groupTable_tableStore\"," + rows + "}",
        "{\"messageID\":\"deleteRow\",\"clientID\":" + client + ",\"objectID\":\"groupTable_tableStore\"," + rows + "}",
        "{\"messageID\":\"requestCodePreview\",\"clientID\":" + client + ",\"data\":" + row + "}",
        "{\"messageID\":\"requestRowInfo\",\"clientID\":" + client + ",\"data\":" + row + "}",
        "{\"messageID\":\"requestStorageClassesAndStorageClassesForModelElement\",\"clientID\":" + client +
            ",\"data\":{\"modelElement\":\"Inputs\"}}",
        "{\"messageID\":\"validationTextboxOnChange\",\"clientID\":" + client +
            ",\"data\":{\"storeHandler\":\"" + groupTable + "\",\"field\":\"Name\",\"value\":\"1bad\",\"widgetID\":\"w\"}}",
        "{\"messageID\":\"undo\",\"clientID\":" + client + "}",
        "{\"messageID\":\"redo\",\"clientID\":" + client + "}",
    };
}

void send(zeltoapp::MessageHandler& handler, const std::string& message) {
    try {
        handler.handleMessage(zeltoapp::utf8ToUtf16(message));
    } catch (const std::exception&) {
        // A message overtaken by another thread's change may fail; it must not hang or crash.
    }
}

// A deadlock ends the run instead of hanging it.
void joinWithin(std::vector<std::thread>& threads, std::chrono::milliseconds limit) {
    std::mutex mutex;
    std::condition_variable joined;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!joined.wait_for(lock, limit, [&] { return done; })) {
            std::fprintf(stderr, "the threads did not finish within %lld ms\n", static_cast<long long>(limit.count()));
            std::abort();
        }
    });
    for (auto& thread : threads) thread.join();
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    joined.notify_one();
    watchdog.join();
}

template <class Step>
void repeatFor(std::chrono::milliseconds duration, Step step) {
    const auto end = std::chrono::steady_clock::now() + duration;
    for (int round = 0; std::chrono::steady_clock::now() < end; ++round) step(round);
}

// Eight threads send every kind of message and table request for two editors and their views,
// one thread changes the dictionaries from outside, one opens and closes an editor and makes
// and destroys change listeners. Afterwards every editor still answers a message that takes its
// lock, and an edit made then is what its dictionary holds.
TEST(ConcurrencyStressTest, MessagesOutsideChangesAndListenersRunTogether) {
    kdtest::ensureCommandDistributor();
    kdtest::SampleDictionaries sample;
    kdtest::PublishRecorder recorder;
    auto& main = zeltoapp::MainController::getInstance();
    main.openDataDictionaryClient(1, u"plant.vndd");
    main.openModelClient(3, 101.0);
    zeltoapp::MessageHandler handler(nullptr);
    send(handler, R"({"messageID":"registerClient","clientID":2,"appClientID":1,"objectID":"groupTable_tableStore"})");
    send(handler, R"({"messageID":"registerClient","clientID":4,"appClientID":3,"objectID":"groupTable_tableStore"})");
    const auto plant = kdstore::Repository::instance().find(u"plant.vndd");
    ASSERT_TRUE(plant);
    const std::chrono::milliseconds duration(1500);

    std::vector<std::thread> threads;
    for (int thread = 0; thread < 8; ++thread)
        threads.emplace_back([&, thread] {
            repeatFor(duration, [&](int round) {
                const long view = (thread + round) % 2 ? 2 : 4;
                const auto messages = messagesFor(view, thread, round);
                send(handler, messages[round % messages.size()]);
            });
        });
    // The framework asks for rows and cells on a table thread of its own, as the host does.
    std::atomic<int> rowsShown{0}, cellsFilled{0};
    threads.emplace_back([&] {
        auto& tables = ovi::OVIInstance::getInstance()->tableRequests();
        repeatFor(duration, [&](int round) {
            const long view = round % 2 ? 2 : 4;
            try {
                rowsShown += static_cast<int>(tables.rows(view).getArray("rows")->size());
                const auto cells = tables.cells(view, {0, 1, 2}).getArray("rows");
                for (std::size_t row = 0; row < cells->size(); ++row)
                    if (cells->getObject(static_cast<unsigned>(row))->getObject("cells")->size() > 0) ++cellsFilled;
            } catch (const std::exception&) {
            }
        });
    });
    threads.emplace_back([&] {
        repeatFor(duration, [&](int round) {
            zeltoapp::runOnCommandThread<void>("tests/ConcurrencyStressTest", [&] {
                vndiag::util::diagnostics diagnostics;
                switch (round % 5) {
                case 0:
                    plant->setProperty(plant->findByUuid(sampleUuids[1])->id, "Scope",
                                       round % 2 ? "Imported" : "Exported", diagnostics);
                    break;
                case 1: plant->undo(); break;
                case 2: plant->redo(); break;
                case 3: {
                    kdstore::Entry entry;
                    entry.entryClass = "StorageClass";
                    entry.properties["DisplayName"] = "Outside" + std::to_string(round);
                    plant->addEntry(entry, diagnostics);
                    break;
                }
                default:
                    if (const auto added = plant->findByName(kdstore::StorageClassesSection,
                                                             "Outside" + std::to_string(round - 1)))
                        plant->removeEntry(added->id, diagnostics);
                }
            });
        });
    });
    threads.emplace_back([&] {
        repeatFor(duration, [&](int round) {
            try {
                if (round % 2 == 0)
                    main.openDataDictionaryClient(10, u"plant.vndd");
                else
                    main.closeClient(10);
            } catch (const std::exception&) {
            }
            zeltoapp::runOnCommandThread<void>("tests/ConcurrencyStressTest", [&] {
                vndiag::util::diagnostics diagnostics;
                const auto connection = vndd::theVNDDMgr().connectToDD(u"plant.vndd", 0, diagnostics);
                auto listener = std::make_unique<zeltoapp::mi::DDClientListener>();
                listener->initialize(connection, 10);
            });
        });
    });
    joinWithin(threads, duration + std::chrono::seconds(60));
    EXPECT_GT(rowsShown.load(), 0);
    EXPECT_GT(cellsFilled.load(), 0);

    recorder.clear();
    for (const long client : {1L, 2L, 3L, 4L}) {
        send(handler, "{\"messageID\":\"requestModelElements\",\"clientID\":" + std::to_string(client) + "}");
        bool answered = false;
        for (const auto& text : recorder.texts())
            answered = answered || text.find("\"messageID\":\"responseModelElements\"") != std::string::npos &&
                                       text.find("\"clientID\":" + std::to_string(client)) != std::string::npos;
        EXPECT_TRUE(answered) << "no answer for client " << client;
    }
    for (int thread = 0; thread < 8; ++thread) {
        const std::string value = "final" + std::to_string(thread);
        send(handler, edit(2, thread % 3, (thread / 3) % 3, value));
        const auto entry = plant->findByUuid(sampleUuids[thread % 3]);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->property(textProperties[(thread / 3) % 3]).value_or("<none>"), value);
    }

    main.closeClient(10);
    main.closeClient(1);
    main.closeClient(3);
    main.removeClientAssociation(2);
    main.removeClientAssociation(4);
    send(handler, R"({"messageID":"unregisterClient","clientID":2})");
    send(handler, R"({"messageID":"unregisterClient","clientID":4})");
}

} // namespace
