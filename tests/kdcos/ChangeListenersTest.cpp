/*
 * Checks what a change to a dictionary makes its listeners publish, announce and call, down to the
 * order of the lines. Some tests hand a listener a report built by hand; others edit the sample
 * dictionary, call the manager or run a host function and let the change arrive by itself.
 * EventLog merges published messages and option-list notifications into one list of text lines, a
 * second recorder keeps the host calls, and the results are compared with lines built by the small
 * helpers at the top. The repository, controllers and managers are reached through shared
 * instances, so tests clear the logs before a step they measure and close the clients they open.
 */
#include "controllers/MainController.hpp"
#include "controllers/OptionListManager.hpp"
#include "module/CommandRequests.hpp"
#include "datadictionary/DataDictionary.hpp"
#include "kdcos/DDClientListener.hpp"
#include "kdcos/ZF0Listener.hpp"
#include "kdcos/ZeltoDictionaryHandler.hpp"
#include "zeltodictionary/ZeltoDictionaryMgr.hpp"
#include "support/SampleDictionaries.hpp"
#include "support/TestHost.hpp"

#include <Poco/JSON/Parser.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using testing::AnyOf;
using testing::ElementsAre;
using testing::Eq;
using testing::IsEmpty;
using zeltodictionary::data::Container;
using zeltodictionary::data::ContainerElement;
using zeltodictionary::data::ZeltoDataEntry;
using Log = std::vector<std::string>;

// The expected lines of a log: what was published, as channel, message, object and client,
// and each option-list notification.
Log table(const std::string& tableStore, long client) {
    // The store message carries no client, while the sort reset ends with it. For client 77 and
    // storageClassTable_tableStore the second line is "/zelto/zeltoApp resetSortHeaders
    // storageClassTable_tableStore 77".
    return {"/prototypeTable/store dataFromServer " + tableStore,
            "/zelto/zeltoApp resetSortHeaders " + tableStore + " " + std::to_string(client)};
}
std::string inspector(long client) { return "/zelto/zeltoApp dataFromServerForPI " + std::to_string(client); }
std::string option(const std::string& list, long client) { return "option " + list + " " + std::to_string(client); }
std::string focus(const std::string& objectID, long client) {
    return "/zelto/zeltoApp setFocusOnTableAndSelectLastRow " + objectID + " " + std::to_string(client);
}
// Single lines in braces at the call sites become a small Log of their own, so whole sections and
// lone lines can be mixed. Order is kept, because logs are compared element by element.
Log joined(std::initializer_list<Log> parts) {
    Log all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Storage classes appear in two tables, but the inspector line comes once, after both: 2 + 2 + 1 =
// 5 lines. A section with one table gives 3.
Log storageClassesRefreshed(long client) {
    return joined({table("groupTable_tableStore", client), table("storageClassTable_tableStore", client),
                   {inspector(client)}});
}
Log memorySectionsRefreshed(long client) {
    return joined({table("memorySectionTable_tableStore", client), {inspector(client)}});
}
Log functionClassesRefreshed(long client) {
    return joined({table("functionClassTable_tableStore", client), {inspector(client)}});
}
// The three main sections in ascending order.
Log mainSectionsRefreshed(long client) {
    // Ascending means by section name: function classes, memory sections, storage classes. That is
    // 3 + 3 + 5 = 11 lines, with an inspector line for each section. Option lines are not
    // included, since some paths refresh these sections without announcing an option list.
    return joined({functionClassesRefreshed(client), memorySectionsRefreshed(client), storageClassesRefreshed(client)});
}

// Publications and option-list notifications in the order in which they happened, each with
// the thread that made it.
class EventLog {
public:
    EventLog() {
        connection = zeltoapp::OptionListManager::getInstance().connectOptionListChanged(
            [this](const long& client, const std::string& list) {
                // The recorder is emptied before the option line is added, so messages published
                // earlier stand ahead of it. Without this they would be picked up at the next
                // lines() call and land behind the notification.
                takePublished();
                add(option(list, client));
            });
    }
    // The slot holds this, so it has to be disconnected before the members it uses are destroyed.
    ~EventLog() { connection.disconnect(); }

    Log lines() {
        // This must run before the lock is taken: add() locks the same mutex for each line, and a
        // std::mutex cannot be locked twice by one thread.
        takePublished();
        std::lock_guard<std::mutex> lock(mutex);
        return lines_;
    }
    // Entries match lines_ by index. The recorder is not emptied here, so call lines() first, or
    // messages published since the last pick-up have no entry yet.
    std::vector<std::thread::id> threads() {
        std::lock_guard<std::mutex> lock(mutex);
        return threads_;
    }
    void clear() {
        // Moves pending messages into lines_ first, which also empties the recorder. Otherwise
        // messages published before clear() would turn up in a later lines().
        takePublished();
        std::lock_guard<std::mutex> lock(mutex);
        lines_.clear();
        threads_.clear();
    }

private:
    void add(const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        lines_.push_back(line);
        // This is the thread that calls add(). For an option line it is the notifying thread; for
        // a published message it is whichever thread empties the recorder. The two agree when an
        // option notification follows the messages, so the tests that check threads use changes
        // that end with one.
        threads_.push_back(std::this_thread::get_id());
    }
    void takePublished() {
        for (const auto& message : recorder.messages()) {
            auto object = Poco::JSON::Parser().parse(message.text).extract<Poco::JSON::Object::Ptr>();
            std::string line = message.channel + " " + object->getValue<std::string>("messageID");
            // Object and client are appended when the message has them. An inspector message has
            // no objectID and becomes "/zelto/zeltoApp dataFromServerForPI 77".
            if (object->has("objectID")) line += " " + object->getValue<std::string>("objectID");
            if (object->has("clientID")) line += " " + std::to_string(object->getValue<Poco::Int64>("clientID"));
            add(line);
        }
        recorder.clear();
    }

    kdtest::PublishRecorder recorder;
    boost::signals2::connection connection;
    std::mutex mutex;
    Log lines_;
    std::vector<std::thread::id> threads_;
};

// Puts the arguments of the matching calls into one flat list. A result of exactly "plant.vndd"
// therefore also shows that the function was not called twice with that argument.
std::vector<std::string> callsOf(const kdtest::HostCallRecorder& recorder, const std::string& function) {
    std::vector<std::string> described;
    for (const auto& call : recorder.callsOf(function))
        for (const auto& arg : kdtest::describe(call.args)) described.push_back(arg);
    return described;
}

const std::string removeView = "vantixzelto.internal.app.removeView";
const std::string viewSourceRefresh = "vantixzelto.internal.app.DataDictionaryViewSource.refresh";

// The destructor body closes the clients while the members still exist. Members then go in reverse
// order, so log and calls end first and sample last, after the dictionary pointer and the
// connection. Keep sample as the first member.
class ChangeListenersTest : public testing::Test {
protected:
    ChangeListenersTest() {
        plant = kdstore::Repository::instance().find(u"plant.vndd");
        vndiag::util::diagnostics diagnostics;
        plantConnection = vndd::theVNDDMgr().connectToDD(u"plant.vndd", 0, diagnostics);
        storageClass = entryId("ExportedGlobal");
        memorySection = entryId("FastRam");
        // Loads a runtime environment entry and keeps the id for the hand-built reports. The log
        // is already listening at this point, and tests that compare it without clearing it first
        // rely on this setup leaving no lines.
        kdstore::Entry environment;
        environment.section = "Zelto_Data.RTEDefinitions";
        environment.entryClass = "RTEDefinitions";
        environment.properties["DisplayName"] = "Target";
        runtimeEnvironment = plant->loadEntry(environment);
    }

    ~ChangeListenersTest() override {
        for (long id : opened) zeltoapp::MainController::getInstance().closeClient(id);
    }

    int entryId(const std::string& name) {
        // Looks the entry up by its current name, so after a rename the old name no longer finds
        // it. A failed lookup is recorded but does not stop the test, which goes on with id 0.
        for (const auto& entry : plant->entries())
            if (entry.name() == name) return entry.id;
        ADD_FAILURE() << "no entry " << name;
        return 0;
    }

    void setProperty(const std::string& name, const std::string& property, const std::string& value) {
        vndiag::util::diagnostics diagnostics;
        plant->setProperty(entryId(name), property, value, diagnostics);
        // A failed assertion leaves this helper only; the calling test continues with its next
        // statement.
        ASSERT_TRUE(diagnostics.empty());
    }

    kdtest::SampleDictionaries sample;
    std::shared_ptr<kdstore::Dictionary> plant;
    vndd::DDConnection plantConnection;
    int storageClass = 0;
    int memorySection = 0;
    int runtimeEnvironment = 0;
    // Push an id right after opening its client, so that the client is closed even if an assertion
    // ends the test early.
    std::vector<long> opened;
    kdtest::HostCallRecorder calls;
    EventLog log;
};

// The list given to ClassRef separates the two kinds: entries carry "ENTRY", while otherObject()
// has an empty list and does not count as an entry where a listener filters by that class.
dmr::ChangedObject entryObject(int id, const std::string& entryClass) { return {id, dmr::ClassRef(entryClass, {"ENTRY"})}; }
dmr::ChangedObject otherObject() { return {0, dmr::ClassRef("ZeltoData", {})}; }

struct DictionaryReportCase {
    std::string name;
    // Which object goes into which of the five sets.
    std::vector<std::pair<int, std::string>> objects; // set index, "sc", "ms", "rte" or "other"
    Log expected;
};

TEST_F(ChangeListenersTest, DictionaryListenerRefreshesTheSectionsOfItsReport) {
    const long client = 77;
    // Entries in the first and second sets select their own sections, and the fifth set adds to
    // the first. The listener falls back to the three main sections and both option lists when the
    // third set holds an entry, or when the first and second hold none, even if the fifth does.
    // Runtime environments are not part of that fallback.
    const std::vector<DictionaryReportCase> cases = {
        {"an entry in the third set", {{0, "sc"}, {1, "ms"}, {2, "sc"}},
         joined({mainSectionsRefreshed(client), {option("MemorySection", client), option("FunctionClass", client)}})},
        {"a storage class in the first set", {{0, "sc"}}, storageClassesRefreshed(client)},
        {"a memory section in the first set",
         {{0, "ms"}},
         joined({memorySectionsRefreshed(client), {option("MemorySection", client)}})},
        {"a runtime environment in the second set",
         {{1, "rte"}},
         joined({table("runtimeEnvironmentTable_tableStore", client), {inspector(client)}})},
        {"qualifying elements in the fifth set only",
         {{4, "rte"}},
         joined({mainSectionsRefreshed(client), {option("MemorySection", client), option("FunctionClass", client)}})},
        {"the fifth set joins the first",
         {{0, "sc"}, {4, "ms"}},
         joined({memorySectionsRefreshed(client), storageClassesRefreshed(client), {option("MemorySection", client)}})},
        {"the fourth set is not read", {{0, "sc"}, {3, "ms"}, {3, "rte"}}, storageClassesRefreshed(client)},
        {"elements of another class only",
         {{0, "other"}, {1, "other"}},
         joined({mainSectionsRefreshed(client), {option("MemorySection", client), option("FunctionClass", client)}})},
        {"no element at all",
         {},
         joined({mainSectionsRefreshed(client), {option("MemorySection", client), option("FunctionClass", client)}})},
    };
    zeltoapp::mi::DDClientListener listener;
    // One listener serves the whole list of cases, so a section remembered from an earlier report
    // would show up as extra lines in a later case.
    listener.initialize(plantConnection, client);
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        dmr::ChangeReport report;
        for (const auto& [set, what] : testCase.objects) {
            if (what == "sc") report.sets[set].push_back(entryObject(storageClass, "StorageClass"));
            if (what == "ms") report.sets[set].push_back(entryObject(memorySection, "MemorySection"));
            if (what == "rte") report.sets[set].push_back(entryObject(runtimeEnvironment, "RTEDefinitions"));
            if (what == "other") report.sets[set].push_back(otherObject());
        }
        log.clear();
        listener.dictionaryChangeHandler(report);
        EXPECT_EQ(log.lines(), testCase.expected);
    }
    EXPECT_THAT(calls.calls(), IsEmpty());
}

TEST_F(ChangeListenersTest, DictionaryListenerReleasesAClosedDictionaryAndRemovesItsViewsOnce) {
    const long client = 78;
    zeltoapp::mi::DDClientListener listener;
    listener.initialize(plantConnection, client);

    // Closing the dictionary reaches the listener without a direct call to its handler and
    // produces the full refresh along with the removal of the views.
    kdstore::Repository::instance().close(u"plant.vndd");
    EXPECT_EQ(log.lines(),
              joined({mainSectionsRefreshed(client), {option("MemorySection", client), option("FunctionClass", client)}}));
    EXPECT_THAT(callsOf(calls, removeView), ElementsAre("plant.vndd"));

    // The recorded calls are not cleared in between, so the same single entry below means that
    // this further report removed no views.
    listener.dictionaryChangeHandler(dmr::ChangeReport());
    EXPECT_THAT(callsOf(calls, removeView), ElementsAre("plant.vndd"));
}

// A model whose one top-level element is a container of the plant dictionary.
struct ListenedModel {
    // With boost::none the model keeps no top-level element at all. An empty string is different:
    // it still creates a container, one whose type name is empty.
    ListenedModel(std::shared_ptr<kdstore::Dictionary> dictionary, boost::optional<std::string> typeName) {
        if (typeName)
            impl->setTopLevelElements({std::make_shared<ContainerElement>(Container(dictionary, *typeName))});
    }
    std::shared_ptr<zf::zero::Model::Impl> impl = std::make_shared<zf::zero::Model::Impl>();
};

struct PlainElement : zf::zero::Element {};

// List 0 stands for added elements and list 1 for modified ones. The difference matters for the
// last-row request, which looks at additions.
struct ModelReportCase {
    std::string name;
    int status;
    std::vector<std::pair<int, std::string>> elements; // list index, section ("" for an element that is no entry)
    Log expected;
};

// Unlike the dictionary listener, this one refreshes no section for a report without entries. The
// last row is asked for when the status is exactly 2 and list 0 holds an entry; statuses 1 and 3
// give a plain refresh.
TEST_F(ChangeListenersTest, ModelListenerWidensSectionsNotifiesAndAsksForTheLastRow) {
    const long client = 88;
    const std::string storageClasses = "Zelto_Data.StorageClasses";
    const std::string memorySections = "Zelto_Data.MemorySections";
    // Sections are refreshed in string order of their names, so "Zelto_Data" precedes
    // "Zelto_Data.MemorySections". Access methods and the data as a whole have no table and give a
    // lone inspector line. Widening is one step deep: "Zelto_Data" brings in memory sections, but
    // these do not then bring in function classes. Option lines follow the refreshes, and the
    // focus line comes last.
    const std::vector<ModelReportCase> cases = {
        {"no entry elements", 0, {{0, ""}, {1, ""}}, {}},
        {"an access method", 0, {{1, "Zelto_Data.AccessMethods"}},
         {inspector(client), option("AccessMethod", client)}},
        {"a memory section brings in storage and function classes",
         0,
         {{2, memorySections}},
         joined({mainSectionsRefreshed(client), {option("MemorySection", client), option("FunctionClass", client)}})},
        {"the data as a whole brings in memory sections and storage classes",
         0,
         {{1, "Zelto_Data"}},
         joined({{inspector(client)},
                 memorySectionsRefreshed(client),
                 storageClassesRefreshed(client),
                 {option("MemorySection", client)}})},
        {"a function class and a runtime environment",
         0,
         {{0, "Zelto_Data.RTEDefinitions"}, {2, "Zelto_Data.FunctionClasses"}},
         joined({functionClassesRefreshed(client),
                 table("runtimeEnvironmentTable_tableStore", client),
                 {inspector(client), option("FunctionClass", client)}})},
        {"status 2 with a storage class added",
         2,
         {{0, storageClasses}},
         joined({storageClassesRefreshed(client), {focus(storageClasses, client)}})},
        {"status 2 focuses the smallest section added",
         2,
         {{0, storageClasses}, {0, memorySections}},
         joined({mainSectionsRefreshed(client),
                 {option("MemorySection", client), option("FunctionClass", client), focus(memorySections, client)}})},
        {"status 2 with a storage class modified only", 2, {{1, storageClasses}}, storageClassesRefreshed(client)},
        {"another status", 1, {{0, storageClasses}}, storageClassesRefreshed(client)},
        {"a status above 2", 3, {{0, storageClasses}}, storageClassesRefreshed(client)},
        {"access methods, memory sections and function classes are announced in that order",
         0,
         {{0, "Zelto_Data.FunctionClasses"}, {1, memorySections}, {2, "Zelto_Data.AccessMethods"}},
         joined({{inspector(client)},
                 mainSectionsRefreshed(client),
                 {option("AccessMethod", client), option("MemorySection", client), option("FunctionClass", client)}})},
    };
    ListenedModel model(plant, std::string("dictionary"));
    zeltodictionary::data::ZF0Listener listener(zf::zero::Model(model.impl), client);
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The listener already exists when the status changes, so it has to read the status when a
        // report arrives and not keep the value from its construction.
        plant->setStatus(testCase.status);
        auto report = std::make_shared<zf::zero::ChangeReport>();
        for (const auto& [list, section] : testCase.elements) {
            if (section.empty())
                report->lists[list].push_back(std::make_shared<PlainElement>());
            else
                report->lists[list].push_back(std::make_shared<ZeltoDataEntry>(1, section));
        }
        log.clear();
        calls.clear();
        listener.modelDictionaryChangeHandler(report);
        EXPECT_EQ(log.lines(), testCase.expected);
        // Whatever the report holds, a dictionary's view source is refreshed.
        EXPECT_THAT(callsOf(calls, viewSourceRefresh), ElementsAre("plant.vndd"));
    }
}

// The type name is compared as a whole, ignoring case, so "dictionary2" and the empty name do not
// match. The last-row request does not depend on the type name: a "model" container gets the focus
// line although no view source is refreshed.
TEST_F(ChangeListenersTest, ModelListenerRefreshesTheViewSourceOfADictionaryContainerInAnyLetterCase) {
    const long client = 89;
    const std::vector<std::pair<boost::optional<std::string>, bool>> cases = {
        {std::string("Dictionary"), true}, {std::string("dICTIONARY"), true}, {std::string("dictionary"), true},
        {std::string("dictionary2"), false}, {std::string(""), false},        {std::string("model"), false},
        {boost::none, false},
    };
    for (const auto& [typeName, refreshes] : cases) {
        SCOPED_TRACE(typeName.value_or("no container"));
        ListenedModel model(plant, typeName);
        // The status is set in the case without a container too, so the absent focus line there is
        // due to the container and not to the status.
        plant->setStatus(2);
        zeltodictionary::data::ZF0Listener listener(zf::zero::Model(model.impl), client);
        auto report = std::make_shared<zf::zero::ChangeReport>();
        report->lists[0].push_back(std::make_shared<ZeltoDataEntry>(1, "Zelto_Data.StorageClasses"));
        log.clear();
        calls.clear();
        listener.modelDictionaryChangeHandler(report);
        EXPECT_EQ(callsOf(calls, viewSourceRefresh), refreshes ? Log{"plant.vndd"} : Log{});
        // Without a container there is no status to ask for the last row; the refresh stays.
        EXPECT_EQ(log.lines(), typeName ? joined({storageClassesRefreshed(client),
                                                  {focus("Zelto_Data.StorageClasses", client)}})
                                        : storageClassesRefreshed(client));
    }
}

TEST_F(ChangeListenersTest, ModelListenerKeepsTheLastContainerOfTheModel) {
    const long client = 91;
    auto other = kdstore::Repository::instance().find(u"common.vndd");
    // Ends the test here if the dictionary is not found, since the pointer is used below.
    ASSERT_TRUE(other);
    auto dictionaryOf = [&](const std::string& name) { return name == "plant" ? plant : other; };
    struct Case {
        std::string name;
        // Top-level elements in order: "plant" or "other" (common.vndd) for a container of that
        // dictionary (type name "dictionary"), "plain" for an element that is no container.
        std::vector<std::string> elements;
        Log refreshed;
        bool focused;
    };
    // plant.vndd's status asks for the last row, common.vndd's does not.
    const std::vector<Case> cases = {
        {"the plant container last", {"other", "plant"}, {"plant.vndd"}, true},
        {"the other container last", {"plant", "other"}, {"common.vndd"}, false},
        {"an element after the last container", {"other", "plant", "plain"}, {"plant.vndd"}, true},
    };
    // The opposite statuses make the focus line reveal whose status was read. With the view source
    // check, this shows that both come from the same, last container.
    plant->setStatus(2);
    other->setStatus(0);
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto impl = std::make_shared<zf::zero::Model::Impl>();
        std::vector<zf::zero::ElementPtr> elements;
        for (const auto& element : testCase.elements) {
            if (element == "plain")
                elements.push_back(std::make_shared<PlainElement>());
            else
                elements.push_back(std::make_shared<ContainerElement>(Container(dictionaryOf(element), "dictionary")));
        }
        impl->setTopLevelElements(elements);
        zeltodictionary::data::ZF0Listener listener(zf::zero::Model(impl), client);
        auto report = std::make_shared<zf::zero::ChangeReport>();
        report->lists[0].push_back(std::make_shared<ZeltoDataEntry>(1, "Zelto_Data.StorageClasses"));
        log.clear();
        calls.clear();
        listener.modelDictionaryChangeHandler(report);
        EXPECT_EQ(callsOf(calls, viewSourceRefresh), testCase.refreshed);
        EXPECT_EQ(log.lines(), testCase.focused ? joined({storageClassesRefreshed(client),
                                                          {focus("Zelto_Data.StorageClasses", client)}})
                                                : storageClassesRefreshed(client));
    }
    plant->setStatus(0);
}

TEST_F(ChangeListenersTest, AFailedViewSourceRefreshIsReportedAndTheRefreshesGoOn) {
    const long client = 90;
    // Replaces the host function for as long as this object lives, so the listener's own call
    // fails. The error is expected on the error stream as identifier, colon, message and newline,
    // and must not escape the handler, or the section refresh would not follow.
    kdtest::ScopedHostFunction failing(viewSourceRefresh,
                                       kdtest::failingHostFunction("KALDRA:views:Gone", u"The view is gone."));
    ListenedModel model(plant, std::string("dictionary"));
    zeltodictionary::data::ZF0Listener listener(zf::zero::Model(model.impl), client);
    auto report = std::make_shared<zf::zero::ChangeReport>();
    // The entry goes into list 1, so no focus line is expected whatever the dictionary's status
    // is.
    report->lists[1].push_back(std::make_shared<ZeltoDataEntry>(1, "Zelto_Data.StorageClasses"));
    testing::internal::CaptureStderr();
    listener.modelDictionaryChangeHandler(report);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "KALDRA:views:Gone: The view is gone.\n");
    EXPECT_EQ(log.lines(), storageClassesRefreshed(client));
}

TEST_F(ChangeListenersTest, DictionaryParameterChangeRefreshesEveryClientOfTheModel) {
    auto& main = zeltoapp::MainController::getInstance();
    main.openModelClient(9101, 101.0);
    opened.push_back(9101);
    // Both ids are attached to model client 9101. The refresh goes to these associated clients;
    // 9101 itself gets no lines.
    main.setClientAssociation(9111, 9101);
    main.setClientAssociation(9112, 9101);
    main.openModelClient(9102, 202.0);
    opened.push_back(9102);
    log.clear();
    calls.clear();

    auto& manager = zeltodictionary::ZeltoDictionaryMgr::getInstance();
    manager.fireDictionaryParamChange(vnBlockDiagramSet::handleToBlockDiagram(101.0));
    // Which client comes first is left open, but the 11 lines of one must be complete before those
    // of the other begin. This path announces no option lists.
    EXPECT_THAT(log.lines(), AnyOf(Eq(joined({mainSectionsRefreshed(9111), mainSectionsRefreshed(9112)})),
                                   Eq(joined({mainSectionsRefreshed(9112), mainSectionsRefreshed(9111)}))));

    log.clear();
    // Model 202.0 has an open client but no associated ones, and the next call passes a null
    // diagram. Neither produces a line or a host call.
    manager.fireDictionaryParamChange(vnBlockDiagramSet::handleToBlockDiagram(202.0));
    manager.fireDictionaryParamChange(nullptr);
    EXPECT_THAT(log.lines(), IsEmpty());
    EXPECT_THAT(calls.calls(), IsEmpty());
    // The fixture closes only the ids in opened, so the associations are taken back here.
    main.removeClientAssociation(9111);
    main.removeClientAssociation(9112);
}

TEST_F(ChangeListenersTest, AClosedContainerStopsReportingAndItsViewsAreRemoved) {
    auto& main = zeltoapp::MainController::getInstance();
    main.openDataDictionaryClient(9201, u"plant.vndd");
    opened.push_back(9201);
    setProperty("FastRam", "Comment", "before");
    // The client opened through the controller widens a memory section edit as the model listener
    // does. The log was not cleared after opening, so the match also shows that opening the client
    // left no lines.
    EXPECT_EQ(log.lines(),
              joined({mainSectionsRefreshed(9201), {option("MemorySection", 9201), option("FunctionClass", 9201)}}));

    log.clear();
    calls.clear();
    auto& manager = zeltodictionary::ZeltoDictionaryMgr::getInstance();
    // The container built here and the one checked below are separate objects over the same
    // dictionary, so the end of tracking has to be visible through the dictionary and not just in
    // the object passed in.
    manager.fireCloseContainerView(Container(plant));
    EXPECT_THAT(callsOf(calls, removeView), ElementsAre("plant.vndd"));
    EXPECT_FALSE(Container(plant).isChangeTracking());

    setProperty("FastRam", "Comment", "after");
    EXPECT_THAT(log.lines(), IsEmpty());

    // A data-dictionary connection is no container.
    calls.clear();
    // The connection type holds one of several alternatives, and asking for the wrong one throws
    // boost::bad_get. The exception must come before any view is removed, as the empty call list
    // confirms.
    EXPECT_THROW(manager.fireCloseContainerView(zeltodictionary::DataModelConnection(plantConnection)),
                 boost::bad_get);
    EXPECT_THAT(calls.calls(), IsEmpty());
}

TEST_F(ChangeListenersTest, ADestroyedListenerReceivesNoFurtherReport) {
    auto dictionaryListener = std::make_unique<zeltoapp::mi::DDClientListener>();
    dictionaryListener->initialize(plantConnection, 9301);
    auto& main = zeltoapp::MainController::getInstance();
    main.openDataDictionaryClient(9302, u"plant.vndd");
    opened.push_back(9302);
    setProperty("ExportedGlobal", "Description", "seen");
    // A storage class edit gives the same lines for both kinds of listener and no option line, so
    // the two blocks differ in the client alone.
    EXPECT_EQ(log.lines(), joined({storageClassesRefreshed(9301), storageClassesRefreshed(9302)}));

    dictionaryListener.reset();
    // The id stays in opened, so the fixture's destructor calls closeClient for it a second time.
    main.closeClient(9302);
    log.clear();
    calls.clear();
    // The value differs from "seen", so this is a real change and the silence comes from the
    // absent listeners.
    setProperty("ExportedGlobal", "Description", "unseen");
    EXPECT_THAT(log.lines(), IsEmpty());
    EXPECT_THAT(calls.calls(), IsEmpty());
}

// The thread that releases a dictionary detaches its model's listeners while the thread that
// closes an editor destroys its listener: neither may call through a null or released model.
// The releasing thread holds the last other reference to the model, so a destruction that used
// the model after the detach dropped it would use a freed model.
TEST(ModelListenerThreadsTest, ADetachAndADestructionOnTwoThreadsNeverUseAGoneModel) {
    const int rounds = 400;
    int foundDetached = 0, foundAttached = 0;
    for (int round = 0; round < rounds; ++round) {
        auto model = std::make_shared<zf::zero::Model::Impl>();
        auto* listener = new zeltodictionary::data::ZF0Listener(zf::zero::Model(model), 9501);
        // The model gets a plain pointer and the listener is owned by this test until the closing
        // thread deletes it.
        model->addDeepListener(listener);
        // Start gate: each thread adds one and waits until the count is 2, so thread start-up time
        // does not decide who goes first.
        std::atomic<int> ready{0};
        const auto start = [&ready] {
            ++ready;
            while (ready.load() < 2) std::this_thread::yield();
        };
        // Either side goes a little late in turn, so that each order happens.
        const auto lateBy = [round](int side) {
            // In even rounds side 0, the releasing thread, waits 200 microseconds, so the listener
            // tends to be deleted first. In odd rounds side 1 waits and the detach tends to come
            // first.
            if (round % 2 == side) std::this_thread::sleep_for(std::chrono::microseconds(200));
        };
        // The reference is moved into the thread, leaving model empty here, so the test itself
        // does not keep the model alive. The lambda must be mutable to reset its captured pointer.
        std::thread releaser([&, released = std::move(model)]() mutable {
            start();
            lateBy(0);
            released->detachAll(zf::zero::Model(released));
            released.reset();
        });
        std::thread closer([&] {
            start();
            lateBy(1);
            // Records what the closing thread sees just before the delete. The counters need no
            // lock, because one closing thread at a time writes them and they are read after the
            // joins.
            ++(listener->model() ? foundAttached : foundDetached);
            delete listener;
        });
        releaser.join();
        closer.join();
    }
    // Both counters must be above zero, otherwise the rounds covered a single order and say
    // nothing about the other.
    EXPECT_GT(foundDetached, 0) << "no listener was destroyed after its detach";
    EXPECT_GT(foundAttached, 0) << "no listener was destroyed before its detach";
}

// An answer to an editor's notification may close the editor, whose controller then destroys
// its listener on the notifying thread while the listener still runs: the later notifications
// of that report still name the editor, read from nothing of the gone listener.
TEST(ModelListenerThreadsTest, AListenerDestroyedByAnAnswerToItsOwnNotificationStillNamesItsClient) {
    auto model = std::make_shared<zf::zero::Model::Impl>();
    // This pointer is the sole owner and the model holds a plain pointer, so resetting it in the
    // slot below destroys the listener in the middle of its own report.
    auto listener = std::make_shared<zeltodictionary::data::ZF0Listener>(zf::zero::Model(model), 9601);
    model->addDeepListener(listener.get());
    auto& options = zeltoapp::OptionListManager::getInstance();
    std::vector<std::string> heard;
    // The first notification destroys the listener; on the second, reset() finds an empty pointer
    // and does nothing. Slots run in the order they were connected, so this one acts before the
    // next.
    auto closing = options.connectOptionListChanged([&](const long& client, const std::string& list) {
        heard.push_back(list + " " + std::to_string(client));
        listener.reset();
    });
    // The client arrives by reference and is read here after the listener is gone. If the
    // reference pointed into the listener, this read would touch freed memory.
    auto after = options.connectOptionListChanged([&](const long& client, const std::string& list) {
        heard.push_back(list + " " + std::to_string(client) + " after");
    });
    kdtest::PublishRecorder published;
    auto report = std::make_shared<zf::zero::ChangeReport>();
    // A memory section also brings in function classes, which gives two option notifications: one
    // that destroys the listener and one sent afterwards.
    report->lists[1].push_back(std::make_shared<ZeltoDataEntry>(1, "Zelto_Data.MemorySections"));
    model->notify(report);
    // The slots capture local variables by reference, so they must be disconnected before this
    // test returns.
    closing.disconnect();
    after.disconnect();
    EXPECT_FALSE(listener);
    EXPECT_EQ(heard, (std::vector<std::string>{"MemorySection 9601", "MemorySection 9601 after", "FunctionClass 9601",
                                               "FunctionClass 9601 after"}));
}

TEST_F(ChangeListenersTest, AnOutsideEditReachesEachListenerOnceOnTheEditingThread) {
    zeltoapp::mi::DDClientListener first;
    first.initialize(plantConnection, 9401);
    zeltoapp::mi::DDClientListener second;
    second.initialize(plantConnection, 9402);

    std::thread::id editor;
    std::thread edit([&] {
        editor = std::this_thread::get_id();
        setProperty("FastRam", "Comment", "from outside");
    });
    // Joining first makes both the editor id and the recorded lines readable here without further
    // locking.
    edit.join();

    // The dictionary listener does not widen a comment edit, so each client gets 3 lines and one
    // option line. Exact equality rules out a second delivery.
    EXPECT_EQ(log.lines(), joined({memorySectionsRefreshed(9401), {option("MemorySection", 9401)},
                                   memorySectionsRefreshed(9402), {option("MemorySection", 9402)}}));
    // The report of each listener ends with an option notification, so its messages were picked up
    // on the notifying thread and not by the lines() call above.
    for (const auto& thread : log.threads()) EXPECT_EQ(thread, editor);
}


TEST_F(ChangeListenersTest, ARenamedMemorySectionAlsoRefreshesTheStorageClassesThatFollowIt) {
    zeltoapp::mi::DDClientListener listener;
    listener.initialize(plantConnection, 9501);
    // A rename differs from a comment edit in that storage classes are refreshed as well. Both
    // sections come in one report, with the single option line at the end and no function classes.
    setProperty("FastRam", "Name", "FastMemory");
    EXPECT_EQ(log.lines(), joined({memorySectionsRefreshed(9501), storageClassesRefreshed(9501),
                                   {option("MemorySection", 9501)}}));
}


TEST_F(ChangeListenersTest, AHostLanguageFunctionsChangeReachesEachListenerOnceOnTheCommandThread) {
    zeltoapp::mi::DDClientListener first;
    first.initialize(plantConnection, 9601);
    zeltoapp::mi::DDClientListener second;
    second.initialize(plantConnection, 9602);
    // Asks the command thread for its id through the same requester that the host function call
    // below uses, so the two can be compared.
    const auto commandThread = zeltoapp::runOnCommandThread<std::thread::id>(
        zeltoapp::requester::ClientController, [] { return std::this_thread::get_id(); });

    // The log is read as soon as this returns, so the new entry must have been reported to both
    // listeners by then.
    zeltoapp::callHostFunction(zeltoapp::requester::ClientController, "zelto.internal.ZeltoDataStaticAPI.create",
                               {std::u16string(u"plant.vndd"), std::string("MemorySection")});

    EXPECT_EQ(log.lines(), joined({memorySectionsRefreshed(9601), {option("MemorySection", 9601)},
                                   memorySectionsRefreshed(9602), {option("MemorySection", 9602)}}));
    for (const auto& thread : log.threads()) EXPECT_EQ(thread, commandThread);
}


TEST_F(ChangeListenersTest, WithoutTheEntryClassEveryElementCounts) {
    // An empty connection has no metamodel, so no "ENTRY" class, and finds no section names.
    zeltoapp::mi::DDClientListener listener;
    listener.initialize(vndd::DDConnection(), 9701);
    // Checks the premise: if the entry class were found, the element would be filtered out and the
    // listener would refresh the main sections instead.
    ASSERT_TRUE(listener.entryClass().isEmpty());
    dmr::ChangeReport report;
    report.sets[0].push_back(otherObject());
    listener.dictionaryChangeHandler(report);
    // The element names the empty section, which has no table store: the inspector alone.
    EXPECT_EQ(log.lines(), Log{inspector(9701)});
}

} // namespace
