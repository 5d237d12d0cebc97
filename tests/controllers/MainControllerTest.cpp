/*
 * Drives the single shared main controller and checks what it keeps: clients by identifier,
 * associations from views to editors, and a mutex for the identifier a view resolves to. Opening a
 * client can make the controller ask the host to remove another editor of the same source, which
 * the tests watch by recording or replacing host functions. The controller outlives each test, so
 * the fixture undoes what its helpers did, and tests that open or associate directly clean up
 * themselves. For the same reason, mutex and listener counts are compared with a count taken
 * earlier in the same test.
 */
#include "controllers/DataDictionaryClientController.hpp"
#include "controllers/MainController.hpp"
#include "controllers/ModelDictionaryClientController.hpp"
#include "i18n/MessageCatalog.hpp"
#include "support/SampleDictionaries.hpp"
#include "support/TestHost.hpp"
#include "zeltodictionary/ZeltoDictionaryMgr.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <future>
#include <sstream>
#include <stdexcept>
#include <thread>

using namespace zeltoapp;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

const char* const removeView = "vantixzelto.internal.app.removeView";

class MainControllerTest : public testing::Test {
protected:
    MainController& main = MainController::getInstance();

    void TearDown() override {
        // One identifier can hold a model client and a dictionary client, and each closeClient
        // call closes just one of them, hence two calls. A call that finds no client does nothing.
        for (long id : opened) {
            main.closeClient(id);
            main.closeClient(id);
        }
        // Closing a client leaves its associations in place, so they are removed separately. Some
        // tests have already removed theirs, and a second removal must do no harm.
        for (long id : views) main.removeClientAssociation(id);
    }

    void openDictionary(long id, const std::u16string& path) {
        // Noted before the call, so that an opening that throws halfway is still cleaned up in
        // TearDown.
        opened.push_back(id);
        main.openDataDictionaryClient(id, path);
    }
    void openModel(long id, double handle) {
        opened.push_back(id);
        main.openModelClient(id, handle);
    }
    void associate(long view, long editor) {
        views.push_back(view);
        main.setClientAssociation(view, editor);
    }

    // As a member it is destroyed after TearDown, so the clients are closed while it still exists.
    kdtest::SampleDictionaries sample;
    std::vector<long> opened;
    std::vector<long> views;
};

TEST_F(MainControllerTest, ResolutionIsOneLevelDeep) {
    associate(1, 2);
    associate(2, 3);
    // With 1 → 2 and 2 → 3 recorded, 1 resolves to 2 and not on to 3. An identifier without a
    // record, such as 3, resolves to itself.
    EXPECT_EQ(main.resolveClientID(1), 2);
    EXPECT_EQ(main.resolveClientID(2), 3);
    EXPECT_EQ(main.resolveClientID(3), 3);
    main.removeClientAssociation(1);
    EXPECT_EQ(main.resolveClientID(1), 1);
}

TEST_F(MainControllerTest, ViewSharesItsEditorsControllerConnectionsAndMutex) {
    openDictionary(10, u"plant.vndd");
    associate(11, 10);
    EXPECT_EQ(main.getClientController(11), main.getClientController(10));
    EXPECT_TRUE(main.getDataModelConnections(11).count("local"));
    ClientLock editorLock(10);
    // View 11 resolves to 10, so the lock taken on 10 counts as held for 11. The question is asked
    // on another thread, because this one owns the lock.
    EXPECT_TRUE(std::async(std::launch::async, [this] { return main.clientLockHeld(11); }).get());
}

TEST_F(MainControllerTest, AnOpenEditorIsNeverAView) {
    openDictionary(15, u"plant.vndd");
    openDictionary(16, u"common.vndd");
    // The record for 15 must not take effect: 15 has a client of its own, and redirecting it would
    // hide that client behind 16.
    associate(15, 16);
    EXPECT_EQ(main.resolveClientID(15), 15);

    // The other order: 17 starts as a view of 16, and opening a model under 17 has to end the
    // redirection.
    associate(17, 16);
    openModel(17, 101.0);
    EXPECT_EQ(main.resolveClientID(17), 17);
    EXPECT_EQ(main.getSourceFilePath(17), u"plant_model.kmdl");
}

TEST_F(MainControllerTest, OpeningEitherKindDropsARecordThatRedirectsItsIdentifier) {
    openDictionary(18, u"common.vndd");
    associate(19, 18);
    openDictionary(19, u"plant.vndd");
    EXPECT_EQ(main.resolveClientID(19), 19);
    // Had the record 19 → 18 survived the opening, this would report common.vndd, the source of
    // 18.
    EXPECT_EQ(main.getSourceFilePath(19), u"plant.vndd");

    associate(20, 18);
    openModel(20, 101.0);
    EXPECT_EQ(main.resolveClientID(20), 20);
    EXPECT_EQ(main.getSourceFilePath(20), u"plant_model.kmdl");
}

TEST_F(MainControllerTest, AnEditorsOwnPageRecordIsKeptBeforeAndAfterOpening) {
    kdtest::ScopedHostFunction validate("vantixzelto.internal.app.ZeltoDataMethods.ValidateInput",
                                        [](const std::vector<kdvm::HostArg>&) -> kdvm::HostResult {
                                            return std::u16string(u"checked");
                                        });
    // A record that maps an identifier to itself redirects nothing, so opening the client must
    // keep it. 21 is recorded before its opening and 22 after.
    associate(21, 21);
    openModel(21, 101.0);
    openModel(22, 101.0);
    associate(22, 22);
    for (long id : {21L, 22L}) {
        EXPECT_EQ(main.resolveClientID(id), id);
        // The host is asked only for identifiers that have a record, so getting "checked" back
        // proves that the record is still there.
        EXPECT_EQ(main.validateInput(id, "zeltodata_memory_section_table", "Name", "M"), u"checked") << id;
    }
    // The order of the result is not fixed, hence the sort. Both editors are listed because each
    // is recorded as a view of itself.
    std::vector<long> clients = main.getClientIDsForModel(101.0);
    std::sort(clients.begin(), clients.end());
    EXPECT_THAT(clients, ElementsAre(21, 22));
}

TEST_F(MainControllerTest, OneIdentifierCanHoldBothKindsAndTheModelClientComesFirst) {
    openDictionary(12, u"plant.vndd");
    openModel(12, 101.0);
    EXPECT_TRUE(std::dynamic_pointer_cast<ModelDictionaryClientController>(main.getClientController(12)));
    EXPECT_EQ(main.getSourceFilePath(12), u"plant_model.kmdl");
    EXPECT_EQ(main.getModelHandle(12), 101.0);

    // The first close takes the model client and uncovers the dictionary client beneath it. The
    // handle falls back to 0.0, the answer for an identifier without a model.
    main.closeClient(12);
    EXPECT_TRUE(std::dynamic_pointer_cast<DataDictionaryClientController>(main.getClientController(12)));
    EXPECT_EQ(main.getSourceFilePath(12), u"plant.vndd");
    EXPECT_EQ(main.getModelHandle(12), 0.0);

    main.closeClient(12);
    EXPECT_FALSE(main.getClientController(12));
    EXPECT_TRUE(main.getDataModelConnections(12).empty());
}

TEST_F(MainControllerTest, OpeningTheSameKindTwiceFailsAndKeepsTheFirstClient) {
    openDictionary(13, u"plant.vndd");
    auto first = main.getClientController(13);
    auto& manager = zeltodictionary::ZeltoDictionaryMgr::getInstance();
    // A refused opening that had already registered a listener, or whose clean-up removed the
    // first client's, would show up as a changed count.
    const auto listeners = manager.listenerCount(u"plant.vndd", "GUI_Listener");
    try {
        main.openDataDictionaryClient(13, u"plant.vndd");
        FAIL() << "a second opening must fail";
    } catch (const vndiag::Exception& error) {
        EXPECT_EQ(error.identifier(), "VantixZeltoApp:core:ErrorClientAlreadyHasOpenModel");
        EXPECT_THAT(kdl::i18n::to_string(error.message()), HasSubstr("13"));
    }
    EXPECT_EQ(main.getClientController(13), first);
    EXPECT_EQ(manager.listenerCount(u"plant.vndd", "GUI_Listener"), listeners);

    openModel(14, 101.0);
    EXPECT_THROW(main.openModelClient(14, 202.0), vndiag::Exception);
    EXPECT_EQ(main.getModelHandle(14), 101.0);
}

TEST_F(MainControllerTest, OpeningADictionaryClosesTheFirstModelEditorOfTheSameSource) {
    openModel(7, 303.0);
    openModel(3, 304.0);
    // Created after the model editors are open, so it records just the calls that the dictionary
    // opening causes.
    kdtest::HostCallRecorder calls;
    openDictionary(20, u"plant.vndd");
    auto removals = calls.callsOf(removeView);
    ASSERT_EQ(removals.size(), 1u);
    // Handle 304 belongs to identifier 3, which was opened after 7, so the walk does not follow
    // the order of opening. It stops at the first removal that succeeds, and 303 is left alone.
    EXPECT_THAT(kdtest::describe(removals[0].args), ElementsAre("304"));
}

TEST_F(MainControllerTest, AFailedRemovalIsReportedAndTheNextEditorIsTried) {
    openModel(7, 303.0);
    openModel(3, 304.0);
    kdtest::ScopedHostFunction failing(removeView, kdtest::failingHostFunction("Test:Busy", u"editor is busy"));
    kdtest::HostCallRecorder calls;
    testing::internal::CaptureStderr();
    openDictionary(21, u"plant.vndd");
    const std::string errors = testing::internal::GetCapturedStderr();
    // The host's error is written to stderr as identifier, colon and message. The opening itself
    // goes through.
    EXPECT_THAT(errors, HasSubstr("Test:Busy: editor is busy\n"));
    auto removals = calls.callsOf(removeView);
    ASSERT_EQ(removals.size(), 2u);
    EXPECT_THAT(kdtest::describe(removals[0].args), ElementsAre("304"));
    EXPECT_THAT(kdtest::describe(removals[1].args), ElementsAre("303"));
}

TEST_F(MainControllerTest, TheWalkSurvivesARemovalThatClosesTheEditor) {
    openModel(7, 303.0);
    openModel(3, 304.0);
    // The host closes the editor it was asked to remove, then reports a failure.
    kdtest::ScopedHostFunction closing(removeView, [this](const std::vector<kdvm::HostArg>& args) -> kdvm::HostResult {
        // The host calls back into the controller in the middle of its walk: 304.0 closes client
        // 3, any other handle closes 7. The walk must not depend on an entry that this erases, nor
        // hold a lock that closeClient needs.
        main.closeClient(boost::get<double>(args.at(0)) == 304.0 ? 3 : 7);
        // Throwing marks the removal as failed, so the walk has to go on to the next editor after
        // its current one has vanished.
        throw cmddistributor::RuntimeException("Test:Closed", u"closed while removing");
    });
    kdtest::HostCallRecorder calls;
    testing::internal::CaptureStderr();
    openDictionary(27, u"plant.vndd");
    // Ends the capture begun above and discards the expected error text. A capture left open would
    // make the next CaptureStderr fail.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(calls.callsOf(removeView).size(), 2u);
    EXPECT_FALSE(main.getClientController(3));
    EXPECT_FALSE(main.getClientController(7));
}

TEST_F(MainControllerTest, OpeningAModelClosesADictionaryEditorOfItsSourceByPath) {
    openDictionary(22, u"plant.vndd");
    kdtest::HostCallRecorder calls;
    openModel(23, 303.0);
    auto removals = calls.callsOf(removeView);
    ASSERT_EQ(removals.size(), 1u);
    // A dictionary editor is named to the host by its path, a model editor by its handle.
    EXPECT_THAT(kdtest::describe(removals[0].args), ElementsAre("plant.vndd"));
}

TEST_F(MainControllerTest, AClientWithoutASourceClosesNothing) {
    openModel(24, 303.0);
    kdtest::HostCallRecorder calls;
    // Handle 0.0 and missing.vndd both yield no source. If "no source" were compared like an
    // ordinary path, the two clients would count as editors of the same source and one would be
    // removed.
    openModel(25, 0.0);
    openDictionary(26, u"missing.vndd");
    EXPECT_THAT(calls.callsOf(removeView), IsEmpty());
}

TEST_F(MainControllerTest, ValidationAsksTheHostOnlyForRecordedViews) {
    openDictionary(30, u"plant.vndd");
    kdtest::ScopedHostFunction validate("vantixzelto.internal.app.ZeltoDataMethods.ValidateInput",
                                        [](const std::vector<kdvm::HostArg>&) -> kdvm::HostResult {
                                            return std::u16string(u"not a C identifier");
                                        });
    kdtest::HostCallRecorder calls;
    // 30 is an open editor but has no association record, so the answer is empty and the host is
    // not called.
    EXPECT_EQ(main.validateInput(30, "zeltodata_zelto_group_data_dictionary_table", "Name", "1x"), u"");
    EXPECT_THAT(calls.calls(), IsEmpty());

    associate(31, 30);
    EXPECT_EQ(main.validateInput(31, "zeltodata_zelto_group_data_dictionary_table", "Name", "1x"),
              u"not a C identifier");
    ASSERT_EQ(calls.calls().size(), 1u);
    EXPECT_THAT(kdtest::describe(calls.calls()[0].args),
                ElementsAre("zeltodata_zelto_group_data_dictionary_table", "Name", "1x"));
}

TEST_F(MainControllerTest, HelpAndValidationFailuresLeaveAsTheHostsError) {
    // Editor 30 is not open in this test. The record alone makes validateInput ask the host;
    // without it the call would return an empty text and nothing would be thrown.
    associate(32, 30);
    kdtest::ScopedHostFunction help("vantixzelto.internal.app.ZeltoDataMethods.showHelp",
                                    kdtest::failingHostFunction("Test:NoHelp", u"no help"));
    kdtest::ScopedHostFunction validate("vantixzelto.internal.app.ZeltoDataMethods.ValidateInput",
                                        kdtest::failingHostFunction("Test:NoValidation", u"no validation"));
    EXPECT_THROW(main.showHelp("zelto_dictionary"), cmddistributor::RuntimeException);
    EXPECT_THROW(main.validateInput(32, "s", "f", "v"), cmddistributor::RuntimeException);
}

TEST_F(MainControllerTest, ClientsOfAModelAreItsEditorsRecordedViews) {
    openModel(40, 101.0);
    openModel(41, 202.0);
    associate(42, 40);
    associate(43, 40);
    associate(44, 41);
    std::vector<long> views = main.getClientIDsForModel(101.0);
    std::sort(views.begin(), views.end());
    // Editors 40 and 41 are missing because neither is recorded as a view of itself, and 44
    // because its editor holds another model.
    EXPECT_THAT(views, ElementsAre(42, 43));
    // NaN compares unequal to everything, itself included, so it can match no client's handle.
    EXPECT_THAT(main.getClientIDsForModel(std::nan("")), IsEmpty());
    EXPECT_THAT(main.getClientIDsForConfigSet(7), IsEmpty());
}

TEST_F(MainControllerTest, ClosingLeavesAssociationsAndTheMutexOfAnEditorWithViewsAlone) {
    openDictionary(50, u"plant.vndd");
    associate(51, 50);
    { ClientLock lock(51); }
    // Locking view 51 made a mutex for editor 50, and it stayed after the lock ended because 50 is
    // open. This count includes it.
    const std::size_t mutexes = main.clientMutexCount();
    main.closeClient(9999);
    // View 51 still resolves to 50 after this, so the mutex has to stay even though its editor is
    // gone.
    main.closeClient(50);
    EXPECT_EQ(main.resolveClientID(51), 50);
    EXPECT_EQ(main.clientMutexCount(), mutexes);
    EXPECT_FALSE(main.getClientController(51));
    // With its last view gone, the closed editor's mutex goes too.
    main.removeClientAssociation(51);
    EXPECT_EQ(main.clientMutexCount(), mutexes - 1);
}

TEST_F(MainControllerTest, OperationsWithoutAControllerDoNothing) {
    kdtest::HostCallRecorder calls;
    const long none = 9998;
    StoreObjectMap selection{{"plant.vndd", {"ExportedGlobal"}}};
    vndiag::util::diagnostics diagnostics;
    // The output list starts with an element so that a call that clears or refills it without a
    // controller would be noticed.
    std::vector<std::string> first{"kept"}, second;
    main.cut(none, "groupTable_tableStore", {1}, selection);
    main.copy(none, "groupTable_tableStore", {1}, selection);
    main.deleteEntries(none, "groupTable_tableStore", {1}, selection);
    main.clone(none, "groupTable_tableStore", 1, selection);
    main.paste(none);
    main.create(none, "groupTable_tableStore");
    main.undo(none);
    main.redo(none);
    main.getStorageClassInNonBuiltinPkg(none, "/zelto/zeltoApp", true);
    main.handleLegacyPackage(none, "loadStorageClass", "pkg");
    main.createSWCTIfNotExists(none);
    main.setConstraints(none, selection);
    main.setPropertiesForEntry(none, "zeltodata_zelto_group_data_dictionary_table", 0, "n", "u", {}, diagnostics);
    main.setPropertiesForEntryByUUID(none, "zeltodata_zelto_group_data_dictionary_table", "u", selection, {},
                                     diagnostics);
    main.getModelElements(none, first);
    main.getStorageClassesForModelElement(none, "Inputs", first, second);
    EXPECT_THAT(first, ElementsAre("kept"));
    EXPECT_THAT(second, IsEmpty());
    EXPECT_EQ(main.getSourceFilePath(none), u"");
    EXPECT_THAT(main.getRowInfo(none, "t", "n", "u", selection), IsEmpty());
    EXPECT_EQ(main.getCodePreview(none, "t", "n", "u", selection), "");
    EXPECT_TRUE(diagnostics.empty());
    EXPECT_THAT(calls.calls(), IsEmpty());
}

TEST_F(MainControllerTest, AViewAndItsEditorExcludeEachOther) {
    // Neither identifier has a client; the record alone makes both share one mutex.
    associate(60, 61);
    ClientLock editorLock(61);
    bool viewLocked = false;
    // Asked from a second thread, since this one already owns the mutex.
    std::thread other([&] { viewLocked = main.clientLockHeld(60); });
    other.join();
    EXPECT_TRUE(viewLocked);
}

TEST_F(MainControllerTest, ALockReleasesTheMutexItLockedAfterTheViewMoved) {
    associate(62, 63);
    // A second view keeps the first editor's mutex in the table.
    associate(65, 63);
    {
        ClientLock lock(62);
        // The lock was taken on the mutex of 63. From here on 62 resolves to 64, while 65 still
        // resolves to 63 and so shows the state of the locked mutex.
        associate(62, 64);
        EXPECT_TRUE(std::async(std::launch::async, [this] { return main.clientLockHeld(65); }).get());
    }
    // A lock that resolved 62 again on release would unlock the mutex of 64 and leave that of 63
    // held for good.
    EXPECT_FALSE(main.clientLockHeld(65));
    EXPECT_FALSE(main.clientLockHeld(62));
}

struct IdentifierStreamCase {
    const char* name;
    std::function<void(MainController&, long)> use;
};

// A broken client may send any number of identifiers; each one's mutex goes when its lock ends
// or its view is unregistered, while an open editor keeps its mutex until it is closed.
TEST_F(MainControllerTest, AStreamOfIdentifiersLeavesTheTableOfMutexesAsItWas) {
    const std::vector<IdentifierStreamCase> cases = {
        {"locks of identifiers without a client", [](MainController&, long id) { ClientLock lock(id); }},
        {"views locked, then unregistered",
         [](MainController& main, long id) {
             main.setClientAssociation(id, id + 1);
             { ClientLock lock(id); }
             main.removeClientAssociation(id);
         }},
        {"views moved to another editor",
         [](MainController& main, long id) {
             // Locking makes a mutex for id + 1. The move to 77 then takes away the last view of
             // id + 1, and its mutex has to go at that point.
             main.setClientAssociation(id, id + 1);
             { ClientLock lock(id); }
             main.setClientAssociation(id, 77);
             main.removeClientAssociation(id);
         }},
        {"locks and releases through the main controller",
         [](MainController& main, long id) {
             main.lockClient(id);
             main.unlockClient(id);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = main.clientMutexCount();
        // Steps by two because some cases use id + 1 as the editor, so no round meets an
        // identifier of an earlier one. That makes 50,000 rounds, and even one mutex left behind
        // in any of them shows in the count.
        for (long id = 3'000'000; id < 3'100'000; id += 2) c.use(main, id);
        EXPECT_EQ(main.clientMutexCount(), before);
    }

    openDictionary(78, u"plant.vndd");
    // Taken after the opening, which makes no mutex itself; the first lock adds the one expected
    // below.
    const std::size_t before = main.clientMutexCount();
    { ClientLock lock(78); }
    EXPECT_EQ(main.clientMutexCount(), before + 1) << "an open editor keeps its mutex";
    main.closeClient(78);
    EXPECT_EQ(main.clientMutexCount(), before);
}

TEST_F(MainControllerTest, AClientLockOnTheCommandThreadIsRefusedNamingTheLockAndTheThread) {
    openDictionary(79, u"plant.vndd");
    const std::size_t before = main.clientMutexCount();
    struct Case {
        const char* lock;
        std::function<void()> take;
    };
    const std::vector<Case> cases = {
        {"zeltoapp::ClientLock", [] { ClientLock lock(79); }},
        {"zeltoapp::MainController::lockClient", [this] { main.lockClient(79); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lock);
        std::thread::id commandThread;
        std::string refusal;
        kdtest::onCommandThread([&] {
            // Read on the command thread itself, because the refusal names that thread and the
            // test has no other way to learn its id.
            commandThread = std::this_thread::get_id();
            // Caught inside the callback, so the exception does not escape on the command thread
            // and its text can be compared afterwards.
            try {
                c.take();
            } catch (const std::logic_error& error) {
                refusal = error.what();
            }
        });
        // A std::thread::id can be turned into text only by streaming it, so the expected message
        // is built the same way.
        std::ostringstream expected;
        expected << c.lock << " never runs on the host's command thread; it was called there, on thread "
                 << commandThread;
        EXPECT_EQ(refusal, expected.str());
        // The refusal must come before the mutex is looked up, since a lookup would add an entry
        // for 79 to the table.
        EXPECT_EQ(main.clientMutexCount(), before) << "the refused lock made a mutex";
    }
    EXPECT_FALSE(main.clientLockHeld(79));
}

// Both openings start together; the one that comes second must be refused, never build a
// second controller whose clean-up would take the first one's listener.
TEST_F(MainControllerTest, TwoOpeningsOfOneIdentifierAtOnceLeaveOneClientAndOneListener) {
    auto& manager = zeltodictionary::ZeltoDictionaryMgr::getInstance();
    const auto listenersBefore = manager.listenerCount(u"plant.vndd", "GUI_Listener");
    // Stops at the first identifier that fails, so one fault is not reported again for each of the
    // remaining ones.
    for (long id = 900; id < 950 && !HasFailure(); ++id) {
        std::atomic<int> started{0};
        std::atomic<int> succeeded{0};
        std::atomic<int> refused{0};
        auto open = [&] {
            // Each thread counts itself in and waits for the other, so both reach the opening at
            // nearly the same moment.
            ++started;
            while (started.load() < 2) std::this_thread::yield();
            try {
                main.openDataDictionaryClient(id, u"plant.vndd");
                ++succeeded;
            } catch (const vndiag::Exception& error) {
                // Only the expected refusal is counted. Another vndiag error leaves the counter at
                // 0 and fails the check below.
                if (error.identifier() == "VantixZeltoApp:core:ErrorClientAlreadyHasOpenModel") ++refused;
            }
        };
        std::thread first(open);
        std::thread second(open);
        first.join();
        second.join();
        EXPECT_EQ(succeeded.load(), 1) << id;
        EXPECT_EQ(refused.load(), 1) << id;
        // Exactly one more than before: a losing controller that was built and torn down could
        // have taken the winner's listener with it, although a client is still open.
        EXPECT_EQ(manager.listenerCount(u"plant.vndd", "GUI_Listener"), listenersBefore + 1) << id;
        main.closeClient(id);
        EXPECT_FALSE(main.getClientController(id)) << id;
        EXPECT_EQ(manager.listenerCount(u"plant.vndd", "GUI_Listener"), listenersBefore) << id;
    }
}

TEST_F(MainControllerTest, RegistriesStaySoundUnderConcurrentUse) {
    std::vector<std::thread> threads;
    for (long t = 0; t < 4; ++t) {
        threads.emplace_back([this, t] {
            // Thread t uses editor 700 + 10t and view 701 + 10t, for instance 720 and 721 for t =
            // 2. The threads share the controller's tables and the dictionary but no identifier.
            const long editor = 700 + t * 10;
            for (int round = 0; round < 20; ++round) {
                main.openDataDictionaryClient(editor, u"plant.vndd");
                main.setClientAssociation(editor + 1, editor);
                EXPECT_TRUE(main.getClientController(editor + 1));
                { ClientLock lock(editor + 1); }
                main.removeClientAssociation(editor + 1);
                // Needed in every round, since the next one opens the same identifier and would be
                // refused if it were still open.
                main.closeClient(editor);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (long t = 0; t < 4; ++t) EXPECT_FALSE(main.getClientController(700 + t * 10));
}

} // namespace
