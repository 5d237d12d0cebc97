/*
 * Drives the dictionaries of the example plant through writes, refusals, undo and redo, renames,
 * constraints, listeners and concurrent use. A write reports trouble by adding to the diagnostics
 * object passed in, so the tests look there after the call and then read the dictionary back.
 * Entries are found by name once and then addressed by id, which stays the same through renames
 * and undo. Table tests that change the plant reload it for each row. The last test works without
 * the fixture and checks texts that the loader must refuse by throwing.
 */
#include "host/ExamplePlant.hpp"

#include "datadictionary/DictionaryStore.hpp"
#include "i18n/MessageCatalog.hpp"

#include <boost/optional/optional_io.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

using kdtest::entryNamed;
using kdtest::propertyOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Gives the shared fixture this suite's name; the tests use the plant and model members it brings.
class DictionaryStoreTest : public kdtest::ExamplePlantTest {};

// One write and its expected outcome. The rejection field selects which half of the test body
// runs, and readAs is empty in the rows that expect a rejection. Rows that write the alias Name
// read DisplayName back, since the value is kept under that key.
struct WriteCase {
    const char* entry;
    const char* property;
    const char* value;
    const char* rejection; // diagnostic identifier, or "" for an accepted write
    const char* readAs;    // property read back after an accepted write
};

TEST_F(DictionaryStoreTest, SetPropertyRejectsWhatTheClassDoesNotAllowAndAcceptsTheRest) {
    // What is allowed depends on the entry's class: HeaderFileName is accepted on PlantRTE but
    // unknown on ExportedGlobal. Property names are case-sensitive, so NAME and displayName are
    // unknown. Writing DisplayName "ExportedGlobal" to ExportedGlobal itself is accepted, so an
    // entry does not count as its own duplicate.
    const WriteCase cases[] = {
        {"ExportedGlobal", "Name", "3abc", "KALDRA:dictionary:InvalidName", ""},
        {"ExportedGlobal", "DisplayName", "static", "KALDRA:dictionary:InvalidName", ""},
        {"ExportedGlobal", "Name", "ImportedExtern", "KALDRA:dictionary:DuplicateName", ""},
        {"ExportedGlobal", "Scope", "Global", "KALDRA:dictionary:InvalidValue", ""},
        {"ExportedGlobal", "Const", "maybe", "KALDRA:dictionary:InvalidValue", ""},
        {"ExportedGlobal", "MemorySection", "SlowRAM", "KALDRA:dictionary:UnknownMemorySection", ""},
        {"ExportedGlobal", "Colour", "red", "KALDRA:dictionary:UnknownProperty", ""},
        {"FastRAM", "DataAccess", "Direct", "KALDRA:dictionary:UnknownProperty", ""},
        {"ExportedGlobal", "UUID", "3f1c2a6e-7b41-4d0a-9a55-0c6f1e2b8aff", "KALDRA:dictionary:ReadOnlyProperty", ""},
        {"Default", "Description", "mine now", "KALDRA:dictionary:ReadOnlyEntry", ""},
        {"PlantConst", "Description", "mine now", "KALDRA:dictionary:ReadOnlyEntry", ""},
        {"ExportedGlobal", "Name", "PlantSignals", "", "DisplayName"},
        {"ExportedGlobal", "DisplayName", "ExportedGlobal", "", "DisplayName"},
        {"ExportedGlobal", "NAME", "Upper", "KALDRA:dictionary:UnknownProperty", ""},
        {"ExportedGlobal", "displayName", "Lower", "KALDRA:dictionary:UnknownProperty", ""},
        {"FastRAM", "Name", "ExportedGlobal", "", "DisplayName"}, // names are unique per section only
        {"ExportedGlobal", "Scope", "Imported", "", "Scope"},
        {"ExportedGlobal", "Const", "true", "", "Const"},
        {"ExportedGlobal", "MemorySection", "SharedRAM", "", "MemorySection"}, // of the linked dictionary
        {"ExportedGlobal", "MemorySection", "None", "", "MemorySection"},
        {"ExportedGlobal", "MemorySection", "", "", "MemorySection"},
        {"PlantRTE", "HeaderFileName", "Rte_Main.h", "", "HeaderFileName"},
        {"PlantRTE", "Name", "MainRTE", "", "DisplayName"},
        {"PlantRTE", "HeaderFile", "Rte_Main.h", "KALDRA:dictionary:UnknownProperty", ""},
        {"PlantRTE", "SourceFile", "Rte_Main.c", "KALDRA:dictionary:UnknownProperty", ""},
        {"ExportedGlobal", "HeaderFileName", "a.h", "KALDRA:dictionary:UnknownProperty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + "." + c.property + " = '" + c.value + "'");
        // An accepted row changes the plant, so each row starts from a new load. The dictionary is
        // looked up after that load, into a local that hides the fixture's member of the same
        // name.
        kdtest::loadExamplePlant();
        auto plant = kdtest::examplePlantDictionary(u"plant.vndd");
        // A copy taken before the write: its id still finds the entry after a rename, and its
        // properties are the yardstick for a rejected write.
        const auto before = entryNamed(*plant, c.entry);
        vndiag::util::diagnostics diagnostics;
        plant->setProperty(before.id, c.property, c.value, diagnostics);
        // An empty string starts with its terminating zero, so this is false for the rows that
        // expect acceptance.
        if (*c.rejection) {
            ASSERT_EQ(diagnostics.size(), 1u);
            EXPECT_EQ(diagnostics.at(0).identifier(), c.rejection);
            EXPECT_FALSE(diagnostics.at(0).message().empty());
            // The whole property map is compared, so a rejected write may not touch another
            // property either, and it must not record an undo step.
            EXPECT_EQ(plant->entry(before.id)->properties, before.properties);
            EXPECT_EQ(plant->undoDepth(), 0u);
        } else {
            // The streamed text is evaluated only when the check fails, so at(0) is not reached on
            // an empty list.
            EXPECT_TRUE(diagnostics.empty()) << diagnostics.at(0).what();
            // The result is optional, so for the row that writes an empty MemorySection the
            // property must be present and empty; an absent one would not compare equal.
            EXPECT_EQ(plant->entry(before.id)->property(c.readAs), std::string(c.value));
        }
    }
}

TEST_F(DictionaryStoreTest, RejectionTextsTellTheUserWhatIsWrong) {
    const int id = entryNamed(*plant, "ExportedGlobal").id;
    // One object collects the faults of both writes in call order, so index 0 belongs to Name and
    // index 1 to Scope.
    vndiag::util::diagnostics diagnostics;
    plant->setProperty(id, "Name", "3abc", diagnostics);
    plant->setProperty(id, "Scope", "Global", diagnostics);
    ASSERT_EQ(diagnostics.size(), 2u);
    EXPECT_THAT(diagnostics.at(0).what(), HasSubstr("'3abc' is not a valid name for a storage class"));
    EXPECT_THAT(diagnostics.at(1).what(), HasSubstr("choose one of Exported, Imported"));
}

// The log records the request, not its effect: Name is not translated to DisplayName, and a write
// that is refused is kept like an accepted one.
TEST_F(DictionaryStoreTest, WriteLogKeepsTheNamesAsAskedAndOnlyTheLatestThousand) {
    auto plant = kdtest::examplePlantDictionary(u"plant.vndd");
    const int id = entryNamed(*plant, "ExportedGlobal").id;
    vndiag::util::diagnostics diagnostics;
    plant->setProperty(id, "Name", "Renamed", diagnostics);
    plant->setProperty(id, "DisplayName", "Renamed_again", diagnostics);
    plant->setProperty(id, "Scope", "Global", diagnostics); // rejected, still asked
    plant->setProperty(999999, "Scope", "Imported", diagnostics);
    // Each line starts with 1 when the logged id equals id and 0 otherwise, so the write to 999999
    // shows as "0 Scope=Imported".
    std::vector<std::string> asked;
    for (const auto& write : plant->writeLog())
        asked.push_back(std::to_string(write.entryId == id) + " " + write.property + "=" + write.value);
    EXPECT_THAT(asked, ElementsAre("1 Name=Renamed", "1 DisplayName=Renamed_again", "1 Scope=Global",
                                   "0 Scope=Imported"));
    plant->clearWriteLog();
    EXPECT_TRUE(plant->writeLog().empty());

    // The values run from 0 to 1004, which is 1005 writes against a limit of 1000. The five
    // oldest, 0 to 4, drop out, leaving "5" at the front and "1004" at the back.
    for (int i = 0; i < 1005; ++i) plant->setProperty(id, "Description", std::to_string(i), diagnostics);
    const auto log = plant->writeLog();
    ASSERT_EQ(log.size(), 1000u);
    EXPECT_EQ(log.front().value, "5");
    EXPECT_EQ(log.back().value, "1004");
}

TEST_F(DictionaryStoreTest, RefusedWritesMatchPropertyAliasAndValueAndRunOut) {
    // A refusal holds a property, a value or boost::none for any value, the message to report, and
    // how many times it applies or boost::none for no limit.
    struct Refusal {
        const char* label;
        kdstore::WriteRefusal refusal;
        const char* property;
        const char* value;
        // One element for each attempt; the length also sets how often the write is repeated.
        std::vector<bool> refusedInTurn; // the same write asked again and again
    };
    // Name and DisplayName match each other in both directions. A write that does not match passes
    // through.
    const std::vector<Refusal> cases = {
        {"once", {"Description", std::string("x"), "no", 1}, "Description", "x", {true, false, false}},
        {"twice", {"Description", std::string("x"), "no", 2}, "Description", "x", {true, true, false}},
        {"always", {"Description", std::string("x"), "no", boost::none}, "Description", "x", {true, true, true}},
        {"other value", {"Description", std::string("y"), "no", boost::none}, "Description", "x", {false, false}},
        {"any value", {"Description", boost::none, "no", 1}, "Description", "x", {true, false}},
        {"other property", {"HeaderFile", boost::none, "no", 1}, "Description", "x", {false, false}},
        {"alias refused", {"Name", boost::none, "no", 1}, "DisplayName", "New_name", {true, false}},
        {"alias asked", {"DisplayName", boost::none, "no", 1}, "Name", "New_name", {true, false}},
        {"a valid write's text", {"Scope", std::string("Global"), "no", 1}, "Scope", "Global", {true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        kdtest::loadExamplePlant();
        auto plant = kdtest::examplePlantDictionary(u"plant.vndd");
        const int id = entryNamed(*plant, "ExportedGlobal").id;
        // Set on the newly loaded dictionary, so no refusal of an earlier row is in force. With a
        // count of 2, turns 0 and 1 are refused and turn 2 goes through.
        plant->refuseWrites(c.refusal);
        for (std::size_t turn = 0; turn < c.refusedInTurn.size(); ++turn) {
            // New for each turn, so at(0) can only come from this attempt.
            vndiag::util::diagnostics diagnostics;
            plant->setProperty(id, c.property, c.value, diagnostics);
            // The identifier is compared because having a diagnostic is not enough: in the last
            // row "Global" is an invalid Scope, so turn 1 is still rejected, but no longer by the
            // refusal.
            const bool refused =
                !diagnostics.empty() && diagnostics.at(0).identifier() == "KALDRA:dictionary:WriteRefused";
            EXPECT_EQ(refused, c.refusedInTurn[turn]) << "turn " << turn;
            if (refused) EXPECT_EQ(diagnostics.at(0).message(), u"no");
        }
    }
    kdtest::loadExamplePlant();
    auto plant = kdtest::examplePlantDictionary(u"plant.vndd");
    // This refusal has neither a value nor a limit and would stop each Description write, so the
    // accepted write below shows that clearRefusals removed it.
    plant->refuseWrites({"Description", boost::none, "no", boost::none});
    plant->clearRefusals();
    vndiag::util::diagnostics diagnostics;
    plant->setProperty(entryNamed(*plant, "ExportedGlobal").id, "Description", "free", diagnostics);
    EXPECT_TRUE(diagnostics.empty());
}

TEST_F(DictionaryStoreTest, UndoAndRedoStepThroughAcceptedChanges) {
    const int id = entryNamed(*plant, "ExportedGlobal").id;
    vndiag::util::diagnostics diagnostics;
    plant->setProperty(id, "Scope", "Imported", diagnostics);
    plant->setProperty(id, "HeaderFile", "a.h", diagnostics);
    plant->setProperty(id, "Scope", "Nowhere", diagnostics); // rejected: no step
    ASSERT_EQ(diagnostics.size(), 1u);
    // Three writes were asked but one was rejected, so two steps are recorded.
    EXPECT_EQ(plant->undoDepth(), 2u);

    // Steps come back latest first: HeaderFile returns to "plant_data.h" while Scope keeps
    // "Imported" until the second undo.
    EXPECT_TRUE(plant->undo());
    EXPECT_EQ(propertyOf(*plant, "ExportedGlobal", "HeaderFile"), "plant_data.h");
    EXPECT_EQ(propertyOf(*plant, "ExportedGlobal", "Scope"), "Imported");
    EXPECT_TRUE(plant->undo());
    EXPECT_EQ(propertyOf(*plant, "ExportedGlobal", "Scope"), "Exported");
    // With no step left, undo changes nothing to report and returns false.
    EXPECT_FALSE(plant->undo());

    EXPECT_TRUE(plant->redo());
    EXPECT_EQ(propertyOf(*plant, "ExportedGlobal", "Scope"), "Imported");
    // Two steps were undone and one was redone, so one remains.
    EXPECT_EQ(plant->redoDepth(), 1u);
    // An accepted new change discards what could still be redone, taking the redo depth from 1 to
    // 0.
    plant->setProperty(id, "Description", "new", diagnostics);
    EXPECT_EQ(plant->redoDepth(), 0u);
    EXPECT_FALSE(plant->redo());
}

// Entries and constraints refer to one another by name, so a rename has to rewrite those names
// within the same undo step. Otherwise ExportedGlobal and CriticalStep would go on naming a memory
// section that no longer exists.
TEST_F(DictionaryStoreTest, RenamesFollowReferencesAndUndoRestoresThemTogether) {
    vndiag::util::diagnostics diagnostics;
    plant->setProperty(entryNamed(*plant, "FastRAM").id, "Name", "QuickRAM", diagnostics);
    plant->setProperty(entryNamed(*plant, "ImportedExtern").id, "Name", "External", diagnostics);
    ASSERT_TRUE(diagnostics.empty());
    EXPECT_EQ(propertyOf(*plant, "ExportedGlobal", "MemorySection"), "QuickRAM");
    EXPECT_EQ(propertyOf(*plant, "CriticalStep", "MemorySection"), "QuickRAM");
    // The new name takes the old one's position in the list instead of being appended.
    EXPECT_THAT(plant->constraints().at("Inputs"), ElementsAre("External", "ExportedGlobal"));

    // Two renames were made, so two undos must restore both the names and the references that
    // followed them. Had the references been recorded as steps of their own, two would not be
    // enough.
    plant->undo();
    plant->undo();
    EXPECT_EQ(propertyOf(*plant, "ExportedGlobal", "MemorySection"), "FastRAM");
    EXPECT_THAT(plant->constraints().at("Inputs"), ElementsAre("ImportedExtern", "ExportedGlobal"));
}

TEST_F(DictionaryStoreTest, AddingAndRemovingIsAllOrNothingWithOneUndoStep) {
    // Sets only the class and the name; the id, the section, the UUID and the other properties are
    // left for the dictionary to supply.
    auto make = [](const std::string& name) {
        kdstore::Entry entry;
        entry.entryClass = "StorageClass";
        entry.properties["DisplayName"] = name;
        return entry;
    };
    vndiag::util::diagnostics diagnostics;
    // "Fresh" is valid and comes first, but "ExportedGlobal" is already taken, so the whole call
    // adds nothing and returns no ids.
    EXPECT_TRUE(plant->addEntries({make("Fresh"), make("ExportedGlobal")}, diagnostics).empty());
    EXPECT_EQ(diagnostics.at(0).identifier(), "KALDRA:dictionary:DuplicateName");
    EXPECT_FALSE(plant->findByName(kdstore::StorageClassesSection, "Fresh"));

    // Emptied because faults accumulate, and the checks that follow look at index 0 or expect no
    // fault.
    diagnostics = {};
    const auto ids = plant->addEntries({make("Fresh"), make("Fresher")}, diagnostics);
    ASSERT_EQ(ids.size(), 2u);
    const auto fresh = plant->entry(ids[0]);
    EXPECT_EQ(fresh->section, kdstore::StorageClassesSection);
    // A UUID in text form has 32 hexadecimal digits and 4 hyphens, 36 characters together.
    EXPECT_EQ(fresh->uuid.size(), 36u);
    EXPECT_EQ(fresh->property("Scope"), std::string("Exported")); // defaults filled in
    // Two entries added in one call make one step, and the refused call before it made none.
    EXPECT_EQ(plant->undoDepth(), 1u);

    plant->removeEntries({entryNamed(*plant, "Default").id, ids[0]}, diagnostics); // built-in: nothing removed
    EXPECT_EQ(diagnostics.at(0).identifier(), "KALDRA:dictionary:ReadOnlyEntry");
    EXPECT_TRUE(plant->entry(ids[0]));

    diagnostics = {};
    // Removing a storage class also takes its name out of the constraints, so "Inputs" shrinks
    // from two names to one. The single undo below brings back the entries and the constraint,
    // with the name in its old position.
    plant->removeEntries({ids[0], entryNamed(*plant, "ExportedGlobal").id}, diagnostics);
    ASSERT_TRUE(diagnostics.empty());
    EXPECT_THAT(plant->constraints().at("Inputs"), ElementsAre("ImportedExtern"));
    plant->undo();
    EXPECT_TRUE(plant->entry(ids[0]));
    EXPECT_THAT(plant->constraints().at("Inputs"), ElementsAre("ImportedExtern", "ExportedGlobal"));
}

// A default can be filled into the property map when an entry is handed out, or left out of the
// map and answered by property(). The test holds one sparse entry against both forms.
TEST_F(DictionaryStoreTest, EntriesHandedOutWithoutDefaultsCarryWhatWasSetAndStillAnswerTheDefaults) {
    kdstore::Entry sparse;
    sparse.entryClass = "StorageClass";
    sparse.properties = {{"DisplayName", "Sparse"}, {"Scope", "Imported"}};
    vndiag::util::diagnostics diagnostics;
    const int id = plant->addEntry(sparse, diagnostics);
    ASSERT_TRUE(diagnostics.empty()) << diagnostics.at(0).what();

    const auto filled = plant->entry(id);
    // Never set on this entry; the lookup without the extra argument puts the class's defaults
    // into the map and leaves the set Scope alone.
    EXPECT_EQ(filled->properties.at("DataInit"), "Static");
    EXPECT_EQ(filled->properties.at("AccessibleBySignals"), "false");
    EXPECT_EQ(filled->properties.at("Scope"), "Imported");

    // Two of the lookups return whole lists, and this picks the one entry out of them. The return
    // type is written out because the body returns both an Entry and boost::none, from which no
    // single type can be deduced.
    const auto withId = [id](const std::vector<kdstore::Entry>& entries) -> boost::optional<kdstore::Entry> {
        for (const auto& entry : entries)
            if (entry.id == id) return entry;
        return boost::none;
    };
    // Five ways to reach the same entry. The loop below holds them to the same answers, so a
    // lookup that ignored Defaults::Omitted would fail under its label.
    const std::pair<const char*, boost::optional<kdstore::Entry>> omitted[] = {
        {"entry", plant->entry(id, kdstore::Defaults::Omitted)},
        {"findByUuid", plant->findByUuid(filled->uuid, kdstore::Defaults::Omitted)},
        {"findByName", plant->findByName("Zelto_Data.StorageClasses", "Sparse", kdstore::Defaults::Omitted)},
        {"entriesOfSection", withId(plant->entriesOfSection("Zelto_Data.StorageClasses", kdstore::Defaults::Omitted))},
        {"entries", withId(plant->entries(kdstore::Defaults::Omitted))},
    };
    // The exact map expected: a default that had been filled in would make the comparison fail.
    const std::map<std::string, std::string> setOnly = {{"DisplayName", "Sparse"}, {"Scope", "Imported"}};
    for (const auto& [how, entry] : omitted) {
        SCOPED_TRACE(how);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->id, id);
        EXPECT_EQ(entry->section, "Zelto_Data.StorageClasses");
        EXPECT_EQ(entry->properties, setOnly);
        // The map lacks this key, yet property() answers with the class's default.
        EXPECT_EQ(entry->property("DataInit"), std::string("Static"));
        // An empty default is still an answer and differs from boost::none, which Colour gives
        // below because the class has no such property.
        EXPECT_EQ(entry->property("MemorySection"), std::string(""));
        EXPECT_EQ(entry->property("DisplayName"), std::string("Sparse"));
        // The alias works for writing only; on an entry the name is read as DisplayName.
        EXPECT_EQ(entry->property("Name"), boost::none);
        EXPECT_EQ(entry->property("Scope"), std::string("Imported"));
        EXPECT_EQ(entry->property("Colour"), boost::none);
    }
    // The dictionary's own lookup by id, unlike the helper of the same name that takes an entry
    // name, answers the default too.
    EXPECT_EQ(plant->propertyOf(id, "DataInit"), std::string("Static"));

    std::vector<int> listed;
    for (const auto& entry : plant->entriesOfSection("Zelto_Data.StorageClasses")) listed.push_back(entry.id);
    // The ids come in the same order as the section's entries, with the newly added entry last. A
    // section that does not exist gives an empty list rather than an error.
    EXPECT_EQ(plant->idsOfSection("Zelto_Data.StorageClasses"), listed);
    EXPECT_EQ(listed.back(), id);
    EXPECT_TRUE(plant->idsOfSection("Zelto_Data.Nowhere").empty());
}

TEST_F(DictionaryStoreTest, ListenersHearEachChangeOutsideTheLock) {
    std::vector<kdstore::Change> heard;
    std::size_t entriesSeen = 0;
    // The lambda holds references to the two locals above, and the returned token is what later
    // takes it off the list again.
    const int token = plant->addChangeListener([&](const kdstore::Dictionary& changed, const kdstore::Change& change) {
        entriesSeen = changed.entries().size(); // would deadlock under the dictionary's lock
        heard.push_back(change);
    });
    const auto exported = entryNamed(*plant, "ExportedGlobal");
    vndiag::util::diagnostics diagnostics;
    plant->setProperty(exported.id, "Scope", "Imported", diagnostics);
    plant->setProperty(exported.id, "Scope", "Wrong", diagnostics);
    plant->setConstraint("Outputs", {"CalibParams"}, diagnostics);
    plant->undo();
    plant->removeChangeListener(token);
    plant->setProperty(exported.id, "Scope", "Exported", diagnostics);

    // Five calls give three notices: the accepted Scope write, the constraint and the undo. The
    // rejected write tells nobody, and the last write comes after the listener was removed.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_THAT(heard[0].modified, ElementsAre(exported.id));
    EXPECT_THAT(heard[0].sections, ElementsAre(kdstore::StorageClassesSection));
    EXPECT_EQ(heard[0].entrySections.at(exported.id), kdstore::StorageClassesSection);
    // A constraint belongs to no single section of entries, so the change is reported under the
    // root name.
    EXPECT_THAT(heard[1].sections, ElementsAre("Zelto_Data"));
    EXPECT_THAT(heard[2].sections, ElementsAre("Zelto_Data")); // the undo of the constraint
    EXPECT_EQ(entriesSeen, plant->entries().size());
}

TEST_F(DictionaryStoreTest, UndoneRemovalsComeBackInTheirPlaceAndEveryStepReportsWhatItTouched) {
    auto names = [this](const char* section) {
        std::vector<std::string> list;
        for (const auto& entry : plant->entriesOfSection(section)) list.push_back(entry.name());
        return list;
    };
    const auto before = names(kdstore::StorageClassesSection);
    // Positions 0 and 2 are read next, so the test stops here if the section is shorter.
    ASSERT_GE(before.size(), 3u);
    const int first = entryNamed(*plant, before[0]).id;
    const int third = entryNamed(*plant, before[2]).id;
    const int memorySection = entryNamed(*plant, "FastRAM").id;
    const int criticalStep = entryNamed(*plant, "CriticalStep").id;
    std::vector<kdstore::Change> heard;
    plant->addChangeListener([&](const kdstore::Dictionary&, const kdstore::Change& change) { heard.push_back(change); });

    vndiag::util::diagnostics diagnostics;
    // Taking entries with another one between them makes their places matter: putting them back
    // side by side or at the end would differ from the saved list. The ids are passed in reverse
    // so that the order of the reports can be told from the order of the call.
    plant->removeEntries({third, first}, diagnostics);
    plant->setProperty(memorySection, "Name", "QuickRAM", diagnostics);
    ASSERT_TRUE(diagnostics.empty());
    // The first undo takes back the rename and the second the removal. The redo further down
    // repeats only the removal, so the listener hears five changes: removal, rename, two undos and
    // a redo.
    plant->undo();
    plant->undo();
    EXPECT_EQ(names(kdstore::StorageClassesSection), before);
    EXPECT_EQ(plant->entries().front().section, "Zelto_Data.FunctionClasses"); // sections in name order
    plant->redo();

    ASSERT_EQ(heard.size(), 5u);
    // Reported as first, third although the call named third, first.
    EXPECT_THAT(heard[0].removed, ElementsAre(first, third));
    EXPECT_TRUE(heard[0].added.empty() && heard[0].modified.empty());
    // The rename changed the memory section; the entries that named it followed, in their order,
    // and its undo reports them all as modified.
    EXPECT_THAT(heard[1].modified, ElementsAre(memorySection));
    EXPECT_THAT(heard[1].followed, ::testing::Contains(criticalStep));
    EXPECT_TRUE(std::is_sorted(heard[1].followed.begin(), heard[1].followed.end()));
    EXPECT_THAT(heard[2].modified, ::testing::Contains(memorySection));
    EXPECT_THAT(heard[2].modified, ::testing::Contains(criticalStep));
    EXPECT_TRUE(std::is_sorted(heard[2].modified.begin(), heard[2].modified.end()));
    // Undoing a removal is reported as an addition, under the same ids as before.
    EXPECT_THAT(heard[3].added, ElementsAre(first, third));
    EXPECT_THAT(heard[4].removed, ElementsAre(first, third));
    // The entry is gone again by now, so the change itself has to tell its class.
    EXPECT_EQ(heard[4].entryClasses.at(first), "StorageClass");
}

TEST_F(DictionaryStoreTest, ConcurrentWritersEachRecordOneStepAndNotifyOnce) {
    // Atomic because the listener is called for writes made on four threads and may run on several
    // of them at once.
    std::atomic<int> notified{0};
    plant->addChangeListener([&](const kdstore::Dictionary&, const kdstore::Change&) { ++notified; });
    const std::vector<std::string> names = {"ExportedGlobal", "ImportedExtern", "FastRAM", "PlantRTE"};
    std::vector<std::thread> writers;
    for (const auto& name : names)
        writers.emplace_back([this, id = entryNamed(*plant, name).id] {
            // Each writer has one entry to itself, and its id was looked up on the main thread
            // before the writer started.
            for (int i = 0; i < 50; ++i) {
                vndiag::util::diagnostics diagnostics;
                plant->setProperty(id, "Description", "text " + std::to_string(i), diagnostics);
                // Reads the whole list between writes, so that reads on one thread overlap writes
                // on another.
                plant->entries();
            }
        });
    for (auto& writer : writers) writer.join();
    // Four writers with 50 writes each give 200 steps and 200 notices, so repeated writes to one
    // property are not merged. The counts are final because all writers have been joined.
    EXPECT_EQ(plant->undoDepth(), 200u);
    EXPECT_EQ(notified, 200);
    // One writer makes its changes in sequence, so its last text stands however the threads
    // interleave.
    EXPECT_EQ(propertyOf(*plant, "PlantRTE", "Description"), "text 49");
}

TEST_F(DictionaryStoreTest, ConstraintsNameStorageClassesAndAnEmptyListLiftsThem) {
    vndiag::util::diagnostics diagnostics;
    // CalibParams is a storage class but FastRAM is a memory section. One wrong name refuses the
    // whole list, so "Outputs" is not created with the valid part.
    plant->setConstraint("Outputs", {"CalibParams", "FastRAM"}, diagnostics);
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics.at(0).identifier(), "KALDRA:dictionary:UnknownStorageClass");
    EXPECT_EQ(plant->constraints().count("Outputs"), 0u);

    // The key itself goes away; an empty list is not kept as a constraint that allows nothing.
    plant->setConstraint("Inputs", {}, diagnostics);
    EXPECT_EQ(plant->constraints().count("Inputs"), 0u);
}

TEST_F(DictionaryStoreTest, ExampleFileHoldsTheDescribedDictionaries) {
    auto namesOf = [](const kdstore::Dictionary& dictionary, const char* section) {
        std::vector<std::string> names;
        for (const auto& entry : dictionary.entriesOfSection(section)) names.push_back(entry.name());
        return names;
    };
    // Names and order must match exactly. A built-in entry and one from a package stand in the
    // same section as the plant's own.
    EXPECT_THAT(
        namesOf(*plant, kdstore::StorageClassesSection),
        ElementsAre("ExportedGlobal", "ImportedExtern", "GetSetAccess", "CalibParams", "Default", "PlantConst"));
    EXPECT_THAT(namesOf(*plant, kdstore::MemorySectionsSection), ElementsAre("FastRAM", "CalibFlash"));
    EXPECT_THAT(namesOf(*plant, kdstore::FunctionClassesSection), ElementsAre("CriticalStep", "BackgroundTask"));
    EXPECT_THAT(namesOf(*plant, kdstore::RTEDefinitionsSection), ElementsAre("PlantRTE"));
    EXPECT_TRUE(entryNamed(*plant, "Default").builtin);
    EXPECT_EQ(entryNamed(*plant, "PlantConst").package, "PlantLegacy");
    EXPECT_EQ(plant->links(), (std::vector<std::pair<std::string, std::u16string>>{{"shared", u"common.vndd"}}));
    EXPECT_THAT(plant->constraints().at("Inputs"), ElementsAre("ImportedExtern", "ExportedGlobal"));
    // Loading fills the dictionary without recording steps, so a user cannot undo what came from
    // the file.
    EXPECT_EQ(plant->undoDepth(), 0u);

    EXPECT_EQ(model->name(), "plant_model");
    EXPECT_EQ(model->filePath(), u"plant_model.kmdl");
    EXPECT_EQ(model->dictionary()->kind(), kdstore::Dictionary::Kind::Model);
    // The model links to plant.vndd, which in turn links to common.vndd, and both links use the
    // name "shared".
    EXPECT_EQ(model->dictionary()->links(),
              (std::vector<std::pair<std::string, std::u16string>>{{"shared", u"plant.vndd"}}));
    EXPECT_EQ(kdstore::Repository::instance().packageEntries("PlantLegacy")->size(), 3u);
}

TEST(DictionaryFileLoaderTest, MalformedTextIsRejectedReadablyAndNothingIsLoaded) {
    // Stands before the faulty dictionary in each wrapped text, so it has been read when the fault
    // turns up and must still not stay in the repository.
    const std::string good = R"({"path": "good.vndd", "entries": []})";
    const struct {
        std::string dictionary;
        // Matched as a part of the message, so the text around it is free to differ.
        const char* fault;
    } cases[] = {
        {"{", "not valid JSON"},
        {R"({"entries": []})", "missing \"path\""},
        {R"({"path": "bad.vndd", "colour": 1})", "unknown member \"colour\""},
        {R"({"path": "bad.vndd", "entries": [{"class": "Widget", "properties": {"DisplayName": "A"}}]})",
         "\"Widget\" is not a class"},
        {R"({"path": "bad.vndd", "entries": [{"class": "StorageClass", "uuid": "1234", "properties": {"DisplayName": "A"}}]})",
         "\"1234\" is not a UUID"},
        {R"({"path": "bad.vndd", "entries": [{"class": "StorageClass", "properties": {"DisplayName": "A", "Scope": "Global"}}]})",
         "entries[0].properties.Scope: 'Global' is not a valid value of Scope"},
        {R"({"path": "bad.vndd", "entries": [{"class": "StorageClass", "properties": {"DisplayName": "A"}},
                                             {"class": "StorageClass", "properties": {"DisplayName": "A"}}]})",
         "the name \"A\" is used twice"},
        {R"({"path": "bad.vndd", "entries": [{"class": "LegacyStorageClass", "properties": {"DisplayName": "A"}}]})",
         "needs its \"package\""},
        {R"({"path": "bad.vndd", "entries": [{"class": "StorageClass", "properties": {"DisplayName": "A", "MemorySection": "Nowhere"}}]})",
         "'Nowhere' is not a memory section"},
        {R"({"path": "bad.vndd", "constraints": {"Inputs": ["Missing"]}})", "\"Missing\" is not a storage class"},
        {R"({"path": "bad.vndd", "links": {"local": "x.vndd"}})", "\"local\" cannot name a link"},
        {R"({"path": "good.vndd"})", "the path is defined twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dictionary);
        kdstore::Repository::instance().clear();
        const std::string text = R"({"dictionaries": [)" + good + ", " + c.dictionary + "]}";
        try {
            // The unfinished "{" is passed as the whole text; the other rows are placed in a
            // "dictionaries" list after the good one. That is also why the last row fails: its
            // path is valid alone but already used by the first dictionary.
            kdstore::Repository::instance().loadText(c.dictionary == "{" ? c.dictionary : text);
            // Reached only if nothing was thrown; it marks the failure and lets the remaining rows
            // run.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.fault));
        }
        EXPECT_FALSE(kdstore::Repository::instance().find(u"good.vndd"));
    }
    // A file that cannot be read raises the same exception type as a malformed text, so a caller
    // can handle both in one place.
    EXPECT_THROW(kdstore::Repository::instance().loadFile("/nonexistent/plant.json"), std::runtime_error);
}

} // namespace
