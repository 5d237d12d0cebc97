#include "controllers/MainController.hpp"
#include "controllers/OptionListManager.hpp"
#include "datadictionary/DictionaryStore.hpp"
#include "features/VnFeature.hpp"
#include "i18n/MessageCatalog.hpp"
#include "module/FeatureSwitches.hpp"
#include "support/SampleDictionaries.hpp"
#include "support/ScopedCatalogDirectory.hpp"
#include "support/TestHost.hpp"

#include "messages/MessageHandler.hpp"
#include "ovi/Ovi.hpp"

#include <Poco/JSON/Array.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

// The module's exported factories.
ovi::Table* zeltodata_zelto_group_data_dictionary_table();
ovi::Table* zeltodata_function_class_table();
ovi::Table* zeltodata_memory_section_table();
ovi::Table* zeltodata_runtime_environment_table();

namespace zeltoapp {
namespace {

// One column as a line: field, id, default order id ("-" when none), render type, label (its
// key when the catalogue has no texts), min width, width percent, the option values of its
// additional information.
std::string describe(const ovi::ColumnObject& column) {
    // The prefix is cut only at the very start, so "VantixZeltoApp:core:DataAccessLabel" becomes
    // "DataAccessLabel" and a label without it stays whole.
    const std::string coreCatalogue = "VantixZeltoApp:core:";
    std::string label = kdl::i18n::to_string(column.getLocalizedLabel());
    if (label.compare(0, coreCatalogue.size(), coreCatalogue) == 0) label.erase(0, coreCatalogue.size());
    std::ostringstream text;
    text << column.getField() << " " << column.getID() << " ";
    // A negative id means the column takes no part in the default order. DefinitionFile of the
    // storage class table thus reads "4 -", and the next column carries on with order 4 at id 5.
    if (column.getDefaultOrderID() < 0)
        text << "-";
    else
        text << column.getDefaultOrderID();
    text << " " << column.getRenderType() << " '" << label << "' "
         << column.getMinWidth() << "/" << column.getWidthPercent();
    // These properties hold for every column, so they are checked here instead of lengthening each
    // expected line. A failed check is reported but the line is still returned.
    EXPECT_EQ(column.getLocalizedShortLabel(), column.getLocalizedLabel());
    EXPECT_EQ(column.getFilterDatabaseColumn(), column.getField());
    EXPECT_TRUE(column.getSortable() && column.getIsDisplayedInFilter());
    // The named local keeps the object alive while the loop walks its members. A column without
    // options has no members here and its line ends after the widths.
    const Poco::JSON::Object info = column.getAdditionalInfo();
    for (const auto& member : info) {
        text << " " << member.first << ":";
        // Each member must hold an array, because extract throws on another type. Four options
        // come out as "optionStore:Direct,Function,Macro,Pointer", with no comma before the first.
        const auto options = member.second.extract<Poco::JSON::Array::Ptr>();
        for (std::size_t i = 0; i < options->size(); ++i)
            text << (i ? "," : "") << options->getObject(static_cast<unsigned>(i))->getValue<std::string>("value");
    }
    return text.str();
}

// Keeps the order in which the table returns its columns, so comparing the result with a list also
// checks the column order.
std::vector<std::string> describeColumns(ovi::Table& table, long clientID) {
    std::vector<std::string> lines;
    for (const auto& column : table.getColumns(clientID)) lines.push_back(describe(*column));
    return lines;
}

using Factory = ovi::Table* (*)();

// Sets switches for its life and puts the earlier values back.
class SwitchValues {
public:
    // Each earlier value is read just before its switch is set. A switch listed twice is therefore
    // saved twice, the second time with the value this constructor has just given it.
    explicit SwitchValues(const std::vector<std::pair<VnFeature*, int>>& values) {
        for (const auto& [feature, value] : values) {
            saved.emplace_back(feature, feature->value());
            feature->set(value);
        }
    }
    // Going backwards makes repeated entries end at the true earlier value: with 1 at first and
    // the entries 0 then -1, the saved values are 1 and 0, and restoring sets 0, then 1.
    ~SwitchValues() {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) it->first->set(it->second);
    }

private:
    // The pointers are not owned, so the switches must outlive this object.
    std::vector<std::pair<VnFeature*, int>> saved;
};

TEST(DefinitionTablesTest, EachTableHasItsColumnsUnderEachSwitchValue) {
    // Labels that read alike show their keys.
    kdtest::ScopedCatalogDirectory keysOnly;
    // The text in what names the case in a failure trace. An empty switches list leaves the values
    // in force as they are.
    struct Case {
        const char* what;
        Factory factory;
        std::vector<std::pair<VnFeature*, int>> switches;
        std::vector<std::string> columns;
        std::string cacheKey;
    };
    // One key serves the storage class cases and one the function class cases: the key does not
    // change when a switch adds or removes columns.
    const std::string storageKey = "table.ZeltoGroupsDDCachedValues";
    const std::string functionKey = "table.FunctionClassDDCachedValues";
    // Turning data access off removes one column and moves the later ids down by one, so Scope
    // goes from 2 to 1 and Source from 8 to 7. A value of -1 must give the same columns as 0. That
    // case sets only the data access switch, so its DataInit line without Auto also depends on the
    // value the auto init switch has outside this test.
    const std::vector<Case> cases = {
        {"storage classes, data access on, every option on", &zeltodata_zelto_group_data_dictionary_table,
         {{VNFEAT_EnableDataAccessInZeltoDictionary, 1}, {VNFEAT_SupportMacroAccess, 1},
          {VNFEAT_PointerAccessForZeltoDataGroup, 1}, {VNFEAT_AutoDataInitForZeltoDataGroup, 1}},
         {"Name 0 0 validationtextbox 'ZeltoGroupDataDictionaryNameColumn' 15/15",
          "DataAccess 1 1 enumoption 'DataAccessLabel' 20/10 optionStore:Direct,Function,Macro,Pointer",
          "Scope 2 2 enumoption 'ZeltoGroupDataScopeColumn' 20/10 optionStore:Exported,Imported",
          "HeaderFile 3 3 textbox 'GroupTableHeaderFileColumn' 20/15",
          "DefinitionFile 4 - textbox 'ZeltoGroupDefinitionFileColumn' 20/15",
          "StorageClass_Packaging 5 4 enumoption 'ZeltoGroupDataDictionaryPackagingColumn' 20/12"
           " optionStore:Unstructured,Structured",
          "DataInit 6 5 enumoption 'GroupTableDataInitColumn' 20/10 optionStore:Auto,Dynamic,Static,None",
          "MemorySection 7 6 optionlist 'ZeltoGroupDataDictionaryMemorySectionColumn' 15/12",
          "Source 8 7 sourcetext 'ZeltoDataSourceColumn' 20/15"},
         storageKey},
        {"storage classes, data access off", &zeltodata_zelto_group_data_dictionary_table,
         {{VNFEAT_EnableDataAccessInZeltoDictionary, 0}, {VNFEAT_SupportMacroAccess, 0},
          {VNFEAT_PointerAccessForZeltoDataGroup, 0}, {VNFEAT_AutoDataInitForZeltoDataGroup, 0}},
         {"Name 0 0 validationtextbox 'ZeltoGroupDataDictionaryNameColumn' 15/15",
          "Scope 1 1 enumoption 'ZeltoGroupDataScopeColumn' 20/10 optionStore:Exported,Imported",
          "HeaderFile 2 2 textbox 'GroupTableHeaderFileColumn' 20/15",
          "DefinitionFile 3 - textbox 'ZeltoGroupDefinitionFileColumn' 20/15",
          "StorageClass_Packaging 4 3 enumoption 'ZeltoGroupDataDictionaryPackagingColumn' 20/12"
           " optionStore:Unstructured,Structured",
          "DataInit 5 4 enumoption 'GroupTableDataInitColumn' 20/10 optionStore:Dynamic,Static,None",
          "MemorySection 6 5 optionlist 'ZeltoGroupDataDictionaryMemorySectionColumn' 15/12",
          "Source 7 6 sourcetext 'ZeltoDataSourceColumn' 20/15"},
         storageKey},
        {"storage classes, data access at -1", &zeltodata_zelto_group_data_dictionary_table,
         {{VNFEAT_EnableDataAccessInZeltoDictionary, -1}},
         {"Name 0 0 validationtextbox 'ZeltoGroupDataDictionaryNameColumn' 15/15",
          "Scope 1 1 enumoption 'ZeltoGroupDataScopeColumn' 20/10 optionStore:Exported,Imported",
          "HeaderFile 2 2 textbox 'GroupTableHeaderFileColumn' 20/15",
          "DefinitionFile 3 - textbox 'ZeltoGroupDefinitionFileColumn' 20/15",
          "StorageClass_Packaging 4 3 enumoption 'ZeltoGroupDataDictionaryPackagingColumn' 20/12"
           " optionStore:Unstructured,Structured",
          "DataInit 5 4 enumoption 'GroupTableDataInitColumn' 20/10 optionStore:Dynamic,Static,None",
          "MemorySection 6 5 optionlist 'ZeltoGroupDataDictionaryMemorySectionColumn' 15/12",
          "Source 7 6 sourcetext 'ZeltoDataSourceColumn' 20/15"},
         storageKey},
        {"function classes, file control off", &zeltodata_function_class_table,
         {{VNFEAT_EnableFileControlForVantixFcns, 0}},
         {"Name 0 0 validationtextbox 'FunctionClassNameColumn' 15/20",
          "FunctionName 1 1 validationtextbox 'FunctionClassFunctionNameColumn' 15/20",
          "MemorySection 2 2 optionlist 'FunctionClassMemorySectionColumn' 15/20",
          "Source 3 3 sourcetext 'ZeltoDataSourceColumn' 20/15"},
         functionKey},
        {"function classes, file control on", &zeltodata_function_class_table,
         {{VNFEAT_EnableFileControlForVantixFcns, 1}},
         {"Name 0 0 validationtextbox 'FunctionClassNameColumn' 15/20",
          "FunctionName 1 1 validationtextbox 'FunctionClassFunctionNameColumn' 15/20",
          "MemorySection 2 2 optionlist 'FunctionClassMemorySectionColumn' 15/20",
          "HeaderFile 3 3 textbox 'ZeltoGroupHeaderFileColumn' 15/20",
          "DefinitionFile 4 4 textbox 'ZeltoGroupDefinitionFileColumn' 15/20",
          "Source 5 5 sourcetext 'ZeltoDataSourceColumn' 20/15"},
         functionKey},
        {"memory sections", &zeltodata_memory_section_table,
         {},
         {"Name 0 0 validationtextbox 'MemorySectionNameColumn' 15/17",
          "Comment 1 1 validationtextbox 'MemorySectionCommentColumn' 15/17",
          "StatementsSurround 2 2 enumoption 'MemorySectionStatementsSurroundColumn' 15/17"
           " optionStore:AllVariables,EachVariable",
          "PreStatement 3 3 validationtextbox 'MemorySectionPreStatementColumn' 15/17",
          "PostStatement 4 4 validationtextbox 'MemorySectionPostStatementColumn' 15/17",
          "Source 5 5 sourcetext 'ZeltoDataSourceColumn' 20/15"},
         "table.MemorySectionDDCachedValues"},
        {"runtime environments", &zeltodata_runtime_environment_table,
         {},
         {"Name 0 0 validationtextbox 'RuntimeEnvironmentNameColumn' 15/17",
          "HeaderFileName 1 1 validationtextbox 'RuntimeEnvironmentHeaderFileNameColumn' 25/25",
          "Source 2 2 sourcetext 'ZeltoDataSourceColumn' 20/15"},
         "table.RuntimeEnvironmentDDCachedValues"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        // Declared outside the block so that the table outlives the switch values it was built
        // under. They are put back at the closing brace, before any check runs.
        std::unique_ptr<ovi::Table> table;
        {
            SwitchValues values(item.switches);
            table.reset(item.factory());
        }
        // The lists stay as the factory built them.
        SwitchValues flipped({{VNFEAT_SupportMacroAccess, 0}, {VNFEAT_AutoDataInitForZeltoDataGroup, 0}});
        // In the first case Macro and Auto are still expected although both switches now read 0.
        // Client 8499 is not opened in this test, so the MemorySection column shows no options.
        EXPECT_EQ(describeColumns(*table, 8499), item.columns);
        EXPECT_EQ(table->getCacheKey(), item.cacheKey);
        EXPECT_TRUE(table->tableFlagB(8499));
        // The pointer vector owns the criteria that the table adds to it.
        boost::ptr_vector<ovi::Criterion> criteria;
        Poco::JSON::Object request;
        request.set("searchText", std::string("glob"));
        table->getSearchQueryBuilders(request, criteria);
        // A fatal check, since the next line indexes the first element and must not run on an
        // empty vector.
        ASSERT_EQ(criteria.size(), 1u);
        // "glob" has to be found in the middle of "ExportedGlobal" and in spite of the capital G,
        // so the search is by substring and ignores case.
        EXPECT_TRUE(criteria[0].matches("ExportedGlobal"));
    }
}

// Each test gets a fresh fixture with client 12 open. MainController is shared by the whole
// process, so a test that opens further clients has to close them itself.
class OptionListTablesTest : public ::testing::Test {
protected:
    static constexpr long client = 12;
    // No test opens a client under this number, which makes it the case of a client without a
    // controller.
    static constexpr long noController = 12999;

    void SetUp() override {
        kdtest::ensureCommandDistributor();
        MainController::getInstance().openDataDictionaryClient(client, u"plant.vndd");
    }
    void TearDown() override { MainController::getInstance().closeClient(client); }

    // Returns the texts published for one signal, in order of publishing. Clearing first drops the
    // messages of earlier signals, and reading straight after the call relies on the tables
    // answering before notifyOptionListChanged returns. An empty result means that no table
    // answered.
    std::vector<std::string> emit(long clientID, const std::string& listName) {
        recorder.clear();
        OptionListManager::getInstance().notifyOptionListChanged(clientID, listName);
        std::vector<std::string> texts;
        for (const auto& message : recorder.messages()) {
            EXPECT_EQ(message.channel, "/prototypeTable/store");
            texts.push_back(message.text);
        }
        return texts;
    }

    kdtest::SampleDictionaries samples;
    kdtest::PublishRecorder recorder;
};

// The argument must be a complete JSON object, since it is pasted in unquoted. The client number
// is fixed at 12 and is a string in the message.
std::string update(const std::string& lists) {
    return R"({"clientID":"12","messageID":"updateOptionLists","optionLists":)" + lists + "}";
}

// All four tables are alive, yet exactly two answers are expected, the storage class table's
// before the function class table's, as they were created. The other two must stay silent.
TEST_F(OptionListTablesTest, StorageAndFunctionClassTablesAnswerEachListByName) {
    std::unique_ptr<ovi::Table> storage(zeltodata_zelto_group_data_dictionary_table());
    std::unique_ptr<ovi::Table> functions(zeltodata_function_class_table());
    std::unique_ptr<ovi::Table> sections(zeltodata_memory_section_table());
    std::unique_ptr<ovi::Table> environments(zeltodata_runtime_environment_table());
    // Answers to a signal carry id and label, while the options inside a column carry label and
    // value. The entry None comes after the sections of the dictionary.
    const std::string names =
        R"([{"id":"FastRam","label":"FastRam"},{"id":"SlowFlash","label":"SlowFlash"},{"id":"None","label":"None"}])";
    struct Case {
        std::string list;
        std::string storageAnswer, functionAnswer;
    };
    // A list the table does not know still gets an answer: an empty array under the name that was
    // asked for. "memorysection" shows that names are matched by case, and
    // "AccessMethod.MemorySection" is filled by the storage class table only.
    const std::vector<Case> cases = {
        {"MemorySection", R"({"MemorySection":)" + names + "}", R"({"MemorySection":)" + names + "}"},
        {"AccessMethod.MemorySection", R"({"AccessMethod.MemorySection":)" + names + "}",
         R"({"AccessMethod.MemorySection":[]})"},
        {"ComponentSingleInstance", R"({"ComponentSingleInstance":[]})", R"({"ComponentSingleInstance":[]})"},
        {"SubcomponentMultiInstance", R"({"SubcomponentMultiInstance":[]})", R"({"SubcomponentMultiInstance":[]})"},
        {"FunctionClass", R"({"FunctionClass":[]})", R"({"FunctionClass":[]})"},
        {"memorysection", R"({"memorysection":[]})", R"({"memorysection":[]})"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.list);
        EXPECT_EQ(emit(client, item.list),
                  (std::vector<std::string>{update(item.storageAnswer), update(item.functionAnswer)}));
        // Without a controller there is no message at all, which differs from an answer with an
        // empty list.
        EXPECT_TRUE(emit(noController, item.list).empty());
    }

    // The identifier goes out as the signal carried it, a view's unresolved, a negative one signed.
    MainController::getInstance().setClientAssociation(41, client);
    MainController::getInstance().openDataDictionaryClient(-3, u"plant.vndd");
    const std::string viewAnswer =
        R"({"clientID":"41","messageID":"updateOptionLists","optionLists":{"FunctionClass":[]}})";
    EXPECT_EQ(emit(41, "FunctionClass"), (std::vector<std::string>{viewAnswer, viewAnswer}));
    const std::string negativeAnswer =
        R"({"clientID":"-3","messageID":"updateOptionLists","optionLists":{"MemorySection":)" + names + "}}";
    EXPECT_EQ(emit(-3, "MemorySection"), (std::vector<std::string>{negativeAnswer, negativeAnswer}));
    // The association and the extra client live in the shared controller and would otherwise reach
    // later tests.
    MainController::getInstance().closeClient(-3);
    MainController::getInstance().removeClientAssociation(41);

    // Deleting a table ends its answers: two become one, then none, although the memory section
    // and runtime environment tables are still alive.
    storage.reset();
    EXPECT_EQ(emit(client, "FunctionClass"), std::vector<std::string>{update(R"({"FunctionClass":[]})")});
    functions.reset();
    EXPECT_TRUE(emit(client, "MemorySection").empty());
}

// A table remembers the options it last filled in, so the order of the three requests matters:
// nothing yet, then the client's options, then the same options for a client that has no
// controller.
TEST_F(OptionListTablesTest, TheMemorySectionColumnTakesTheOptionsOfTheLastClientWithAController) {
    std::unique_ptr<ovi::Table> storage(zeltodata_zelto_group_data_dictionary_table());
    std::unique_ptr<ovi::Table> functions(zeltodata_function_class_table());
    const std::string options = R"({"MemorySection":[{"label":"FastRam","value":"FastRam"},)"
                                R"({"label":"SlowFlash","value":"SlowFlash"},{"label":"None","value":"None"}]})";
    // The memory is kept per table. The function class table starts at "{}" again although the
    // storage class table has already been filled.
    for (ovi::Table* table : {storage.get(), functions.get()}) {
        auto memorySection = [&](long clientID) {
            for (const auto& column : table->getColumns(clientID))
                if (column->getField() == "MemorySection") return column->getAdditionalInfoJSON();
            // This text can never equal the expected JSON, so a missing column fails with a
            // readable message.
            return std::string("<no column>");
        };
        EXPECT_EQ(memorySection(noController), "{}");
        EXPECT_EQ(memorySection(client), options);
        EXPECT_EQ(memorySection(noController), options);
    }
}

TEST_F(OptionListTablesTest, MemorySectionAndRuntimeEnvironmentTablesAreTheSameForEveryClient) {
    for (Factory factory : {&zeltodata_memory_section_table, &zeltodata_runtime_environment_table}) {
        std::unique_ptr<ovi::Table> table(factory());
        const auto forNobody = table->getColumns(noController);
        const auto forClient = table->getColumns(client);
        // The columns are pointers, so equality here means the very same column objects for both
        // clients, not just equal contents.
        EXPECT_EQ(forNobody, forClient);
        EXPECT_EQ(describeColumns(*table, client), describeColumns(*table, noController));
        EXPECT_TRUE(emit(client, "MemorySection").empty());
    }
}

// View 31 belongs to client 12 and view 32 to client 13, and both ask for the storage class
// columns at the same time. Each answer has to be one client's complete list, never a mixture or a
// half-written one.
TEST_F(OptionListTablesTest, ViewsOfTwoClientsAskingAtOnceEachGetWholeOptions) {
    MainController::getInstance().openModelClient(13, 101.0);
    ovi::OVIInstance& framework = *ovi::OVIInstance::getInstance();
    // The finder knows a single table name and gives null for others. The earlier finder is kept
    // because the framework instance is shared and must get it back at the end.
    const auto previous = framework.tableFactories().setFinder([](const std::string& name) -> ovi::TableFactory {
        return name == "zeltodata_zelto_group_data_dictionary_table" ? &zeltodata_zelto_group_data_dictionary_table
                                                                      : nullptr;
    });
    MessageHandler handler(nullptr);
    for (const char* registration : {R"({"messageID":"registerClient","clientID":31,"appClientID":12})",
                                     R"({"messageID":"registerClient","clientID":32,"appClientID":13})"})
        handler.handleMessage(kdl::i18n::to_ustring(registration));

    const std::string plant = R"({"MemorySection":[{"label":"FastRam","value":"FastRam"},)"
                              R"({"label":"SlowFlash","value":"SlowFlash"},{"label":"None","value":"None"}]})";
    const std::string model = R"({"MemorySection":[{"label":"None","value":"None"}]})";
    // Takes the same route as a view's column request and returns the options as text. If the
    // column is missing the text is empty, which matches neither accepted list.
    auto memorySectionOptions = [&](long view) {
        std::ostringstream text;
        const Poco::JSON::Object answer = framework.tableRequests().columns(view);
        for (const auto& column : *answer.getArray("columns")) {
            const auto object = column.extract<Poco::JSON::Object::Ptr>();
            if (object->getValue<std::string>("field") == "MemorySection")
                object->getObject("additionalInfo")->stringify(text);
        }
        return text.str();
    };
    // Each thread appends to its own vector and the lambda uses a local stream, so the two loops
    // share only the framework under test.
    std::vector<std::string> seen31, seen32;
    std::thread other([&] {
        for (int i = 0; i < 50; ++i) seen32.push_back(memorySectionOptions(32));
    });
    for (int i = 0; i < 50; ++i) seen31.push_back(memorySectionOptions(31));
    // seen32 may be read only after the other thread has finished.
    other.join();
    // Either list is accepted for either view, because the column holds the options of whichever
    // client was served last. View 31 may rightly see the list of client 13.
    for (const auto& text : seen31) EXPECT_TRUE(text == plant || text == model) << text;
    for (const auto& text : seen32) EXPECT_TRUE(text == plant || text == model) << text;

    for (const char* removal : {R"({"messageID":"unregisterClient","clientID":31})",
                                R"({"messageID":"unregisterClient","clientID":32})"})
        handler.handleMessage(kdl::i18n::to_ustring(removal));
    framework.tableFactories().setFinder(previous);
    framework.tableFactories().clear();
    // TearDown closes client 12 only.
    MainController::getInstance().closeClient(13);
}

// The interleaving that froze the host: an answer to an option-list change waits for the
// command thread while the command thread destroys the table. The destruction must not wait for
// the answer, and the answer must end whole without its table.
TEST_F(OptionListTablesTest, ATableDestroyedOnTheCommandThreadWhileItsAnswerWaitsThereReturnsAtOnce) {
    const std::string names =
        R"([{"id":"FastRam","label":"FastRam"},{"id":"SlowFlash","label":"SlowFlash"},{"id":"None","label":"None"}])";
    for (Factory factory : {&zeltodata_zelto_group_data_dictionary_table, &zeltodata_function_class_table}) {
        recorder.clear();
        ovi::Table* table = factory();
        std::thread emitter;
        bool answerWaited = false;
        auto destruction = std::async(std::launch::async, [&] {
            kdtest::onCommandThread([&] {
                const auto handOffs = cmddistributor::CmdDistributor::handOffCount();
                emitter = std::thread(
                    [] { OptionListManager::getInstance().notifyOptionListChanged(client, "MemorySection"); });
                // The answer reloads the memory-section names: its hand-off queues behind this work.
                answerWaited = kdtest::waitUntil(
                    [&] { return cmddistributor::CmdDistributor::handOffCount() > handOffs; },
                    std::chrono::seconds(5));
                delete table;
            });
        });
        kdtest::finishWithin(destruction, std::chrono::seconds(10), "a table's destruction on the command thread");
        emitter.join();
        EXPECT_TRUE(answerWaited) << "the answer never waited for the command thread";
        EXPECT_EQ(recorder.texts(), std::vector<std::string>{update(R"({"MemorySection":)" + names + "}")});
        EXPECT_TRUE(emit(client, "MemorySection").empty());
    }
}

} // namespace
} // namespace zeltoapp
