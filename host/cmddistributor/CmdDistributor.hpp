#pragma once

#include "kdhost/Export.hpp"

#include <boost/optional.hpp>
#include <boost/variant.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cmddistributor {

// The host's request error; a failed host-language function arrives as one.
class KDHOST_API RuntimeException : public std::exception {
public:
    RuntimeException(std::string id, std::u16string message);
    ~RuntimeException() override;
    const std::string& GetID() const { return id_; }
    const std::u16string& GetUnicodeMessageTxt() const { return message_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    std::string id_;
    std::u16string message_;
    std::string what_;
};

struct KDHOST_API RunOptions {};

// Collects what requests write; the stand-in keeps the latest text (up to a limit) for inspection.
class KDHOST_API OutputSink {
public:
    void write(const std::u16string& text);
    std::u16string contents() const;

private:
    mutable std::mutex mutex_;
    std::u16string text_;
};

class CmdDistributor;

// Whether the calling thread is the command thread of the running distributor.
KDHOST_API bool isCommandThread();
// Work that the host allows only on its command thread calls this first: elsewhere it throws
// std::logic_error naming the operation and the calling thread.
KDHOST_API void requireCommandThread(const char* operation);
// Work that the host never allows on its command thread calls this first: there it throws
// std::logic_error naming the operation and the calling thread.
KDHOST_API void forbidCommandThread(const char* operation);

// While one lives on the command thread, forbidCommandThread lets that thread through. Only the
// benchmarks make one: they time a whole message there, its hand-offs run at once, to set the
// module's own work apart from the thread switches. No test and no session may.
class KDHOST_API CommandThreadTimingScope {
public:
    CommandThreadTimingScope();
    ~CommandThreadTimingScope();
    CommandThreadTimingScope(const CommandThreadTimingScope&) = delete;
    CommandThreadTimingScope& operator=(const CommandThreadTimingScope&) = delete;
};

} // namespace cmddistributor

namespace kdvm {

// A host virtual machine; the stand-in has one local machine.
class KDHOST_API KDVM {
public:
    explicit KDVM(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

namespace Factory {
KDHOST_API std::shared_ptr<KDVM> getCurrentLocalKDVM();
}

// Host-language values the module passes to functions called by name.
using HostArg = boost::variant<std::string, std::u16string, std::vector<std::string>, double, std::int64_t, bool>;
using HostResult = boost::optional<std::u16string>;
using HostFunction = std::function<HostResult(const std::vector<HostArg>& args)>;

// The host-language functions that can be called by name. The host program and tests fill it;
// a function fails by throwing cmddistributor::RuntimeException.
class KDHOST_API FunctionRegistry {
public:
    using CallObserver = std::function<void(const std::string& name, const std::vector<HostArg>& args)>;

    static FunctionRegistry& instance();

    void define(const std::string& name, HostFunction function);
    void remove(const std::string& name);
    bool has(const std::string& name) const;
    // The function of that name; an empty function when there is none.
    HostFunction find(const std::string& name) const;
    // Runs the function on the calling thread, which must be the command thread, as host-language
    // code runs there (std::logic_error elsewhere); an undefined name fails with RuntimeException.
    HostResult call(const std::string& name, const std::vector<HostArg>& args) const;
    // Told of every call, an undefined name's included, before the function runs; returns the
    // observer it replaces, once no call is still telling that one.
    CallObserver setCallObserver(CallObserver observer);

private:
    mutable std::mutex mutex_;
    mutable std::recursive_mutex observerMutex_;
    std::vector<std::pair<std::string, HostFunction>> functions_;
    CallObserver observer_;
};

namespace detail {

struct KDHOST_API CmdDistributorAndSinks {
    std::shared_ptr<cmddistributor::CmdDistributor> distributor;
    std::shared_ptr<cmddistributor::OutputSink> output;
    std::shared_ptr<cmddistributor::OutputSink> error;
};

// The running distributor; RuntimeException "No CmdDistributor available" when there is none.
KDHOST_API CmdDistributorAndSinks getCmdDistributorAndSinks();
KDHOST_API std::string createID();

} // namespace detail
} // namespace kdvm

namespace cmddistributor {

class KDHOST_API CmdRequest {
public:
    CmdRequest(kdvm::detail::CmdDistributorAndSinks sinks, std::shared_ptr<kdvm::KDVM> vm, RunOptions options,
               std::string id, std::string requester);
    virtual ~CmdRequest();
    virtual void execute() = 0;
    // Fails the request's waiters without running it: the distributor stopped before its turn.
    virtual void cancel(std::exception_ptr reason);

    const std::string& id() const { return id_; }
    const std::string& requester() const { return requester_; }

private:
    kdvm::detail::CmdDistributorAndSinks sinks_;
    std::shared_ptr<kdvm::KDVM> vm_;
    RunOptions options_;
    std::string id_;
    std::string requester_;
};

// Runs a function object on the command thread; the future carries its result or exception.
template <class T>
class FcnCmdRequest : public CmdRequest {
public:
    FcnCmdRequest(kdvm::detail::CmdDistributorAndSinks sinks, std::shared_ptr<kdvm::KDVM> vm, RunOptions options,
                  std::string id, std::string requester, std::function<T()> work)
        : CmdRequest(std::move(sinks), std::move(vm), options, std::move(id), std::move(requester)),
          work_(std::move(work)) {}

    std::future<T> getFuture() { return promise_.get_future(); }

    void execute() override {
        try {
            if constexpr (std::is_void_v<T>) {
                work_();
                promise_.set_value();
            } else {
                promise_.set_value(work_());
            }
        } catch (...) {
            promise_.set_exception(std::current_exception());
        }
    }

    void cancel(std::exception_ptr reason) override { promise_.set_exception(std::move(reason)); }

private:
    std::function<T()> work_;
    std::promise<T> promise_;
};

// Calls a host-language function by name with its arguments in order.
class KDHOST_API FEvalCmdRequest : public CmdRequest {
public:
    FEvalCmdRequest(kdvm::detail::CmdDistributorAndSinks sinks, std::shared_ptr<kdvm::KDVM> vm, RunOptions options,
                    std::string id, std::string requester, std::string function, std::vector<kdvm::HostArg> args,
                    int numberOfResults);
    ~FEvalCmdRequest() override;

    std::future<kdvm::HostResult> getFuture() { return promise_.get_future(); }
    // With no result requested, a text that the function returns is dropped.
    void execute() override;
    void cancel(std::exception_ptr reason) override;

private:
    std::string function_;
    std::vector<kdvm::HostArg> args_;
    int numberOfResults_;
    std::promise<kdvm::HostResult> promise_;
};

// One command thread with a FIFO queue. A request made on the command thread itself runs at
// once. Requests still queued when the distributor stops, and requests made after, fail with
// RuntimeException "No CmdDistributor available".
class KDHOST_API CmdDistributor : public std::enable_shared_from_this<CmdDistributor> {
public:
    // Starts a distributor and makes it the host's current one.
    static std::shared_ptr<CmdDistributor> start();
    // Stops the current distributor; later requests fail with "No CmdDistributor available".
    static void stopCurrent();
    // Makes hand-offs fail as the host refuses them (tests): of the requests of that requester
    // (its source name), the `after` next ones run, then `times` fail with RuntimeException(id,
    // message) without running, on whichever thread they are made.
    static void failRequests(const std::string& requester, std::size_t after, std::size_t times, std::string id,
                             std::u16string message);
    static void clearRequestFailures();
    // How many requests were queued for the command thread from other threads since the process
    // started (benchmarks count a message's hand-offs with it).
    static std::uint64_t handOffCount();

    ~CmdDistributor();

    template <class Request>
    auto enqueueWithFuture(const std::shared_ptr<Request>& request) -> decltype(request->getFuture()) {
        auto future = request->getFuture();
        enqueue(request);
        return future;
    }

    void enqueue(std::shared_ptr<CmdRequest> request);
    bool onCommandThread() const;
    std::thread::id commandThreadId() const { return commandThread_; }
    void stop();

private:
    CmdDistributor() = default;
    void loop();
    void cancelPending();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<CmdRequest>> queue_;
    // The requests the loop took from the queue and runs now; only the command thread uses it.
    // A member, not a local of the loop: a process forked from another thread must still find
    // it reachable.
    std::deque<std::shared_ptr<CmdRequest>> batch_;
    bool stopping_ = false;
    bool loopWaiting_ = false;
    std::atomic<bool> stopped_{false}; // stopping_, read by the loop without the lock
    std::thread thread_;
    std::thread::id commandThread_;
};

} // namespace cmddistributor
