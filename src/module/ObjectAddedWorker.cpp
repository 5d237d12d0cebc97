/*
 * Logs the class of an added object together with the thread that services the notification and
 * the thread that loaded the module, which shows whether the two are the same.
 */
#include "module/ObjectAddedWorker.hpp"

#include "module/MainThread.hpp"

#include <pthread.h>

#include <iostream>

namespace zeltoapp::workers {

namespace {
void writeThreadId(std::ostream& out, unsigned long id) {
    if (id == 0)
        out << "thread::id of a non-executing thread";
    else
        out << id;
}
} // namespace

// The worker takes ownership of the array, keeping it alive until run has read its class name.
ObjectAddedWorker::ObjectAddedWorker(matrix::unique_array value) : vn_observer::WorkerQueueFcn(true), value(std::move(value)) {}

ObjectAddedWorker::~ObjectAddedWorker() = default;

void ObjectAddedWorker::run() {
    std::cerr << kdxGetClassName(value.get()) << " object added (servicing thread " << std::hex;
    writeThreadId(std::cerr, static_cast<unsigned long>(pthread_self()));
    std::cerr << ", main thread ";
    writeThreadId(std::cerr, mainThreadId);
    // std::hex stays set on the shared stream, so decimal output is restored here.
    std::cerr << ")" << std::dec << std::endl;
}

} // namespace zeltoapp::workers
