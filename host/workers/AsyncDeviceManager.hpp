#pragma once

#include "kdhost/Export.hpp"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace vn_observer {

// Work queued for the async device manager's servicing thread.
class KDHOST_API WorkerQueueFcn {
public:
    explicit WorkerQueueFcn(bool runOnServicingThread);
    virtual ~WorkerQueueFcn();
    virtual void run() = 0;
    virtual void makeSnapshot();
    virtual void restore();
    virtual bool hasWork();
    virtual void cleanupAfterCommit();

    bool runOnServicingThread() const { return runOnServicingThread_; }

private:
    bool runOnServicingThread_;
};

// Runs queued work, in order, on one servicing thread that starts with the first work. Work
// that asks not to run on the servicing thread, or that arrives after the manager stopped at
// exit, runs at once on the calling thread. A work item that throws is restored and reported.
class KDHOST_API AsyncDeviceManager {
public:
    static AsyncDeviceManager& getInstance();

    void addWorkerQueueFunction(std::unique_ptr<WorkerQueueFcn> work);
    // Blocks until every queued work has run (host program and tests); returns at once on the
    // servicing thread itself.
    void waitUntilIdle();
    // The servicing thread's identifier; the empty identifier before the first work.
    std::thread::id servicingThreadId() const;

    ~AsyncDeviceManager();

private:
    AsyncDeviceManager() = default;
    void serviceLoop();
    // Runs what is still queued, then ends the servicing thread.
    void shutdown();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::unique_ptr<WorkerQueueFcn>> queue_;
    bool running_ = false;
    bool stopping_ = false;
    bool busy_ = false;
    std::thread thread_;
    std::thread::id servicingId_;
};

} // namespace vn_observer
