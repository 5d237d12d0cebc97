/*
 * Creates a process-wide dispatcher on first use and forwards workers to the async device manager,
 * giving up their ownership.
 */
#include "module/WorkerDispatcher.hpp"

#include <boost/thread/once.hpp>

namespace zeltoapp::workers {

namespace {
WorkerDispatcher* instance = nullptr;
boost::once_flag instanceOnce = BOOST_ONCE_INIT;
} // namespace

WorkerDispatcher& WorkerDispatcher::getInstance() {
    boost::call_once(instanceOnce, [] { instance = new WorkerDispatcher(); });
    return *instance;
}

// Must be the last use: the once flag stays spent, so getInstance cannot create another
// dispatcher.
void WorkerDispatcher::destroyInstance() {
    if (!instance) return;
    delete instance;
    instance = nullptr;
}

void WorkerDispatcher::push(std::unique_ptr<vn_observer::WorkerQueueFcn> worker) {
    vn_observer::AsyncDeviceManager::getInstance().addWorkerQueueFunction(std::move(worker));
}

} // namespace zeltoapp::workers
