#include "controllers/ClientController.hpp"
#include "controllers/ErrorManager.hpp"
#include "controllers/MainController.hpp"
#include "datadictionary/DictionaryStore.hpp"
#include "support/TestHost.hpp"
#include "tables/DataDictionaryAdapter.hpp"
#include "tables/DDEntry.hpp"
#include "tables/TableFixtures.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace zeltoapp {
namespace {

using Adapter = DataDictionaryAdapter<ZeltoGroupDataDictionaryVM>;
using Rows = boost::ptr_map<const int, ovi::SourceObject>;

constexpr long rowsClient = 8101;
constexpr long emptyClient = 8102;
// Never opened as a client, so it stands for an identifier without connections.
constexpr long noEditor = 8199;
// The uuid of the entry "Own" in the sample rows. The pending values and the direct dictionary
// change below find the entry by it.
const std::string ownUuid = "55555555-5555-4555-8555-555555555551";

class DataDictionaryAdapterTest : public ::testing::Test {
protected:
    // Order matters: listing rows needs a running distributor, which an earlier test may have
    // stopped, and the dictionaries must be loaded before clients are opened on their paths.
    void SetUp() override {
        kdtest::ensureCommandDistributor();
        kdstore::Repository::instance().loadText(tabletest::rowKindsJson());
        MainController::getInstance().openDataDictionaryClient(rowsClient, u"/p/rows.vndd");
        MainController::getInstance().openDataDictionaryClient(emptyClient, u"/p/empty.vndd");
    }
    void TearDown() override {
        // Clients are closed while their dictionaries are still loaded, and the repository is
        // emptied last.
        MainController::getInstance().closeClient(rowsClient);
        MainController::getInstance().closeClient(emptyClient);
        kdstore::Repository::instance().clear();
    }

    std::shared_ptr<Adapter> adapter(long client = rowsClient) {
        // Makes a new adapter on each call. The result is null when the client has no connections,
        // so tests that use it directly rely on an opened client.
        return makeDataDictionaryAdapter<ZeltoGroupDataDictionaryVM>(MainController::getInstance(), client);
    }

    // The keys of the collected rows and the identifiers of the diagnostics.
    std::pair<std::vector<int>, std::vector<std::string>> collect(const std::vector<int>& indexes,
                                                                   long client = rowsClient) {
        // The map owns the collected rows and is ordered by index, so the keys come out ascending
        // whatever the order of the request.
        Rows rows;
        vndiag::util::diagnostics diagnostics;
        adapter(client)->synchronousCollectSpecificItems(indexes, rows, diagnostics);
        std::vector<int> keys;
        for (auto row = rows.begin(); row != rows.end(); ++row) {
            keys.push_back(row->first);
            // A row carries its own index, which must match the key it is stored under. The cast
            // to a reference throws if a row is of another type, so a wrong type cannot pass
            // unnoticed.
            EXPECT_EQ(dynamic_cast<const DDEntry&>(*row->second).rowIndex, row->first);
        }
        std::vector<std::string> identifiers;
        for (const auto& item : diagnostics.items()) identifiers.push_back(item.identifier());
        return {keys, identifiers};
    }

    // Every row of the section by its entry name.
    std::map<std::string, const DDEntry*> allRows(Rows& rows) {
        // The returned pointers refer to rows owned by the caller's map, which is why that map is
        // passed in: it must outlive the result. Two rows with the same entry name would fall
        // together into one, so callers compare the size as well.
        vndiag::util::diagnostics diagnostics;
        auto made = adapter();
        std::vector<int> indexes;
        // The indexes run from 0 to the count minus 1, so no request is out of range and the
        // diagnostics must stay empty.
        for (int i = 0; i < static_cast<int>(made->synchronousGetItemCount()); ++i) indexes.push_back(i);
        made->synchronousCollectSpecificItems(indexes, rows, diagnostics);
        EXPECT_TRUE(diagnostics.empty());
        std::map<std::string, const DDEntry*> byName;
        for (auto row = rows.begin(); row != rows.end(); ++row) {
            const auto* entry = dynamic_cast<const DDEntry*>(row->second);
            byName[entry->entryName] = entry;
        }
        return byName;
    }
};

TEST_F(DataDictionaryAdapterTest, NoAdapterForAClientWithoutConnections) {
    // A client that is not open gets no adapter at all, whereas a client with an empty dictionary
    // gets one that counts 0 rows.
    EXPECT_FALSE(adapter(noEditor));
    ASSERT_TRUE(adapter(rowsClient));
    EXPECT_EQ(adapter(rowsClient)->synchronousGetItemCount(), 7u);
    EXPECT_EQ(adapter(emptyClient)->synchronousGetItemCount(), 0u);
}

TEST_F(DataDictionaryAdapterTest, CollectsTheRequestedIndexesAndStopsAtTheFirstOneOutOfRange) {
    const std::string outOfRange = "VantixZeltoApp:data:OutOfRange";
    struct Case {
        std::vector<int> indexes;
        long client;
        std::vector<int> keys;
        std::vector<std::string> diagnostics;
    };
    // The section has 7 rows, so 6 is the last valid index. Asking for 2 and 0 gives the keys 0
    // and 2, and asking for 1 twice gives one row. With 0, 7, 1 the row 0 is kept, 7 adds one
    // diagnostic and ends the collection, so row 1 is missing. A negative index counts as out of
    // range, and an empty request reports nothing even for the empty section.
    const std::vector<Case> cases = {
        {{2, 0}, rowsClient, {0, 2}, {}},
        {{1, 1}, rowsClient, {1}, {}},
        {{6}, rowsClient, {6}, {}},
        {{0, 7, 1}, rowsClient, {0}, {outOfRange}},
        {{-1}, rowsClient, {}, {outOfRange}},
        {{0}, emptyClient, {}, {outOfRange}},
        {{}, emptyClient, {}, {}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(::testing::PrintToString(item.indexes) + " of client " + std::to_string(item.client));
        const auto result = collect(item.indexes, item.client);
        EXPECT_EQ(result.first, item.keys);
        EXPECT_EQ(result.second, item.diagnostics);
    }
}

TEST_F(DataDictionaryAdapterTest, EachKindOfRowHasItsSourceAndFlags) {
    struct Case {
        std::string entry;
        std::string name, displayName, fileType, context;
        bool readOnly, copyable, cuttable;
    };
    // Of these rows, "Own" alone can be edited and cut. "BuiltinHere" shows the plain file name
    // like "Own" but is read-only. The two old rows take their name from the package, not from the
    // file, and cannot be copied. The linked rows have the file type "shared" and are read-only,
    // yet "LinkedBuiltin" can be copied and "Linked" cannot.
    const std::vector<Case> cases = {
        {"Own", "rows.vndd", "rows.vndd", "local", "StorageClass", false, true, true},
        {"Shipped", "rows.vndd", "Package VendorPack", "local", "StorageClass", true, true, false},
        {"BuiltinHere", "rows.vndd", "rows.vndd", "local", "StorageClass", true, true, false},
        {"OldOne", "OldPkg", "Package OldPkg", "local", "LegacyStorageClass", true, false, false},
        {"OldBuiltin", "OldPkg", "Built-in", "local", "LegacyStorageClass", true, false, false},
        {"Linked", "lib.vndd", "lib.vndd", "shared", "StorageClass", true, false, false},
        {"LinkedBuiltin", "lib.vndd", "Package LibPack", "shared", "StorageClass", true, true, false},
    };
    // Declared before byName because it owns the rows that byName points to.
    Rows rows;
    const auto byName = allRows(rows);
    // With equal sizes and each expected name present, no further row can exist. The assertions
    // also end the test before at() could throw.
    ASSERT_EQ(byName.size(), cases.size());
    for (const auto& item : cases) {
        SCOPED_TRACE(item.entry);
        ASSERT_TRUE(byName.count(item.entry));
        const DDEntry& row = *byName.at(item.entry);
        EXPECT_EQ(row.name, item.name);
        EXPECT_EQ(row.displayName, item.displayName);
        EXPECT_EQ(row.fileType, item.fileType);
        EXPECT_EQ(row.context, item.context);
        EXPECT_EQ(row.isReadOnly, item.readOnly);
        EXPECT_EQ(row.isCopyable, item.copyable);
        // Two pairs of flags move together: a row can be cloned when it can be copied, and removed
        // when it can be cut.
        EXPECT_EQ(row.isClonable, item.copyable);
        EXPECT_EQ(row.isCuttable, item.cuttable);
        EXPECT_EQ(row.isRemovable, item.cuttable);
    }
    EXPECT_EQ(byName.at("Own")->uuid, ownUuid);
}

TEST_F(DataDictionaryAdapterTest, OnlyTheExactTextTrueMakesAShippedRow) {
    // Both are common ways to write true, and neither may count as the exact text "true".
    for (const char* text : {"1", "True"}) {
        SCOPED_TRACE(text);
        std::string json = tabletest::rowKindsJson();
        const std::string shipped = R"("DataSource": "VendorPack", "isFromShippingContainer": "true")";
        // The replacement depends on this exact wording in the shared sample text. If it were
        // changed there, find would return npos and replace would throw, so the test would fail
        // instead of checking an unchanged text.
        json.replace(json.find(shipped), shipped.size(),
                     std::string(R"("DataSource": "VendorPack", "isFromShippingContainer": ")") + text + "\"");
        try {
            kdstore::Repository::instance().loadText(json);
        } catch (const std::runtime_error& refused) {
            // The store takes only what it can hold; such a text never reaches the table.
            continue;
        }
        Rows rows;
        const auto byName = allRows(rows);
        // Without the shipped mark the row shows its file name in place of "Package VendorPack",
        // but it stays read-only.
        EXPECT_EQ(byName.at("Shipped")->displayName, "rows.vndd");
        EXPECT_TRUE(byName.at("Shipped")->isReadOnly);
    }
}

TEST(DDEntryText, SourceObjectJsonListsItsTenKeysInOrder) {
    // Needs neither repository nor client, so it is a plain test without the fixture. The quotes
    // in the display name are there to check the escaping.
    const DDEntry entry("Own", 3, "rows.vndd", "Package \"X\"", ownUuid, "local", "StorageClass", false, true, false,
                        true, false);
    // The keys are in alphabetical order. The entry name "Own" and the row index 3 are not part of
    // the text.
    EXPECT_EQ(makeSourceObjectJSON(entry),
              R"({"context":"StorageClass","displayName":"Package \"X\"","fileType":"local","isClonable":true,)"
              R"("isCopyable":true,"isCuttable":false,"isReadOnly":false,"isRemovable":false,"name":"rows.vndd",)"
              R"("uuid":"55555555-5555-4555-8555-555555555551"})");
    // The arguments are the rejected value, the message and the current value, while the keys come
    // out in alphabetical order with the current value first.
    EXPECT_EQ(invalidValueJSON("1bad", "Not an identifier, \"1bad\".", "Own"),
              R"({"currentValue":"Own","invalidMessage":"Not an identifier, \"1bad\".","value":"1bad"})");
}

TEST_F(DataDictionaryAdapterTest, CellsShowNoneForAnEmptySectionAndThePendingValueForm) {
    const std::string storageTable = "zeltodata_zelto_group_data_dictionary_table";
    // The error manager belongs to one client. A record is found by table, entry uuid and property
    // name together.
    auto errors = MainController::getInstance().getClientController(rowsClient)->getErrorManager();
    errors->addError(storageTable, ownUuid, "Scope", "Global", "", u"Scope 'Global' is not valid");
    errors->addError(storageTable, ownUuid, "Name", "1bad", "", u"Not an identifier");
    errors->addError(storageTable, ownUuid, "MemorySection", "Nowhere", "", u"No such section");
    // The same entry's record under another table is not this table's.
    errors->addError("zeltodata_memory_section_table", ownUuid, "HeaderFile", "x.h", "", u"other table");

    const DDEntry own("Own", 0, "rows.vndd", "rows.vndd", ownUuid, "local", "StorageClass", false, true, true, true,
                      true);
    const DDEntry builtin("BuiltinHere", 2, "rows.vndd", "rows.vndd", "55555555-5555-4555-8555-555555555553",
                          "local", "StorageClass", true, true, false, true, false);
    // A snapshot whose name the dictionary no longer has: the cell shows the snapshot's.
    const DDEntry renamed("Renamed", 2, "rows.vndd", "rows.vndd", "55555555-5555-4555-8555-555555555553",
                          "local", "StorageClass", true, true, false, true, false);
    // Same uuid as "Own", but no connection has the file type "nowhere". The cell has no value,
    // even though a rejected Scope is on record for that uuid.
    const DDEntry elsewhere("Own", 0, "rows.vndd", "rows.vndd", ownUuid, "nowhere", "StorageClass", false, true,
                            true, true, true);
    // No entry has this uuid, so not even the name that the row itself carries is shown.
    const DDEntry missing("Gone", 0, "rows.vndd", "rows.vndd", "77777777-7777-4777-8777-777777777777", "local",
                          "StorageClass", false, true, true, true, true);
    struct Case {
        const DDEntry* row;
        std::string field;
        const char* value; // null for no value
    };
    // A rejected value gives a JSON text holding the current value, the message and the rejected
    // value; otherwise the cell is the plain stored text. An empty HeaderFile stays an empty text,
    // which also shows that the record under the other table was not used, whereas an empty
    // MemorySection becomes "None". An unknown property gives no value, which differs from an
    // empty one.
    const std::vector<Case> cases = {
        {&own, "Scope", R"({"currentValue":"Imported","invalidMessage":"Scope 'Global' is not valid","value":"Global"})"},
        {&own, "Name", R"({"currentValue":"Own","invalidMessage":"Not an identifier","value":"1bad"})"},
        {&own, "MemorySection",
         R"({"currentValue":"Fast","invalidMessage":"No such section","value":"Nowhere"})"},
        {&own, "HeaderFile", ""},
        {&own, "NoSuchProperty", nullptr},
        {&builtin, "MemorySection", "None"},
        {&builtin, "Scope", "Exported"},
        {&renamed, "Name", "Renamed"},
        {&elsewhere, "Scope", nullptr},
        {&missing, "Name", nullptr},
    };
    auto made = adapter();
    for (const auto& item : cases) {
        SCOPED_TRACE(item.row->entryName + "/" + item.row->fileType + " " + item.field);
        const auto value = made->getValue(*item.row, item.field);
        if (!item.value) {
            EXPECT_FALSE(value);
            continue;
        }
        // Stops the test here when there is no value, as the next line would read through it.
        ASSERT_TRUE(value);
        EXPECT_EQ(value->extract<std::string>(), item.value);
    }

    // An empty memory section shows "None" even over a pending value.
    auto dictionary = kdstore::Repository::instance().find(u"/p/rows.vndd");
    vndiag::util::diagnostics diagnostics;
    // The rejected "Nowhere" is still on record, so the cell has both an empty stored value and a
    // pending one. The adapter was made before this change and still shows it, so cells are read
    // from the dictionary at the time of the call.
    dictionary->setProperty(dictionary->findByUuid(ownUuid)->id, "MemorySection", "", diagnostics);
    ASSERT_TRUE(diagnostics.empty());
    EXPECT_EQ(made->getValue(own, "MemorySection")->extract<std::string>(), "None");
}

TEST_F(DataDictionaryAdapterTest, AListingDiagnosticOrAMissingControllerMakesNoRows) {
    constexpr long brokenClient = 8103;
    // The linked file is not among the loaded dictionaries, so the listing finds one local entry
    // and also meets a link it cannot follow.
    kdstore::Repository::instance().loadText(R"({"dictionaries": [
      {"path": "/p/broken.vndd", "links": {"shared": "/p/missing.vndd"},
       "entries": [{"class": "StorageClass", "uuid": "88888888-8888-4888-8888-888888888881",
                    "properties": {"DisplayName": "Stranded"}}]}]})");
    MainController::getInstance().openDataDictionaryClient(brokenClient, u"/p/broken.vndd");
    // The listing counts what it found; its diagnostic comes before every row.
    EXPECT_EQ(adapter(brokenClient)->synchronousGetItemCount(), 1u);
    // Index 0 is within the count of 1, yet no row comes back: the listing's diagnostic takes the
    // place of all rows.
    EXPECT_EQ(collect({0}, brokenClient),
              (std::pair<std::vector<int>, std::vector<std::string>>{{}, {"KALDRA:zeltodata:NoConnection"}}));
    // TearDown closes just the two clients of the fixture, so a client opened in a test is closed
    // there.
    MainController::getInstance().closeClient(brokenClient);

    // A client closed after its connections were taken: no rows, nothing reported, and a cell
    // shows nothing but the "None" of an empty memory section.
    Adapter orphan(MainController::getInstance().getDataModelConnections(rowsClient), rowsClient, nullptr);
    Rows rows;
    vndiag::util::diagnostics diagnostics;
    orphan.synchronousCollectSpecificItems({0, 1}, rows, diagnostics);
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(diagnostics.empty());
    const DDEntry builtin("BuiltinHere", 2, "rows.vndd", "rows.vndd", "55555555-5555-4555-8555-555555555553",
                          "local", "StorageClass", true, true, false, true, false);
    // "None" depends on the stored value alone and so needs no controller. The cells below may
    // have to show a pending value and give nothing without one.
    ASSERT_TRUE(orphan.getValue(builtin, "MemorySection"));
    EXPECT_EQ(orphan.getValue(builtin, "MemorySection")->extract<std::string>(), "None");
    EXPECT_FALSE(orphan.getValue(builtin, "Scope"));
    EXPECT_FALSE(orphan.getValue(builtin, "Name"));
}

// The "Name" cell of the only row of a table's section.
template <class VM>
std::string onlyNameCell(long client) {
    // The row type chosen by VM decides both the section that is listed and the table whose
    // pending values are shown.
    auto adapter = makeDataDictionaryAdapter<VM>(MainController::getInstance(), client);
    Rows rows;
    vndiag::util::diagnostics diagnostics;
    adapter->synchronousCollectSpecificItems({0}, rows, diagnostics);
    EXPECT_TRUE(diagnostics.empty());
    // ASSERT macros need a function that returns void, so an unexpected row count is returned as
    // text, such as "<0 rows>", and shows up in the caller's comparison.
    if (rows.size() != 1) return "<" + std::to_string(rows.size()) + " rows>";
    const auto value = adapter->getValue(*rows.begin()->second, "Name");
    // The type of value depends on VM, so the template keyword is needed for the compiler to read
    // the angle bracket as a template argument.
    return value ? value->template extract<std::string>() : "<no value>";
}

TEST_F(DataDictionaryAdapterTest, EachTableShowsThePendingValuesOfItsOwnStoreHandler) {
    constexpr long kindsClient = 8104;
    // One entry for each class, so each of the four tables has exactly one row, at index 0.
    kdstore::Repository::instance().loadText(R"({"dictionaries": [{"path": "/p/kinds.vndd", "entries": [
      {"class": "StorageClass", "uuid": "99999999-9999-4999-8999-999999999990", "properties": {"DisplayName": "SC"}},
      {"class": "FunctionClass", "uuid": "99999999-9999-4999-8999-999999999991", "properties": {"DisplayName": "FC"}},
      {"class": "MemorySection", "uuid": "99999999-9999-4999-8999-999999999992", "properties": {"DisplayName": "MS"}},
      {"class": "RTEDefinitions", "uuid": "99999999-9999-4999-8999-999999999993", "properties": {"DisplayName": "RE"}}
    ]}]})");
    MainController::getInstance().openDataDictionaryClient(kindsClient, u"/p/kinds.vndd");
    auto errors = MainController::getInstance().getClientController(kindsClient)->getErrorManager();
    // The order matches the expectations at the end of the test, where handlers[0] goes with the
    // storage class table and handlers[3] with the runtime environment table.
    const std::vector<std::string> handlers = {
        "zeltodata_zelto_group_data_dictionary_table", "zeltodata_function_class_table",
        "zeltodata_memory_section_table", "zeltodata_runtime_environment_table"};
    // Four handlers times four entries give 16 records. Each entry has a rejected name under each
    // handler, and the text "by" plus the handler says which one was used, so a table that reads
    // another table's records is caught by its value.
    for (const auto& handler : handlers)
        for (char last : {'0', '1', '2', '3'})
            errors->addError(handler, std::string("99999999-9999-4999-8999-99999999999") + last, "Name",
                             "by " + handler, "", u"rejected");

    // Builds the expected cell. For "SC" and the first handler the value part reads "by
    // zeltodata_zelto_group_data_dictionary_table".
    auto pending = [](const std::string& current, const std::string& handler) {
        return R"({"currentValue":")" + current + R"(","invalidMessage":"rejected","value":"by )" + handler + "\"}";
    };
    EXPECT_EQ(onlyNameCell<ZeltoGroupDataDictionaryVM>(kindsClient), pending("SC", handlers[0]));
    EXPECT_EQ(onlyNameCell<FunctionClassVM>(kindsClient), pending("FC", handlers[1]));
    EXPECT_EQ(onlyNameCell<MemorySectionVM>(kindsClient), pending("MS", handlers[2]));
    EXPECT_EQ(onlyNameCell<RuntimeEnvironmentVM>(kindsClient), pending("RE", handlers[3]));
    MainController::getInstance().closeClient(kindsClient);
}

TEST_F(DataDictionaryAdapterTest, RuntimeEnvironmentFileNameCellsShowTheirPendingValues) {
    constexpr long environmentClient = 8105;
    const std::string environmentUuid = "99999999-9999-4999-8999-9999999999e0";
    kdstore::Repository::instance().loadText(R"({"dictionaries": [{"path": "/p/environments.vndd", "entries": [
      {"class": "RTEDefinitions", "uuid": "99999999-9999-4999-8999-9999999999e0",
       "properties": {"DisplayName": "Target", "HeaderFileName": "target.h", "SourceFileName": "target.c"}}
    ]}]})");
    MainController::getInstance().openDataDictionaryClient(environmentClient, u"/p/environments.vndd");
    auto errors = MainController::getInstance().getClientController(environmentClient)->getErrorManager();
    const std::string environmentTable = "zeltodata_runtime_environment_table";
    errors->addError(environmentTable, environmentUuid, "HeaderFileName", "target.hpp", "", u"Header files end in .h.");
    errors->addError(environmentTable, environmentUuid, "SourceFileName", "target.cpp", "", u"Source files end in .c.");
    // Records under another property name or another table are not these cells'.
    errors->addError(environmentTable, environmentUuid, "HeaderFile", "other.h", "", u"another property");
    errors->addError("zeltodata_function_class_table", environmentUuid, "SourceFileName", "other.c", "",
                     u"another table");

    auto made = makeDataDictionaryAdapter<RuntimeEnvironmentVM>(MainController::getInstance(), environmentClient);
    Rows rows;
    vndiag::util::diagnostics diagnostics;
    made->synchronousCollectSpecificItems({0}, rows, diagnostics);
    ASSERT_TRUE(diagnostics.empty());
    ASSERT_EQ(rows.size(), 1u);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"HeaderFileName",
         R"({"currentValue":"target.h","invalidMessage":"Header files end in .h.","value":"target.hpp"})"},
        {"SourceFileName",
         R"({"currentValue":"target.c","invalidMessage":"Source files end in .c.","value":"target.cpp"})"},
        {"Name", "Target"},
    };
    for (const auto& [field, expected] : cases) {
        SCOPED_TRACE(field);
        const auto value = made->getValue(*rows.begin()->second, field);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->extract<std::string>(), expected);
    }
    MainController::getInstance().closeClient(environmentClient);
}

TEST_F(DataDictionaryAdapterTest, AFailedHandOffCountsNothingAndCollectsNothingWithItsLine) {
    // Made while the distributor still runs, so the failure falls on the two calls below and not
    // on making the adapter.
    auto made = adapter();
    cmddistributor::CmdDistributor::stopCurrent();
    ::testing::internal::CaptureStderr();
    const auto count = made->synchronousGetItemCount();
    Rows rows;
    vndiag::util::diagnostics diagnostics;
    made->synchronousCollectSpecificItems({0}, rows, diagnostics);
    // The capture ends before the restart, so the text holds nothing that starting a distributor
    // might print. The restart comes before the checks, which leaves TearDown and later tests with
    // a running distributor.
    const std::string lines = ::testing::internal::GetCapturedStderr();
    kdtest::ensureCommandDistributor();

    // Neither call throws. A failed hand-off looks like an empty table to the caller, and the
    // diagnostics stay empty because the failure goes to the error stream.
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(diagnostics.empty());
    // Compared exactly, including the space before the last colon that the second line has and the
    // first has not.
    EXPECT_EQ(lines, "cmddistributor:NoCmdDistributor: No CmdDistributor available\n"
                     "cmddistributor:NoCmdDistributor : No CmdDistributor available\n");
}

} // namespace
} // namespace zeltoapp
