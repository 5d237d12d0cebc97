/*
 * Checks the error store on its own, then through a controller that hands one out. Records are
 * added under a table, an entry and a property, and read back by the exact triple, by entry or by
 * a piece of the key. The tests pin down what a repeated key, a removal and a value noted
 * beforehand do to a record, and two of them release threads together to show that concurrent use
 * loses nothing. Each test builds its own store or controller, so no record carries over to the
 * next.
 */
#include "controllers/ClientController.hpp"
#include "controllers/ErrorManager.hpp"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace zeltoapp {
namespace {

const std::string storageTable = "zeltodata_zelto_group_data_dictionary_table";
const std::string memoryTable = "zeltodata_memory_section_table";
const std::string entry = "0b7c2f52-6a43-4d1e-9a0c-3f1d2e4b5a61";
const std::string otherEntry = "9d1e4c3a-1b2f-4e5d-8c7b-6a5f4e3d2c1b";

TEST(ErrorManagerTest, SecondAddReplacesValueDetailAndMessageOfTheOneRecord) {
    ErrorManager store;
    store.addError(storageTable, entry, "Name", "1st", "d1", u"first");
    store.addError(storageTable, entry, "Name", "2nd", "d2", u"second");

    auto records = store.getErrorsFor(entry);
    // ASSERT rather than EXPECT: with no record, records[0] below would read past the end of the
    // vector.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->value, "2nd");
    EXPECT_EQ(records[0]->detail, "d2");
    EXPECT_EQ(records[0]->message, u"second");
    EXPECT_EQ(store.getErrorValue(storageTable, entry, "Name"), "2nd");
    EXPECT_EQ(store.getErrorDetail(storageTable, entry, "Name"), "d2");
    EXPECT_EQ(store.getErrorMessage(storageTable, entry, "Name"), u"second");
}

// The key joins the three parts with colons, so ("a:b", "c", "p") and ("a", "b:c", "p") both
// become "a:b:c:p" and share one record.
TEST(ErrorManagerTest, TriplesSharingAKeyAreOneRecordKeepingTheFirstKeyFields) {
    ErrorManager store;
    store.addError("a:b", "c", "p", "v1", "", u"m1");
    store.addError("a", "b:c", "p", "v2", "", u"m2");

    EXPECT_TRUE(store.hasError("a:b", "c", "p"));
    EXPECT_EQ(store.getErrorValue("a", "b:c", "p"), "v2");
    // Lookup by entry compares the record's own uuid, which the first add set to "c". The second
    // spelling is therefore found by its triple but not by its entry.
    EXPECT_TRUE(store.getErrorsFor("b:c").empty());
    auto records = store.getErrorsFor("c");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->storeHandler, "a:b");
    EXPECT_EQ(records[0]->message, u"m2");
}

struct Lookup {
    std::string storeHandler;
    std::string uuid;
    std::string property;
    bool found;
};

TEST(ErrorManagerTest, LookupsMatchTheWholeTriple) {
    ErrorManager store;
    store.addError(storageTable, entry, "MemorySection", "MS9", "", u"unknown");

    const std::vector<Lookup> lookups = {
        {storageTable, entry, "MemorySection", true},
        {memoryTable, entry, "MemorySection", false},
        {storageTable, otherEntry, "MemorySection", false},
        {storageTable, entry, "memorysection", false},
        {storageTable, entry, "Memory", false},
        {"", "", "", false},
    };
    for (const auto& lookup : lookups) {
        SCOPED_TRACE(lookup.storeHandler + ":" + lookup.uuid + ":" + lookup.property);
        EXPECT_EQ(store.hasError(lookup.storeHandler, lookup.uuid, lookup.property), lookup.found);
        // A miss gives an empty string instead of an error, so a caller that must tell a miss from
        // an empty value has to ask hasError.
        EXPECT_EQ(store.getErrorValue(lookup.storeHandler, lookup.uuid, lookup.property),
                  lookup.found ? "MS9" : "");
        EXPECT_EQ(store.getErrorMessage(lookup.storeHandler, lookup.uuid, lookup.property),
                  lookup.found ? u"unknown" : u"");
        EXPECT_EQ(store.getErrorDetail(lookup.storeHandler, lookup.uuid, lookup.property), "");
    }
}

TEST(ErrorManagerTest, ErrorsForAnEntryAreItsRecordsOfEveryTableSharedNotCopied) {
    ErrorManager store;
    store.addError(storageTable, entry, "Name", "1x", "", u"bad name");
    store.addError(memoryTable, entry, "Comment", "c", "", u"bad comment");
    store.addError(storageTable, otherEntry, "Name", "2x", "", u"bad name");
    // This entry is "0b7c2f52", a prefix of the one looked up below. It would slip into the result
    // if entries were matched by substring, as hasErrorContaining does with keys.
    store.addError(storageTable, entry.substr(0, 8), "Name", "3x", "", u"bad name");

    auto records = store.getErrorsFor(entry);
    // A set keeps the check independent of the order in which the store returns its records.
    std::set<std::string> properties;
    for (const auto& record : records) {
        EXPECT_EQ(record->uuid, entry);
        properties.insert(record->property);
    }
    EXPECT_EQ(properties, (std::set<std::string>{"Name", "Comment"}));

    auto again = store.getErrorsFor(entry);
    // The sizes are compared first because the sets below would hide a record returned twice.
    ASSERT_EQ(again.size(), records.size());
    // The sets compare pointers, not contents, so they are equal only if both calls hand out the
    // very same record objects.
    EXPECT_EQ(std::set<std::shared_ptr<errorRec>>(again.begin(), again.end()),
              std::set<std::shared_ptr<errorRec>>(records.begin(), records.end()));

    store.removeError(storageTable, entry, "Name");
    // Removing a key that was never added must neither fail nor touch the entry's other records.
    store.removeError(storageTable, entry, "NotThere");
    records = store.getErrorsFor(entry);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->property, "Comment");
    EXPECT_TRUE(store.hasError(storageTable, otherEntry, "Name"));
}

TEST(ErrorManagerTest, ARecordHandedOutKeepsItsValuesWhenTheKeyIsUpdated) {
    ErrorManager store;
    store.addError(storageTable, entry, "Name", "1x", "", u"first");
    auto held = store.getErrorsFor(entry).at(0);

    // An update has to put a new record in place of the old one. Writing into the old one would
    // change it under whoever still holds the pointer.
    store.addError(storageTable, entry, "Name", "2x", "", u"second");

    EXPECT_EQ(held->value, "1x");
    EXPECT_EQ(held->message, u"first");
    EXPECT_EQ(store.getErrorsFor(entry).at(0)->value, "2x");
}

TEST(ErrorManagerTest, ARecordIsMadeAgainstTheValueNotedForItsKeyUntilTheKeyIsRemoved) {
    ErrorManager store;
    // Added before anything is noted for its key, so this record ends up with no refusedAgainst
    // value.
    store.addError(storageTable, entry, "HeaderFile", "never.h", "", u"no note");
    store.noteRefusedAgainst(storageTable, entry, "DefinitionFile", std::string("held.c"));
    // Same entry and property but another table. Notes belong to the full key, so this value must
    // not show up in the storageTable record.
    store.noteRefusedAgainst(memoryTable, entry, "DefinitionFile", std::string("other table.c"));
    store.noteRefusedAgainst(storageTable, entry, "Comment", boost::none);
    store.addError(storageTable, entry, "DefinitionFile", "typed.c", "", u"refused");
    store.addError(storageTable, entry, "Comment", "typed", "", u"refused");
    // One update that lists the property twice records it twice.
    store.addError(storageTable, entry, "DefinitionFile", "typed again.c", "", u"refused");

    std::map<std::string, boost::optional<std::string>> against;
    for (const auto& record : store.getErrorsFor(entry)) against[record->property] = record->refusedAgainst;
    EXPECT_EQ(against, (std::map<std::string, boost::optional<std::string>>{
                           {"Comment", boost::none}, {"DefinitionFile", std::string("held.c")},
                           {"HeaderFile", boost::none}}));

    // Removing the record drops the note for its key as well, so the add that follows finds
    // nothing to be made against.
    store.removeError(storageTable, entry, "DefinitionFile");
    store.addError(storageTable, entry, "DefinitionFile", "later.c", "", u"refused");
    for (const auto& record : store.getErrorsFor(entry))
        if (record->property == "DefinitionFile") {
            EXPECT_EQ(record->value, "later.c");
            EXPECT_EQ(record->refusedAgainst, boost::none);
        }
}

TEST(ErrorManagerTest, ContainingSearchesEveryKey) {
    ErrorManager store;
    // An empty text is contained in every key, so this call asks whether the store holds any
    // record at all: false here, true after the add and false again after clear().
    EXPECT_FALSE(store.hasErrorContaining(""));

    store.addError(memoryTable, entry, "Comment", "c", "", u"bad");
    EXPECT_TRUE(store.hasErrorContaining(entry));
    EXPECT_TRUE(store.hasErrorContaining(""));
    // The text spans the colon between table and entry, which shows that the search runs over the
    // joined key and not over its separate parts.
    EXPECT_TRUE(store.hasErrorContaining("section_table:0b7c"));
    EXPECT_FALSE(store.hasErrorContaining(otherEntry));

    store.clear();
    EXPECT_FALSE(store.hasErrorContaining(""));
    EXPECT_TRUE(store.getErrorsFor(entry).empty());
}

TEST(ErrorManagerTest, ConcurrentUseKeepsEveryThreadsRecords) {
    ErrorManager store;
    constexpr int threads = 8;
    constexpr int rounds = 200;
    // Workers spin on this flag until all of them exist. Otherwise the first could finish before
    // the last starts, and little would overlap.
    std::atomic<bool> go{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            while (!go) std::this_thread::yield();
            // Each thread writes under its own entry in the one shared store, so the expected
            // counts don't depend on how the threads interleave.
            const std::string uuid = "entry-" + std::to_string(t);
            for (int i = 0; i < rounds; ++i) {
                const std::string property = "P" + std::to_string(i);
                store.addError(storageTable, uuid, property, std::to_string(i), "", u"m");
                store.addError(storageTable, uuid, property, std::to_string(i + 1), "", u"m");
                store.hasErrorContaining(uuid);
                store.getErrorsFor(uuid);
                // Odd properties go again, even ones stay.
                if (i % 2) store.removeError(storageTable, uuid, property);
            }
        });
    }
    go = true;
    for (auto& worker : workers) worker.join();

    for (int t = 0; t < threads; ++t) {
        const std::string uuid = "entry-" + std::to_string(t);
        // Of the properties P0 to P199, the 100 odd ones were removed, which leaves rounds / 2 =
        // 100.
        EXPECT_EQ(store.getErrorsFor(uuid).size(), static_cast<std::size_t>(rounds / 2));
        // The second add of each round stores i + 1, so P10 ends as "11". P11 is odd and therefore
        // gone.
        EXPECT_EQ(store.getErrorValue(storageTable, uuid, "P10"), "11");
        EXPECT_FALSE(store.hasError(storageTable, uuid, "P11"));
    }
}

// The smallest concrete controller: only the store is exercised.
class StoreOnlyController : public ClientController {
public:
    void cut(const std::string&, const std::vector<int>&, const StoreObjectMap&) override {}
    void copy(const std::string&, const std::vector<int>&, const StoreObjectMap&) override {}
    void setPropertiesForEntry(const long&, const std::string&, int, const std::string&, const std::string&,
                               const PropertyUpdateList&, vndiag::util::diagnostics&) override {}
    void create(const std::string&) override {}
    void gotoModel() override {}
    void deleteEntries(const std::string&, const std::vector<int>&, const StoreObjectMap&) override {}
    void clone(const std::string&, const int&, const StoreObjectMap&) override {}
    std::u16string getSourceFilePath() override { return {}; }
};

TEST(ClientControllerErrorsTest, TheStoreIsCreatedOnceAndKept) {
    StoreOnlyController controller;
    auto first = controller.getErrorManager();
    ASSERT_NE(first, nullptr);
    first->addError(storageTable, entry, "Name", "1x", "", u"bad");
    EXPECT_EQ(controller.getErrorManager(), first);
    EXPECT_TRUE(controller.getErrorManager()->hasError(storageTable, entry, "Name"));
}

TEST(ClientControllerErrorsTest, ConcurrentFirstCallsShareOneStore) {
    constexpr int threads = 8;
    // Only the first call on a controller can race to create the store, so every attempt needs a
    // fresh controller.
    for (int attempt = 0; attempt < 20; ++attempt) {
        StoreOnlyController controller;
        std::atomic<bool> go{false};
        // Sized up front so that each thread assigns only its own element and the vector needs no
        // lock.
        std::vector<std::shared_ptr<ErrorManager>> seen(threads);
        std::vector<std::thread> callers;
        for (int t = 0; t < threads; ++t) {
            callers.emplace_back([&, t] {
                while (!go) std::this_thread::yield();
                seen[t] = controller.getErrorManager();
                // The property names differ, so one shared store ends with eight records. A thread
                // that got a store of its own would leave the final count short.
                seen[t]->addError(storageTable, entry, "P" + std::to_string(t), "v", "", u"m");
            });
        }
        go = true;
        for (auto& caller : callers) caller.join();

        for (const auto& store : seen) EXPECT_EQ(store, seen[0]);
        EXPECT_EQ(controller.getErrorManager()->getErrorsFor(entry).size(), static_cast<std::size_t>(threads));
    }
}

} // namespace
} // namespace zeltoapp
