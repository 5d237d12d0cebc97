/*
 * Checks how changes in a dictionary travel to the listeners of the model its containers share,
 * and how listeners leave that model. A change of the dictionary becomes one report with separate
 * lists for added, modified and removed elements, and each registered listener gets it. Models
 * keep plain pointers to listeners, so a listener has to be removed or detached before it is
 * destroyed. The last test pins down how removal on one thread and telling on another wait for
 * each other.
 */
#include "host/ExamplePlant.hpp"

#include "modelframework/Model.hpp"
#include "zeltodictionary/ZeltoDictionaryMgr.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using kdtest::entryNamed;
using zeltodictionary::data::Container;
using zeltodictionary::data::ZeltoDataEntry;

// Keeps the reports for later checks and lets a test run its own code in the middle of a
// notification.
struct RecordingListener : zf::zero::Listener {
    void modelDictionaryChangeHandler(const std::shared_ptr<zf::zero::ChangeReport>& report) {
        reports.push_back(report);
        if (onReport) onReport();
    }
    void detach(const zf::zero::Model&) override { detached = true; }

    std::vector<std::shared_ptr<zf::zero::ChangeReport>> reports;
    std::function<void()> onReport;
    bool detached = false;
};

// The entries of one list of a report, as (id, section).
std::vector<std::pair<int, std::string>> entriesOf(const zf::zero::ChangeReport& report, int list) {
    // List 0 holds added elements, list 1 modified ones and list 2 removed ones. Elements that are
    // not data entries are left out of the result.
    std::vector<std::pair<int, std::string>> entries;
    for (const auto& element : report.lists[list])
        if (auto* entry = dynamic_cast<ZeltoDataEntry*>(element.get()))
            entries.emplace_back(entry->entryId(), entry->getSectionName());
    return entries;
}

class ModelFrameworkTest : public kdtest::ExamplePlantTest {};

TEST_F(ModelFrameworkTest, EveryContainerOfADictionarySharesOneModelThatShowsTheContainer) {
    // The model belongs to the dictionary and not to the Container, so two temporary containers of
    // one dictionary lead to the same model.
    const auto dataModel = Container(plant).getModel();
    EXPECT_EQ(Container(plant).getModel(), dataModel);
    EXPECT_FALSE(Container(common).getModel() == dataModel);
    const auto topLevel = dataModel->getTopLevelElements();
    ASSERT_EQ(topLevel.size(), 1u);
    auto* element = dynamic_cast<zeltodictionary::data::ContainerElement*>(topLevel[0].get());
    ASSERT_TRUE(element);
    EXPECT_EQ(element->container(), Container(plant));
    EXPECT_EQ(element->container().getTypeName(), "dictionary");
    EXPECT_EQ(Container(model->dictionary()).getTypeName(), "model");
}

TEST_F(ModelFrameworkTest, DictionaryChangesReachTheModelsListeners) {
    const auto dataModel = Container(plant).getModel();
    RecordingListener listener;
    dataModel->addDeepListener(&listener);
    vndiag::util::diagnostics diagnostics;
    // Entries are followed by id, because a name may change while the id stays.
    const int exported = entryNamed(*plant, "ExportedGlobal").id;
    plant->setProperty(exported, "Scope", "Imported", diagnostics);
    kdstore::Entry added;
    added.entryClass = "FunctionClass";
    added.properties["DisplayName"] = "Fresh";
    const int addedId = plant->addEntry(added, diagnostics);
    plant->removeEntry(addedId, diagnostics);
    plant->setConstraint("Outputs", {"CalibParams"}, diagnostics);
    // The entries that refer to a renamed memory section are modified with it.
    const int fastRam = entryNamed(*plant, "FastRAM").id;
    const int criticalStep = entryNamed(*plant, "CriticalStep").id;
    plant->setProperty(fastRam, "Name", "FastMemory", diagnostics);

    using Listed = std::vector<std::pair<int, std::string>>;
    // One report for each change, in order: property, addition, removal, constraint, rename. The
    // rename touches three entries and is still a single report.
    ASSERT_EQ(listener.reports.size(), 5u);
    EXPECT_EQ(entriesOf(*listener.reports[0], 1), (Listed{{exported, kdstore::StorageClassesSection}}));
    EXPECT_EQ(entriesOf(*listener.reports[1], 0), (Listed{{addedId, kdstore::FunctionClassesSection}}));
    EXPECT_EQ(entriesOf(*listener.reports[2], 2), (Listed{{addedId, kdstore::FunctionClassesSection}}));
    // A constraint belongs to no single entry, so it is reported as a change of element 0 with the
    // top-level section name.
    EXPECT_EQ(entriesOf(*listener.reports[3], 1), (Listed{{0, "Zelto_Data"}}));
    // ExportedGlobal and CriticalStep refer to FastRAM, so they are modified by its rename. Their
    // order within the report is left open.
    EXPECT_THAT(entriesOf(*listener.reports[4], 1),
                ::testing::UnorderedElementsAre(std::make_pair(fastRam, std::string("Zelto_Data.MemorySections")),
                                                std::make_pair(exported, std::string("Zelto_Data.StorageClasses")),
                                                std::make_pair(criticalStep, std::string("Zelto_Data.FunctionClasses"))));

    // The undo below does change the dictionary, but with tracking stopped no sixth report
    // arrives.
    zeltodictionary::data::api::stopChangeTracking(Container(plant));
    EXPECT_FALSE(Container(plant).isChangeTracking());
    plant->undo();
    EXPECT_EQ(listener.reports.size(), 5u);
    // The listener lives on the stack while the model outlives it, so it is removed before it goes
    // out of scope.
    dataModel->removeListener(&listener);
}

TEST_F(ModelFrameworkTest, ListenersRemovedDuringANotificationAreNotCalled) {
    const auto dataModel = Container(plant).getModel();
    RecordingListener first, second, third;
    // The first listener removes itself and the second while the notification is still going
    // round. Round one therefore reaches the first and the third, round two just the third, which
    // gives the counts 1, 0 and 2.
    first.onReport = [&] {
        dataModel->removeListener(&first);
        dataModel->removeListener(&second);
    };
    dataModel->addDeepListener(&first);
    dataModel->addDeepListener(&second);
    dataModel->addDeepListener(&third);
    dataModel->notify(std::make_shared<zf::zero::ChangeReport>());
    dataModel->notify(std::make_shared<zf::zero::ChangeReport>());
    EXPECT_EQ(first.reports.size(), 1u);
    EXPECT_TRUE(second.reports.empty());
    EXPECT_EQ(third.reports.size(), 2u);
    EXPECT_EQ(dataModel->listenerCount(), 1u);
    dataModel->removeListener(&third);
}

TEST_F(ModelFrameworkTest, ReleasingAClosedDictionaryDetachesItsModelsListeners) {
    const auto dataModel = Container(plant).getModel();
    RecordingListener listener;
    dataModel->addDeepListener(&listener);
    auto& manager = zeltodictionary::ZeltoDictionaryMgr::getInstance();
    manager.releaseDictionary(Container(plant)); // still open: nothing happens
    EXPECT_FALSE(listener.detached);

    // Closing takes the dictionary out of the repository, while the fixture's shared pointer keeps
    // the object alive for the calls below.
    kdstore::Repository::instance().close(u"plant.vndd");
    ASSERT_EQ(listener.reports.size(), 1u); // the close is a change of the whole data
    manager.releaseDictionary(Container(plant));
    EXPECT_TRUE(listener.detached);
    // Detaching also drops the listeners from the model, so this one needs no removal of its own.
    EXPECT_EQ(dataModel->listenerCount(), 0u);
}

// Removes itself from its model when destroyed, as the editors' listeners do, and logs what
// happens to it.
struct SelfRemovingListener : zf::zero::Listener {
    SelfRemovingListener(zf::zero::Model model, std::string name, std::vector<std::string>& log, std::mutex& mutex)
        : model(std::move(model)), name(std::move(name)), log(log), mutex(mutex) {
        this->model->addDeepListener(this);
    }
    ~SelfRemovingListener() override {
        // The flag is raised before the removal, which may block, so that a thread inside detach
        // can tell that the destruction has begun.
        entering = true;
        model->removeListener(this);
        write(name + " removed");
        destroyed = true;
    }
    void modelDictionaryChangeHandler(const std::shared_ptr<zf::zero::ChangeReport>&) {}
    void detach(const zf::zero::Model&) override {
        write(destroyed ? name + " detached after its destruction" : name + " detached");
        if (onDetach) onDetach();
        write(name + " detach returns");
    }
    void write(const std::string& line) {
        // The log is written by several threads. It and the mutex belong to the test, so they
        // outlast the listeners.
        std::lock_guard<std::mutex> lock(mutex);
        log.push_back(line);
    }

    zf::zero::Model model;
    std::string name;
    std::vector<std::string>& log;
    std::mutex& mutex;
    std::function<void()> onDetach;
    std::atomic<bool> entering{false};
    bool destroyed = false;
};

TEST_F(ModelFrameworkTest, AListenerIsNeverToldOfADetachAfterItsRemoval) {
    const auto dataModel = Container(plant).getModel();
    std::vector<std::string> log;
    std::mutex mutex;
    // The storage outlives the listeners, so that a late call shows in the log.
    std::optional<SelfRemovingListener> first, second, third;
    // Listeners are told in the order of registration, which the expected log relies on.
    first.emplace(dataModel, "first", log, mutex);
    second.emplace(dataModel, "second", log, mutex);
    third.emplace(dataModel, "third", log, mutex);

    std::thread destroyer;
    // While the model tells the first, the second is destroyed on another thread: it is not
    // told afterwards. The first then removes itself on the telling thread, which must not wait
    // for itself.
    first->onDetach = [&] {
        // The join happens inside the callback, so removing a listener that is not being told must
        // not wait for the whole round to end; otherwise both threads would be stuck.
        std::thread([&] { second.reset(); }).join();
        dataModel->removeListener(&*first);
    };
    // The third is destroyed on another thread while it is being told: its removal waits until
    // the telling has returned.
    SelfRemovingListener* const thirdListener = &*third;
    // The thread is started but not joined here: its removal waits for this very callback to
    // return, so a join would hang. The loop holds the callback open until the destructor has been
    // entered. It goes through a plain pointer because the other thread is resetting the optional.
    third->onDetach = [&] {
        destroyer = std::thread([&] { third.reset(); });
        while (!thirdListener->entering) std::this_thread::yield();
    };
    dataModel->detachAll(dataModel);
    // The log is read only after the other thread has finished writing to it.
    destroyer.join();

    // The second has no detached line, since it was gone before its turn. The third is removed
    // only after its detach has returned, which shows that the removal waited.
    EXPECT_EQ(log, (std::vector<std::string>{"first detached", "second removed", "first detach returns",
                                             "third detached", "third detach returns", "third removed"}));
    EXPECT_EQ(dataModel->listenerCount(), 0u);
    // The destructor asks once more for a removal the callback has already made, which has to be
    // harmless. Its log line comes after the comparison.
    first.reset();
}

} // namespace
