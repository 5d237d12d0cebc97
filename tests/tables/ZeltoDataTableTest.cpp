#include "controllers/MainController.hpp"
#include "datadictionary/DictionaryStore.hpp"
#include "i18n/MessageCatalog.hpp"
#include "support/TestHost.hpp"
#include "tables/TableFixtures.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>

namespace zeltoapp {
namespace {

constexpr long rowsClient = 8201;
// No client is opened under this id, so it stands for a view whose editor is missing.
constexpr long noEditor = 8299;
using Marshallers = boost::ptr_map<const int, ovi::SourceMarshaller>;

class ZeltoDataTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        kdtest::ensureCommandDistributor();
        kdstore::Repository::instance().loadText(tabletest::rowKindsJson());
        MainController::getInstance().openDataDictionaryClient(rowsClient, u"/p/rows.vndd");
    }
    void TearDown() override {
        MainController::getInstance().closeClient(rowsClient);
        kdstore::Repository::instance().clear();
    }

    // Rows 0 to count-1 as the framework keeps them, and one marshaller for each.
    void rowsInView(int count) {
        // Call this once per test: a second call would append more rows while the ids restart at
        // 0, and the map refuses keys it already holds. The pointer containers own the objects, so
        // the row passed to a marshaller stays at its address when the vector grows.
        for (int i = 0; i < count; ++i) {
            rowObjects.push_back(new ovi::RowObject);
            rowObjects.back().setSourceID(i);
        }
        for (int i = 0; i < count; ++i) {
            int key = i;
            marshallers.insert(key, new ovi::SourceMarshaller(i, rowObjects[static_cast<std::size_t>(i)]));
        }
    }

    // A row that has received no cell yields "{}", which the tests use as the sign that nothing
    // was written.
    std::string cells(int row) {
        std::ostringstream text;
        rowObjects[static_cast<std::size_t>(row)].rowJSON()->stringify(text);
        return text.str();
    }

    // The columns come from the table under test, so a table with a different column list is
    // filled by that list.
    void fill(ovi::Table& table, const std::vector<int>& indexes, long client = rowsClient) {
        table.fillRows(indexes, client, table.getColumns(client), marshallers);
    }

    tabletest::TestStorageTable table;
    // Declared before the marshallers, which are built on these rows, so the marshallers are
    // destroyed first.
    boost::ptr_vector<ovi::RowObject> rowObjects;
    Marshallers marshallers;
};

TEST_F(ZeltoDataTableTest, ColumnsAreNumberedInBuildOrderAndSharedByEveryList) {
    struct Expected {
        std::string field, label, renderType, additionalInfo;
        int id, defaultOrderID, minWidth, widthPercent;
    };
    const std::vector<Expected> expected = {
        {"Name", "Name", "validationtextbox", "{}", 0, 0, 15, 15},
        {"Scope", "Data scope", "enumoption", "{}", 1, -1, 20, 10},
        {"MemorySection", "Memory section", "optionlist", R"({"MemorySection":[{"label":"None","value":"None"}]})",
         2, 1, 15, 12},
        {"Source", "Source", "sourcetext", "{}", 3, 2, 20, 15},
    };
    // Asked for with the id that has no client, which shows that the column list does not depend
    // on an open dictionary.
    const auto columns = table.getColumns(noEditor);
    ASSERT_EQ(columns.size(), expected.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(expected[i].field);
        const auto& column = *columns[i];
        EXPECT_EQ(column.getField(), expected[i].field);
        EXPECT_EQ(column.getFilterDatabaseColumn(), expected[i].field);
        EXPECT_EQ(kdl::i18n::to_string(column.getLocalizedLabel()), expected[i].label);
        EXPECT_EQ(kdl::i18n::to_string(column.getLocalizedShortLabel()), expected[i].label);
        EXPECT_EQ(column.getRenderType(), expected[i].renderType);
        EXPECT_EQ(column.getAdditionalInfoJSON(), expected[i].additionalInfo);
        EXPECT_EQ(column.getID(), expected[i].id);
        EXPECT_EQ(column.getDefaultOrderID(), expected[i].defaultOrderID);
        EXPECT_EQ(column.getMinWidth(), expected[i].minWidth);
        EXPECT_EQ(column.getWidthPercent(), expected[i].widthPercent);
        EXPECT_TRUE(column.getIsDisplayedInFilter());
        EXPECT_TRUE(column.getSortable());
        // This compares shared pointers, not contents: both clients must get the very same column
        // objects. State kept in a column would therefore be shared between views.
        EXPECT_EQ(columns[i], table.getColumns(rowsClient)[i]);
    }
    EXPECT_TRUE(table.getColumnsWithoutClientID().empty());
    EXPECT_EQ(table.getCacheKey(), "");
    // The vector runs from flag A to flag G, so the expected values below mean that C, F and G are
    // true.
    const std::vector<bool> flags = {table.tableFlagA(0), table.tableFlagB(0), table.tableFlagC(0),
                                     table.tableFlagD(0), table.tableFlagE(0), table.tableFlagF(0),
                                     table.tableFlagG(0)};
    EXPECT_EQ(flags, (std::vector<bool>{false, false, true, false, false, true, true}));
}

TEST_F(ZeltoDataTableTest, AViewWithoutAnEditorHasColumnsButNoRowsAndNoCells) {
    boost::ptr_vector<ovi::RowObject> rows;
    table.getRows(rows, noEditor);
    EXPECT_TRUE(rows.empty());
    // With a row and its marshaller in place, the empty result is due to the missing client and
    // not to a missing target.
    rowsInView(1);
    fill(table, {0}, noEditor);
    EXPECT_EQ(cells(0), "{}");
    EXPECT_EQ(table.getColumns(noEditor).size(), 4u);
}

TEST_F(ZeltoDataTableTest, RowsAreAppendedOnePerDefinitionWithTheirFlags) {
    boost::ptr_vector<ovi::RowObject> rows;
    // A row already in the list shows that getRows appends and does not clear. The 7 definitions
    // follow it, giving 8 rows, with definition i at position i + 1.
    rows.push_back(new ovi::RowObject);
    rows.back().setSourceID(99);
    table.getRows(rows, rowsClient);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0].getSourceID(), 99);
    for (int i = 0; i < 7; ++i) {
        const auto& row = rows[static_cast<std::size_t>(i + 1)];
        EXPECT_EQ(row.getSourceID(), i);
        EXPECT_TRUE(row.getRowFlagB());
        EXPECT_FALSE(row.getRowFlagA());
    }
}

TEST_F(ZeltoDataTableTest, OnlyTheRequestedRowsGetCellsAndTheirSourceObject) {
    rowsInView(3);
    // Row 1 has a marshaller too but is not requested, so its JSON stays empty and its update
    // count stays 0.
    fill(table, {0, 2});
    EXPECT_EQ(cells(0),
              R"({"MemorySection":"Fast","Name":"Own","Scope":"Imported","Source":"rows.vndd",)"
              R"("SourceObjectJSON":"{\"context\":\"StorageClass\",\"displayName\":\"rows.vndd\",)"
              R"(\"fileType\":\"local\",\"isClonable\":true,\"isCopyable\":true,\"isCuttable\":true,)"
              R"(\"isReadOnly\":false,\"isRemovable\":true,\"name\":\"rows.vndd\",)"
              R"(\"uuid\":\"55555555-5555-4555-8555-555555555551\"}"})");
    EXPECT_EQ(cells(1), "{}");
    EXPECT_THAT(cells(2), ::testing::StartsWith(R"({"MemorySection":"None","Name":"BuiltinHere","Scope":"Exported",)"));
    EXPECT_EQ(rowObjects[1].updateCount(), 0);
    EXPECT_GT(rowObjects[2].updateCount(), 0);
}

TEST_F(ZeltoDataTableTest, AnIndexOutsideTheListingFillsNoCellAtAll) {
    rowsInView(3);
    // The listing ends at index 6. Row 0 is valid and comes first in the request, yet it stays
    // empty, so the indexes have to be checked before the first cell is written.
    fill(table, {0, 7});
    EXPECT_EQ(cells(0), "{}");
    EXPECT_EQ(rowObjects[0].updateCount(), 0);
}

TEST_F(ZeltoDataTableTest, ACellWriteChangesNothingInTheDictionary) {
    const DDEntry own("Own", 0, "rows.vndd", "rows.vndd", "55555555-5555-4555-8555-555555555551", "local",
                      "StorageClass", false, true, true, true, true);
    auto adapter = makeDataDictionaryAdapter<ZeltoGroupDataDictionaryVM>(MainController::getInstance(), rowsClient);
    // A copy, because setCellValue takes the row by non-const reference. The cast in the loop is
    // to a reference and throws std::bad_cast for a column that is not editable, so the test also
    // requires all columns to be ZeltoDataEditableColumn.
    DDEntry row = own;
    for (const auto& column : table.getColumns(rowsClient))
        dynamic_cast<ZeltoDataEditableColumn&>(*column).setCellValue(row, *adapter, Poco::Dynamic::Var("Changed"));
    // The check goes through the repository and not the local row, since the dictionary's own
    // entry is what must keep its name and scope.
    auto dictionary = kdstore::Repository::instance().find(u"/p/rows.vndd");
    const auto entry = dictionary->findByUuid("55555555-5555-4555-8555-555555555551");
    EXPECT_EQ(entry->name(), "Own");
    EXPECT_EQ(*entry->property("Scope"), "Imported");
}

TEST_F(ZeltoDataTableTest, TheSourceCellIsTheRowsSourceTextWithoutADictionaryRead) {
    // The third and fourth arguments differ on purpose here: the Source cell must return the
    // fourth, "Package Vanished", and not "rows.vndd".
    const DDEntry gone("Gone", 0, "rows.vndd", "Package Vanished", "77777777-7777-4777-8777-777777777777", "nowhere",
                       "StorageClass", true, false, false, false, false);
    auto adapter = makeDataDictionaryAdapter<ZeltoGroupDataDictionaryVM>(MainController::getInstance(), rowsClient);
    DDEntry row = gone;
    const auto columns = table.getColumns(rowsClient);
    ASSERT_EQ(columns.back()->getField(), "Source");
    // getCellValue returns a raw pointer that the caller must delete, so it is wrapped at once.
    const std::unique_ptr<Poco::Dynamic::Var> source(columns.back()->getCellValue(row, *adapter));
    ASSERT_TRUE(source);
    EXPECT_EQ(source->extract<std::string>(), "Package Vanished");
    // The Name column returns null although the entry itself carries the name "Gone", so it does
    // not fall back on the entry's own text.
    EXPECT_FALSE(std::unique_ptr<Poco::Dynamic::Var>(columns.front()->getCellValue(row, *adapter)));
}

struct LockedRequestCase {
    const char* name;
    std::function<void()> request;
    std::function<bool()> answered;
};

// A table request of a client never overlaps another holder of the client's lock: it waits
// while another thread holds the lock, and keeps it while it waits for the command thread.
TEST_F(ZeltoDataTableTest, RowAndCellRequestsHoldTheClientsLockForTheirWholeRun) {
    using namespace std::chrono_literals;
    auto& main = MainController::getInstance();
    rowsInView(3);
    const auto columns = table.getColumns(rowsClient);
    boost::ptr_vector<ovi::RowObject> rows;
    const std::vector<LockedRequestCase> cases = {
        {"getRows", [&] { table.getRows(rows, rowsClient); }, [&] { return !rows.empty(); }},
        {"fillRows", [&] { table.fillRows({0, 1, 2}, rowsClient, columns, marshallers); },
         [&] { return cells(1) != "{}"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rows.clear();
        for (auto& row : rowObjects) row.rowJSON() = new Poco::JSON::Object;

        std::promise<void> holding, release;
        std::thread holder([&] {
            ClientLock lock(rowsClient);
            holding.set_value();
            release.get_future().wait_for(10s);
        });
        holding.get_future().wait();
        auto handOffs = cmddistributor::CmdDistributor::handOffCount();
        auto request = std::async(std::launch::async, c.request);
        EXPECT_EQ(request.wait_for(100ms), std::future_status::timeout) << "it ran while another thread held the lock";
        EXPECT_EQ(cmddistributor::CmdDistributor::handOffCount(), handOffs);
        release.set_value();
        holder.join();
        kdtest::finishWithin(request, 10s, std::string(c.name) + " after the lock was released");
        EXPECT_TRUE(c.answered());

        rows.clear();
        std::promise<void> busy, free;
        auto blocker = std::async(std::launch::async, [&] {
            kdtest::onCommandThread([&] {
                busy.set_value();
                free.get_future().wait_for(10s);
            });
        });
        busy.get_future().wait();
        handOffs = cmddistributor::CmdDistributor::handOffCount();
        request = std::async(std::launch::async, c.request);
        EXPECT_TRUE(kdtest::waitUntil([&] { return cmddistributor::CmdDistributor::handOffCount() > handOffs; }, 5s))
            << "it never waited for the command thread";
        EXPECT_TRUE(std::async(std::launch::async, [&] { return main.clientLockHeld(rowsClient); }).get())
            << "it let the lock go while it waited for the command thread";
        free.set_value();
        kdtest::finishWithin(blocker, 10s, "the work that kept the command thread busy");
        kdtest::finishWithin(request, 10s, c.name);
        EXPECT_TRUE(c.answered());
        EXPECT_FALSE(main.clientLockHeld(rowsClient));
    }
}

// A column whose cell read fails.
template <class Failure>
struct FailingColumn : ZeltoDataEditableColumn {
    // Failure must be constructible from a string literal, as both standard exceptions used below
    // are.
    Poco::Dynamic::Var* getCellValue(ovi::SourceObject&, ovi::SourceManager&) override { throw Failure("cell"); }
};

template <class Failure>
class FailingTable : public ZeltoDataTable<ZeltoGroupDataDictionaryVM> {
public:
    // The column list is built by a static function because it is needed before the base class
    // exists.
    FailingTable() : ZeltoDataTable(withFailingColumn()) {}
    static std::vector<boost::shared_ptr<ovi::ColumnObject>> withFailingColumn() {
        auto columns = tabletest::TestStorageTable::buildColumns();
        // Position 1 puts the failing column between Name and Scope, so exactly one cell is
        // written before the exception.
        columns.insert(columns.begin() + 1, boost::shared_ptr<ovi::ColumnObject>(new FailingColumn<Failure>));
        return columns;
    }
};

// The client's lock can be taken again, from another thread.
void expectLockReleased() {
    bool taken = false;
    // A separate thread is used because a recursive lock could be taken again by the thread that
    // already holds it. The lock ends with the lambda, so the check can be repeated, and join
    // makes it valid to read the plain bool afterwards.
    std::thread([&] {
        ClientLock lock(rowsClient);
        taken = true;
    }).join();
    EXPECT_TRUE(taken);
}

TEST_F(ZeltoDataTableTest, OutOfRangeEndsACellRequestQuietlyAndOtherFailuresLeaveWithTheLockReleased) {
    // Unlike a bad index, which leaves the row empty, a column that throws midway leaves the
    // earlier cells in place. Only std::out_of_range is swallowed here; std::runtime_error is no
    // relative of it and reaches the caller.
    rowsInView(1);
    FailingTable<std::out_of_range> quiet;
    EXPECT_NO_THROW(fill(quiet, {0}));
    // The column before the failing one was written.
    EXPECT_EQ(cells(0), R"({"Name":"Own"})");
    expectLockReleased();

    FailingTable<std::runtime_error> loud;
    EXPECT_THROW(fill(loud, {0}), std::runtime_error);
    // The exception has already left fillRows at this point, so the lock must have been released
    // while the stack unwound.
    expectLockReleased();
}

} // namespace
} // namespace zeltoapp
