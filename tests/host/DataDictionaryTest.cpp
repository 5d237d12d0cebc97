/*
 * Exercises a connection to an open data dictionary: how it is found, what its event handlers are
 * told, and the metamodel and host objects it offers. Changes are made on the dictionary itself,
 * plant of the fixture, and reach a handler added to the connection as one report between begin
 * and end calls. A delivery is over when the change call returns, so a test may read the handler's
 * records right after it, or after joining the thread that made the change. A failed connection or
 * look-up is told by diagnostics.
 */
#include "host/ExamplePlant.hpp"

#include "datadictionary/DataDictionary.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using kdtest::entryNamed;

class DataDictionaryTest : public kdtest::ExamplePlantTest {
protected:
    vndd::DDConnection connect(const std::u16string& path, vndiag::util::diagnostics& diagnostics) {
        return vndd::theVNDDMgr().connectToDD(path, 0, diagnostics);
    }
};

struct RecordingHandler : dmr::EventHandler {
    void beginDictionaryChangeNotification() override { calls.push_back("begin"); }
    void dictionaryChangeNotification(const dmr::ChangeReport& report) override {
        calls.push_back("change");
        // Copied, because a test reads it after the delivery has ended.
        reports.push_back(report);
    }
    void preEndDictionaryChangeNotification() override { calls.push_back("preEnd"); }
    void endDictionaryChangeNotification() override { calls.push_back("end"); }
    std::vector<std::string> calls;
    std::vector<dmr::ChangeReport> reports;
};

TEST_F(DataDictionaryTest, ConnectsToOpenFilesByPathOrFileNameOnly) {
    vndiag::util::diagnostics diagnostics;
    EXPECT_EQ(connect(u"plant.vndd", diagnostics).dictionary(), plant);
    // Lies in a directory, so that its bare file name has to be enough to find it; filespec still
    // gives the full path.
    auto nested = std::make_shared<kdstore::Dictionary>(u"/work/data/nested.vndd", kdstore::Dictionary::Kind::File);
    kdstore::Repository::instance().add(nested);
    EXPECT_EQ(connect(u"nested.vndd", diagnostics).filespec(), u"/work/data/nested.vndd");
    EXPECT_TRUE(diagnostics.empty());

    for (const auto* path : {u"missing.vndd", u"plant_model.kmdl", u""}) {
        vndiag::util::diagnostics failed;
        EXPECT_FALSE(connect(path, failed).isOpen());
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed.at(0).identifier(), "KALDRA:dictionary:CannotOpen");
    }
    kdstore::Repository::instance().close(u"plant.vndd");
    EXPECT_FALSE(connect(u"plant.vndd", diagnostics).isOpen());
}

// The sets by index: 0 added entries, 1 modified, 2 removed, 3 changed objects that are no
// entries, 4 entries that follow a rename, which the next test covers. Four changes make four
// reports, in the order they were made.
TEST_F(DataDictionaryTest, HandlersReceiveEveryChangeInTheFiveSets) {
    vndiag::util::diagnostics diagnostics;
    const auto connection = connect(u"plant.vndd", diagnostics);
    RecordingHandler handler;
    connection.addEventHandler(&handler);

    const int exported = entryNamed(*plant, "ExportedGlobal").id;
    plant->setProperty(exported, "Scope", "Imported", diagnostics);
    kdstore::Entry added;
    added.entryClass = "MemorySection";
    added.properties["DisplayName"] = "SlowRAM";
    const int addedId = plant->addEntry(added, diagnostics);
    plant->removeEntry(addedId, diagnostics);
    plant->setConstraint("Outputs", {"CalibParams"}, diagnostics);
    ASSERT_TRUE(diagnostics.empty());

    ASSERT_EQ(handler.reports.size(), 4u);
    EXPECT_THAT(std::vector<std::string>(handler.calls.begin(), handler.calls.begin() + 4),
                ::testing::ElementsAre("begin", "change", "preEnd", "end"));
    const auto entryClass = connection.metamodel(diagnostics).findPackage("DD").findClass("ENTRY");
    const auto& modified = handler.reports[0].sets[1];
    ASSERT_EQ(modified.size(), 1u);
    EXPECT_EQ(modified[0].id, exported);
    EXPECT_TRUE(modified[0].objectClass.isA(entryClass));
    EXPECT_EQ(handler.reports[1].sets[0].at(0).id, addedId);
    EXPECT_EQ(handler.reports[2].sets[2].at(0).id, addedId);
    const auto& others = handler.reports[3].sets[3];
    ASSERT_EQ(others.size(), 1u);
    // What changed here is a constraint, which is told apart from an entry by its class and not by
    // its id.
    EXPECT_FALSE(others[0].objectClass.isA(entryClass));

    std::string section;
    connection.getEntrySectionName(exported, section, diagnostics);
    EXPECT_EQ(section, kdstore::StorageClassesSection);
    // The entry was removed above, so its section cannot be told; the first look-up added no
    // diagnostic, this one adds the only one.
    connection.getEntrySectionName(addedId, section, diagnostics);
    EXPECT_EQ(diagnostics.size(), 1u);

    connection.removeEventHandler(&handler);
    plant->undo();
    EXPECT_EQ(handler.reports.size(), 4u);
}

TEST_F(DataDictionaryTest, EntriesThatFollowARenameAreTheFifthSetAndTheModelsModifiedElements) {
    vndiag::util::diagnostics diagnostics;
    const auto connection = connect(u"plant.vndd", diagnostics);
    RecordingHandler handler;
    connection.addEventHandler(&handler);

    // The id is taken before the rename, since the entry has another name afterwards.
    const int fastRam = entryNamed(*plant, "FastRAM").id;
    plant->setProperty(fastRam, "Name", "FastMemory", diagnostics);
    ASSERT_TRUE(diagnostics.empty());

    ASSERT_EQ(handler.reports.size(), 1u);
    const auto& report = handler.reports[0];
    ASSERT_EQ(report.sets[1].size(), 1u);
    EXPECT_EQ(report.sets[1][0].id, fastRam);
    std::vector<std::string> followers;
    for (const auto& object : report.sets[4]) {
        // The section and the class together show which kinds of entry refer to the renamed one;
        // the order of the set is left open.
        std::string section;
        connection.getEntrySectionName(object.id, section, diagnostics);
        followers.push_back(section + " " + object.objectClass.name());
    }
    EXPECT_THAT(followers, ::testing::UnorderedElementsAre("Zelto_Data.StorageClasses StorageClass",
                                                           "Zelto_Data.FunctionClasses FunctionClass"));
    EXPECT_TRUE(report.sets[0].empty() && report.sets[2].empty() && report.sets[3].empty());
    // The follower's own value was rewritten to the new name, and it is reported in set 4, not in
    // set 1, which holds the renamed entry alone.
    EXPECT_EQ(kdtest::propertyOf(*plant, "ExportedGlobal", "MemorySection"), "FastMemory");
    connection.removeEventHandler(&handler);
}

TEST_F(DataDictionaryTest, ADestroyedHandlerReceivesNothingMore) {
    vndiag::util::diagnostics diagnostics;
    const auto connection = connect(u"plant.vndd", diagnostics);
    RecordingHandler survivor;
    connection.addEventHandler(&survivor);
    {
        // Never removed by hand: the end of its life must take it off the connection, or the
        // change below would call a dead object.
        RecordingHandler shortLived;
        connection.addEventHandler(&shortLived);
    }
    plant->setProperty(entryNamed(*plant, "ExportedGlobal").id, "Scope", "Imported", diagnostics);
    EXPECT_EQ(survivor.reports.size(), 1u);
}

// A handler removed while its own delivery runs on the same thread: the removal returns at once
// and nothing more reaches it.
TEST_F(DataDictionaryTest, AHandlerRemovesItselfInsideItsOwnDelivery) {
    struct SelfRemovingHandler : RecordingHandler {
        explicit SelfRemovingHandler(vndd::DDConnection connection) : connection(std::move(connection)) {}
        void dictionaryChangeNotification(const dmr::ChangeReport& report) override {
            RecordingHandler::dictionaryChangeNotification(report);
            // If the removal waited for running deliveries here, it would wait for itself and
            // never return.
            connection.removeEventHandler(this);
        }
        vndd::DDConnection connection;
    };
    vndiag::util::diagnostics diagnostics;
    const auto connection = connect(u"plant.vndd", diagnostics);
    SelfRemovingHandler handler(connection);
    connection.addEventHandler(&handler);
    const int exported = entryNamed(*plant, "ExportedGlobal").id;
    std::thread changer([&] {
        vndiag::util::diagnostics own;
        plant->setProperty(exported, "Scope", "Imported", own);
        plant->setProperty(exported, "Scope", "Exported", own);
    });
    changer.join();
    EXPECT_EQ(handler.reports.size(), 1u);
    // The delivery in progress still finishes with preEnd and end; it is the second change that no
    // longer arrives.
    EXPECT_THAT(handler.calls, ::testing::ElementsAre("begin", "change", "preEnd", "end"));
}

// A handler that blocks inside a delivery until it is released; what it tells lives outside it.
// It leaves its connection first thing, while all of it is still whole.
struct BlockingHandler : dmr::EventHandler {
    // entered and finished are kept by reference and must outlive the handler; the connection and
    // the future are held by value.
    BlockingHandler(const vndd::DDConnection& connection, std::promise<void>& entered,
                    std::shared_future<void> release, std::atomic<bool>& finished)
        : connection(connection), entered(entered), release(std::move(release)), finished(finished) {}
    // Left to the base destructor, the removal would come after the members here are gone, while a
    // delivery could still be using them.
    ~BlockingHandler() override { connection.removeEventHandler(this); }
    void dictionaryChangeNotification(const dmr::ChangeReport&) override {
        // Nothing of the handler is touched once it may be in destruction.
        auto& done = finished;
        auto goOn = release;
        // From here the test may start to destroy the handler. A promise can be set only once, so
        // the handler serves a single delivery.
        entered.set_value();
        goOn.wait();
        done = true;
    }
    const vndd::DDConnection connection;
    std::promise<void>& entered;
    std::shared_future<void> release;
    std::atomic<bool>& finished;
};

TEST_F(DataDictionaryTest, DestroyingAHandlerWaitsForItsDeliveryOnAnotherThread) {
    vndiag::util::diagnostics diagnostics;
    const auto connection = connect(u"plant.vndd", diagnostics);
    std::promise<void> entered;
    std::promise<void> release;
    std::atomic<bool> finished{false};
    auto handler = std::make_unique<BlockingHandler>(connection, entered, release.get_future().share(), finished);
    connection.addEventHandler(handler.get());
    const int exported = entryNamed(*plant, "ExportedGlobal").id;
    std::thread changer([&] {
        vndiag::util::diagnostics own;
        plant->setProperty(exported, "Scope", "Imported", own);
    });
    // Destruction must not start before the delivery is inside the handler, or there would be
    // nothing to wait for.
    entered.get_future().wait();
    std::thread releaser([&] {
        // Gives reset time to start waiting. If reset starts later than this, it still returns
        // after the delivery, so slow scheduling cannot fail the test.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release.set_value();
    });
    handler.reset(); // returns only after the delivery has left the handler
    // Read before changer is joined: after the join it would be true even if the destructor had
    // not waited.
    EXPECT_TRUE(finished);
    releaser.join();
    changer.join();
}

// The host knows a class by its exact name only: a shortened, differently cased or unknown name
// names no class, so a module that asked for one would get nothing.
TEST_F(DataDictionaryTest, ClassesAnswerOnlyToTheirExactNames) {
    vndiag::util::diagnostics diagnostics;
    const auto connection = connect(u"plant.vndd", diagnostics);
    const auto metamodel = connection.metamodel(diagnostics);
    ASSERT_TRUE(metamodel);
    EXPECT_TRUE(metamodel.findPackage("dd").isEmpty());
    const auto package = metamodel.findPackage("DD");
    for (const char* unknown :
         {"Entry", "storageClass", "StorageClasses", "RTEDefinition", "Zelto_Data.StorageClasses"})
        EXPECT_TRUE(package.findClass(unknown).isEmpty()) << unknown;

    const auto dictionary = vndd::createDictionaryObject(connection);
    const auto configSet = vndd::createConfigSetObject("Vantix.ConfigSet");
    const struct {
        const kdcos::COSInterfacePtr& object;
        const char* className;
        // An object may answer to more than its own class name: the configuration set also answers
        // to Vantix.ConfigSetRoot, but not to a shortened name.
        bool answers;
    } cases[] = {
        {dictionary, "Vantix.data.Dictionary", true},
        {dictionary, "handle", true},
        {dictionary, "Dictionary", false},
        {dictionary, "data.Dictionary", false},
        {dictionary, "vantix.data.dictionary", false},
        {configSet, "Vantix.ConfigSet", true},
        {configSet, "Vantix.ConfigSetRoot", true},
        {configSet, "ConfigSet", false},
        {configSet, "Vantix.ConfigSetDialogController", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object->className() + " as " + c.className);
        EXPECT_EQ(c.object->isA(c.className), c.answers);
        EXPECT_EQ(c.object->getNativeObject(kdcos::internal::makeInterned(c.className)) != nullptr, c.answers);
    }
}

TEST_F(DataDictionaryTest, MetamodelAndHostObjectsOfAConnection) {
    vndiag::util::diagnostics diagnostics;
    const auto connection = connect(u"plant.vndd", diagnostics);
    const auto metamodel = connection.metamodel(diagnostics);
    ASSERT_TRUE(metamodel);
    const auto package = metamodel.findPackage("DD");
    const auto entry = package.findClass("ENTRY");
    EXPECT_FALSE(entry.isEmpty());
    // A class counts as an entry by its ancestry, so a handler can test an object against ENTRY
    // alone.
    EXPECT_TRUE(package.findClass("LegacyStorageClass").isA(entry));
    EXPECT_TRUE(metamodel.findPackage("UML").isEmpty());

    EXPECT_FALSE(vndd::DDConnection().metamodel(diagnostics));
    EXPECT_EQ(diagnostics.size(), 1u);

    auto object = vndd::createDictionaryObject(connection);
    EXPECT_EQ(object->className(), "Vantix.data.Dictionary");
    // The native pointer is untyped, so the cast must fit the class name asked for; here it is a
    // DDConnection equal to the one given.
    const auto* native = static_cast<vndd::DDConnection*>(
        object->getNativeObject(kdcos::internal::makeInterned("Vantix.data.Dictionary")));
    ASSERT_TRUE(native);
    EXPECT_EQ(*native, connection);
    // From here on native must not be used, since the object it came from is destroyed.
    object->destroy();
    EXPECT_TRUE(object->isInvalid());

    EXPECT_TRUE(vndd::createConfigSetObject("Vantix.ConfigSet")->isA("Vantix.ConfigSet"));
    EXPECT_EQ(vndd::createConfigSetObject("Vantix.ConfigSetDialogController")->className(),
              "Vantix.ConfigSetDialogController");
}

} // namespace
