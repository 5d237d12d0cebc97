#pragma once

#include "workers/AsyncDeviceManager.hpp"

#include <memory>

namespace zeltoapp::workers {

// Hands background work to the host's async device manager.
class WorkerDispatcher {
public:
    static WorkerDispatcher& getInstance();
    // The at-exit deleter; does nothing when the dispatcher was never made.
    static void destroyInstance();

    void push(std::unique_ptr<vn_observer::WorkerQueueFcn> worker);

private:
    WorkerDispatcher() = default;
};

} // namespace zeltoapp::workers

namespace zeltoapp {
using workers::WorkerDispatcher;
}
