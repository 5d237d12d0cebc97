#pragma once

#include "cmddistributor/CmdDistributor.hpp"
#include "datadictionary/DictionaryStore.hpp"

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kdtest {

struct Published {
    std::string channel;
    std::string text; // UTF-8
};

// How a failed expectation shows a published message.
inline void PrintTo(const Published& published, std::ostream* out) {
    *out << published.channel << " " << published.text;
}

// Records what is published while it exists (it installs itself as the publisher's sink).
class PublishRecorder {
public:
    PublishRecorder();
    ~PublishRecorder();
    std::vector<Published> messages() const;
    std::vector<std::string> texts() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Published> messages_;
};

struct HostCall {
    std::string name;
    std::vector<kdvm::HostArg> args;
};

// Records every host-language function call while it exists.
class HostCallRecorder {
public:
    HostCallRecorder();
    ~HostCallRecorder();
    std::vector<HostCall> calls() const;
    std::vector<HostCall> callsOf(const std::string& name) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<HostCall> calls_;
};

// Replaces a host-language function for the life of the object, restoring the previous one.
class ScopedHostFunction {
public:
    ScopedHostFunction(std::string name, kdvm::HostFunction function);
    ~ScopedHostFunction();

private:
    std::string name_;
    kdvm::HostFunction previous_;
};

// Makes the open dictionary of that path refuse the chosen writes (kdstore::WriteRefusal) for
// the life of the object; then every refusal of that dictionary is lifted.
class ScopedWriteRefusal {
public:
    ScopedWriteRefusal(const std::u16string& path, kdstore::WriteRefusal refusal);
    ~ScopedWriteRefusal();

private:
    std::shared_ptr<kdstore::Dictionary> dictionary_;
};

// A host-language function that fails as the host reports failures.
kdvm::HostFunction failingHostFunction(const std::string& id, const std::u16string& message);

// Text form of a host argument for assertions: strings as is, lists as "[a,b]", numbers as
// written by std::to_string without trailing zeros, bools as true/false.
std::string describe(const kdvm::HostArg& arg);
std::vector<std::string> describe(const std::vector<kdvm::HostArg>& args);

// Restarts the command distributor when a test stopped it.
void ensureCommandDistributor();

// Ends the test binary with a failure: a deadlocked thread can be neither joined nor freed, so a
// test that meets one fails this way instead of hanging.
[[noreturn]] void failDeadlocked(const std::string& what);

// Waits for the future, at most the timeout, and gives its result; failDeadlocked when it
// is not ready by then.
template <class T>
T finishWithin(std::future<T>& future, std::chrono::milliseconds timeout, const std::string& what) {
    if (future.wait_for(timeout) != std::future_status::ready) failDeadlocked(what);
    return future.get();
}

// Waits until the condition holds, at most the timeout; returns whether it held.
template <class Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs work on the host's command thread, as the host runs dictionary work, and waits for it:
// its result, or its exception, comes back here.
template <class Work>
auto onCommandThread(Work work) -> decltype(work()) {
    using Result = decltype(work());
    auto request = std::make_shared<cmddistributor::FcnCmdRequest<Result>>(
        kdvm::detail::getCmdDistributorAndSinks(), kdvm::Factory::getCurrentLocalKDVM(), cmddistributor::RunOptions(),
        kdvm::detail::createID(), "tests", std::function<Result()>(std::move(work)));
    auto future = kdvm::detail::getCmdDistributorAndSinks().distributor->enqueueWithFuture(request);
    return future.get();
}

} // namespace kdtest
