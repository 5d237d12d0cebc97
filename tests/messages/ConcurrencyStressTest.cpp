/*
 * Drives one message handler, the table requests, the stores and the change listeners from eleven
 * threads for a fixed time, then checks that the whole still works. The helpers build JSON message
 * texts from numeric indices, send them while tolerating exceptions, and repeat a step until a
 * deadline. The threads share the handler, the plant dictionary and atomic counters, all living in
 * the test or at file scope, so they must be joined before the closing checks read any results.
 * Clients 1 and 3 are the editors, 2 and 4 their views, and 10 an editor that comes and goes.
 */
#include "controllers/MainController.hpp"
#include "controllers/OptionListManager.hpp"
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
#include <future>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string groupTable = "zeltodata_zelto_group_data_dictionary_table";
// Edits pick an entry by its index here. In the messages below index 0 goes with ExportedGlobal
// and index 2 with Calibration, while the outside thread changes the Scope of index 1.
const char* const sampleUuids[] = {"11111111-1111-4111-8111-111111111111", "11111111-1111-4111-8111-111111111112",
                                   "11111111-1111-4111-8111-111111111113"};
// While the threads run, edits reach only the first two of these; DefinitionFile is first written
// by the closing edits 6 and 7.
const char* const textProperties[] = {"Description", "HeaderFile", "DefinitionFile"};

// The value goes into the JSON text as it is, without escaping, so callers must pass text free of
// quotes and backslashes. Both indices must lie in 0 to 2, the bounds of the arrays above.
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
    // The row is named under both plant.vndd and plant_model.kmdl, so the same text can be sent
    // for view 2 and view 4.
    const std::string rows = "\"data\":{\"storeIndex\":[3],\"storeObjectMap\":{\"plant.vndd\":[\"StorageClass1\"],"
                             "\"plant_model.kmdl\":[\"StorageClass1\"]}}";
    const std::string row = "{\"storeHandler\":\"" + groupTable + "\",\"name\":\"ExportedGlobal\",\"uuid\":\"" +
                            sampleUuids[0] + "\",\"storeObjectMap\":{\"plant.vndd\":[\"ExportedGlobal\"]}}";
    // The caller picks one element by its round modulo the list's size, 15. Because 15 is odd and
    // the view alternates every round, a thread needs 30 rounds to send each kind for both views;
    // an even size would tie each kind to one view per thread.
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

// Runs on for the whole process and is never reset, so a test takes the difference from a value it
// read at its start.
std::atomic<long> messagesHandled{0};

// Counts the message whether or not handling threw, since the increment follows the catch.
// Exceptions not derived from std::exception would leave the calling thread's function and end the
// process.
void send(zeltoapp::MessageHandler& handler, const std::string& message) {
    try {
        handler.handleMessage(zeltoapp::utf8ToUtf16(message));
    } catch (const std::exception&) {
        // A message overtaken by another thread's change may fail; it must not hang or crash.
    }
    ++messagesHandled;
}

// The deadline is tested only between steps, so a step begun just before it still runs to its end
// and the total time may exceed the duration. The steady clock keeps the length unaffected by
// changes to the system time.
template <class Step>
void repeatFor(std::chrono::milliseconds duration, Step step) {
    const auto end = std::chrono::steady_clock::now() + duration;
    for (int round = 0; std::chrono::steady_clock::now() < end; ++round) step(round);
}

// What the table threads got: rows listed and cells filled.
struct TableCounts {
    std::atomic<long> rows{0};
    std::atomic<long> cells{0};
};

// Nothing is caught here, unlike in send: an exception from a table request would leave the
// thread's function and terminate the test program. The two requests are separate, so the
// dictionary may change between them and their row counts need not agree.
void askTable(long view, TableCounts& counts) {
    auto& tables = ovi::OVIInstance::getInstance()->tableRequests();
    counts.rows += static_cast<long>(tables.rows(view).getArray("rows")->size());
    // The array pointer is kept in a variable because the object returned by cells is a temporary
    // that is gone before the loop starts.
    const auto rows = tables.cells(view, {0, 1, 2}).getArray("rows");
    for (const auto& row : *rows)
        counts.cells += static_cast<long>(row.extract<Poco::JSON::Object::Ptr>()->getObject("cells")->size());
}

// Looks for the exact text, without spaces around the colon, and counts a message once however
// often the text occurs in it.
long optionListAnswers(const kdtest::PublishRecorder& recorder) {
    long answers = 0;
    for (const auto& message : recorder.messages())
        if (message.text.find("\"messageID\":\"updateOptionLists\"") != std::string::npos) ++answers;
    return answers;
}

// Message threads send every kind of message for two editors and their views while table
// threads, as the table framework's own, list the views' rows and fill their cells; one thread
// changes the dictionary from outside, undoes and redoes, one opens and closes an editor and
// makes and destroys change listeners, one announces option-list changes. Every part must have
// been reached; afterwards every editor still answers a message that takes its lock, and an
// edit made then is what its dictionary holds.
TEST(ConcurrencyStressTest, MessagesTablesOutsideChangesAndListenersRunTogether) {
    kdtest::ensureCommandDistributor();
    kdtest::SampleDictionaries sample;
    kdtest::PublishRecorder recorder;
    auto& main = zeltoapp::MainController::getInstance();
    // The editors are opened first because the registrations that follow name them as appClientID
    // 1 and 3.
    main.openDataDictionaryClient(1, u"plant.vndd");
    main.openModelClient(3, 101.0);
    zeltoapp::MessageHandler handler(nullptr);
    send(handler, R"({"messageID":"registerClient","clientID":2,"appClientID":1,"objectID":"groupTable_tableStore"})");
    send(handler, R"({"messageID":"registerClient","clientID":4,"appClientID":3,"objectID":"groupTable_tableStore"})");
    const auto plant = kdstore::Repository::instance().find(u"plant.vndd");
    // Checked before any thread exists: a failed assertion returns from the test, and destroying a
    // thread that is still joinable would terminate the program.
    ASSERT_TRUE(plant);
    const std::chrono::milliseconds duration(1500);
    const long messagesBefore = messagesHandled.load();
    TableCounts tables;

    // The lambdas hold the test's locals by reference but the loop's thread number by value, as
    // that variable changes while earlier threads already run.
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 6; ++thread)
        threads.emplace_back([&, thread] {
            repeatFor(duration, [&](int round) {
                // Thread 0 starts with view 4 and thread 1 with view 2, so both views are busy
                // from the first round.
                const long view = (thread + round) % 2 ? 2 : 4;
                const auto messages = messagesFor(view, thread, round);
                send(handler, messages[round % messages.size()]);
            });
        });
    for (int thread = 0; thread < 2; ++thread)
        threads.emplace_back([&, thread] {
            repeatFor(duration, [&](int round) { askTable((thread + round) % 2 ? 2 : 4, tables); });
        });
    threads.emplace_back([&] {
        repeatFor(duration, [&](int round) {
            zeltoapp::runOnCommandThread<void>("tests/ConcurrencyStressTest", [&] {
                vndiag::util::diagnostics diagnostics;
                switch (round % 5) {
                case 0:
                    // Scope is not among the text properties that the edits write. As 5 is odd,
                    // the value alternates between visits: round 0 sets Exported, round 5
                    // Imported.
                    plant->setProperty(plant->findByUuid(sampleUuids[1])->id, "Scope",
                                       round % 2 ? "Imported" : "Exported", diagnostics);
                    break;
                case 1: plant->undo(); break;
                case 2: plant->redo(); break;
                // Adds a storage class in odd rounds and a memory section in even ones: round 3
                // adds Outside3 as a storage class, round 8 adds Outside8 as a memory section.
                case 3: {
                    kdstore::Entry entry;
                    entry.section = round % 2 ? kdstore::StorageClassesSection : kdstore::MemorySectionsSection;
                    entry.entryClass = round % 2 ? "StorageClass" : "MemorySection";
                    entry.properties["DisplayName"] = "Outside" + std::to_string(round);
                    plant->addEntry(entry, diagnostics);
                    break;
                }
                // Removes what the previous round added: round 4 looks for Outside3. Both sections
                // are searched because the kind alternates, and finding nothing is accepted, since
                // an undo from another thread may already have taken the entry away.
                default:
                    for (const char* section : {kdstore::StorageClassesSection, kdstore::MemorySectionsSection})
                        if (const auto added = plant->findByName(section, "Outside" + std::to_string(round - 1)))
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
                // Declared after the connection, so it is destroyed before it, at the end of this
                // same call.
                auto listener = std::make_unique<zeltoapp::mi::DDClientListener>();
                listener->initialize(connection, 10);
            });
        });
    });
    threads.emplace_back([&] {
        repeatFor(duration, [&](int round) {
            zeltoapp::OptionListManager::getInstance().notifyOptionListChanged(round % 2 ? 2 : 3, "MemorySection");
        });
    });
    // A thread's join has no time limit, so the joins run behind a future that can be waited on
    // for a bounded time, here 1.5 + 120 seconds.
    auto joined = std::async(std::launch::async, [&] {
        for (auto& thread : threads) thread.join();
    });
    kdtest::finishWithin(joined, duration + std::chrono::seconds(120), "the stress test's threads");

    const long messages = messagesHandled.load() - messagesBefore;
    const long answers = optionListAnswers(recorder);
    std::cout << "stress: " << messages << " messages, " << tables.rows << " rows, " << tables.cells << " cells, "
              << answers << " option-list answers" << std::endl;
    EXPECT_GT(tables.rows.load(), 0) << "no table request listed a row";
    EXPECT_GT(tables.cells.load(), 0) << "no table request filled a cell";
    EXPECT_GT(answers, 0) << "no table answered an option-list change";

    // Drops what was recorded during the stress, so that an earlier answer can't pass for one to
    // the requests below.
    recorder.clear();
    for (const long client : {1L, 2L, 3L, 4L}) {
        send(handler, "{\"messageID\":\"requestModelElements\",\"clientID\":" + std::to_string(client) + "}");
        bool answered = false;
        for (const auto& text : recorder.texts())
            answered = answered || text.find("\"messageID\":\"responseModelElements\"") != std::string::npos &&
                                       text.find("\"clientID\":" + std::to_string(client)) != std::string::npos;
        EXPECT_TRUE(answered) << "no answer for client " << client;
    }
    // The eight edits write eight different pairs of entry and property: 0 gives entry 0 and
    // Description, 5 gives entry 2 and HeaderFile, 7 gives entry 1 and DefinitionFile. The "final"
    // values differ from those sent by the threads, so a leftover can't match.
    for (int thread = 0; thread < 8; ++thread) {
        const std::string value = "final" + std::to_string(thread);
        send(handler, edit(2, thread % 3, (thread / 3) % 3, value));
        const auto entry = plant->findByUuid(sampleUuids[thread % 3]);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->property(textProperties[(thread / 3) % 3]).value_or("<none>"), value);
    }

    // Client 10 is still open if its thread's last round was an even one.
    main.closeClient(10);
    main.closeClient(1);
    main.closeClient(3);
    main.removeClientAssociation(2);
    main.removeClientAssociation(4);
    send(handler, R"({"messageID":"unregisterClient","clientID":2})");
    send(handler, R"({"messageID":"unregisterClient","clientID":4})");
}

} // namespace
