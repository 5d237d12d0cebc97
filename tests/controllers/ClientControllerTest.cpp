/*
 * Opens dictionary and model clients through the MainController singleton and checks what their
 * controllers do to shared state: listeners registered on dictionary files, connections, undo,
 * cached option lists and reported failures. A test opens a client by number, mostly with the
 * fixture's helpers, and then asks the controller, the listener registry or the stored dictionary
 * what happened. The registry, the dictionary repository and the command distributor belong to the
 * whole process, so a test that stops the distributor starts it again before it ends.
 */
#include "controllers/DataDictionaryClientController.hpp"
#include "controllers/MainController.hpp"
#include "controllers/ModelDictionaryClientController.hpp"
#include "controllers/OptionListManager.hpp"
#include "datadictionary/DictionaryStore.hpp"
#include "kdcos/ZF0Listener.hpp"
#include "support/SampleDictionaries.hpp"
#include "support/TestHost.hpp"
#include "zeltodictionary/ZeltoDictionaryMgr.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace zeltoapp;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Some tests close a client themselves and TearDown then closes the same number again, so these
// tests also rely on closeClient accepting a client that is already closed.
class ClientControllerTest : public testing::Test {
protected:
    MainController& main = MainController::getInstance();

    // Runs before the fixture's members are destroyed, so the clients close while the sample
    // dictionaries still exist.
    void TearDown() override {
        for (long id : opened) main.closeClient(id);
    }

    // The number is recorded before the open, so a client whose opening throws halfway is still
    // closed by TearDown. The cast gives null when there is no controller or it is of another
    // type.
    std::shared_ptr<DictionaryClientController> openDictionary(long id, const std::u16string& path) {
        opened.push_back(id);
        main.openDataDictionaryClient(id, path);
        return std::dynamic_pointer_cast<DictionaryClientController>(main.getClientController(id));
    }
    // The handle selects the model; 0.0 stands for a client without one.
    std::shared_ptr<DictionaryClientController> openModel(long id, double handle) {
        opened.push_back(id);
        main.openModelClient(id, handle);
        return std::dynamic_pointer_cast<DictionaryClientController>(main.getClientController(id));
    }
    // Gives the repository's own dictionary, so a test can change or read it without going through
    // a controller.
    std::shared_ptr<kdstore::Dictionary> dictionary(const std::u16string& path) {
        return kdstore::Repository::instance().find(path);
    }

    kdtest::SampleDictionaries sample;
    std::vector<long> opened;
};

TEST_F(ClientControllerTest, DictionaryClientConnectsItsFileAndItsLinks) {
    auto& manager = zeltodictionary::ZeltoDictionaryMgr::getInstance();
    // The check compares with this starting count, so it holds whatever the registry already has
    // under the name.
    const auto before = manager.listenerCount(u"plant.vndd", "GUI_Listener");
    openDictionary(100, u"plant.vndd");
    EXPECT_EQ(manager.listenerCount(u"plant.vndd", "GUI_Listener"), before + 1);
    DataModelConnectionMap connections = main.getDataModelConnections(100);
    std::vector<std::string> names;
    for (const auto& connection : connections) names.push_back(connection.first);
    EXPECT_THAT(names, ElementsAre("local", "shared"));
    main.closeClient(100);
    EXPECT_EQ(manager.listenerCount(u"plant.vndd", "GUI_Listener"), before);
}

TEST_F(ClientControllerTest, ModelClientListensToItsOwnAndItsLinkedDictionaries) {
    auto& manager = zeltodictionary::ZeltoDictionaryMgr::getInstance();
    openModel(101, 101.0);
    // A model client's listener on a linked dictionary goes under a name of its own, apart from
    // the editors' "GUI_Listener". The count is absolute, so no earlier test may leave a listener
    // under this name.
    EXPECT_EQ(manager.listenerCount(u"plant.vndd", "Shared_GUI_Listener"), 1u);
    main.closeClient(101);
    EXPECT_EQ(manager.listenerCount(u"plant.vndd", "Shared_GUI_Listener"), 0u);
}

// Two editors keep listeners under one name on one file; closing the later one leaves the
// earlier one's listener, which still reports to its own client.
TEST_F(ClientControllerTest, ClosingOneOfTwoEditorsOfAFileLeavesTheOthersListener) {
    auto& manager = zeltodictionary::ZeltoDictionaryMgr::getInstance();
    // Lists the client numbers behind one listener name, in the order the registry returns them. A
    // handle or listener of another type throws instead of being skipped, so the result stands for
    // every registered listener.
    auto clientsListening = [&](const char* name) {
        std::vector<long> clients;
        for (const auto& handle : manager.listeners(u"plant.vndd", name)) {
            auto listener = boost::get<std::shared_ptr<zf::zero::Listener>>(handle);
            clients.push_back(dynamic_cast<zeltodictionary::data::ZF0Listener&>(*listener).getClientID());
        }
        return clients;
    };
    openDictionary(110, u"plant.vndd");
    openDictionary(111, u"plant.vndd");
    EXPECT_THAT(clientsListening("GUI_Listener"), ElementsAre(110, 111));
    // The later editor closes first: removing by file and name alone could take out the listener
    // of client 110.
    main.closeClient(111);
    EXPECT_THAT(clientsListening("GUI_Listener"), ElementsAre(110));
    main.closeClient(110);
    EXPECT_THAT(clientsListening("GUI_Listener"), IsEmpty());

    // The same rule for two different models that link the same dictionary.
    openModel(112, 303.0);
    openModel(113, 304.0);
    EXPECT_THAT(clientsListening("Shared_GUI_Listener"), ElementsAre(112, 113));
    main.closeClient(113);
    EXPECT_THAT(clientsListening("Shared_GUI_Listener"), ElementsAre(112));
    main.closeClient(112);
    EXPECT_THAT(clientsListening("Shared_GUI_Listener"), IsEmpty());
}

TEST_F(ClientControllerTest, ModelClientWithoutAModelHasNoConnectionsAndReportsUndo) {
    auto controller = openModel(102, 0.0);
    EXPECT_TRUE(main.getDataModelConnections(102).empty());
    testing::internal::CaptureStderr();
    controller->undo();
    controller->redo();
    // The controller looks its connection up with map::at in an empty map; the expected text is
    // the standard library's exception message, reported once for undo and once for redo.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Failed to undo the change due to:map::at\nFailed to redo the change due to:map::at\n");
}

TEST_F(ClientControllerTest, DictionaryClientWithoutLocalUndoesNothingSilently) {
    // No dictionary is open under this path, so the client has no "local" connection. Unlike the
    // model client above, it treats that as nothing to undo and prints nothing.
    auto controller = openDictionary(103, u"missing.vndd");
    EXPECT_TRUE(main.getDataModelConnections(103).empty());
    testing::internal::CaptureStderr();
    controller->undo();
    controller->redo();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(ClientControllerTest, UndoAndRedoActOnTheClientsOwnDictionary) {
    auto controller = openDictionary(104, u"plant.vndd");
    auto plant = dictionary(u"plant.vndd");
    auto entry = plant->findByName("Zelto_Data.StorageClasses", "ImportedGlobal");
    ASSERT_TRUE(entry);
    vndiag::util::diagnostics diagnostics;
    // The change is written straight to the dictionary, so undo has to act on the dictionary's
    // history and not on a record kept by the controller.
    plant->setProperty(entry->id, "Description", "changed", diagnostics);
    ASSERT_TRUE(diagnostics.empty());
    controller->undo();
    EXPECT_NE(plant->entry(entry->id)->properties["Description"], "changed");
    controller->redo();
    EXPECT_EQ(plant->entry(entry->id)->properties["Description"], "changed");
}

TEST_F(ClientControllerTest, AClosedClientsControllerHasNoConnections) {
    // The test's own pointer keeps the controller alive after the close, so its answers in the
    // closed state can be checked: empty results instead of a failure.
    auto controller = std::dynamic_pointer_cast<DataDictionaryClientController>(openDictionary(105, u"plant.vndd"));
    main.closeClient(105);
    EXPECT_TRUE(controller->getDataModelConnections().empty());
    EXPECT_EQ(controller->getSourceFilePath(), u"");
}

TEST_F(ClientControllerTest, SourcePathIsTheFirstConnectionInKeyOrder) {
    EXPECT_EQ(openModel(106, 303.0)->getSourceFilePath(), u"plant.vndd");
    // Model 101 answers with its own file although it also links plant.vndd, because "local" sorts
    // before "shared".
    EXPECT_EQ(openModel(107, 101.0)->getSourceFilePath(), u"plant_model.kmdl");
}

TEST_F(ClientControllerTest, MemorySectionNamesAreLoadedOnceUntilReloaded) {
    auto controller = openDictionary(108, u"plant.vndd");
    EXPECT_THAT(controller->getMemorySectionOptions(108), ElementsAre("FastRam", "SlowFlash", "None"));

    // Adds a fourth section behind the controller's back, so only a fresh load can show it.
    kdstore::Entry added;
    added.section = "Zelto_Data.MemorySections";
    added.entryClass = "MemorySection";
    added.properties["DisplayName"] = "Scratch";
    vndiag::util::diagnostics diagnostics;
    dictionary(u"plant.vndd")->addEntry(added, diagnostics);
    ASSERT_TRUE(diagnostics.empty());

    // The cached list is still served here. After the reload "Scratch" follows the earlier
    // sections and "None" stays last.
    EXPECT_THAT(controller->getMemorySectionOptions(108), ElementsAre("FastRam", "SlowFlash", "None"));
    controller->reloadMemorySectionOptions(108);
    EXPECT_THAT(controller->getMemorySectionOptions(108), ElementsAre("FastRam", "SlowFlash", "Scratch", "None"));
}

// A view's column request loads a client's memory-section names while an option-list answer
// reloads them on another thread: every list read is whole, and the first load is not lost.
TEST_F(ClientControllerTest, MemorySectionNamesLoadedAndReloadedFromTwoThreadsStayWhole) {
    auto controller = openDictionary(110, u"plant.vndd");
    // As once any table exists, whose answers are the reloads.
    OptionListManager::getInstance();
    const std::vector<std::string> names{"FastRam", "SlowFlash", "None"};
    // The threads only count; the expectations are checked after both have joined.
    std::atomic<int> ready{0}, reads{0}, wrong{0};
    const auto use = [&](bool loadFirst) {
        // Each thread raises the count and spins until it reaches two, so both enter the loop at
        // nearly the same time and the first load can meet a reload.
        ++ready;
        while (ready.load() < 2) std::this_thread::yield();
        for (int round = 0; round < 100; ++round) {
            // The loader skips the reload in round 0, so its first read may be the one that loads
            // the list.
            if (!loadFirst || round > 0) controller->reloadMemorySectionOptions(110);
            if (controller->getMemorySectionOptions(110) != names) ++wrong;
            ++reads;
        }
    };
    std::thread loader(use, true);
    std::thread reloader(use, false);
    loader.join();
    reloader.join();
    // Two threads of 100 rounds each give 200 reads, which shows that both ran to the end.
    EXPECT_EQ(reads.load(), 200);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(controller->getMemorySectionOptions(110), names);
}

TEST_F(ClientControllerTest, InstanceOptionsStayEmpty) {
    auto controller = openDictionary(109, u"plant.vndd");
    EXPECT_THAT(controller->getInstanceOptions(109), IsEmpty());
    controller->reloadInstanceOptions(109);
    EXPECT_THAT(controller->getInstanceOptions(109), IsEmpty());
}

TEST_F(ClientControllerTest, ADictionaryThatCanNoLongerBeOpenedIsLeftAlone) {
    auto& manager = zeltodictionary::ZeltoDictionaryMgr::getInstance();
    openDictionary(110, u"common.vndd");
    // With the dictionary gone from the repository, closing the client cannot reach it: nothing is
    // printed and the listener stays registered.
    kdstore::Repository::instance().close(u"common.vndd");
    testing::internal::CaptureStderr();
    main.closeClient(110);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(manager.listenerCount(u"common.vndd", "GUI_Listener"), 1u);
    // Removes the listener left behind, so that it does not reach into later tests.
    manager.clearListeners();
}

TEST_F(ClientControllerTest, ConnectionHandOffFailureIsReportedAndGivesNoConnections) {
    auto controller = std::dynamic_pointer_cast<DataDictionaryClientController>(openDictionary(111, u"plant.vndd"));
    cmddistributor::CmdDistributor::stopCurrent();
    testing::internal::CaptureStderr();
    const auto connections = controller->getDataModelConnections();
    const std::string errors = testing::internal::GetCapturedStderr();
    // The distributor has to run again before TearDown closes the client.
    kdtest::ensureCommandDistributor();
    EXPECT_TRUE(connections.empty());
    EXPECT_THAT(errors, HasSubstr(": No CmdDistributor available\n"));
}

TEST_F(ClientControllerTest, AnEditWhoseConnectionsCannotBeFetchedIsAFailure) {
    auto controller = openDictionary(112, u"plant.vndd");
    cmddistributor::CmdDistributor::stopCurrent();
    vndiag::util::diagnostics byUUID, byRow;
    const PropertyUpdateList updates{{"Description", boost::any(std::u16string(u"never stored"))}};
    testing::internal::CaptureStderr();
    // Both update paths need the connections first, so both have to turn the failed fetch into a
    // diagnostic instead of returning as if the edit had been stored.
    controller->setPropertiesForEntryByUUID(112, "zeltodata_zelto_group_data_dictionary_table",
                                            "11111111-1111-4111-8111-111111111112", {}, updates, byUUID);
    controller->setPropertiesForEntry(112, "zeltodata_zelto_group_data_dictionary_table", 0, "ImportedGlobal",
                                      "11111111-1111-4111-8111-111111111112", updates, byRow);
    // Ends the capture and drops the text; this test judges the diagnostics alone.
    testing::internal::GetCapturedStderr();
    kdtest::ensureCommandDistributor();
    for (const auto* diagnostics : {&byUUID, &byRow}) {
        ASSERT_EQ(diagnostics->size(), 1u);
        EXPECT_EQ(vndiag::util::getMessageFromDiagnosticItem(*diagnostics, 0), u"No CmdDistributor available");
    }
}

TEST_F(ClientControllerTest, AModelClientThatFailsToOpenLeavesNoListenerBehind) {
    // Links in key order: "local", "shared" (plant.vndd), then one that is not open.
    auto own = std::make_shared<kdstore::Dictionary>(u"broken_model.kmdl", kdstore::Dictionary::Kind::Model);
    // This link sorts before the one that fails, so a listener on plant.vndd is already in place
    // when the opening throws and has to be taken back.
    own->addLink("shared", u"plant.vndd");
    own->addLink("zz_unopened", u"unopened.vndd");
    kdstore::Repository::instance().add(own);
    vnBlockDiagramSet::addModel("broken_model", 505.0, own);

    auto& manager = zeltodictionary::ZeltoDictionaryMgr::getInstance();
    // Called directly and not through openModel, so number 120 is not recorded for TearDown.
    EXPECT_THROW(main.openModelClient(120, 505.0), boost::bad_get);
    EXPECT_FALSE(main.getClientController(120));
    EXPECT_EQ(manager.listenerCount(u"plant.vndd", "Shared_GUI_Listener"), 0u);
    // The registry count alone would not show a listener that is unregistered but still attached,
    // so the two models are asked as well.
    EXPECT_EQ(zeltodictionary::data::Container(own).getModel()->listenerCount(), 0u);
    EXPECT_EQ(zeltodictionary::data::Container(dictionary(u"plant.vndd")).getModel()->listenerCount(), 0u);
}

} // namespace
