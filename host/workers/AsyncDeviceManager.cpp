/*
 * Runs work items either on one servicing thread, started on demand, or directly on the caller,
 * and reports their failures in both cases. Callers append to the queue under a mutex and wake the
 * service loop, which runs one item at a time with the mutex released. Shutdown sets the stopping
 * flag, lets the loop empty the queue, then joins the thread.
 */
#include "workers/AsyncDeviceManager.hpp"

#include <cstdlib>
#include <iostream>

namespace vn_observer {

WorkerQueueFcn::WorkerQueueFcn(bool runOnServicingThread) : runOnServicingThread_(runOnServicingThread) {}
WorkerQueueFcn::~WorkerQueueFcn() = default;
void WorkerQueueFcn::makeSnapshot() {}
void WorkerQueueFcn::restore() {}
bool WorkerQueueFcn::hasWork() { return true; }
void WorkerQueueFcn::cleanupAfterCommit() {}

namespace {

// A failing work item must not end the servicing thread; what it changed is restored.
void runWork(WorkerQueueFcn& work) {
    try {
        // An exception from hasWork or makeSnapshot is reported but not followed by restore, since
        // the inner try covers only run.
        if (!work.hasWork()) return;
        work.makeSnapshot();
        try {
            work.run();
        } catch (...) {
            work.restore();
            throw;
        }
        work.cleanupAfterCommit();
    } catch (const std::exception& error) {
        std::cerr << "AsyncDeviceManager: queued work failed: " << error.what() << std::endl;
    } catch (...) {
        std::cerr << "AsyncDeviceManager: queued work failed" << std::endl;
    }
}

} // namespace

// Never destroyed, so that work queued from other libraries' exit code finds it; its thread is
// stopped by an exit handler instead.
AsyncDeviceManager& AsyncDeviceManager::getInstance() {
    static AsyncDeviceManager* instance = [] {
        auto* manager = new AsyncDeviceManager;
        std::atexit([] { getInstance().shutdown(); });
        return manager;
    }();
    return *instance;
}

AsyncDeviceManager::~AsyncDeviceManager() { shutdown(); }

void AsyncDeviceManager::addWorkerQueueFunction(std::unique_ptr<WorkerQueueFcn> work) {
    if (!work) return;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (work->runOnServicingThread() && !stopping_) {
            queue_.push_back(std::move(work));
            if (!running_) {
                running_ = true;
                // Started under mutex_, so serviceLoop blocks on its first lock until servicingId_
                // is stored and no work can run before waitUntilIdle is able to recognise the
                // thread.
                thread_ = std::thread(&AsyncDeviceManager::serviceLoop, this);
                servicingId_ = thread_.get_id();
            }
            lock.unlock();
            wake_.notify_one();
            return;
        }
    }
    runWork(*work);
}

void AsyncDeviceManager::waitUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    // On the servicing thread the wait could never end.
    if (std::this_thread::get_id() == servicingId_) return;
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

std::thread::id AsyncDeviceManager::servicingThreadId() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return servicingId_;
}

void AsyncDeviceManager::serviceLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // After the wait an empty queue implies stopping_, so work queued before shutdown still
        // runs before the loop ends.
        if (queue_.empty()) break;
        auto work = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        runWork(*work);
        // Destroyed while unlocked and before busy_ clears: its destructor may call the manager,
        // and waitUntilIdle returns only once the item is gone.
        work.reset();
        lock.lock();
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
}

void AsyncDeviceManager::shutdown() {
    std::thread servicing;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
        // Moved out so that the join happens without mutex_, which serviceLoop needs in order to
        // finish.
        servicing = std::move(thread_);
    }
    wake_.notify_all();
    if (servicing.joinable()) {
        // A work item may itself cause the exit, and a thread cannot join itself.
        if (servicing.get_id() == std::this_thread::get_id())
            servicing.detach();
        else
            servicing.join();
    }
}

} // namespace vn_observer
