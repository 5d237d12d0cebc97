/*
 * Checks two kinds of option list: the fixed ones, built as JSON objects by free functions that
 * read feature switches, and the ones OptionListManager makes for a client, along with its change
 * signal. Fixed lists are flattened to one string and compared whole, so a wrong order, value or
 * label fails the same comparison. The manager tests open clients through MainController, ask the
 * manager for names or emit a change, and compare the names or recorded slot calls. Both
 * controllers are singletons shared by the tests, so a test has to close its clients, remove its
 * associations and disconnect its slots before it ends.
 */
#include "controllers/MainController.hpp"
#include "controllers/OptionListManager.hpp"
#include "module/OptionLists.hpp"
#include "datadictionary/DictionaryStore.hpp"
#include "module/FeatureSwitches.hpp"
#include "support/SampleDictionaries.hpp"
#include "support/ScopedCatalogDirectory.hpp"
#include "support/ScopedFeatures.hpp"
#include "support/TestHost.hpp"

#include <Poco/JSON/Array.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>

using namespace zeltoapp;
using testing::ElementsAre;

namespace {

// "store: value=label, ..." of an options object with one store.
std::string describeOptions(const Poco::JSON::Object& options) {
    // Entries Direct and Function in the store optionStore give "optionStore: Direct=Direct,
    // Function=Function". A store with no entries gives just its name and the colon, and a second
    // store would follow without a separator.
    std::ostringstream text;
    for (const auto& store : options) {
        text << store.first << ":";
        // Poco's extract throws unless the value is held as exactly this pointer type, so a store
        // of another kind fails the test instead of printing as empty.
        const auto entries = store.second.extract<Poco::JSON::Array::Ptr>();
        for (std::size_t i = 0; i < entries->size(); ++i) {
            const auto entry = entries->getObject(static_cast<unsigned>(i));
            text << (i ? ", " : " ") << entry->getValue<std::string>("value") << "="
                 << entry->getValue<std::string>("label");
        }
    }
    return text.str();
}

// One row of the table below. The three numbers are switch values in the order macro, pointer,
// automatic data initialisation; they are ints because the rows also try 2 and -1.
struct FixedListCase {
    const char* name;
    std::function<Poco::JSON::Object()> build;
    int macroAccess;
    int pointerAccess;
    int autoDataInit;
    const char* expected;
};

class FixedOptionListTest : public testing::TestWithParam<FixedListCase> {};

TEST_P(FixedOptionListTest, OffersTheEntriesItsSwitchesAdmitInOrder) {
    const FixedListCase& c = GetParam();
    // The switches have to be set before build runs, since the list functions read them when
    // called, and the object must live until the comparison is done.
    kdtest::ScopedFeatures switches{{VNFEAT_SupportMacroAccess, c.macroAccess},
                                    {VNFEAT_PointerAccessForZeltoDataGroup, c.pointerAccess},
                                    {VNFEAT_AutoDataInitForZeltoDataGroup, c.autoDataInit}};
    EXPECT_EQ(describeOptions(c.build()), c.expected);
}

// Only a value above zero admits an entry: DataAccessBothOn passes 2 for the macro switch and gets
// Macro, while DataAccessNegativeIsOff passes -1 twice and gets just Direct and Function. Macro
// stays ahead of Pointer when both are admitted. The row's name becomes the test's name, so it
// must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    EverySwitchValue, FixedOptionListTest,
    testing::Values(
        FixedListCase{"DataAccessBothOff", getDataAccessOptions, 0, 0, 0,
                      "optionStore: Direct=Direct, Function=Function"},
        FixedListCase{"DataAccessMacroOnly", getDataAccessOptions, 1, 0, 0,
                      "optionStore: Direct=Direct, Function=Function, Macro=Macro"},
        FixedListCase{"DataAccessPointerOnly", getDataAccessOptions, 0, 1, 0,
                      "optionStore: Direct=Direct, Function=Function, Pointer=Pointer"},
        FixedListCase{"DataAccessBothOn", getDataAccessOptions, 2, 1, 0,
                      "optionStore: Direct=Direct, Function=Function, Macro=Macro, Pointer=Pointer"},
        FixedListCase{"DataAccessNegativeIsOff", getDataAccessOptions, -1, -1, 1,
                      "optionStore: Direct=Direct, Function=Function"},
        FixedListCase{"DataInitAutoOn", getDataInitOptions, 1, 1, 1,
                      "optionStore: Auto=Auto, Dynamic=Dynamic, Static=Static, None=None"},
        FixedListCase{"DataInitAutoOff", getDataInitOptions, 1, 1, 0,
                      "optionStore: Dynamic=Dynamic, Static=Static, None=None"},
        FixedListCase{"DataInitAutoNegative", getDataInitOptions, 0, 0, -1,
                      "optionStore: Dynamic=Dynamic, Static=Static, None=None"},
        FixedListCase{"Scope", getScopeOptions, 1, 1, 1, "optionStore: Exported=Exported, Imported=Imported"},
        FixedListCase{"AccessInterface", getAccessInterfaceOptions, 1, 1, 1,
                      "optionStore: None=None, Implicit=Implicit, Explicit=Explicit"},
        FixedListCase{"AccessMode", getAccessModeOptions, 0, 0, 0, "optionStore: Value=Value, Pointer=Pointer"},
        FixedListCase{"AllowedAccess", getAllowedAccessOptions, 0, 0, 0,
                      "optionStore: ReadWrite=Read and write, ReadOnly=Read only, WriteOnly=Write only"},
        FixedListCase{"MultiInstancePackaging", getMultiInstancePackagingOptions, 1, 1, 1,
                      "optionStore: Structured=Structured"},
        FixedListCase{"Packaging", getPackagingOptions, 0, 0, 0,
                      "optionStore: Unstructured=Unstructured, Structured=Structured"},
        FixedListCase{"DefaultMemorySection", getDefaultMemorySectionOptions, 1, 1, 1, "optionStore: None=None"},
        FixedListCase{"StatementsSurround", getStatementsSurroundOptions, 0, 0, 0,
                      "optionStore: AllVariables=Group of variables, EachVariable=Each variable"}),
    [](const testing::TestParamInfo<FixedListCase>& info) { return std::string(info.param.name); });

// The second switch object changes the pointer switch alone. Macro access stays 0 from the first
// one, so the second call gains Pointer and nothing else, which also shows that the first result
// was not kept for reuse.
TEST(FixedOptionLists, ASwitchChangedAtRunTimeCountsAtTheNextCall) {
    kdtest::ScopedFeatures off{{VNFEAT_SupportMacroAccess, 0}, {VNFEAT_PointerAccessForZeltoDataGroup, 0}};
    EXPECT_EQ(describeOptions(getDataAccessOptions()), "optionStore: Direct=Direct, Function=Function");
    kdtest::ScopedFeatures pointerOn{{VNFEAT_PointerAccessForZeltoDataGroup, 1}};
    EXPECT_EQ(describeOptions(getDataAccessOptions()),
              "optionStore: Direct=Direct, Function=Function, Pointer=Pointer");
}

// With ordinary labels some mix-ups cannot be seen: None of the access interface and None of the
// data initialisation both read "None". Here the labels are the message identifiers, so
// NoneInterfaceEnumLabel and NoneEnumLabel differ.
TEST(FixedOptionLists, EachEntryTakesItsLabelFromItsOwnKey) {
    kdtest::ScopedCatalogDirectory identifiersOnly;
    // All three switches are on so that the optional entries Macro, Pointer and Auto appear and
    // have their keys checked too.
    kdtest::ScopedFeatures on{{VNFEAT_SupportMacroAccess, 1},
                              {VNFEAT_PointerAccessForZeltoDataGroup, 1},
                              {VNFEAT_AutoDataInitForZeltoDataGroup, 1}};
    // The leading equals sign is the one describeOptions writes between value and label. "Direct"
    // + core + "DirectEnumLabel" therefore stands for the value Direct with the label
    // VantixZeltoApp:core:DirectEnumLabel.
    const std::string core = "=VantixZeltoApp:core:";
    const std::vector<std::pair<std::function<Poco::JSON::Object()>, std::string>> cases = {
        {getDataAccessOptions, "optionStore: Direct" + core + "DirectEnumLabel, Function" + core +
                                   "FunctionEnumLabel, Macro" + core + "MacroEnumLabel, Pointer" + core +
                                   "PointerEnumLabel"},
        {getScopeOptions, "optionStore: Exported" + core + "ExportedEnumLabel, Imported" + core + "ImportedEnumLabel"},
        {getAccessInterfaceOptions, "optionStore: None" + core + "NoneInterfaceEnumLabel, Implicit" + core +
                                        "ImplicitInterfaceEnumLabel, Explicit" + core + "ExplicitInterfaceEnumLabel"},
        {getAccessModeOptions, "optionStore: Value" + core + "ValueEnumLabel, Pointer" + core + "PointerEnumLabel"},
        {getAllowedAccessOptions, "optionStore: ReadWrite" + core + "ReadWriteEnumLabel, ReadOnly" + core +
                                      "ReadOnlyEnumLabel, WriteOnly" + core + "WriteOnlyEnumLabel"},
        {getMultiInstancePackagingOptions, "optionStore: Structured" + core + "StructuredEnumLabel"},
        {getPackagingOptions,
         "optionStore: Unstructured" + core + "UnstructuredEnumLabel, Structured" + core + "StructuredEnumLabel"},
        {getDataInitOptions, "optionStore: Auto" + core + "AutoEnumLabel, Dynamic" + core + "DynamicEnumLabel, Static" +
                                 core + "StaticEnumLabel, None" + core + "NoneEnumLabel"},
        {getDefaultMemorySectionOptions, "optionStore: None" + core + "NoneEnumLabel"},
        {getStatementsSurroundOptions, "optionStore: AllVariables" + core + "GroupOfVariablesEnumLabel, EachVariable" +
                                           core + "EachVariableEnumLabel"},
    };
    for (const auto& [build, expected] : cases) EXPECT_EQ(describeOptions(build()), expected);
}

// Keeps the ids of the clients a test opens and closes them afterwards. Associations and signal
// connections are not tracked here; a test that makes them must undo them itself.
class OptionListManagerTest : public testing::Test {
protected:
    MainController& main = MainController::getInstance();
    OptionListManager& manager = OptionListManager::getInstance();

    // Runs even when an ASSERT has left the test body early, and before the members are destroyed,
    // so the clients close while the sample dictionaries still exist.
    void TearDown() override {
        for (long id : opened) main.closeClient(id);
    }
    void openDictionary(long id, const std::u16string& path) {
        // Recorded before the open call, so that an exception from opening does not leave the id
        // out of TearDown.
        opened.push_back(id);
        main.openDataDictionaryClient(id, path);
    }
    void openModel(long id, double handle) {
        opened.push_back(id);
        main.openModelClient(id, handle);
    }

    kdtest::SampleDictionaries sample;
    std::vector<long> opened;
};

// The manager puts "None" after the stored names without looking for one already there, so a
// dictionary with its own section called None lists it twice: None, Scratch, None. A client that
// was never opened, 8199, still gets the single entry "None" and not an empty list.
TEST_F(OptionListManagerTest, MemorySectionListOfAClientEndsWithNone) {
    kdstore::Repository::instance().loadText(R"({"dictionaries": [{"path": "none_named.vndd", "entries": [
        {"class": "MemorySection", "properties": {"DisplayName": "None"}},
        {"class": "MemorySection", "properties": {"DisplayName": "Scratch"}}]}]})");
    openDictionary(8101, u"plant.vndd");
    openModel(8102, 101.0);  // its own dictionary has no memory section; the linked plant.vndd has two
    openDictionary(8103, u"none_named.vndd");
    // Client 8111 is never opened; it reaches the dictionary's list through its association with
    // 8101 alone. Because it is not in opened, the association is removed by hand at the end of
    // the test.
    main.setClientAssociation(8111, 8101);

    EXPECT_THAT(manager.getOptionList(8101, "MemorySection"), ElementsAre("FastRam", "SlowFlash", "None"));
    EXPECT_THAT(manager.getOptionList(8111, "MemorySection"), ElementsAre("FastRam", "SlowFlash", "None"));
    EXPECT_THAT(manager.getOptionList(8102, "MemorySection"), ElementsAre("None"));
    EXPECT_THAT(manager.getOptionList(8103, "MemorySection"), ElementsAre("None", "Scratch", "None"));
    EXPECT_THAT(manager.getOptionList(8199, "MemorySection"), ElementsAre("None"));
    // The list name must match whole and in case: "memorySection" and "MemorySections" fall back
    // to "None" just as the empty name does.
    for (const char* other : {"FunctionClass", "AccessMethod", "memorySection", "MemorySections", ""})
        EXPECT_THAT(manager.getOptionList(8101, other), ElementsAre("None")) << other;
    main.removeClientAssociation(8111);
}

TEST_F(OptionListManagerTest, AFailedHandOffWritesOneLineAndGivesOnlyNone) {
    openDictionary(8104, u"plant.vndd");
    // The client is opened first, while commands can still be handed over, so the failure falls in
    // getOptionList and not in the set-up.
    cmddistributor::CmdDistributor::stopCurrent();
    testing::internal::CaptureStderr();
    const auto names = manager.getOptionList(8104, "MemorySection");
    const std::string errors = testing::internal::GetCapturedStderr();
    // Brought back before the expectations, so that TearDown and the tests that follow have a
    // distributor whatever the outcome here.
    kdtest::ensureCommandDistributor();
    EXPECT_THAT(names, ElementsAre("None"));
    // The first line is the failed fetch of the client's connections, the second the list's own request.
    EXPECT_EQ(errors, "cmddistributor:NoCmdDistributor: No CmdDistributor available\n"
                      "cmddistributor:NoCmdDistributor: No CmdDistributor available\n");
}

// Emitting for a model reaches the clients associated with it, 8121 and 8122, and not 8105,
// through which the model was opened. Emitting for one client passes the given id straight on, so
// 8105 does appear in the last two calls.
TEST_F(OptionListManagerTest, SlotsRunInConnectionOrderOnTheEmittingThreadForEachClientOfAModel) {
    openModel(8105, 101.0);
    main.setClientAssociation(8121, 8105);
    main.setClientAssociation(8122, 8105);
    std::vector<std::string> calls;
    std::thread::id slotThread;
    auto first = manager.connectOptionListChanged([&](const long& id, const std::string& list) {
        calls.push_back("first " + std::to_string(id) + " " + list);
        // The later AccessMethod emission runs on the test's own thread and would overwrite the
        // recorded thread without this condition.
        if (list == "MemorySection") slotThread = std::this_thread::get_id();
    });
    auto second = manager.connectOptionListChanged(
        [&](const long& id, const std::string& list) { calls.push_back("second " + std::to_string(id) + " " + list); });

    // Taken as a copy while the associations exist, since they are removed before the order is
    // compared.
    const std::vector<long> views = main.getClientIDsForModel(101.0);
    std::thread emitter([&] { manager.notifyOptionListChangedForModel("MemorySection", 101.0); });
    // The id must be read before join; a joined thread object reports the id of no thread.
    const std::thread::id emitterThread = emitter.get_id();
    // The slots append to calls without a lock. Joining here ends the other thread's writes before
    // this thread emits or reads.
    emitter.join();
    // No client belongs to model 404.0, and the configuration set request below has no listener
    // call in the expected list either, so both leave calls unchanged.
    manager.notifyOptionListChangedForModel("MemorySection", 404.0);
    manager.notifyOptionListChangedForConfigSet(7, "FunctionClass");
    manager.notifyOptionListChanged(8105, "AccessMethod");
    // The slots hold references to local variables while the manager outlives the test, so they
    // are disconnected before the ASSERT that could return early.
    first.disconnect();
    second.disconnect();
    main.removeClientAssociation(8121);
    main.removeClientAssociation(8122);

    // The model's clients come in the main controller's order; both slots run for each in turn.
    ASSERT_THAT(views, testing::UnorderedElementsAre(8121, 8122));
    // The ASSERT above guarantees the two elements read here. Two clients times two slots, plus
    // two calls for 8105, make the six expected entries.
    const std::string a = std::to_string(views[0]), b = std::to_string(views[1]);
    EXPECT_THAT(calls, ElementsAre("first " + a + " MemorySection", "second " + a + " MemorySection",
                                   "first " + b + " MemorySection", "second " + b + " MemorySection",
                                   "first 8105 AccessMethod", "second 8105 AccessMethod"));
    EXPECT_EQ(slotThread, emitterThread);
}

// The outer emission records "outer", connects a second slot and emits "inner", which reaches both
// slots. The new slot is not called for the emission during which it was connected, so the record
// has no "late outer".
TEST_F(OptionListManagerTest, ASlotMayConnectAndEmitAgainAndItsExceptionReachesTheEmitter) {
    std::vector<std::string> calls;
    boost::signals2::connection late;
    auto reentrant = manager.connectOptionListChanged([&](const long& id, const std::string& list) {
        calls.push_back(list);
        // Ends the recursion: the nested "inner" emission calls this same slot again, and without
        // the return it would connect and emit without end.
        if (list != "outer") return;
        late = manager.connectOptionListChanged([&](const long&, const std::string& l) { calls.push_back("late " + l); });
        manager.notifyOptionListChanged(id, "inner");
    });
    manager.notifyOptionListChanged(1, "outer");
    reentrant.disconnect();
    late.disconnect();
    EXPECT_THAT(calls, ElementsAre("outer", "inner", "late inner"));

    // The exception passes through the manager to the caller of notify. The slot must be
    // disconnected afterwards, or it would throw in later emissions on the shared manager.
    auto throwing = manager.connectOptionListChanged(
        [](const long&, const std::string&) { throw std::runtime_error("slot failed"); });
    EXPECT_THROW(manager.notifyOptionListChanged(1, "MemorySection"), std::runtime_error);
    throwing.disconnect();
}

} // namespace
