/*
 * Sends property edits through MessageHandler to an open dictionary and checks three results: the
 * published messages in order, the errors kept for the client, and the value stored in the
 * dictionary. The fixture opens the client and sends the requests, and the helpers above it build
 * the expected messages. A rejected edit leaves the stored value alone and is recorded under
 * table, uuid and property until a later edit is accepted. Messages caused by the write itself
 * come before the reply, which ends with table refreshes.
 */
#include "controllers/ClientController.hpp"
#include "controllers/ErrorManager.hpp"
#include "controllers/MainController.hpp"
#include "datadictionary/DictionaryStore.hpp"
#include "i18n/MessageCatalog.hpp"
#include "messages/MessageHandler.hpp"
#include "ovi/Ovi.hpp"
#include "support/SampleDictionaries.hpp"
#include "support/TestHost.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace zeltoapp {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Field;

// The same number is written out as 41 in the request and reply texts below, so changing it here
// alone would break them.
constexpr long client = 41;
const std::string storageTable = "zeltodata_zelto_group_data_dictionary_table";
const std::string exportedGlobal = "11111111-1111-4111-8111-111111111111";
// The entry that holds the name "Calibration", used to provoke a name clash. The success and
// failure matchers do not fit it, because they carry the uuid of exportedGlobal.
const std::string calibration = "11111111-1111-4111-8111-111111111113";

auto published(const std::string& channel, const std::string& text) {
    return ::testing::AllOf(Field(&kdtest::Published::channel, channel), Field(&kdtest::Published::text, text));
}

// The value is pasted into the JSON without escaping, so pass only text that needs none. Keys
// stand in byte order, as the published text has them.
auto success(const std::string& property, const std::string& value) {
    return published("/zelto/zeltoApp", R"({"clientID":41,"messageID":"setPropertySuccess","property":")" +
                                             property + R"(","storeHandler":")" + storageTable + R"(","uuid":")" +
                                             exportedGlobal + R"(","value":")" + value + R"("})");
}

// As with success(), the arguments are not escaped; this includes the rejection text taken from
// the dictionary.
auto failure(const std::string& text, const std::string& property, const std::string& value) {
    return published("/zelto/zeltoApp", R"({"clientID":41,"messageID":"setPropertyFailure","msg":")" + text +
                                             R"(","property":")" + property + R"(","storeHandler":")" +
                                             storageTable + R"(","uuid":")" + exportedGlobal + R"(","value":")" +
                                             value + R"("})");
}

// Carries no client ID, unlike the sort reset that follows it in each reply.
auto tableRefresh() {
    return published("/prototypeTable/store", R"({"info":{"operation":"appendOnLoad"},"messageID":"dataFromServer",)"
                                              R"("objectID":"groupTable_tableStore","resetSelection":false})");
}

auto sortReset() {
    return published("/zelto/zeltoApp",
                     R"({"clientID":41,"messageID":"resetSortHeaders","objectID":"groupTable_tableStore"})");
}

using Expected = std::vector<::testing::Matcher<kdtest::Published>>;

// What the client's change listener sends while a write to one of its storage classes is
// accepted: both storage-class tables and the property inspector are refreshed.
Expected storageClassChanged() {
    // Five messages: a refresh and a sort reset for each of the two tables, then one for the
    // inspector. The first two equal tableRefresh() and sortReset(), so the same texts occur again
    // when the reply follows.
    return {published("/prototypeTable/store", R"({"info":{"operation":"appendOnLoad"},"messageID":"dataFromServer",)"
                                                R"("objectID":"groupTable_tableStore","resetSelection":false})"),
            sortReset(),
            published("/prototypeTable/store", R"({"info":{"operation":"appendOnLoad"},"messageID":"dataFromServer",)"
                                                R"("objectID":"storageClassTable_tableStore","resetSelection":false})"),
            published("/zelto/zeltoApp",
                      R"({"clientID":41,"messageID":"resetSortHeaders","objectID":"storageClassTable_tableStore"})"),
            published("/zelto/zeltoApp", R"({"clientID":41,"messageID":"dataFromServerForPI"})")};
}

// A rename also renames the storage class in the dictionary's constraints, a change of the
// data as a whole, which brings in the memory sections.
Expected storageClassRenamed() {
    // Four messages for the constraint change, with the inspector refreshed both before and after
    // the memory section table.
    Expected messages{
        published("/zelto/zeltoApp", R"({"clientID":41,"messageID":"dataFromServerForPI"})"),
        published("/prototypeTable/store", R"({"info":{"operation":"appendOnLoad"},"messageID":"dataFromServer",)"
                                           R"("objectID":"memorySectionTable_tableStore","resetSelection":false})"),
        published("/zelto/zeltoApp",
                  R"({"clientID":41,"messageID":"resetSortHeaders","objectID":"memorySectionTable_tableStore"})"),
        published("/zelto/zeltoApp", R"({"clientID":41,"messageID":"dataFromServerForPI"})")};
    // The five messages of the ordinary change follow, which makes nine for a rename.
    for (auto& message : storageClassChanged()) messages.push_back(message);
    return messages;
}

// Flattens the parts into one list, because ElementsAreArray compares against a single sequence. A
// braced list of matchers counts as one part.
Expected joined(std::initializer_list<Expected> parts) {
    Expected all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Reads the dictionary directly, so the check does not depend on what the replies claim. "<unset>"
// tells a missing property from one stored with an empty value. The uuid must exist in the
// dictionary, as the result is used without a check.
std::string stored(const std::string& uuid, const std::string& property) {
    auto entry = kdstore::Repository::instance().find(u"plant.vndd")->findByUuid(uuid);
    auto found = entry->properties.find(property);
    return found == entry->properties.end() ? "<unset>" : found->second;
}

// The dictionary's own text for the rejected write, as the reply carries it.
std::string rejectionText(const std::string& property, const std::string& value) {
    // Tries the write directly on the dictionary, past the message handler, and returns the first
    // diagnostic. Property names here are the dictionary's own. Use only values that will be
    // rejected: an accepted one yields "<accepted>" instead of a message.
    auto dictionary = kdstore::Repository::instance().find(u"plant.vndd");
    vndiag::util::diagnostics probe;
    dictionary->setProperty(dictionary->findByUuid(exportedGlobal)->id, property, value, probe);
    return probe.empty() ? "<accepted>" : kdl::i18n::to_string(probe.at(0).message());
}

// Members are built before SetUp runs and destroyed after TearDown, so the sample dictionaries
// exist for as long as the client is open.
class PropertyUpdateRepliesTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainController::getInstance().openDataDictionaryClient(client, u"plant.vndd");
        // Gives the client a single row with a default object reference. The client is opened
        // first.
        ovi::OVIInstance::getInstance()->getViewObjectManager()->setRows(client, {ovi::ObjectRef()});
    }

    // Undoes SetUp in reverse order. The controller and the view object manager are reached
    // through getInstance(), so state left under this client number could reach the next test.
    void TearDown() override {
        ovi::OVIInstance::getInstance()->getViewObjectManager()->setRows(client, {});
        MainController::getInstance().closeClient(client);
    }

    // Clearing first means the recorder holds only the messages of the latest request. The tests
    // read it as soon as this returns, so replies must be published before handleMessage comes
    // back.
    void send(const std::string& json) {
        recorder.clear();
        handler.handleMessage(kdl::i18n::to_ustring(json));
    }

    // Builds an edit of one property. The arguments go into the JSON unescaped.
    void editInInspector(const std::string& uuid, const std::string& property, const std::string& value) {
        send(R"({"messageID":"updatePropertyFromPI","clientID":41,"data":{"storeHandler":")" + storageTable +
             R"(","uuid":")" + uuid + R"(","property":")" + property + R"(","value":")" + value +
             R"(","storeObjectMap":{}}})");
    }

    // Looks the manager up through the client controller on each call, so it works only while the
    // client is open.
    std::shared_ptr<ErrorManager> errors() {
        return MainController::getInstance().getClientController(client)->getErrorManager();
    }

    kdtest::SampleDictionaries samples;
    kdtest::PublishRecorder recorder;
    MessageHandler handler{nullptr};
};

TEST_F(PropertyUpdateRepliesTest, InspectorRejectionIsRecordedAndALaterAcceptedEditClearsIt) {
    // The dictionary calls this property "DisplayName", while the request, the reply and the
    // recorded error call it "Name".
    const std::string text = rejectionText("DisplayName", "1bad");

    editInInspector(exportedGlobal, "Name", "1bad");

    // No change messages come before the failure, since nothing was written.
    EXPECT_THAT(recorder.messages(), ElementsAre(failure(text, "Name", "1bad"), tableRefresh(), sortReset()));
    EXPECT_EQ(errors()->getErrorValue(storageTable, exportedGlobal, "Name"), "1bad");
    EXPECT_EQ(kdl::i18n::to_string(errors()->getErrorMessage(storageTable, exportedGlobal, "Name")), text);
    EXPECT_EQ(stored(exportedGlobal, "DisplayName"), "ExportedGlobal");

    editInInspector(exportedGlobal, "Name", "Fixed_name");

    // Nine messages from the rename, sent during the write, then three for the reply: twelve in
    // all.
    EXPECT_THAT(recorder.messages(), ElementsAreArray(joined({storageClassRenamed(),
                                                              {success("Name", "Fixed_name"), tableRefresh(), sortReset()}})));
    EXPECT_FALSE(errors()->hasError(storageTable, exportedGlobal, "Name"));
    EXPECT_EQ(stored(exportedGlobal, "DisplayName"), "Fixed_name");
}

TEST_F(PropertyUpdateRepliesTest, RowRejectionOfTheFirstPropertyReportsBothThenRecordsEachWithItsRefresh) {
    const std::string text = rejectionText("Scope", "Global");
    // An unfinished request: each send below adds its own properties array and the closing
    // brackets.
    const std::string row = R"({"messageID":"updateRow","clientID":41,"data":{"storeHandler":")" + storageTable +
                            R"(","name":"ExportedGlobal","uuid":")" + exportedGlobal + R"(","storeIndex":0,)";

    send(row + R"("properties":[{"property":"Scope","value":"Global"},)"
               R"({"property":"Description","value":"kept"}]}})");

    // The second property is reported with the text of the first one's rejection. Both failures
    // come first, then a refresh pair for each property: 2 + 2 x 2 = 6 messages.
    EXPECT_THAT(recorder.messages(),
                ElementsAre(failure(text, "Scope", "Global"), failure(text, "Description", "kept"), tableRefresh(),
                            sortReset(), tableRefresh(), sortReset()));
    EXPECT_EQ(errors()->getErrorValue(storageTable, exportedGlobal, "Scope"), "Global");
    EXPECT_EQ(errors()->getErrorValue(storageTable, exportedGlobal, "Description"), "kept");
    EXPECT_EQ(stored(exportedGlobal, "Description"), "");

    send(row + R"("properties":[{"property":"Scope","value":"Imported"},)"
               R"({"property":"Description","value":"written"}]}})");

    // Three writes give 3 x 5 change messages, followed by two successes and two refresh pairs: 15
    // + 2 + 4 = 21.
    EXPECT_THAT(recorder.messages(),
                // Scope is written, the pending description is re-applied, then the new one is written.
                ElementsAreArray(joined({storageClassChanged(), storageClassChanged(), storageClassChanged(),
                                         {success("Scope", "Imported"), success("Description", "written"),
                                          tableRefresh(), sortReset(), tableRefresh(), sortReset()}})));
    EXPECT_TRUE(errors()->getErrorsFor(exportedGlobal).empty());
    EXPECT_EQ(stored(exportedGlobal, "Scope"), "Imported");
    // Shows that the new text is written after the pending "kept"; the other order would leave
    // "kept" here.
    EXPECT_EQ(stored(exportedGlobal, "Description"), "written");
}

// Unlike the pending description in the row test, the old rejected name must not be applied again,
// even though the dictionary would now take it.
TEST_F(PropertyUpdateRepliesTest, ARejectedNameThatBecameValidDoesNotOverwriteTheNameTheUserSetSince) {
    editInInspector(exportedGlobal, "Name", "Calibration");
    // An assertion that stops the test, because without a recorded error the steps below would
    // prove nothing.
    ASSERT_TRUE(errors()->hasError(storageTable, exportedGlobal, "Name"));
    // The name that was taken becomes free.
    editInInspector(calibration, "Name", "Calibration_old");

    editInInspector(exportedGlobal, "Name", "Chosen_name");

    // Exactly one rename is expected. Applying the pending "Calibration" as well would add change
    // messages, and doing so last would replace "Chosen_name".
    EXPECT_THAT(recorder.messages(), ElementsAreArray(joined({storageClassRenamed(),
                                                              {success("Name", "Chosen_name"), tableRefresh(), sortReset()}})));
    EXPECT_EQ(stored(exportedGlobal, "DisplayName"), "Chosen_name");
    EXPECT_FALSE(errors()->hasError(storageTable, exportedGlobal, "Name"));
}

} // namespace
} // namespace zeltoapp
