/*
 * Checks which host functions the client commands call and with which arguments. The fixture opens
 * four clients for each test: a dictionary, a model with a handle, a model with handle 0 and a
 * dictionary with another extension. Most tests go through callsOf(), which empties the recorder,
 * runs one command and returns the calls it caused. Arguments are compared as text with a type
 * prefix, as in "d:101" for the model handle. Other tests compare results, stored data or error
 * output, and the helper tests at the end need no client.
 */
#include "controllers/ClientCommands.hpp"
#include "controllers/ClientController.hpp"
#include "controllers/MainController.hpp"
#include "datadictionary/DictionaryStore.hpp"
#include "messages/HostFunctionStubs.hpp"
#include "support/SampleDictionaries.hpp"
#include "support/TestHost.hpp"
#include "zeltodictionary/VnZeltoDataClient.hpp"
#include "zeltodictionary/ZeltoDataHelper.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using namespace zeltoapp;
using commandtest::ExpectedCall;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

namespace {

const long dictionaryClient = 4101;
const long modelClient = 4102;
const long modelWithoutHandle = 4103;
const long otherExtensionClient = 4104;
// Only an argument value, expected back as "i:4199"; no client is opened under this number.
const long viewOfEditor = 4199;

// One selection serves all clients, since each takes the names under its own file. The names under
// "other.vndd" belong to no open client, so "Elsewhere" turning up in a call would show a wrong
// lookup.
const StoreObjectMap selection = {{"plant.vndd", {"ExportedGlobal", "Calibration"}},
                                  {"plant_model.kmdl", {"ModelLocal"}},
                                  {"other.vndd", {"Elsewhere"}}};

class ClientCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        // Must come before the clients are opened, because the last one opens this path.
        kdstore::Repository::instance().loadText(
            R"({"dictionaries":[{"path":"archive/legacy.sldd","entries":[]}]})");
        open(dictionaryClient, [&] { main.openDataDictionaryClient(dictionaryClient, u"plant.vndd"); });
        open(modelClient, [&] { main.openModelClient(modelClient, 101.0); });
        open(modelWithoutHandle, [&] { main.openModelClient(modelWithoutHandle, 0.0); });
        open(otherExtensionClient,
             [&] { main.openDataDictionaryClient(otherExtensionClient, u"archive/legacy.sldd"); });
        // Drops whatever was recorded during opening, so that a test sees only its own calls.
        recorder.clear();
    }

    // The main controller is a singleton that outlives the fixture; without this, clients would
    // remain open for the next test.
    void TearDown() override {
        for (long id : opened) main.closeClient(id);
    }

    // The ID is noted after the opening returns, so TearDown() does not close a client whose
    // opening threw.
    void open(long id, const std::function<void()>& opening) {
        opening();
        opened.push_back(id);
    }

    // The shared pointer keeps a controller usable after its client is closed, which one test
    // below depends on.
    std::shared_ptr<ClientController> controller(long id) { return main.getClientController(id); }

    // The client must be open, as the controller is dereferenced without a check. Clearing first
    // keeps calls of earlier commands out of the result.
    std::vector<ExpectedCall> callsOf(long id, const std::function<void(ClientController&)>& command) {
        recorder.clear();
        command(*controller(id));
        return commandtest::recordedCalls(recorder);
    }

    // Members are built in this order and destroyed in reverse, so the sample dictionaries outlast
    // the stubs and the recorder.
    kdtest::SampleDictionaries sample;
    MainController& main = MainController::getInstance();
    commandtest::HostFunctionStubs stubs;
    kdtest::HostCallRecorder recorder;
    std::vector<long> opened;
};

struct CommandCase {
    // Used only as the trace label when a case fails.
    std::string command;
    std::function<void(ClientController&)> run;
    // Not compared when the client's argument list is empty, because then no call may happen at
    // all.
    std::string function;
    // Arguments for the data-dictionary client, the model client and the model client without
    // a model; an empty list means that no host function is called.
    std::vector<std::string> dictionaryArgs;
    std::vector<std::string> modelArgs;
    std::vector<std::string> noModelArgs;
};

const std::vector<CommandCase>& commandCases() {
    namespace fn = commandtest::fn;
    // Take the first case: the dictionary client finds its file name in the selection and passes
    // two names, while the model client passes handle 101 and the one name under its model file.
    // The row numbers {2, 1} appear in no expected argument. Cut, copy, delete, clone and paste
    // make no call without a model, whereas create and the legacy actions still call with handle
    // 0. An empty selection still causes a call, with an empty list. Action names are
    // case-sensitive, so "LoadStorageClass" does nothing.
    static const std::vector<CommandCase> cases = {
        {"cut", [](ClientController& c) { c.cut("groupTable_tableStore", {2, 1}, selection); }, fn::cut,
         {"s:plant.vndd", "s:StorageClass", "l:[ExportedGlobal,Calibration]"},
         {"d:101", "s:StorageClass", "l:[ModelLocal]"},
         {}},
        {"copy", [](ClientController& c) { c.copy("memorySectionTable_tableStore", {0}, selection); }, fn::copy,
         {"s:plant.vndd", "s:MemorySection", "l:[ExportedGlobal,Calibration]"},
         {"d:101", "s:MemorySection", "l:[ModelLocal]"},
         {}},
        {"deleteEntries",
         [](ClientController& c) { c.deleteEntries("functionClassTable_tableStore", {}, selection); },
         fn::deleteEntries,
         {"s:plant.vndd", "s:FunctionClass", "l:[ExportedGlobal,Calibration]"},
         {"d:101", "s:FunctionClass", "l:[ModelLocal]"},
         {}},
        {"clone", [](ClientController& c) { c.clone("runtimeEnvironmentTable_tableStore", 3, selection); }, fn::clone,
         {"s:plant.vndd", "s:RTEDefinitions", "l:[ExportedGlobal,Calibration]"},
         {"d:101", "s:RTEDefinitions", "l:[ModelLocal]"},
         {}},
        {"cut of an empty selection", [](ClientController& c) { c.cut("groupTable_tableStore", {}, {}); }, fn::cut,
         {"s:plant.vndd", "s:StorageClass", "l:[]"},
         {"d:101", "s:StorageClass", "l:[]"},
         {}},
        {"paste", [](ClientController& c) { c.paste(); }, fn::paste, {"s:plant.vndd"}, {"d:101"}, {}},
        {"create", [](ClientController& c) { c.create("storageClassTable_tableStore"); }, fn::create,
         {"u:plant.vndd", "s:StorageClass"},
         {"d:101", "s:StorageClass"},
         {"d:0", "s:StorageClass"}},
        {"create in an unknown store", [](ClientController& c) { c.create("zeltodata_memory_section_table"); },
         fn::create,
         {"u:plant.vndd", "s:"},
         {"d:101", "s:"},
         {"d:0", "s:"}},
        {"load a legacy package",
         [](ClientController& c) { c.handleLegacyPackage(1, "loadStorageClass", "legacyPkg"); },
         fn::loadStorageClassInPackage,
         {"u:plant.vndd", "s:legacyPkg"},
         {"d:101", "s:legacyPkg"},
         {"d:0", "s:legacyPkg"}},
        {"unload a legacy package",
         [](ClientController& c) { c.handleLegacyPackage(1, "unloadStorageClass", "legacyPkg"); },
         fn::removeLegacyPackage,
         {"u:plant.vndd", "s:legacyPkg"},
         {"d:101", "s:legacyPkg"},
         {"d:0", "s:legacyPkg"}},
        {"any other legacy action", [](ClientController& c) { c.handleLegacyPackage(1, "LoadStorageClass", "p"); },
         fn::loadStorageClassInPackage, {}, {}, {}},
        {"createSWCTIfNotExists", [](ClientController& c) { c.createSWCTIfNotExists(); }, fn::createSWCTIfNotExists,
         {"u:plant.vndd"}, {"d:101"}, {"d:0"}},
        {"gotoModel", [](ClientController& c) { c.gotoModel(); }, fn::gotoModel, {}, {"d:101"}, {"d:0"}},
        {"getStorageClassInNonBuiltinPkg",
         [](ClientController& c) { c.getStorageClassInNonBuiltinPkg(viewOfEditor, "/zelto/zeltoApp", true); },
         fn::getStorageClassInNonBuiltinPkg,
         {"u:plant.vndd", "i:4199", "s:/zelto/zeltoApp", "b:true"},
         {"d:101", "i:4199", "s:/zelto/zeltoApp", "b:true"},
         {"d:0", "i:4199", "s:/zelto/zeltoApp", "b:true"}},
    };
    return cases;
}

// Runs every case for three kinds of client. The dictionary with another extension is left out and
// has its own test.
TEST_F(ClientCommandsTest, EachCommandCallsItsHostFunctionWithTheArgumentsOfTheClientsKind) {
    for (const auto& c : commandCases()) {
        SCOPED_TRACE(c.command);
        const std::vector<std::pair<long, std::vector<std::string>>> clients = {
            {dictionaryClient, c.dictionaryArgs}, {modelClient, c.modelArgs}, {modelWithoutHandle, c.noModelArgs}};
        for (const auto& [client, args] : clients) {
            // Adds the client to the outer trace, so a failure names both the command and the
            // client.
            SCOPED_TRACE(client);
            const auto calls = callsOf(client, c.run);
            // The second branch demands exactly one call, so a command that calls the host twice
            // fails as well.
            if (args.empty())
                EXPECT_THAT(calls, IsEmpty());
            else
                EXPECT_THAT(calls, ElementsAre(ExpectedCall{c.function, args}));
        }
    }
}

TEST_F(ClientCommandsTest, ADictionaryOfAnotherExtensionPassesTheEmptyNameAndItsNames) {
    // The file name does not end in ".vndd", so the clipboard commands use the empty name, and
    // that is also the key they look up: "Unnamed" is passed and "ByFileName" is not.
    const StoreObjectMap byName = {{"", {"Unnamed"}}, {"legacy.sldd", {"ByFileName"}}};
    EXPECT_THAT(callsOf(otherExtensionClient, [&](ClientController& c) { c.cut("groupTable_tableStore", {}, byName); }),
                ElementsAre(ExpectedCall{commandtest::fn::cut, {"s:", "s:StorageClass", "l:[Unnamed]"}}));
    EXPECT_THAT(callsOf(otherExtensionClient, [](ClientController& c) { c.paste(); }),
                ElementsAre(ExpectedCall{commandtest::fn::paste, {"s:"}}));
    // Create passes the full path instead, so the extension makes no difference to it.
    EXPECT_THAT(callsOf(otherExtensionClient, [](ClientController& c) { c.create("groupTable_tableStore"); }),
                ElementsAre(ExpectedCall{commandtest::fn::create, {"u:archive/legacy.sldd", "s:StorageClass"}}));
}

TEST_F(ClientCommandsTest, CodePreviewNamesTheRowsConnection) {
    // The returned text is checked on every call too, whichever argument order was used.
    const auto preview = [&](long client, const StoreObjectMap& rowSelection) {
        return callsOf(client, [&](ClientController& c) {
            EXPECT_EQ(c.getCodePreview(client, "groupTable_tableStore", "Entry", "u-1", rowSelection),
                      "int ExportedGlobal;");
        });
    };
    // The expected shape when the row is not shared: the model handle comes first and no
    // dictionary path is passed. For a shared row the path comes first and the handle moves to the
    // end.
    const std::vector<std::string> modelFirst = {"d:101", "s:StorageClass", "s:Entry", "s:u-1"};
    EXPECT_THAT(preview(modelClient, {{"fileType", {"shared", "local"}}}),
                ElementsAre(ExpectedCall{commandtest::fn::getCodePreview,
                                         {"u:plant.vndd", "s:StorageClass", "s:Entry", "s:u-1", "d:101"}}));
    // The same two names in the other order give the other shape, so only the first one counts.
    EXPECT_THAT(preview(modelClient, {{"fileType", {"local", "shared"}}}),
                ElementsAre(ExpectedCall{commandtest::fn::getCodePreview, modelFirst}));
    // An empty "fileType" list chooses no connection, and a key called "shared" is not mistaken
    // for one.
    EXPECT_THAT(preview(modelClient, {{"fileType", {}}, {"shared", {"x"}}}),
                ElementsAre(ExpectedCall{commandtest::fn::getCodePreview, modelFirst}));
    // Without a model there are no connections: "shared" names an empty one, without a path.
    EXPECT_THAT(preview(modelWithoutHandle, {{"fileType", {"shared"}}}),
                ElementsAre(ExpectedCall{commandtest::fn::getCodePreview,
                                         {"u:", "s:StorageClass", "s:Entry", "s:u-1", "d:0"}}));
    // With no selection the handle still comes first, even when it is 0.
    EXPECT_THAT(preview(modelWithoutHandle, {}),
                ElementsAre(ExpectedCall{commandtest::fn::getCodePreview,
                                         {"d:0", "s:StorageClass", "s:Entry", "s:u-1"}}));
    // A dictionary client has no model handle, so nothing follows the row's ID.
    EXPECT_THAT(preview(dictionaryClient, {{"fileType", {"shared"}}}),
                ElementsAre(ExpectedCall{commandtest::fn::getCodePreview,
                                         {"u:plant.vndd", "s:StorageClass", "s:Entry", "s:u-1"}}));
}

// The table argument here is a factory name and not a store name, so it maps to no category; the
// call is still made, with an empty one.
TEST_F(ClientCommandsTest, CodePreviewPassesTheCategoryOfTheTableArgument) {
    EXPECT_THAT(callsOf(dictionaryClient,
                        [](ClientController& c) {
                            c.getCodePreview(dictionaryClient, "zeltodata_zelto_group_data_dictionary_table", "E",
                                             "u", {});
                        }),
                ElementsAre(ExpectedCall{commandtest::fn::getCodePreview, {"u:plant.vndd", "s:", "s:E", "s:u"}}));
}

TEST_F(ClientCommandsTest, AFailedHostCallIsReportedAndTheCommandGoesOn) {
    // Both replacements are scoped objects and stay in force until the test ends. Paste is not
    // replaced, so it can show that a command still works after the failures.
    kdtest::ScopedHostFunction failingCut(commandtest::fn::cut,
                                          kdtest::failingHostFunction("KALDRA:cut:Failed", u"Cannot cut: ü"));
    kdtest::ScopedHostFunction failingPreview(commandtest::fn::getCodePreview,
                                              kdtest::failingHostFunction("KALDRA:preview:Failed", u"No preview"));
    // Capturing starts just before the failing commands, so the text compared below holds only
    // their output.
    testing::internal::CaptureStderr();
    controller(dictionaryClient)->cut("groupTable_tableStore", {}, selection);
    controller(modelClient)->cut("groupTable_tableStore", {}, selection);
    const std::string preview =
        controller(modelClient)->getCodePreview(modelClient, "groupTable_tableStore", "E", "u", {});
    controller(dictionaryClient)->paste();
    // Two failed cuts and one failed preview give three lines in the order of the calls, each with
    // the identifier, a colon and the message. Reading the text also ends the capture.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "KALDRA:cut:Failed: Cannot cut: ü\n"
                                                      "KALDRA:cut:Failed: Cannot cut: ü\n"
                                                      "KALDRA:preview:Failed: No preview\n");
    // A failed preview yields an empty string instead of an exception.
    EXPECT_EQ(preview, "");
    EXPECT_EQ(recorder.callsOf(commandtest::fn::paste).size(), 1u);
}

TEST_F(ClientCommandsTest, PaneAndPreviewOfAClientWithoutControllerAreEmptyAndCallNothing) {
    // Fetched before closing, because these pointers keep the controllers alive once their clients
    // are gone.
    const auto held = controller(dictionaryClient);
    const auto heldModel = controller(modelClient);
    main.closeClient(dictionaryClient);
    main.closeClient(modelClient);
    // Closing the clients may have been recorded, and the last check expects no calls whatsoever.
    recorder.clear();
    // The selection names real entries, so the empty results come from the closed client and not
    // from a lack of input.
    EXPECT_EQ(held->getCodePreview(dictionaryClient, "groupTable_tableStore", "E", "u", selection), "");
    EXPECT_EQ(heldModel->getCodePreview(modelClient, "groupTable_tableStore", "E", "u", selection), "");
    EXPECT_THAT(held->getRowInfo(dictionaryClient, "groupTable_tableStore", "E", "u", selection), IsEmpty());
    EXPECT_THAT(heldModel->getRowInfo(modelClient, "groupTable_tableStore", "E", "u", selection), IsEmpty());
    EXPECT_THAT(recorder.calls(), IsEmpty());
}

// Both clients append to the same vector: one existing element plus two runs of nine labels makes
// 19.
TEST_F(ClientCommandsTest, ModelElementLabelsAreAppendedInTheirOrder) {
    std::vector<std::string> elements{"kept"};
    controller(dictionaryClient)->getModelElements(elements);
    controller(modelWithoutHandle)->getModelElements(elements);
    // Has to be an assertion that stops the test, since the iterators below would run past the end
    // of a shorter vector.
    ASSERT_EQ(elements.size(), 19u);
    EXPECT_EQ(elements.front(), "kept");
    EXPECT_THAT(std::vector<std::string>(elements.begin() + 1, elements.begin() + 10),
                ElementsAre("Inputs", "Outputs", "Constants", "Internal data", "Data transfers", "Parameters",
                            "Instance-specific parameters", "Model data", "Shared local data stores"));
    // Compares positions 1 to 9 with positions 10 to 18, so the model client must give the same
    // labels in the same order.
    EXPECT_TRUE(std::equal(elements.begin() + 1, elements.begin() + 10, elements.begin() + 10));
}

TEST_F(ClientCommandsTest, StorageClassesForAModelElementSplitTheLocalDictionary) {
    std::vector<std::string> others;
    std::vector<std::string> allowed;
    // The first vector receives the classes not allowed for the element and the second the allowed
    // ones; swapping the two would still compile.
    controller(dictionaryClient)->getStorageClassesForModelElement("Inputs", others, allowed);
    EXPECT_THAT(others, ElementsAre("ImportedGlobal"));
    EXPECT_THAT(allowed, UnorderedElementsAre("Calibration", "ExportedGlobal"));

    std::vector<std::string> modelOthers;
    std::vector<std::string> modelAllowed;
    // The model's local dictionary holds only its own class, so none of the names from
    // "plant.vndd" may appear.
    controller(modelClient)->getStorageClassesForModelElement("Inputs", modelOthers, modelAllowed);
    EXPECT_THAT(modelOthers, IsEmpty());
    EXPECT_THAT(modelAllowed, ElementsAre("ModelLocal"));

    std::vector<std::string> noModelOthers;
    std::vector<std::string> noModelAllowed;
    // Without a model there is no local dictionary to list, and both vectors stay empty.
    controller(modelWithoutHandle)->getStorageClassesForModelElement("Inputs", noModelOthers, noModelAllowed);
    EXPECT_THAT(noModelOthers, IsEmpty());
    EXPECT_THAT(noModelAllowed, IsEmpty());
}

TEST_F(ClientCommandsTest, AStorageClassRemovedAfterTheListingIsSkipped) {
    // Copied out of the map, and at() throws if the client has no local connection.
    const DataModelConnection local = main.getDataModelConnections(dictionaryClient).at("local");
    std::vector<zeltodictionary::ZeltoDataReference> listed;
    vndiag::util::diagnostics diagnostics;
    // The references are collected while the class still exists, so that one of them is stale by
    // the time names are read.
    zeltodictionary::VnZeltoDataClient::getInstance().getEntriesOfType(local, CodeSpecifications::StorageClassType,
                                                                       listed, diagnostics);
    auto plant = kdstore::Repository::instance().find(u"plant.vndd");
    // The search result is dereferenced at once, so the sample dictionary must contain this entry.
    plant->removeEntry(plant->findByName("Zelto_Data.StorageClasses", "ImportedGlobal")->id, diagnostics);
    // The listing and the removal share one diagnostics object, so this covers both steps.
    ASSERT_TRUE(diagnostics.empty());
    // The name lookup leaves out the removed class and keeps the other two in listing order.
    EXPECT_THAT(storageClassNames(listed), ElementsAre("ExportedGlobal", "Calibration"));
}

TEST_F(ClientCommandsTest, ConstraintsAreWrittenToTheLocalDictionaryWithoutAHostCall) {
    controller(dictionaryClient)->setConstraints({{"Outputs", {"ImportedGlobal"}}, {"Parameters", {"Calibration"}}});
    // Looks at command calls only, since the point is that setting constraints needs none.
    EXPECT_THAT(commandtest::commandCalls(recorder), IsEmpty());
    // Reads the store directly, so the check does not depend on the controller reading back what
    // it wrote.
    const auto constraints = kdstore::Repository::instance().find(u"plant.vndd")->constraints();
    EXPECT_THAT(constraints.at("Outputs"), ElementsAre("ImportedGlobal"));
    EXPECT_THAT(constraints.at("Parameters"), ElementsAre("Calibration"));

    std::vector<std::string> others;
    std::vector<std::string> allowed;
    // Reading back through the controller: "Outputs" now allows ImportedGlobal alone, so the
    // remaining two classes move to the others.
    controller(dictionaryClient)->getStorageClassesForModelElement("Outputs", others, allowed);
    EXPECT_THAT(others, ElementsAre("ExportedGlobal", "Calibration"));
    EXPECT_THAT(allowed, ElementsAre("ImportedGlobal"));
}

// Names must match exactly. Two stores share the "StorageClass" category, while a factory name, a
// different capital letter or an empty name gives an empty category.
TEST(ClientCommandsHelpersTest, CategoryOfEveryTableStore) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"groupTable_tableStore", "StorageClass"},         {"storageClassTable_tableStore", "StorageClass"},
        {"memorySectionTable_tableStore", "MemorySection"}, {"functionClassTable_tableStore", "FunctionClass"},
        {"runtimeEnvironmentTable_tableStore", "RTEDefinitions"}, {"zeltodata_memory_section_table", ""},
        {"GroupTable_tableStore", ""},                      {"", ""},
    };
    for (const auto& [store, category] : cases) EXPECT_EQ(categoryForStore(store), category) << store;
}

// Both slash and backslash separate path components, and a letter such as "ä" survives the
// conversion from UTF-16. The extension must be the final one, in lower case and with its dot, so
// "plant.vndd.bak", "plant.VNDD" and "plantvndd" all give an empty name.
TEST(ClientCommandsHelpersTest, DictionaryFileNameNeedsTheVnddExtension) {
    const std::vector<std::pair<std::u16string, std::string>> cases = {
        {u"plant.vndd", "plant.vndd"},       {u"/work/dd/plant.vndd", "plant.vndd"},
        {u"C:\\dd\\pläne.vndd", "pläne.vndd"}, {u"plant.sldd", ""},
        {u"plant.vndd.bak", ""},             {u"plant.VNDD", ""},
        {u"plantvndd", ""},                  {u"", ""},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(dictionaryFileName(path), name) << name;
    // The plain path helper has no such condition and returns a model file's name as well.
    EXPECT_EQ(lastPathComponent(u"models/plant_model.kmdl"), "plant_model.kmdl");
}

TEST(ClientCommandsHelpersTest, ConnectionOfARowIsTheFirstFileTypeName) {
    DataModelConnectionMap connections;
    connections["local"] = DataModelConnection();
    // A selection without "fileType" picks no connection, even though it has a file name as its
    // key.
    EXPECT_EQ(findConnectionForRow(connections, {{"plant.vndd", {"E"}}}).first, "");
    EXPECT_EQ(findConnectionForRow(connections, {{"fileType", {}}}).first, "");
    EXPECT_EQ(findConnectionForRow(connections, {{"fileType", {"local", "shared"}}}).first, "local");
    // None of the three lookups so far may have added an entry to the map.
    EXPECT_EQ(connections.size(), 1u);
    // An unknown name is not refused: the lookup inserts a connection under it, which is why the
    // map passed in must be modifiable.
    EXPECT_EQ(findConnectionForRow(connections, {{"fileType", {"linked"}}}).first, "linked");
    // Stops the test if nothing was inserted, before the first entry is examined.
    ASSERT_EQ(connections.size(), 2u);
    // The new entry is expected in front, as "linked" sorts before "local".
    EXPECT_EQ(connections.begin()->first, "linked");
}

} // namespace
