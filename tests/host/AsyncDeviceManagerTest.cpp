/*
 * Checks how the device manager runs queued work: in order on its own servicing thread, or at once
 * on the caller's thread when the work does not ask for that thread. The work objects write their
 * run, restore and destruction to a shared journal, which must outlive them.
 */
#include "workers/AsyncDeviceManager.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

using vn_observer::AsyncDeviceManager;

namespace {

// The two lists grow together under the lock, so entry i was written by thread i. The tests read
// them without the lock, once the work is done.
struct Journal {
    std::mutex mutex;
    std::vector<std::string> entries;
    std::vector<std::thread::id> threads;
    void add(const std::string& entry) {
        std::lock_guard<std::mutex> lock(mutex);
        entries.push_back(entry);
        threads.push_back(std::this_thread::get_id());
    }
};

class RecordingWork : public vn_observer::WorkerQueueFcn {
public:
    RecordingWork(Journal& journal, std::string name, bool onServicingThread = true, bool fails = false)
        : WorkerQueueFcn(onServicingThread), journal_(journal), name_(std::move(name)), fails_(fails) {}
    // Recording the destruction shows when the manager lets go of a work object, not just when it
    // ran.
    ~RecordingWork() override { journal_.add(name_ + ":destroyed"); }
    void run() override {
        // The delay gives the test time to queue the later work while this one is still running.
        if (name_ == "slow") std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The entry is written before the throw, so a failing run appears ahead of its restore.
        journal_.add(name_);
        if (fails_) throw std::runtime_error("work failed");
    }
    void restore() override { journal_.add(name_ + ":restored"); }

private:
    Journal& journal_;
    std::string name_;
    bool fails_;
};

} // namespace

TEST(AsyncDeviceManager, RunsWorkInOrderOnTheServicingThread) {
    auto& manager = AsyncDeviceManager::getInstance();
    Journal journal;
    manager.addWorkerQueueFunction(std::make_unique<RecordingWork>(journal, "slow"));
    manager.addWorkerQueueFunction(std::make_unique<RecordingWork>(journal, "failing", true, true));
    manager.addWorkerQueueFunction(std::make_unique<RecordingWork>(journal, "last"));
    // Without this wait the journal could be read, or even destroyed, while work still writes to
    // it.
    manager.waitUntilIdle();

    // Only the failing work is restored, and its exception does not keep the queue from reaching
    // the last one.
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"slow", "slow:destroyed", "failing", "failing:restored",
                                                         "failing:destroyed", "last", "last:destroyed"}));
    for (const auto& thread : journal.threads) EXPECT_EQ(thread, manager.servicingThreadId());
    EXPECT_NE(manager.servicingThreadId(), std::this_thread::get_id());
}

TEST(AsyncDeviceManager, WorkNotForTheServicingThreadRunsAtOnce) {
    Journal journal;
    AsyncDeviceManager::getInstance().addWorkerQueueFunction(std::make_unique<RecordingWork>(journal, "here", false));
    // No wait is needed: the work has run and been destroyed by the time the call returns.
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"here", "here:destroyed"}));
    EXPECT_EQ(journal.threads.front(), std::this_thread::get_id());
}
