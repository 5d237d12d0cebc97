/*
 * Pins down, character for character, the JSON text that the outbound message functions publish.
 * The publishing tests create a PublishRecorder before they call a send function, then compare
 * what it caught, in order, with literal strings. The last test needs no recorder, because it only
 * maps store handler names to table store names. Since the comparison is on text and not on parsed
 * JSON, a change in key order, spacing or escaping fails here.
 */
#include "messages/OutboundMessages.hpp"
#include "module/DefinitionKinds.hpp"
#include "support/TestHost.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace zeltoapp;
using testing::ElementsAre;
using testing::Field;

namespace {

// Both channel and text must be equal. Inside ElementsAre these matchers also fix the number and
// the order of the messages.
auto published(const std::string& channel, const std::string& text) {
    return testing::AllOf(Field(&kdtest::Published::channel, channel), Field(&kdtest::Published::text, text));
}

// Each value is stored in the boost::any as a std::u16string, so a reader has to cast to exactly
// that type. The list keeps the order in which the pairs are given.
PropertyUpdateList updates(std::initializer_list<std::pair<std::string, std::u16string>> pairs) {
    PropertyUpdateList list;
    for (const auto& [property, value] : pairs) list.emplace_back(property, boost::any(value));
    return list;
}

// Keys are set out of order, so sorted output cannot come from insertion order. By byte value 'Z'
// (0x5A) comes before '_' (0x5F), then 'a' (0x61) and 'z' (0x7A); in the nested object "B" comes
// before "b".
TEST(OutboundMessagesTest, PublishesCompactTextWithKeysInByteOrderAtEveryLevel) {
    kdtest::PublishRecorder recorder;
    Poco::JSON::Object inner;
    inner.set("b", 1);
    inner.set("B", "x");
    Poco::JSON::Object message;
    // The quote and the backslash must come out escaped, while the slash and the é pass through
    // unchanged.
    message.set("zeta", "t\"q\\/é");
    message.set("Zeta", inner);
    message.set("alpha", toJsonArray({"one", "two"}));
    message.set("_", true);
    publishJson("/any/channel", message);
    EXPECT_THAT(recorder.messages(),
                ElementsAre(published(
                    "/any/channel", R"({"Zeta":{"B":"x","b":1},"_":true,"alpha":["one","two"],"zeta":"t\"q\\/é"})")));
}

// Three calls give four messages, because a table refresh is a pair: the refresh itself, which
// carries no client ID, and a sort header reset for the given client.
TEST(OutboundMessagesTest, RefreshesAndFocusRequestHaveTheirExactTexts) {
    kdtest::PublishRecorder recorder;
    sendTableRefresh("groupTable_tableStore", 5);
    sendPropertyInspectorRefresh(3);
    // A negative client ID is written to the message as it is.
    sendFocusLastRow("memorySectionTable_tableStore", -1);
    EXPECT_THAT(
        recorder.messages(),
        ElementsAre(published("/prototypeTable/store", R"({"info":{"operation":"appendOnLoad"},"messageID":)"
                                                        R"("dataFromServer","objectID":"groupTable_tableStore",)"
                                                        R"("resetSelection":false})"),
                    published("/zelto/zeltoApp", R"({"clientID":5,"messageID":"resetSortHeaders",)"
                                                  R"("objectID":"groupTable_tableStore"})"),
                    published("/zelto/zeltoApp", R"({"clientID":3,"messageID":"dataFromServerForPI"})"),
                    published("/zelto/zeltoApp", R"({"clientID":-1,"messageID":"setFocusOnTableAndSelectLastRow",)"
                                                  R"("objectID":"memorySectionTable_tableStore"})")));
}

TEST(OutboundMessagesTest, PropertyReportsGoOnePerPropertyInOrder) {
    kdtest::PublishRecorder recorder;
    const auto list = updates({{"Name", u"Größe"}, {"Scope", u"Imported"}});
    sendSetPropertySuccess(7, "zeltodata_memory_section_table", "u-1", list);
    sendSetPropertyFailure(7, "zeltodata_memory_section_table", "u-1", list, u"Not allowed: ä");
    EXPECT_THAT(recorder.texts(),
                ElementsAre(R"({"clientID":7,"messageID":"setPropertySuccess","property":"Name",)"
                            R"("storeHandler":"zeltodata_memory_section_table","uuid":"u-1","value":"Größe"})",
                            R"({"clientID":7,"messageID":"setPropertySuccess","property":"Scope",)"
                            R"("storeHandler":"zeltodata_memory_section_table","uuid":"u-1","value":"Imported"})",
                            R"({"clientID":7,"messageID":"setPropertyFailure","msg":"Not allowed: ä",)"
                            R"("property":"Name","storeHandler":"zeltodata_memory_section_table",)"
                            R"("uuid":"u-1","value":"Größe"})",
                            R"({"clientID":7,"messageID":"setPropertyFailure","msg":"Not allowed: ä",)"
                            R"("property":"Scope","storeHandler":"zeltodata_memory_section_table",)"
                            R"("uuid":"u-1","value":"Imported"})"));
}

// The match is exact and case-sensitive: the upper-case memory section name falls through to the
// function class store, as does the storage class table.
TEST(OutboundMessagesTest, TableStoreOfEveryOtherStoreHandlerIsTheFunctionClassStore) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"zeltodata_zelto_group_data_dictionary_table", "groupTable_tableStore"},
        {"zeltodata_memory_section_table", "memorySectionTable_tableStore"},
        {"zeltodata_runtime_environment_table", "runtimeEnvironmentTable_tableStore"},
        {"zeltodata_function_class_table", "functionClassTable_tableStore"},
        {"zeltodata_storage_class_table", "functionClassTable_tableStore"},
        {"ZELTODATA_MEMORY_SECTION_TABLE", "functionClassTable_tableStore"},
        {"", "functionClassTable_tableStore"},
    };
    // The handler name is streamed so that a failure shows which case broke.
    for (const auto& [storeHandler, store] : cases) EXPECT_EQ(tableStoreName(storeHandler), store) << storeHandler;
}

} // namespace
