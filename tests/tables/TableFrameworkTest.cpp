#include "controllers/MainController.hpp"
#include "datadictionary/DictionaryStore.hpp"
#include "i18n/MessageCatalog.hpp"
#include "messages/MessageHandler.hpp"
#include "ovi/Ovi.hpp"
#include "support/TestHost.hpp"
#include "tables/TableFixtures.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace zeltoapp {
namespace {

// Both ids are also written as digits inside the JSON messages below, so a change here must be
// repeated there.
constexpr long editor = 8301;
constexpr long view = 8302;
const std::string storageTable = "zeltodata_zelto_group_data_dictionary_table";

// Results are compared as exact text, so key order and spacing count as part of the expected
// value.
std::string text(const Poco::JSON::Object& object) {
    std::ostringstream out;
    object.stringify(out);
    return out.str();
}

// The framework finds the storage-class factory as a test table, as it would find the module's.
class TableFrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        kdtest::ensureCommandDistributor();
        kdstore::Repository::instance().loadText(tabletest::rowKindsJson());
        // setFinder hands back the finder it replaces, which is kept for teardown. The test finder
        // answers null for any other name, and the unknown-table case depends on that.
        previousFinder = framework().tableFactories().setFinder([](const std::string& name) -> ovi::TableFactory {
            return name == storageTable ? &tabletest::makeTestStorageTable : nullptr;
        });
        MainController::getInstance().openDataDictionaryClient(editor, u"/p/rows.vndd");
    }
    // The view is unregistered while its editor is still open. The earlier finder goes back before
    // the factories are cleared, so the test's finder is no longer in place for whatever runs
    // next.
    void TearDown() override {
        send(R"({"messageID":"unregisterClient","clientID":8302})");
        MainController::getInstance().closeClient(editor);
        framework().tableFactories().setFinder(previousFinder);
        framework().tableFactories().clear();
        kdstore::Repository::instance().clear();
    }

    static ovi::OVIInstance& framework() { return *ovi::OVIInstance::getInstance(); }
    void send(const std::string& json) { handler.handleMessage(kdl::i18n::to_ustring(json)); }

    ovi::TableFactories::Finder previousFinder;
    kdtest::PublishRecorder recorder;
    MessageHandler handler{nullptr};
};

TEST_F(TableFrameworkTest, ARegisteredViewShowsColumnsRowsAndCellsAndItsRowsTakeEdits) {
    send(R"({"messageID":"registerClient","clientID":8302,"appClientID":8301})");
    auto& requests = framework().tableRequests();

    // The registration named no storeHandler, yet the storage table's four columns come back. The
    // ids follow build order from 0 to 3, while defaultOrderID gives Scope -1 and numbers the
    // other three 0, 1 and 2.
    EXPECT_EQ(text(requests.columns(view)),
              R"({"columns":[)"
              R"({"additionalInfo":{},"defaultOrderID":0,"field":"Name","filterDatabaseColumn":"Name","id":0,)"
              R"("isDisplayedInFilter":true,"label":"Name","minWidth":15,"renderType":"validationtextbox",)"
              R"("shortLabel":"Name","sortable":true,"widthPercent":15},)"
              R"({"additionalInfo":{},"defaultOrderID":-1,"field":"Scope","filterDatabaseColumn":"Scope","id":1,)"
              R"("isDisplayedInFilter":true,"label":"Data scope","minWidth":20,"renderType":"enumoption",)"
              R"("shortLabel":"Data scope","sortable":true,"widthPercent":10},)"
              R"({"additionalInfo":{"MemorySection":[{"label":"None","value":"None"}]},"defaultOrderID":1,)"
              R"("field":"MemorySection","filterDatabaseColumn":"MemorySection","id":2,"isDisplayedInFilter":true,)"
              R"("label":"Memory section","minWidth":15,"renderType":"optionlist","shortLabel":"Memory section",)"
              R"("sortable":true,"widthPercent":12},)"
              R"({"additionalInfo":{},"defaultOrderID":2,"field":"Source","filterDatabaseColumn":"Source","id":3,)"
              R"("isDisplayedInFilter":true,"label":"Source","minWidth":20,"renderType":"sourcetext",)"
              R"("shortLabel":"Source","sortable":true,"widthPercent":15}]})");
    const std::string row = R"({"rowFlagA":false,"rowFlagB":true,"sourceID":)";
    EXPECT_EQ(text(requests.rows(view)), R"({"rows":[)" + row + "0}," + row + "1}," + row + "2}," + row + "3}," +
                                             row + "4}," + row + "5}," + row + "6}]}");
    // Index 9 lies past the last row, 6, and the answer simply omits it: row 5 still gets its
    // cells. SourceObjectJSON is JSON held in a string, hence the escaped quotes.
    EXPECT_EQ(text(requests.cells(view, {5, 9})),
              R"({"rows":[{"cells":{"MemorySection":"None","Name":"Linked","Scope":"Exported","Source":"lib.vndd",)"
              R"("SourceObjectJSON":"{\"context\":\"StorageClass\",\"displayName\":\"lib.vndd\",)"
              R"(\"fileType\":\"shared\",\"isClonable\":false,\"isCopyable\":false,\"isCuttable\":false,)"
              R"(\"isReadOnly\":true,\"isRemovable\":false,\"name\":\"lib.vndd\",)"
              R"(\"uuid\":\"66666666-6666-4666-8666-666666666661\"}"},"sourceID":5}]})");

    // The web client typed into row 0 of the view, then sends it.
    auto typed = framework().getViewObjectManager()->rowsAt(view, 1, 0);
    // A fatal check, because front() on an empty result would be undefined behaviour.
    ASSERT_EQ(typed.size(), 1u);
    kdtest::onCommandThread([&] { typed.front().setPropertyStdString("RowValue", "typed"); });
    // The message names the definition by name, uuid and storeIndex and carries only the new
    // Scope. The typed RowValue is not in it, so it lives solely in the row object until the
    // update.
    send(R"({"messageID":"updateRow","clientID":8302,"data":{"storeHandler":"zeltodata_zelto_group_data_dictionary_table",)"
         R"("name":"Own","uuid":"55555555-5555-4555-8555-555555555551","storeIndex":0,)"
         R"("properties":[{"property":"Scope","value":"Exported"}]}})");

    // The update empties the typed value, so the row no longer holds pending input.
    EXPECT_EQ(typed.front().getPropertyStdString("RowValue"), "");
    // Row 0 starts out as Imported, so Exported here can only come from the message.
    EXPECT_THAT(text(requests.cells(view, {0})), ::testing::HasSubstr(R"("Name":"Own","Scope":"Exported")"));
}

TEST_F(TableFrameworkTest, AViewOfAnUnknownTableOrWithoutAnEditorHasNoRows) {
    struct Case {
        const char* what;
        std::string registration;
        std::size_t columns;
    };
    // The two cases differ in their columns. The name "nope" gets no factory from the finder, so
    // there are 0 columns; client 8399 was never opened, but the table is known and still lists
    // its 4 columns.
    const std::vector<Case> cases = {
        {"unknown table", R"({"messageID":"registerClient","clientID":8302,"appClientID":8301,"storeHandler":"nope"})",
         0},
        {"no editor", R"({"messageID":"registerClient","clientID":8302,"appClientID":8399})", 4},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        send(item.registration);
        auto& requests = framework().tableRequests();
        EXPECT_EQ(requests.columns(view).getArray("columns")->size(), item.columns);
        EXPECT_EQ(text(requests.rows(view)), R"({"rows":[]})");
        EXPECT_EQ(text(requests.cells(view, {0})), R"({"rows":[]})");
        EXPECT_TRUE(framework().getViewObjectManager()->rowsAt(view, 1, 0).empty());
        // Both cases register the same id, 8302, so the first registration must be gone before the
        // second.
        send(R"({"messageID":"unregisterClient","clientID":8302})");
    }
}

// Without a finder of its own the framework finds the module's exported factories, here in the
// test binary that links the module, as it finds them in the module that a host loads.
TEST(TableFrameworkFactoriesTest, AViewRegisteredThroughTheMessageHandlerShowsTheModulesTable) {
    kdtest::ensureCommandDistributor();
    kdstore::Repository::instance().loadText(tabletest::rowKindsJson());
    MainController::getInstance().openDataDictionaryClient(editor, u"/p/rows.vndd");
    MessageHandler handler(nullptr);
    auto& requests = ovi::OVIInstance::getInstance()->tableRequests();
    struct Case {
        const char* storeHandler;
        std::size_t columns;
        std::size_t rows;
        const char* firstName;
    };
    const Case cases[] = {
        {"", 9, 7, "Own"},
        {"zeltodata_memory_section_table", 6, 1, "Fast"},
        {"zeltodata_function_class_table", 4, 0, nullptr},
        {"zeltodata_runtime_environment_table", 3, 0, nullptr},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.storeHandler);
        handler.handleMessage(kdl::i18n::to_ustring(
            std::string(R"({"messageID":"registerClient","clientID":8302,"appClientID":8301,"storeHandler":")") +
            item.storeHandler + "\"}"));
        EXPECT_EQ(requests.columns(view).getArray("columns")->size(), item.columns);
        EXPECT_EQ(requests.rows(view).getArray("rows")->size(), item.rows);
        if (item.firstName) {
            EXPECT_THAT(text(requests.cells(view, {0})),
                        ::testing::HasSubstr(std::string("\"Name\":\"") + item.firstName + "\""));
        }
        handler.handleMessage(u"{\"messageID\":\"unregisterClient\",\"clientID\":8302}");
    }
    MainController::getInstance().closeClient(editor);
    kdstore::Repository::instance().clear();
}

} // namespace
} // namespace zeltoapp
