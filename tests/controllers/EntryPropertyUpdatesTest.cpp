/*
 * Checks how edits to the properties of one dictionary entry are written on two paths: the row
 * path, which carries a row index and a name besides the UUID, and the inspector path, which
 * carries no row. The fixture's update helper sends the same edit down either path, and a test
 * then compares the stored entry, the returned diagnostics and the client's ErrorManager. That
 * store keeps refused values as pending; an update that meets no rejection tries them again. Both
 * paths share one store and one entry, so what one round leaves behind is the next round's
 * starting point unless the test resets it.
 */
#include "controllers/ClientController.hpp"
#include "controllers/EntryPropertyUpdates.hpp"
#include "controllers/ErrorManager.hpp"
#include "controllers/MainController.hpp"
#include "datadictionary/DictionaryStore.hpp"
#include "i18n/MessageCatalog.hpp"
#include "messages/MessageHandler.hpp"
#include "ovi/Ovi.hpp"
#include "support/SampleDictionaries.hpp"
#include "support/TestHost.hpp"

#include <boost/optional.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zeltoapp {
namespace {

using ::testing::HasSubstr;

// Tables are named by their store handler, which decides the dictionary section an update may
// write to.
const std::string storageTable = "zeltodata_zelto_group_data_dictionary_table";
const std::string memoryTable = "zeltodata_memory_section_table";
// Entries of the sample's "plant.vndd".
const std::string exportedGlobal = "11111111-1111-4111-8111-111111111111";
// A second entry of the same section, used to show that an edit does not land on the wrong one.
const std::string importedGlobal = "11111111-1111-4111-8111-111111111112";

// Row goes through setPropertiesForEntry and Inspector through setPropertiesForEntryByUUID.
enum class Path { Row, Inspector };

std::string pathName(Path path) { return path == Path::Row ? "updateRow" : "updatePropertyFromPI"; }

// Each value is held as a std::u16string, and boost::any gives a value back only as the exact type
// it holds. The order of the pairs is kept, which matters once one of the writes is rejected.
PropertyUpdateList edits(const std::vector<std::pair<std::string, std::u16string>>& pairs) {
    PropertyUpdateList list;
    for (const auto& pair : pairs) list.emplace_back(pair.first, boost::any(pair.second));
    return list;
}

ovi::ViewObjectManager& views() { return *ovi::OVIInstance::getInstance()->getViewObjectManager(); }

// A property of an entry of "plant.vndd" as stored (the sample's entries hold every property).
std::string stored(const std::string& uuid, const std::string& property) {
    // The dictionary is used without a check, so plant.vndd has to be open.
    auto entry = kdstore::Repository::instance().find(u"plant.vndd")->findByUuid(uuid);
    // The two marker texts keep a lost entry and an absent property apart from a property that is
    // present but empty, so comparing with an empty string proves that the property exists.
    if (!entry) return "<no entry>";
    auto found = entry->properties.find(property);
    return found == entry->properties.end() ? "<unset>" : found->second;
}

// A pending value as a refused update leaves it: made against what the entry holds now.
void pend(ErrorManager& store, const std::string& table, const std::string& property, const std::string& value,
          const std::u16string& message) {
    // "Name" and "NAME" are stored as "DisplayName", so the current value is read from there while
    // the record keeps the name as sent. Reading "Name" itself would give the marker for an unset
    // property, and the pending value would look outdated from the start.
    const std::string name = property == "Name" || property == "NAME" ? "DisplayName" : property;
    store.noteRefusedAgainst(table, exportedGlobal, property, stored(exportedGlobal, name));
    store.addError(table, exportedGlobal, property, value, "", message);
}

// The text that the dictionary gives for a rejected write, so expectations do not restate it.
std::u16string rejectionText(const std::string& uuid, const std::string& property, const std::string& value) {
    auto dictionary = kdstore::Repository::instance().find(u"plant.vndd");
    vndiag::util::diagnostics probe;
    // This is a real write: a value that is accepted stays in the entry. The function therefore
    // suits values that the dictionary rejects; for others the returned marker matches no message.
    dictionary->setProperty(dictionary->findByUuid(uuid)->id, property, value, probe);
    return probe.empty() ? u"<accepted>" : probe.at(0).message();
}

// One client edits plant.vndd as its own dictionary and the other sees it only as a model's link,
// so both kinds of access can be tried on the same entry.
class EntryPropertyUpdatesTest : public ::testing::Test {
protected:
    // The JSON message in one of the tests spells this number out, so the two have to change
    // together.
    static constexpr long dictionaryClient = 41;
    static constexpr long modelClient = 42;

    void SetUp() override {
        MainController::getInstance().openDataDictionaryClient(dictionaryClient, u"plant.vndd");
        MainController::getInstance().openModelClient(modelClient, 101.0);
        // The text "typed" marks a row that has not been reset; a reset leaves the value empty.
        // Row properties are written on the command thread.
        kdtest::onCommandThread([&] { row.setPropertyStdString(ovi::strings::RowValue, "typed"); });
        views().setRows(dictionaryClient, {row});
        // The model client has a row 0, but its reference is empty.
        views().setRows(modelClient, {ovi::ObjectRef()});
    }

    // The rows are taken out of the views first, then the clients close in the reverse order of
    // opening.
    void TearDown() override {
        views().setRows(dictionaryClient, {});
        views().setRows(modelClient, {});
        MainController::getInstance().closeClient(modelClient);
        MainController::getInstance().closeClient(dictionaryClient);
    }

    // Returns a fresh diagnostics list for each call, so its size counts the failures of this
    // update alone. The row index has no effect on the inspector path.
    vndiag::util::diagnostics update(Path path, const std::string& uuid, const PropertyUpdateList& list,
                                     long client = dictionaryClient, const std::string& table = storageTable,
                                     int rowIndex = 0) {
        vndiag::util::diagnostics diagnostics;
        if (path == Path::Row)
            MainController::getInstance().setPropertiesForEntry(client, table, rowIndex, "ExportedGlobal", uuid, list,
                                                                diagnostics);
        else
            MainController::getInstance().setPropertiesForEntryByUUID(client, table, uuid, {}, list, diagnostics);
        return diagnostics;
    }

    // The store belongs to the dictionary client's controller and outlives a single update, so
    // tests that loop over cases clear it between rounds.
    std::shared_ptr<ErrorManager> errors() {
        return MainController::getInstance().getClientController(dictionaryClient)->getErrorManager();
    }

    kdtest::SampleDictionaries samples;
    ovi::ObjectRef row;
};

// Two handlers share the storage-class section. The lookup is case-sensitive, and an unknown or
// empty name gives an empty section.
TEST(TableNameToSectionInfoTest, MapsTheFiveStoreHandlersAndNothingElse) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"zeltodata_zelto_group_data_dictionary_table", "Zelto_Data.StorageClasses"},
        {"zeltodata_storage_class_table", "Zelto_Data.StorageClasses"},
        {"zeltodata_memory_section_table", "Zelto_Data.MemorySections"},
        {"zeltodata_function_class_table", "Zelto_Data.FunctionClasses"},
        {"zeltodata_runtime_environment_table", "Zelto_Data.RTEDefinitions"},
        {"groupTable_tableStore", ""},
        {"ZELTODATA_MEMORY_SECTION_TABLE", ""},
        {"", ""},
    };
    for (const auto& item : cases) EXPECT_EQ(tableNameToSectionInfo(item.first), item.second) << item.first;
}

struct NothingWritten {
    const char* what;
    Path path;
    long client;
    std::string table;
    int rowIndex;
    bool rowReset; // of the editor's row: the reset follows a row update that reached the command thread
};

// Each case fails to find its target at a different step: the row, the local connection, the
// section, the entry within the section, or the controller. None of them counts as an error, so
// the diagnostics stay empty.
TEST_F(EntryPropertyUpdatesTest, UpdatesThatFindNothingWriteNothingAndReportNothing) {
    const std::vector<NothingWritten> cases = {
        {"row index without a row", Path::Row, dictionaryClient, storageTable, 3, false},
        {"model client, linked entry", Path::Row, modelClient, storageTable, 0, false},
        {"model client, linked entry", Path::Inspector, modelClient, storageTable, 0, false},
        {"table of no section", Path::Row, dictionaryClient, "zeltodata_other_table", 0, true},
        {"table of no section", Path::Inspector, dictionaryClient, "zeltodata_other_table", 0, false},
        {"entry of another section", Path::Row, dictionaryClient, memoryTable, 0, true},
        {"entry of another section", Path::Inspector, dictionaryClient, memoryTable, 0, false},
        {"client without a controller", Path::Row, 999, storageTable, 0, false},
        {"client without a controller", Path::Inspector, 999, storageTable, 0, false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(std::string(item.what) + " via " + pathName(item.path));
        // An earlier case may have reset the row, so the mark is set again for each case.
        kdtest::onCommandThread([&] { row.setPropertyStdString(ovi::strings::RowValue, "typed"); });
        auto diagnostics =
            update(item.path, exportedGlobal, edits({{"Description", u"changed"}}), item.client, item.table,
                   item.rowIndex);
        EXPECT_TRUE(diagnostics.empty());
        EXPECT_EQ(stored(exportedGlobal, "Description"), "");
        // With a table of no section the row path still clears the row although it writes nothing,
        // whereas row index 3 has no row to clear and leaves row 0 alone.
        EXPECT_EQ(row.getPropertyStdString(ovi::strings::RowValue), item.rowReset ? "" : "typed");
    }
}

TEST_F(EntryPropertyUpdatesTest, RowUpdateWritesTheEntryOfTheUuidWhateverItsNameAndResetsTheRow) {
    vndiag::util::diagnostics diagnostics;
    // The name and the UUID deliberately point at different entries; the UUID decides.
    MainController::getInstance().setPropertiesForEntry(dictionaryClient, storageTable, 0, "ImportedGlobal",
                                                        exportedGlobal, edits({{"Description", u"by uuid"}}),
                                                        diagnostics);

    EXPECT_TRUE(diagnostics.empty());
    EXPECT_EQ(stored(exportedGlobal, "Description"), "by uuid");
    EXPECT_EQ(stored(importedGlobal, "Description"), "");
    EXPECT_EQ(row.getPropertyStdString(ovi::strings::RowValue), "");
}

TEST_F(EntryPropertyUpdatesTest, ARowMessageWithoutPropertiesStillResetsTheRow) {
    kdtest::PublishRecorder published;
    MessageHandler handler;
    // Goes through the message handler and not the update helper, so the parsing of the message is
    // covered too. An empty property list writes nothing, yet the row is reset and no reply is
    // published.
    handler.handleMessage(
        u"{\"messageID\":\"updateRow\",\"clientID\":41,\"data\":{\"storeHandler\":"
        u"\"zeltodata_zelto_group_data_dictionary_table\",\"uuid\":\"11111111-1111-4111-8111-111111111111\","
        u"\"storeIndex\":0,\"properties\":[]}}");
    EXPECT_EQ(row.getPropertyStdString(ovi::strings::RowValue), "");
    EXPECT_EQ(stored(exportedGlobal, "Description"), "");
    EXPECT_TRUE(published.texts().empty());
}

TEST_F(EntryPropertyUpdatesTest, MemorySectionNoneIsClearedOnlyByTheRowPath) {
    // The row path stores an empty string for "None", while the inspector path stores the word
    // itself.
    const std::vector<std::pair<Path, std::string>> cases = {{Path::Row, ""}, {Path::Inspector, "None"}};
    for (const auto& item : cases) {
        SCOPED_TRACE(pathName(item.first));
        // Starts each round from a real section, so the value checked below can only come from the
        // write of "None".
        ASSERT_TRUE(update(Path::Inspector, exportedGlobal, edits({{"MemorySection", u"FastRam"}})).empty());

        EXPECT_TRUE(update(item.first, exportedGlobal, edits({{"MemorySection", u"None"}})).empty());
        EXPECT_EQ(stored(exportedGlobal, "MemorySection"), item.second);
    }
}

struct NameTranslation {
    std::string property;
    std::u16string value;
    std::string displayName; // "" when the write is rejected
};

// Exactly two spellings besides "DisplayName" are translated; "name" and "nAME" reach the
// dictionary unchanged and are rejected there.
TEST_F(EntryPropertyUpdatesTest, NameAndNAMEAreWrittenAsDisplayNameOnBothPaths) {
    const std::vector<NameTranslation> cases = {
        {"Name", u"Renamed_a", "Renamed_a"},
        {"NAME", u"Renamed_b", "Renamed_b"},
        {"DisplayName", u"Renamed_c", "Renamed_c"},
        {"name", u"Renamed_d", ""},
        {"nAME", u"Renamed_e", ""},
    };
    for (Path path : {Path::Row, Path::Inspector}) {
        for (const auto& item : cases) {
            SCOPED_TRACE(item.property + " via " + pathName(path));
            // This is the name left by the previous case: when "name" is tried, the entry is
            // called "Renamed_c" and has to stay so.
            const std::string before = stored(exportedGlobal, "DisplayName");
            auto diagnostics = update(path, exportedGlobal, edits({{item.property, item.value}}));
            if (item.displayName.empty()) {
                ASSERT_EQ(diagnostics.size(), 1u);
                // The message names the property as it was sent.
                EXPECT_THAT(kdl::i18n::to_string(diagnostics.at(0).message()), HasSubstr(item.property));
                EXPECT_EQ(stored(exportedGlobal, "DisplayName"), before);
            } else {
                EXPECT_TRUE(diagnostics.empty());
                EXPECT_EQ(stored(exportedGlobal, "DisplayName"), item.displayName);
            }
        }
    }
}

TEST_F(EntryPropertyUpdatesTest, TheDictionaryIsAskedForDisplayNameWhileAReappliedNameStaysAsStored) {
    auto dictionary = kdstore::Repository::instance().find(u"plant.vndd");
    const int entryId = dictionary->findByUuid(exportedGlobal)->id;
    // Returns the writes asked for since the last clearing and empties the log, so each call
    // covers one update. The log records what was requested, which the stored value cannot show
    // once a name has been translated.
    auto writes = [&] {
        std::vector<std::pair<std::string, std::string>> asked;
        for (const auto& write : dictionary->writeLog()) {
            EXPECT_EQ(write.entryId, entryId);
            asked.emplace_back(write.property, write.value);
        }
        dictionary->clearWriteLog();
        return asked;
    };
    using Writes = std::vector<std::pair<std::string, std::string>>;
    int round = 0;
    for (Path path : {Path::Row, Path::Inspector}) {
        SCOPED_TRACE(pathName(path));
        for (const std::string property : {"Name", "NAME"}) {
            // The counter goes on across both paths, so every name from Asked_1 to Asked_4 differs
            // from the one stored before it.
            const std::string name = "Asked_" + std::to_string(++round);
            dictionary->clearWriteLog();
            EXPECT_TRUE(update(path, exportedGlobal, edits({{property, kdl::i18n::to_ustring(name)}})).empty());
            EXPECT_EQ(writes(), (Writes{{"DisplayName", name}})) << property;
        }
        // Leaves the pending name below as the only value to be tried again.
        auto store = errors();
        store->clear();
        pend(*store, storageTable, "Name", "Pending_" + std::to_string(round), u"was taken");
        EXPECT_TRUE(update(path, exportedGlobal, edits({{"Description", u"text " + kdl::i18n::to_ustring(std::to_string(round))}})).empty());
        // The update's own write comes first and the pending value second. In the row round this
        // is "text 2", then "Pending_2" under "Name": a direct edit is translated to
        // "DisplayName", a repeated one is passed on as recorded.
        EXPECT_EQ(writes(), (Writes{{"Description", "text " + std::to_string(round)},
                                    {"Name", "Pending_" + std::to_string(round)}}));
    }
}

TEST_F(EntryPropertyUpdatesTest, ARefusedWriteIsReportedWithItsTextAndLaterWritesAreAccepted) {
    auto dictionary = kdstore::Repository::instance().find(u"plant.vndd");
    for (Path path : {Path::Row, Path::Inspector}) {
        SCOPED_TRACE(pathName(path));
        // The refusal covers one write of this value, so the same edit is refused first and
        // accepted on the second try.
        kdtest::ScopedWriteRefusal refusal(u"plant.vndd", {"Description", std::string("locked"),
                                                           "The description is locked.", 1});
        auto refused = update(path, exportedGlobal, edits({{"Description", u"locked"}}));
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_EQ(refused.at(0).identifier(), "KALDRA:dictionary:WriteRefused");
        EXPECT_EQ(refused.at(0).message(), u"The description is locked.");
        EXPECT_EQ(stored(exportedGlobal, "Description"), "");
        EXPECT_TRUE(update(path, exportedGlobal, edits({{"Description", u"locked"}})).empty());
        EXPECT_EQ(stored(exportedGlobal, "Description"), "locked");
        // Clears the text again, because the next path expects an empty description after its
        // refused write.
        vndiag::util::diagnostics reset;
        dictionary->setProperty(dictionary->findByUuid(exportedGlobal)->id, "Description", "", reset);
    }
}

TEST_F(EntryPropertyUpdatesTest, AfterARejectionTheRowStopsAndTheInspectorGoesOn) {
    // Fetched before the updates; the write is rejected, so asking for the text leaves the scope
    // as it was.
    const std::u16string scopeRejection = rejectionText(exportedGlobal, "Scope", "Global");
    // The row path comes first because it has to leave the description empty; the inspector path
    // then writes "second" in spite of the rejected scope.
    const std::vector<std::pair<Path, std::string>> cases = {{Path::Row, ""},
                                                             {Path::Inspector, "second"}};
    for (const auto& item : cases) {
        SCOPED_TRACE(pathName(item.first));
        auto diagnostics =
            update(item.first, exportedGlobal, edits({{"Scope", u"Global"}, {"Description", u"second"}}));

        ASSERT_EQ(diagnostics.size(), 1u);
        EXPECT_EQ(diagnostics.at(0).message(), scopeRejection);
        EXPECT_EQ(stored(exportedGlobal, "Scope"), "Exported");
        EXPECT_EQ(stored(exportedGlobal, "Description"), item.second);
    }
}

TEST_F(EntryPropertyUpdatesTest, ReapplyRemovesWhatIsAcceptedUntilTheFirstRejection) {
    struct Pending {
        std::string table;
        std::string property;
        std::string value;
        // Whether the dictionary takes the value, not whether its record goes away: a value
        // accepted after the first rejection is stored but stays pending.
        bool accepted;
    };
    // One record belongs to the memory-section table. Records are looked up by the entry's UUID,
    // so it is tried again by an update of the storage table as well.
    const std::vector<Pending> pending = {
        {storageTable, "Description", "pending text", true},
        {storageTable, "Scope", "Imported", true},
        {storageTable, "MemorySection", "NoSuchSection", false},
        {memoryTable, "HeaderFile", "pending.h", true},
        {storageTable, "DataInit", "Sometimes", false},
        {storageTable, "Name", "Pending_name", true},
    };
    for (Path path : {Path::Row, Path::Inspector}) {
        SCOPED_TRACE(pathName(path));
        auto store = errors();
        store->clear();
        for (const auto& item : pending)
            pend(*store, item.table, item.property, item.value, u"rejected before");
        // The walk follows the store's own order.
        std::vector<Pending> order;
        // Sorts the expectations into the order in which the store returns its records, since that
        // order decides which of them come before the first rejection.
        for (const auto& record : store->getErrorsFor(exportedGlobal))
            for (const auto& item : pending)
                if (item.table == record->storeHandler && item.property == record->property) order.push_back(item);
        ASSERT_EQ(order.size(), pending.size());

        // Edits a property that has no pending value, so the update only sets off the repetition.
        EXPECT_TRUE(update(path, exportedGlobal, edits({{"DefinitionFile", u"defs.c"}})).empty());

        EXPECT_EQ(stored(exportedGlobal, "DefinitionFile"), "defs.c");
        bool rejectedYet = false;
        for (const auto& item : order) {
            SCOPED_TRACE(item.property);
            // Turns true at the first value that is not accepted and stays true. If the store kept
            // the order of the list above, the records of "Description" and "Scope" would go and
            // those from "MemorySection" on would stay.
            rejectedYet = rejectedYet || !item.accepted;
            EXPECT_EQ(store->hasError(item.table, exportedGlobal, item.property), rejectedYet);
            const std::string property = item.property == "Name" ? "DisplayName" : item.property;
            // Checked on both sides of the first rejection: later values are still written, only
            // their records are kept.
            if (item.accepted) EXPECT_EQ(stored(exportedGlobal, property), item.value);
            else EXPECT_NE(stored(exportedGlobal, property), item.value);
        }
    }
}

TEST_F(EntryPropertyUpdatesTest, ReapplyDoesNotRewriteThePropertyThatTheUpdateJustWrote) {
    struct Superseded {
        std::string written;
        std::string pending;
    };
    // The three names mean one property here, so a value just written under one of them replaces a
    // pending value under another.
    const std::vector<Superseded> cases = {
        {"Name", "Name"}, {"NAME", "Name"}, {"Name", "NAME"}, {"DisplayName", "Name"}, {"Name", "DisplayName"},
    };
    int round = 0;
    for (Path path : {Path::Row, Path::Inspector}) {
        for (const auto& item : cases) {
            SCOPED_TRACE(item.written + " over pending " + item.pending + " via " + pathName(path));
            // Five cases on two paths give Chosen_1 to Chosen_10, so no case finds its name
            // already stored.
            const std::string newName = "Chosen_" + std::to_string(++round);
            auto store = errors();
            store->clear();
            // A rejected name that has become valid meanwhile, and an unrelated pending value.
            pend(*store, storageTable, item.pending, "Old_pending", u"was taken");
            // The record of another table goes too, because what counts is the entry and the
            // property.
            pend(*store, memoryTable, item.pending, "Old_pending_2", u"was taken");
            // An unrelated value, to show that the repetition did run and skipped just the name.
            pend(*store, storageTable, "Description", "still wanted", u"was rejected");

            auto diagnostics =
                update(path, exportedGlobal, edits({{item.written, std::u16string(newName.begin(), newName.end())}}));

            EXPECT_TRUE(diagnostics.empty());
            EXPECT_EQ(stored(exportedGlobal, "DisplayName"), newName);
            EXPECT_FALSE(store->hasError(storageTable, exportedGlobal, item.pending));
            EXPECT_FALSE(store->hasError(memoryTable, exportedGlobal, item.pending));
            EXPECT_EQ(stored(exportedGlobal, "Description"), "still wanted");
            EXPECT_FALSE(store->hasError(storageTable, exportedGlobal, "Description"));
        }
    }
}

// A pending value is tried again if the entry still holds what it held at the refusal, or already
// holds the pending value. Otherwise somebody has changed the entry since, and the record is
// dropped without a write so that the newer value survives.
TEST_F(EntryPropertyUpdatesTest, APendingValueIsWrittenAgainOnlyWhileTheEntryHoldsWhatItWasRefusedAgainst) {
    struct Case {
        std::string name;
        std::string property;             // as the web client named it
        std::string storedAs;             // the dictionary property
        // Holds no value when the entry lacked the property at the refusal, which is not the same
        // as an empty string.
        boost::optional<std::string> against;
        boost::optional<std::string> meanwhile;  // a change made after the refusal
        bool written;
        // True together with "written" means tried and refused again. False for both means given
        // up: "someone's" stands where "" was recorded, so "wanted" is never written.
        bool stillPending;
    };
    const std::vector<Case> cases = {
        {"unchanged", "Description", "Description", std::string(""), boost::none, true, false},
        {"changed by someone", "Description", "Description", std::string(""), std::string("someone's"), false,
         false},
        {"changed to the pending value", "Description", "Description", std::string(""), std::string("wanted"), true,
         false},
        {"changed and changed back", "Description", "Description", std::string(""), std::string(""), true, false},
        {"renamed by someone", "Name", "DisplayName", std::string("ExportedGlobal"), std::string("Renamed"), false,
         false},
        {"made against no value, which the entry now has", "Description", "Description", boost::none, boost::none,
         false, false},
        {"made against no value, which the entry still lacks", "NoSuchProperty", "NoSuchProperty", boost::none,
         boost::none, true, true},
    };
    auto dictionary = kdstore::Repository::instance().find(u"plant.vndd");
    const int entryId = dictionary->findByUuid(exportedGlobal)->id;
    int round = 0;
    for (Path path : {Path::Row, Path::Inspector}) {
        for (const auto& item : cases) {
            SCOPED_TRACE(item.name + " via " + pathName(path));
            vndiag::util::diagnostics reset;
            // Puts the entry back to the state that the recorded values assume, as earlier cases
            // have changed it.
            dictionary->setProperty(entryId, "Description", "", reset);
            dictionary->setProperty(entryId, "DisplayName", "ExportedGlobal", reset);
            ASSERT_TRUE(reset.empty());
            // Read after the reset and before the later change, so it is what the entry held at
            // the refusal.
            const std::string before = stored(exportedGlobal, item.storedAs);
            auto store = errors();
            store->clear();
            const std::string pending = item.property == "Name" ? "Wanted_name" : "wanted";
            // Set directly and not through pend, because some cases record no value at all.
            store->noteRefusedAgainst(storageTable, exportedGlobal, item.property, item.against);
            store->addError(storageTable, exportedGlobal, item.property, pending, "", u"refused");
            if (item.meanwhile) {
                dictionary->setProperty(entryId, item.storedAs, *item.meanwhile, reset);
                ASSERT_TRUE(reset.empty());
            }
            // Drops the writes of the setup, so the log holds just what the update asks for.
            dictionary->clearWriteLog();

            // Seven cases on two paths give defs_1.c to defs_14.c, a new value for each update.
            const std::string definitionFile = "defs_" + std::to_string(++round) + ".c";
            EXPECT_TRUE(update(path, exportedGlobal,
                               edits({{"DefinitionFile", kdl::i18n::to_ustring(definitionFile)}}))
                            .empty());

            std::vector<std::pair<std::string, std::string>> asked;
            for (const auto& write : dictionary->writeLog()) asked.emplace_back(write.property, write.value);
            std::vector<std::pair<std::string, std::string>> expected = {{"DefinitionFile", definitionFile}};
            // The repeated write comes after the update's own and carries the name as the web
            // client sent it.
            if (item.written) expected.emplace_back(item.property, pending);
            EXPECT_EQ(asked, expected);
            EXPECT_EQ(store->hasError(storageTable, exportedGlobal, item.property), item.stillPending);
            const std::string now = stored(exportedGlobal, item.storedAs);
            // Three outcomes: refused again leaves the entry as it was, a successful repetition
            // stores the pending value, and a dropped record leaves the later change, if there was
            // one.
            if (item.stillPending) EXPECT_EQ(now, before);
            else if (item.written) EXPECT_EQ(now, pending);
            else EXPECT_EQ(now, item.meanwhile ? *item.meanwhile : before);
        }
    }
    vndiag::util::diagnostics reset;
    dictionary->setProperty(entryId, "Description", "", reset);
}

TEST_F(EntryPropertyUpdatesTest, AnUpdateThatRejectsKeepsThePendingValuesUntouched) {
    auto store = errors();
    store->addError(storageTable, exportedGlobal, "Description", "pending text", "", u"rejected before");

    for (Path path : {Path::Row, Path::Inspector}) {
        SCOPED_TRACE(pathName(path));
        // One diagnostic, for the scope itself: an update with a rejection does not go on to the
        // pending values, so the record and the empty description are unchanged after both paths.
        EXPECT_EQ(update(path, exportedGlobal, edits({{"Scope", u"Global"}})).size(), 1u);
        EXPECT_TRUE(store->hasError(storageTable, exportedGlobal, "Description"));
        EXPECT_EQ(stored(exportedGlobal, "Description"), "");
    }
}

// Restores the command distributor however the test ends.
struct StoppedDistributor {
    // Construction stops the distributor and destruction starts it again, so the scope of the
    // object is the time without one.
    StoppedDistributor() { cmddistributor::CmdDistributor::stopCurrent(); }
    ~StoppedDistributor() { kdtest::ensureCommandDistributor(); }
};

TEST_F(EntryPropertyUpdatesTest, AFailedHandOffIsReportedAsAFailureWithItsText) {
    // Fetched while the distributor still runs, because fetching the connections needs it too. The
    // functions are then called directly with this connection, so the failure arises in handing
    // over the edit itself.
    const DataModelConnection local =
        MainController::getInstance().getDataModelConnections(dictionaryClient).at("local");
    for (Path path : {Path::Row, Path::Inspector}) {
        SCOPED_TRACE(pathName(path));
        vndiag::util::diagnostics diagnostics;
        ::testing::internal::CaptureStderr();
        {
            // The inner block ends before the checks, so the distributor runs again when the
            // results are read, and also if a check ends the test early.
            StoppedDistributor stopped;
            if (path == Path::Row)
                setPropertiesForEntryInDD(dictionaryClient, storageTable, 0, "ExportedGlobal", exportedGlobal,
                                          edits({{"Description", u"lost"}}), local, diagnostics);
            else
                setPropertiesForEntryByUUIDInDD(dictionaryClient, storageTable, exportedGlobal,
                                                edits({{"Description", u"lost"}}), local, diagnostics);
        }
        const std::string standardError = ::testing::internal::GetCapturedStderr();

        ASSERT_EQ(diagnostics.size(), 1u);
        EXPECT_EQ(diagnostics.at(0).message(), u"No CmdDistributor available");
        EXPECT_FALSE(diagnostics.at(0).identifier().empty());
        // The same failure goes to standard error as one line made of the identifier, a colon and
        // the text, so both reports have to agree.
        EXPECT_EQ(standardError, diagnostics.at(0).identifier() + ": No CmdDistributor available\n");
        EXPECT_EQ(stored(exportedGlobal, "Description"), "");
        // The row is reset on the command thread; as the edit never got there, the typed value is
        // kept.
        EXPECT_EQ(row.getPropertyStdString(ovi::strings::RowValue), "typed");
    }
}

} // namespace
} // namespace zeltoapp
