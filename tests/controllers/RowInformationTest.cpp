/*
 * Asks the main controller for the property pane of one dictionary row and checks which items it
 * holds, with what values and options. The fixture loads a small dictionary, opens it as client
 * 9101 and closes its clients again after the test. Requests go through rowInfo, and small helpers
 * turn the returned pane into text or a map that can be compared. Two tests go below the
 * controller: one calls getRowInfoInDD while no command distributor runs, the other builds panes
 * from table names alone.
 */
#include "controllers/DictionaryClientController.hpp"
#include "controllers/MainController.hpp"
#include "controllers/RowInformation.hpp"
#include "datadictionary/DictionaryStore.hpp"
#include "module/FeatureSwitches.hpp"
#include "support/SampleDictionaries.hpp"
#include "support/ScopedFeatures.hpp"
#include "support/TestHost.hpp"
#include "zeltodictionary/VnZeltoDataClient.hpp"

#include <Poco/JSON/Array.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>

using namespace zeltoapp;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

// Entries set few properties on purpose, so that a pane also shows its fallback values. The two
// MemorySection entries, Ram and Rom, make up the option lists and two of the counted property
// reads below, so adding a third changes the expectations of several tests.
const char* const rowsDictionary = R"({"dictionaries": [{"path": "rows.vndd", "entries": [
  {"class": "StorageClass", "uuid": "a0000000-0000-4000-8000-000000000001",
   "properties": {"DisplayName": "Flat", "Description": "flat data", "StorageClass_Packaging": "Unstructured",
                  "AccessibleBySignals": "true"}},
  {"class": "StorageClass", "uuid": "a0000000-0000-4000-8000-000000000002",
   "properties": {"DisplayName": "Grouped", "StorageClass_Packaging": "Structured", "MemorySection": "Rom"}},
  {"class": "StorageClass", "uuid": "a0000000-0000-4000-8000-000000000003",
   "properties": {"DisplayName": "PerInstance", "StorageClass_Packaging": "InstanceSpecific",
                  "SingleInstanceStorageType": "Structured"}},
  {"class": "StorageClass", "uuid": "a0000000-0000-4000-8000-000000000004",
   "properties": {"DisplayName": "PerInstanceFlat", "StorageClass_Packaging": "InstanceSpecific",
                  "SingleInstanceStorageType": "Unstructured"}},
  {"class": "LegacyStorageClass", "uuid": "a0000000-0000-4000-8000-000000000005", "package": "Old",
   "properties": {"DisplayName": "OldConst"}},
  {"class": "MemorySection", "uuid": "a0000000-0000-4000-8000-000000000006",
   "properties": {"DisplayName": "Ram", "Comment": "fast"}},
  {"class": "MemorySection", "uuid": "a0000000-0000-4000-8000-000000000007", "properties": {"DisplayName": "Rom"}},
  {"class": "LegacyMemorySection", "uuid": "a0000000-0000-4000-8000-000000000008", "package": "Old",
   "properties": {"DisplayName": "OldFlash"}},
  {"class": "FunctionClass", "uuid": "a0000000-0000-4000-8000-000000000009",
   "properties": {"DisplayName": "Step", "MemorySection": "Ram"}},
  {"class": "RTEDefinitions", "uuid": "a0000000-0000-4000-8000-00000000000a",
   "properties": {"DisplayName": "Env", "HeaderFileName": "env.h"}}
]}]})";

// These repeat the UUIDs of the first two entries above and must change with them.
const std::string flat = "a0000000-0000-4000-8000-000000000001";
const std::string grouped = "a0000000-0000-4000-8000-000000000002";
const std::string storageTable = "zeltodata_zelto_group_data_dictionary_table";

// Joins the field names in pane order with single spaces, so a test can match the start or the end
// of a pane. An empty pane gives an empty string.
std::string fieldsOf(const PropertyPane& pane) {
    std::string fields;
    for (const auto& item : pane) fields += (fields.empty() ? "" : " ") + item->getField();
    return fields;
}

// Keyed by field, so a field that occurred twice would keep its last value. Item counts are
// therefore taken from the pane itself, not from this map.
std::map<std::string, std::string> valuesOf(const PropertyPane& pane) {
    std::map<std::string, std::string> values;
    for (const auto& item : pane) values[item->getField()] = item->getValue();
    return values;
}

// "value=label,..." of an item's options.
std::string optionsOf(const PropertyPane& pane, const std::string& field) {
    // The first item with the field decides. A missing item gives "no item ..." rather than an
    // empty text, which keeps it apart from an item that has no options.
    for (const auto& item : pane) {
        if (item->getField() != field) continue;
        std::string text;
        const auto entries = item->getAdditionalInfo().getArray("optionStore");
        // getArray gives a null pointer when the item has no "optionStore" array; the loop is then
        // skipped and the text stays empty.
        for (std::size_t i = 0; entries && i < entries->size(); ++i) {
            const auto entry = entries->getObject(static_cast<unsigned>(i));
            text += (i ? "," : "") + entry->getValue<std::string>("value") + "=" +
                    entry->getValue<std::string>("label");
        }
        return text;
    }
    return "no item " + field;
}

// Members are built before the constructor body and destroyed after the destructor body, so the
// sample data and the switch values are in place both when clients open and when they close.
class RowInformationTest : public testing::Test {
protected:
    MainController& main = MainController::getInstance();

    // The text has to be loaded first, because it defines the "rows.vndd" that the client then
    // opens.
    RowInformationTest() {
        kdstore::Repository::instance().loadText(rowsDictionary);
        open(9101, u"rows.vndd");
    }
    // The controller is shared by all tests of the process, and the next fixture opens 9101 again,
    // so clients must not stay open. This also runs after a failed assertion.
    ~RowInformationTest() override {
        for (long id : opened) main.closeClient(id);
    }
    void open(long id, const std::u16string& path) {
        opened.push_back(id);
        main.openDataDictionaryClient(id, path);
    }
    // The default name matches no entry, so tests that leave it out rely on the UUID. Mind the
    // order: getRowInfo takes the name before the UUID, and both are strings, so a swap would
    // still compile.
    PropertyPane rowInfo(const std::string& table, const std::string& uuid, long client = 9101,
                         const StoreObjectMap& selection = {}, const std::string& name = "any name") {
        return main.getRowInfo(client, table, name, uuid, selection);
    }

    kdtest::SampleDictionaries sample;
    // The default switch values, whatever an earlier test left.
    kdtest::ScopedFeatures switches{{VNFEAT_EnableDataAccessInZeltoDictionary, 1},
                                    {VNFEAT_EnableModelElementUseRefAccessFunctionUI, 0},
                                    {VNFEAT_EnablePointerPass, 0},
                                    {VNFEAT_PreserveDimensionsInDataDictionary, 0},
                                    {VNFEAT_EnableFileControlForVantixFcns, 0}};
    // Ids the destructor closes. A test that opens a client without open() has to add its id here
    // itself.
    std::vector<long> opened;
};

// The name becomes part of the test's name, so it must be unique in the suite and hold letters and
// digits. lastFields may be an ending of any length, since the count covers the rest of the pane.
struct PaneChoiceCase {
    const char* name;
    std::string table;
    std::string uuid;
    std::size_t count;
    const char* lastFields;
};

// WithParamInterface adds the parameter without a second testing::Test base, which the fixture
// already brings.
class RowPaneChoiceTest : public RowInformationTest, public testing::WithParamInterface<PaneChoiceCase> {};

// The same entry is requested through two tables and must give 26 items both times, whereas either
// table name alone gives 16 in PanesByName. The legacy entries show the same rule: 12 and 11
// items, the counts of the legacy panes, although the request carries an ordinary table name.
TEST_P(RowPaneChoiceTest, TheClassChoosesBeforeTheTable) {
    const PaneChoiceCase& c = GetParam();
    const PropertyPane pane = rowInfo(c.table, c.uuid);
    EXPECT_EQ(pane.size(), c.count);
    EXPECT_THAT(fieldsOf(pane), testing::EndsWith(c.lastFields));
}

INSTANTIATE_TEST_SUITE_P(
    ClassThenTable, RowPaneChoiceTest,
    testing::Values(
        // A storage class gets the full pane, not the short pane of its table.
        PaneChoiceCase{"StorageClassOfTheGroupTable", storageTable, flat, 26,
                       "IsPolymorphic StorageClass_Packaging DataInit MemorySection QualifierOptionsGroup Const "
                       "Volatile OtherQualifier DataUsageSection AccessibleByParameters AccessibleBySignals"},
        PaneChoiceCase{"StorageClassOfTheAliasTable", "zeltodata_storage_class_table", flat, 26,
                       "QualifierOptionsGroup Const Volatile OtherQualifier DataUsageSection "
                       "AccessibleByParameters AccessibleBySignals"},
        PaneChoiceCase{"LegacyStorageClass", storageTable, "a0000000-0000-4000-8000-000000000005", 12,
                       "DataUsageSection AccessibleByParameters AccessibleBySignals CSCAttributesSchema"},
        PaneChoiceCase{"MemorySection", "zeltodata_memory_section_table", "a0000000-0000-4000-8000-000000000006", 7,
                       "Name Description Source Comment StatementsSurround PreStatement PostStatement"},
        PaneChoiceCase{"LegacyMemorySection", "zeltodata_memory_section_table",
                       "a0000000-0000-4000-8000-000000000008", 11,
                       "PostStatement QualifierOptionsGroup IsConst IsVolatile Qualifier"},
        PaneChoiceCase{"FunctionClass", "zeltodata_function_class_table", "a0000000-0000-4000-8000-000000000009", 5,
                       "Name Description Source FunctionName MemorySection"},
        PaneChoiceCase{"RuntimeEnvironment", "zeltodata_runtime_environment_table",
                       "a0000000-0000-4000-8000-00000000000a", 5,
                       "Name Description Source HeaderFileName SourceFileName"}),
    [](const testing::TestParamInfo<PaneChoiceCase>& info) { return std::string(info.param.name); });

// present and absent hold whole field names, not fragments; count is the size of the complete
// pane.
struct PackagingCase {
    const char* name;
    std::string uuid;
    std::size_t count;
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

class RowPackagingTest : public RowInformationTest, public testing::WithParamInterface<PackagingCase> {};

TEST_P(RowPackagingTest, ThePaneFlagsFollowThePackaging) {
    const PackagingCase& c = GetParam();
    const PropertyPane pane = rowInfo(storageTable, c.uuid);
    EXPECT_EQ(pane.size(), c.count);
    // The outer spaces make every name a whole word. Without them "StructuredOptionsGroup", absent
    // from the InstanceSpecificStructured pane, would be found inside
    // "SingleInstanceStructuredOptionsGroup", which is present there.
    const std::string fields = " " + fieldsOf(pane) + " ";
    for (const auto& field : c.present) EXPECT_THAT(fields, HasSubstr(" " + field + " "));
    for (const auto& field : c.absent) EXPECT_THAT(fields, Not(HasSubstr(" " + field + " ")));
}

// Structured packaging adds three items to the 26 of the unstructured pane. With InstanceSpecific
// packaging the entry's SingleInstanceStorageType makes the same difference of three, 35 against
// 32, and StorageClass_Packaging gives way to the instance groups.
INSTANTIATE_TEST_SUITE_P(
    Packaging, RowPackagingTest,
    testing::Values(
        PackagingCase{"Unstructured", flat, 26, {"StorageClass_Packaging"},
                      {"StructuredOptionsGroup", "SingleInstanceStorage", "MultiInstanceStorage"}},
        PackagingCase{"Structured", grouped, 29, {"StorageClass_Packaging", "StructuredOptionsGroup", "TypeNamingRule"},
                      {"SingleInstanceStorage", "MultiInstanceStorage"}},
        PackagingCase{"InstanceSpecificStructured", "a0000000-0000-4000-8000-000000000003", 35,
                      {"SingleInstanceStorage", "SingleInstanceStructuredOptionsGroup", "MultiInstanceStorage"},
                      {"StorageClass_Packaging", "StructuredOptionsGroup"}},
        PackagingCase{"InstanceSpecificUnstructured", "a0000000-0000-4000-8000-000000000004", 32,
                      {"SingleInstanceStorage", "MultiInstanceStructuredOptionsGroup"},
                      {"SingleInstanceStructuredOptionsGroup", "StorageClass_Packaging"}}),
    [](const testing::TestParamInfo<PackagingCase>& info) { return std::string(info.param.name); });

// The values come from two sources: what the entry stores, such as DisplayName shown as Name, and
// fallbacks for what it leaves out, such as "Static" for DataInit. at() throws for a missing key,
// so even the empty FilePlacementSection must exist as an item.
TEST_F(RowInformationTest, ItemsCarryTheCurrentValuesAndTheClientsMemorySections) {
    const PropertyPane pane = rowInfo(storageTable, flat);
    const auto values = valuesOf(pane);
    EXPECT_EQ(values.at("Name"), "Flat");
    EXPECT_EQ(values.at("Description"), "flat data");
    EXPECT_EQ(values.at("MemorySection"), "None");
    EXPECT_EQ(values.at("AccessMethod.MemorySection"), "None");
    EXPECT_EQ(values.at("AccessibleBySignals"), "true");
    EXPECT_EQ(values.at("IsPolymorphic"), "false");
    EXPECT_EQ(values.at("StorageClass_Packaging"), "Unstructured");
    EXPECT_EQ(values.at("DataInit"), "Static");
    EXPECT_EQ(values.at("FilePlacementSection"), "");
    // "None" closes the list after the names of the dictionary. OldFlash is missing because its
    // class is LegacyMemorySection.
    EXPECT_EQ(optionsOf(pane, "MemorySection"), "Ram=Ram,Rom=Rom,None=None");
    EXPECT_EQ(optionsOf(pane, "AccessMethod.MemorySection"), "Ram=Ram,Rom=Rom,None=None");
    EXPECT_EQ(optionsOf(pane, "Scope"), "Exported=Exported,Imported=Imported");

    // These two entries store a memory section, which shows that the "None" above is a fallback
    // and not a fixed value.
    EXPECT_EQ(valuesOf(rowInfo(storageTable, grouped)).at("MemorySection"), "Rom");
    const PropertyPane function = rowInfo("zeltodata_function_class_table", "a0000000-0000-4000-8000-000000000009");
    EXPECT_EQ(valuesOf(function).at("MemorySection"), "Ram");
    EXPECT_EQ(optionsOf(function, "MemorySection"), "Ram=Ram,Rom=Rom,None=None");
}

// Records the property reads of the data client, each with the thread that made it.
class PropertyReadRecorder {
public:
    // The observer is set for the whole class, not for one client object, and the lambda keeps a
    // pointer to this recorder. The recorder must therefore stay in place while it is installed.
    PropertyReadRecorder() {
        zeltodictionary::VnZeltoDataClient::setPropertyReadObserver([this](const std::string& property) {
            std::lock_guard<std::mutex> lock(mutex);
            reads.emplace_back(property, std::this_thread::get_id());
        });
    }
    // Replaces the observer while the mutex and the list still exist, so that no later read
    // reaches a destroyed recorder.
    ~PropertyReadRecorder() { zeltodictionary::VnZeltoDataClient::setPropertyReadObserver({}); }
    // Returns a copy made under the lock, so the caller can walk it without holding the mutex.
    std::vector<std::pair<std::string, std::thread::id>> taken() {
        std::lock_guard<std::mutex> lock(mutex);
        return reads;
    }

private:
    // Guards reads, which is filled on the thread that reads a property and copied on the test's
    // thread.
    std::mutex mutex;
    std::vector<std::pair<std::string, std::thread::id>> reads;
};

TEST_F(RowInformationTest, ThePanesDictionaryReadsRunOnTheCommandThread) {
    const std::thread::id commandThread = kdtest::onCommandThread([] { return std::this_thread::get_id(); });
    // If both were the same thread, the comparison at the end would prove nothing.
    ASSERT_NE(commandThread, std::this_thread::get_id());
    // Created after the fixture has opened the client, so reads made by opening are not counted.
    // It must also precede the first row request: afterwards the two memory section names are
    // already loaded, and 27 reads would be seen instead of 29.
    PropertyReadRecorder recorder;
    const PropertyPane pane = rowInfo(storageTable, flat);
    const auto reads = recorder.taken();
    ASSERT_EQ(pane.size(), 26u);
    // Each item, the packaging for the pane's flags, and the name of each of the client's two
    // memory sections, which the first request loads.
    EXPECT_EQ(reads.size(), pane.size() + 3);
    for (const auto& [property, thread] : reads) EXPECT_EQ(thread, commandThread) << property;
}

// Tries the entry's own name, an empty one and the name of a different entry. The UUID alone picks
// the row, so all three give the same values.
TEST_F(RowInformationTest, TheEntryNameOfTheRequestDoesNotMatter) {
    const auto expected = valuesOf(rowInfo(storageTable, flat, 9101, {}, "Flat"));
    EXPECT_EQ(valuesOf(rowInfo(storageTable, flat, 9101, {}, "")), expected);
    EXPECT_EQ(valuesOf(rowInfo(storageTable, flat, 9101, {}, "Grouped")), expected);
}

TEST_F(RowInformationTest, MemorySectionNamesAreLoadedOnceUntilTheControllerReloadsThem) {
    EXPECT_EQ(optionsOf(rowInfo(storageTable, flat), "MemorySection"), "Ram=Ram,Rom=Rom,None=None");
    kdstore::Entry added;
    added.section = "Zelto_Data.MemorySections";
    added.entryClass = "MemorySection";
    added.properties["DisplayName"] = "Scratch";
    vndiag::util::diagnostics diagnostics;
    // Goes straight to the repository, past the controller, which is why the next request still
    // shows the old list.
    kdstore::Repository::instance().find(u"rows.vndd")->addEntry(added, diagnostics);
    // Had the entry been refused, the unchanged list below would say nothing about the names being
    // kept.
    ASSERT_TRUE(diagnostics.empty());

    EXPECT_EQ(optionsOf(rowInfo(storageTable, flat), "MemorySection"), "Ram=Ram,Rom=Rom,None=None");
    // The reload is called through the derived controller type, hence the cast. The client stays
    // open, and its next request lists Scratch before "None".
    std::dynamic_pointer_cast<DictionaryClientController>(main.getClientController(9101))
        ->reloadMemorySectionOptions(9101);
    EXPECT_EQ(optionsOf(rowInfo(storageTable, flat), "MemorySection"), "Ram=Ram,Rom=Rom,Scratch=Scratch,None=None");
}

TEST_F(RowInformationTest, ModelRowsAreFoundInTheConnectionTheSelectionNames) {
    // openModelClient does not pass through open(), so the id is noted by hand for the destructor.
    opened.push_back(9102);
    main.openModelClient(9102, 101.0);
    const StoreObjectMap shared{{"fileType", {"shared"}}};
    const PropertyPane pane = rowInfo(storageTable, "11111111-1111-4111-8111-111111111111", 9102, shared);
    EXPECT_EQ(pane.size(), 26u);
    EXPECT_EQ(valuesOf(pane).at("Name"), "ExportedGlobal");
    // The current value is shown even though the option list below does not offer it.
    EXPECT_EQ(valuesOf(pane).at("MemorySection"), "FastRam");
    // The options are the model's own memory sections, of which it has none.
    EXPECT_EQ(optionsOf(pane, "MemorySection"), "None=None");

    const StoreObjectMap local{{"fileType", {"local"}}};
    EXPECT_EQ(valuesOf(rowInfo(storageTable, "44444444-4444-4444-8444-444444444441", 9102, local)).at("Name"),
              "ModelLocal");
    // The UUID that was found under "shared" gives nothing under "local", nor without a selection,
    // so the selection alone decides where a model's row is looked up.
    EXPECT_THAT(rowInfo(storageTable, "11111111-1111-4111-8111-111111111111", 9102, local), IsEmpty());
    EXPECT_THAT(rowInfo(storageTable, "11111111-1111-4111-8111-111111111111", 9102), IsEmpty());
}

TEST_F(RowInformationTest, RequestsWithoutAPaneAreAnsweredEmptyAndSilently) {
    struct EmptyCase {
        const char* why;
        long client;
        std::string table;
        std::string uuid;
    };
    // Table and UUID are each valid elsewhere in several cases; it is the combination that fails.
    // The UUID ending in 06 gives seven items through the memory section table but none through
    // the storage table.
    const std::vector<EmptyCase> cases = {
        {"no controller", 9199, storageTable, flat},
        {"not found", 9101, storageTable, "a0000000-0000-4000-8000-0000000000ff"},
        {"a diagnostic from the look-up", 9101, storageTable, "not-a-uuid"},
        {"another section's entry", 9101, storageTable, "a0000000-0000-4000-8000-000000000006"},
        {"an unknown table", 9101, "nonsense_table", flat},
        {"an unknown table for another class", 9101, "nonsense_table", "a0000000-0000-4000-8000-000000000006"},
    };
    // One capture spans all the requests, so a single line written by any of them fails the test.
    testing::internal::CaptureStderr();
    for (const auto& c : cases) EXPECT_THAT(rowInfo(c.table, c.uuid, c.client), IsEmpty()) << c.why;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(RowInformationTest, AFailedHandOffWritesOneLineAndGivesNoPane) {
    // Fetched while the distributor still runs, so that the hand-off inside getRowInfoInDD is the
    // step that meets a stopped one.
    const DataModelConnection connection = localConnection(main.getDataModelConnections(9101));
    cmddistributor::CmdDistributor::stopCurrent();
    testing::internal::CaptureStderr();
    const PropertyPane pane = getRowInfoInDD(9101, storageTable, "Flat", flat, connection);
    const std::string errors = testing::internal::GetCapturedStderr();
    // Comes before the expectations and before the fixture closes its clients, so that the
    // clean-up and later tests find a distributor again.
    kdtest::ensureCommandDistributor();
    EXPECT_THAT(pane, IsEmpty());
    EXPECT_EQ(errors, "cmddistributor:NoCmdDistributor: No CmdDistributor available\n");
}

// Needs no client and no dictionary, as the pane is built from the name alone; hence a plain TEST
// that sets the two switches itself.
TEST(PanesByName, EachTableAndLegacyKindNamesItsPane) {
    const std::vector<std::pair<std::string, const char*>> cases = {
        {"zeltodata_zelto_group_data_dictionary_table", "Name Description Source StorageClass_Packaging Scope"},
        {"zeltodata_storage_class_table", "Name Description Source StorageClass_Packaging Scope"},
        {"legacy_storage_class", "Name Description Source StorageClass_Packaging Scope"},
        {"zeltodata_memory_section_table", "Name Description Source Comment StatementsSurround"},
        {"legacy_memory_section", "Name Description Source Comment StatementsSurround"},
        {"zeltodata_function_class_table", "Name Description Source FunctionName MemorySection"},
        {"zeltodata_runtime_environment_table", "Name Description Source HeaderFileName SourceFileName"},
    };
    kdtest::ScopedFeatures switches{{VNFEAT_PreserveDimensionsInDataDictionary, 0},
                                    {VNFEAT_EnableFileControlForVantixFcns, 0}};
    // Matched to cases by position, so a new case needs its count at the same index. The counts
    // also separate panes that begin alike: 16 against 12 for the storage classes, 7 against 11
    // for the memory sections.
    const std::vector<std::size_t> counts = {16, 16, 12, 7, 11, 5, 5};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const PropertyPane pane = createPropertyObjectsForTable(cases[i].first);
        EXPECT_THAT(fieldsOf(pane), testing::StartsWith(cases[i].second)) << cases[i].first;
        EXPECT_EQ(pane.size(), counts[i]) << cases[i].first;
    }
    // Near misses: a class name in place of the legacy key, and a table name with a trailing
    // space. Names must match exactly, and anything else gives an empty pane.
    for (const char* other : {"", "groupTable_tableStore", "LegacyStorageClass", "zeltodata_memory_section_table "})
        EXPECT_THAT(createPropertyObjectsForTable(other), IsEmpty()) << other;
}

} // namespace
