#pragma once

#include "arrays/HostArray.hpp"
#include "workers/AsyncDeviceManager.hpp"

namespace zeltoapp::workers {

// Reports, on the servicing thread, a value that host-language code said was added.
class ObjectAddedWorker : public vn_observer::WorkerQueueFcn {
public:
    explicit ObjectAddedWorker(matrix::unique_array value);
    ~ObjectAddedWorker() override;
    void run() override;

private:
    matrix::unique_array value;
};

} // namespace zeltoapp::workers
