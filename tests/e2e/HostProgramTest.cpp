/*
 * Plays whole sessions through the host program and checks what it writes. Each session is a
 * string of JSON lines, and the program answers with event lines on standard output, which the
 * tests compare either as raw text or as parsed objects. A bad session line becomes an error event
 * and leaves the exit code at 0, whereas a session file that cannot be read ends the run with its
 * own code. Sessions build up state line by line, so the order of the load, model, call and
 * message lines matters.
 */
#include "e2e/HostProgramRun.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;

std::string loadPlantLine() {
    // The path gets its quotes and escapes from quoted, which is why the raw text stops right
    // after the colon.
    return R"({"action":"load","file":)" + kde2e::quoted(std::string(KD_EXAMPLES_DIR) + "/plant.json") + "}\n";
}

// An event without an error gives an empty string, so a comparison fails with a readable message
// where getValue would throw on the absent key.
std::string errorOf(const Poco::JSON::Object::Ptr& event) {
    return event->has("error") ? event->getValue<std::string>("error") : std::string();
}

TEST(HostProgramTest, MalformedLinesAreReportedWithTheirNumberAndTheRunGoesOn) {
    struct Line {
        std::string text;
        std::string complaint; // empty for a line that plays
    };
    // The position in this list is the line number less one, so an entry put in the middle
    // renumbers those after it. That is harmless, as the expected numbers are counted from the
    // list.
    const std::vector<Line> lines{
        {"# a comment, then a blank line", ""},
        {"", ""},
        {R"({"action":)", "not valid JSON"},
        {R"([1,2])", "a session line is a JSON object"},
        {R"({"file":"plant.json"})", "missing field \"action\""},
        {R"({"action":"dance"})", "unknown action \"dance\""},
        {R"({"action":"load"})", "missing field \"file\""},
        {R"({"action":"feature","name":"NoSuchSwitch","value":1})", "unknown feature switch \"NoSuchSwitch\""},
        {R"({"action":"feature","name":"EnablePointerPass","value":"on"})", "field \"value\" must be an integer"},
        {R"({"action":"call","function":"getCodeDefinitionsSource","args":[{"int64":7}],"outputs":1})", ""},
        {R"({"action":"call","function":"getCodeDefinitionsSource","args":[{"mystery":7}],"outputs":1})",
         "unknown host value \"mystery\""},
        {R"({"action":"call","function":"noSuchFunction"})", "has no function \"noSuchFunction\""},
        {R"({"action":"destroy","object":"nobody"})", "no object kept as \"nobody\""},
        {R"({"action":"hostFunction","name":"f","result":"x","default":true})", "exactly one of"},
    };
    std::string session;
    for (const auto& line : lines) session += line.text + "\n";

    const auto run = kde2e::runSession(session);
    // Malformed lines must not change the exit code, so 0 is expected although most entries are
    // wrong.
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    const auto events = run.events();

    std::size_t next = 0;
    for (std::size_t number = 1; number <= lines.size(); ++number) {
        const Line& line = lines[number - 1];
        if (line.text.empty() || line.text[0] == '#') continue;
        // Ends the test before the index below could run past the last event.
        ASSERT_LT(next, events.size()) << "no event for line " << number;
        const auto& event = events[next++];
        if (line.complaint.empty()) {
            // The one entry that plays asks for a single output while no dictionary has been
            // loaded, and its result must be an empty string, not an error.
            EXPECT_EQ(event->getValue<std::string>("result"), "") << "line " << number;
            continue;
        }
        EXPECT_EQ(errorOf(event), "kaldra-host:BadSessionLine") << "line " << number;
        EXPECT_EQ(event->getValue<int>("line"), static_cast<int>(number));
        // Only a part of the message is compared, so its wording around the complaint may change.
        EXPECT_THAT(event->getValue<std::string>("message"), HasSubstr(line.complaint)) << "line " << number;
    }
    // Catches surplus events, for example one written for the comment or the blank line.
    EXPECT_EQ(next, events.size());
}

TEST(HostProgramTest, EventsAreCompactJsonLinesWithSortedKeys) {
    // Ten session lines lead to seven events. Lines that load, add a model, replace a host
    // function or call without outputs write no result of their own, but opening the variant for
    // client 2 does cause a removeView host call.
    const std::string session = loadPlantLine() +
        R"({"action":"model","name":"variant","handle":202,"dictionary":"variant.kmdl","links":{"base":"plant.vndd"}})" "\n"
        R"({"action":"call","function":"registerClientModelAssociation","args":[1,"plant.vndd"]})" "\n"
        R"({"action":"call","function":"getCodeDefinitionsSource","args":[{"int64":1}],"outputs":1})" "\n"
        R"({"action":"call","function":"getAllowedZeltoDataForModelElement","args":[{"dictionary":"plant.vndd"},"StorageClass","Inputs"],"outputs":1})" "\n"
        R"({"action":"call","function":"registerClientModelAssociation","args":[{"int64":2},{"model":"variant"}]})" "\n"
        R"({"action":"hostFunction","name":"vantixzelto.internal.app.ZeltoDataMethods.ValidateInput","result":"too long"})" "\n"
        R"({"action":"message","json":{"messageID":"registerClient","clientID":11,"appClientID":1}})" "\n"
        R"({"action":"message","json":{"messageID":"validationTextboxOnChange","clientID":11,"data":{"storeHandler":"s","field":"f","value":"v","widgetID":"w"}}})" "\n"
        R"({"action":"call","function":"getAllowedZeltoDataForModelElement","args":[{"deletedDictionary":"plant.vndd"},"StorageClass","Inputs"],"outputs":1})" "\n";

    const auto run = kde2e::runSession(session);
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    // The raw lines are compared because parsing would hide spacing and key order. A published
    // message is itself JSON held in a string, hence the escaped quotes, and its keys are sorted
    // as well: clientID, data, field, messageID, value, widgetID.
    const std::vector<std::string> expected{
        R"({"result":"plant.vndd"})",
        R"({"result":["ImportedExtern","ExportedGlobal"]})",
        R"({"args":["plant.vndd"],"hostcall":"vantixzelto.internal.app.removeView"})",
        R"({"publish":"/zelto/zeltoApp","text":"{\"clientID\":11,\"messageID\":\"ack\"}"})",
        R"({"args":["s","f","v"],"hostcall":"vantixzelto.internal.app.ZeltoDataMethods.ValidateInput"})",
        R"({"publish":"/zelto/zeltoApp","text":"{\"clientID\":11,\"data\":\"too long\",\"field\":\"f\",\"messageID\":\"ack_validationTextbox\",\"value\":\"v\",\"widgetID\":\"w\"}"})",
    };
    // The extra line is the error from the call on the deleted dictionary. Stopping here on a
    // wrong count keeps the indexing and the call to back() below within range.
    ASSERT_EQ(run.lines.size(), expected.size() + 1) << run.errorOutput;
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(run.lines[i], expected[i]);
    // The error's text comes from the host's catalogue; its identifier and layout are fixed.
    EXPECT_THAT(run.lines.back(), ::testing::StartsWith(R"({"error":"KALDRA:class:InvalidHandle","message":")"));
}

// Clients 2 and 3 open the same variant, first with removeView set to fail and then with its
// default back. Both attempts must show up as host calls, and the failure must stay out of the
// events and appear on standard error instead.
TEST(HostProgramTest, ReplacedHostFunctionFailsUntilTheDefaultIsRestored) {
    // The variant links plant.vndd under a name that sorts before "local": its source is
    // plant.vndd, so opening it closes the data-dictionary editor of client 1.
    const std::string session = loadPlantLine() +
        R"({"action":"model","name":"variant","handle":202,"dictionary":"variant.kmdl","links":{"base":"plant.vndd"}})" "\n"
        R"({"action":"call","function":"registerClientModelAssociation","args":[{"int64":1},"plant.vndd"]})" "\n"
        R"({"action":"hostFunction","name":"vantixzelto.internal.app.removeView","fail":{"id":"Test:viewBusy","message":"the view is busy"}})" "\n"
        R"({"action":"call","function":"registerClientModelAssociation","args":[{"int64":2},{"model":"variant"}]})" "\n"
        R"({"action":"hostFunction","name":"vantixzelto.internal.app.removeView","default":true})" "\n"
        R"({"action":"call","function":"registerClientModelAssociation","args":[{"int64":3},{"model":"variant"}]})" "\n";

    const auto run = kde2e::runSession(session);
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    std::size_t removeViewCalls = 0;
    for (const auto& event : run.events()) {
        EXPECT_FALSE(event->has("error")) << errorOf(event);
        // The presence check comes first because result and publish events have no hostcall field
        // to read.
        if (event->has("hostcall") && event->getValue<std::string>("hostcall") == "vantixzelto.internal.app.removeView")
            ++removeViewCalls;
    }
    // The failed call is reported on standard error once; the restored default fails no more.
    EXPECT_EQ(removeViewCalls, 2u);
    const std::string failureLine = "Test:viewBusy: the view is busy\n";
    const auto first = run.errorOutput.find(failureLine);
    // This has to stop the test: npos + 1 wraps round to 0, so with the line missing altogether
    // the search below would find nothing and pass.
    ASSERT_NE(first, std::string::npos) << run.errorOutput;
    // Searching again from one character past the first match shows that the line occurs just
    // once.
    EXPECT_EQ(run.errorOutput.find(failureLine, first + 1), std::string::npos) << run.errorOutput;
}

// Code 2 stands apart from the 127 a shell returns for a program it cannot find and from the -1 of
// a run that did not start. The failure must not be written as an event either.
TEST(HostProgramTest, UnreadableSessionFileExitsWithTwo) {
    const auto run = kde2e::runSessionFile(std::string(KD_EXAMPLES_DIR) + "/no-such.session");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.lines.empty());
}

} // namespace
