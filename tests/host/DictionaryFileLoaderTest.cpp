/*
 * Feeds JSON texts to the process-wide repository and checks either the exact fault text or the
 * dictionaries that result. The singleton outlives a test, so each test clears it before loading.
 * A table of faulty texts goes through loadFault, which turns the exception into a string. The two
 * other tests load accepted input, one from a string and one from a temporary file, and inspect
 * what came out.
 */
#include "datadictionary/DictionaryStore.hpp"
#include "models/BlockDiagram.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using ::testing::ElementsAre;

// Clearing first lets each text be judged alone. An accepted text gives "accepted", which equals
// none of the expected faults, so a row that loads by mistake shows up as a plain string
// difference. Only std::runtime_error is turned into a result; another exception type escapes and
// fails the running test.
std::string loadFault(const std::string& text) {
    kdstore::Repository::instance().clear();
    try {
        kdstore::Repository::instance().loadText(text);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "accepted";
}

// A file is read as it is parsed, but its faults are reported in the order of the checks of
// the whole file: syntax, the root's members, each dictionary's members then its entries in
// order, models, packages by name, and last the checks that span a dictionary.
TEST(DictionaryFileLoaderTest, TheFirstFaultInTheOrderOfTheChecksIsReported) {
    // Many rows plant several faults and expect the one that the order of checks puts first,
    // wherever it stands in the text. In the third row the unknown class "Widget" comes before the
    // unknown root member "colour", yet "colour" is reported because the root's members are
    // checked before a dictionary's entries.
    const struct {
        const char* text;
        // Compared as a whole, so the index and the path in parentheses count as well. The path
        // appears even when it follows the entries: the fourth row ends with "late.vndd" and still
        // expects dictionaries[0] (late.vndd).
        const char* fault;
    } cases[] = {
        {R"({"dictionaries": [{"path": "a.vndd", "entries": [{"class": "Widget"}]}], "colour": 1, })",
         "dictionary text: not valid JSON (JSON Exception: unexpected byte '}' in value)"},
        {R"("plant")", "dictionary text: not valid JSON (JSON Exception: Attempt to set value on an empty stack)"},
        {R"({"dictionaries": [{"path": "a.vndd", "entries": [{"class": "Widget"}]}], "colour": 1})",
         "dictionary text: unknown member \"colour\""},
        {R"({"dictionaries": [{"entries": [{"class": "StorageClass", "properties": {"DisplayName": "A"}},
                                          {"class": "Widget"}], "path": "late.vndd"}]})",
         "dictionary text: dictionaries[0] (late.vndd).entries[1].class: \"Widget\" is not a class of dictionary entry"},
        {R"({"dictionaries": [{"entries": [{"class": "Widget"}], "path": "a.vndd", "links": {"local": "b.vndd"}}]})",
         "dictionary text: dictionaries[0] (a.vndd).links.local: \"local\" cannot name a link"},
        {R"({"dictionaries": [{"path": "a.vndd", "entries": [{"class": "StorageClass", "properties": {"DisplayName": "A"}},
                                                            7, {"class": "Widget"}]}]})",
         "dictionary text: dictionaries[0] (a.vndd).entries[1]: expected a JSON object"},
        {R"({"dictionaries": [{"path": "a.vndd", "constraints": {"Inputs": ["Missing"]}, "entries": [{"class": "Widget"}]}]})",
         "dictionary text: dictionaries[0] (a.vndd).entries[0].class: \"Widget\" is not a class of dictionary entry"},
        {R"({"dictionaries": [{"path": "a.vndd", "entries": [{"class": "StorageClass", "properties": {"DisplayName": "A"}}],
                               "entries": {}}]})",
         "dictionary text: dictionaries[0] (a.vndd).entries: expected a JSON array"},
        {R"({"dictionaries": [{"path": "a.vndd", "entries": [{"class": "Widget"}]}],
             "dictionaries": [{"path": "b.vndd", "entries": [{"class": "Gadget"}]}]})",
         "dictionary text: dictionaries[0] (b.vndd).entries[0].class: \"Gadget\" is not a class of dictionary entry"},
        {R"({"packages": {"P": [{"class": "Widget"}]}, "models": [{"name": "m", "dictionary": {"entries": [{"class": "Gadget"}]}}],
             "dictionaries": [{"path": "a.vndd", "entries": [{"class": "Sprocket"}]}]})",
         "dictionary text: dictionaries[0] (a.vndd).entries[0].class: \"Sprocket\" is not a class of dictionary entry"},
        {R"({"packages": {"P": [{"class": "Widget"}]}, "models": [{"name": "m", "dictionary": {"entries": [{"class": "Gadget"}]}}]})",
         "dictionary text: models[0].dictionary (m.kmdl).entries[0].class: \"Gadget\" is not a class of dictionary entry"},
        {R"({"models": [{"dictionary": {"entries": [{"class": "Gadget"}]}}]})", "dictionary text: models[0]: missing \"name\""},
        {R"({"models": [{"name": "m", "dictionary": [{"entries": []}]}]})",
         "dictionary text: models[0].dictionary: expected a JSON object"},
        {R"({"packages": {"B": [{"class": "Widget"}], "A": [{"class": "LegacyStorageClass", "properties": {"DisplayName": "X"}},
                                                          {"class": "StorageClass", "properties": {"DisplayName": "Y"}}]}})",
         "dictionary text: packages.A[1]: a package holds legacy definitions only"},
        {R"({"packages": {"P": [{"class": "LegacyStorageClass", "package": "Q", "properties": {"DisplayName": "X"}}]}})",
         "dictionary text: packages.P[0].package: differs from the package's name"},
        {R"({"packages": {"P": [[]]}})", "dictionary text: packages.P[0]: expected a JSON object"},
        {R"({"dictionaries": [{"path": "a.vndd", "entries": [{"class": "StorageClass", "properties": {"DisplayName": "A"}},
                                                            {"class": "StorageClass", "properties": {"DisplayName": "A"}}]}],
             "models": [{"name": "m", "dictionary": {"entries": [{"class": "Gadget"}]}}]})",
         "dictionary text: models[0].dictionary (m.kmdl).entries[0].class: \"Gadget\" is not a class of dictionary entry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(loadFault(c.text), c.fault);
        // A refused load leaves nothing behind. In the last row the reported fault lies in a
        // model, but a.vndd, which precedes it in the text, must not be found either.
        EXPECT_FALSE(kdstore::Repository::instance().find(u"a.vndd"));
    }
}

TEST(DictionaryFileLoaderTest, TheLastOfARepeatedMemberCounts) {
    kdstore::Repository::instance().clear();
    // The first "entries" and the first "P" hold the unknown class "Widget". The load succeeds
    // only if the earlier value of a repeated member is dropped before its content is judged, not
    // merged with the later one.
    kdstore::Repository::instance().loadText(R"({
        "dictionaries": [{"path": "a.vndd", "entries": [{"class": "Widget"}],
                          "entries": [{"class": "StorageClass", "properties": {"DisplayName": "Kept"}}]}],
        "packages": {"P": [{"class": "Widget"}],
                     "P": [{"class": "LegacyStorageClass", "properties": {"DisplayName": "Legacy"}}]}})");
    const auto dictionary = kdstore::Repository::instance().find(u"a.vndd");
    ASSERT_TRUE(dictionary);
    std::vector<std::string> names;
    for (const auto& entry : dictionary->entries()) names.push_back(entry.name());
    EXPECT_THAT(names, ElementsAre("Kept"));
    const auto legacy = kdstore::Repository::instance().packageEntries("P");
    ASSERT_TRUE(legacy);
    ASSERT_EQ(legacy->size(), 1u);
    EXPECT_EQ(legacy->front().name(), "Legacy");
    // The entry's text names no package; the value comes from the key "P" it is listed under.
    EXPECT_EQ(legacy->front().package, "P");
}

TEST(DictionaryFileLoaderTest, ALoadedFileTellsItsModelsByTheHandlesItGives) {
    kdstore::Repository::instance().clear();
    const auto path = std::filesystem::temp_directory_path() / "kdtest-loaded-models.json";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // loadFile opens the same path.
    std::ofstream(path) << R"({"dictionaries": [{"path": "a.vndd"}],
                               "models": [{"name": "given", "handle": 401}, {"name": "fresh"}]})";
    const auto loaded = kdstore::Repository::instance().loadFile(path.string());
    // Removed before the first assertion, because a failing ASSERT_EQ returns from the test and
    // would leave the file behind.
    std::filesystem::remove(path);
    // One listed dictionary and one for each of the two models make three, although neither model
    // has a "dictionary" member. A model's dictionary takes the model's name plus ".kmdl" as its
    // path.
    ASSERT_EQ(loaded.dictionaries.size(), 3u);
    EXPECT_EQ(loaded.dictionaries[0]->path(), u"a.vndd");
    EXPECT_EQ(loaded.dictionaries[1]->path(), u"given.kmdl");
    EXPECT_EQ(loaded.dictionaries[2]->path(), u"fresh.kmdl");
    // Models are told in the order of the text with the handle the text gave; "fresh" gives none
    // and is told as 0.0.
    EXPECT_EQ(loaded.models, (std::vector<std::pair<std::string, double>>{{"given", 401.0}, {"fresh", 0.0}}));
    vnBlockDiagramSet::clear();
    kdstore::Repository::instance().clear();
}

} // namespace
