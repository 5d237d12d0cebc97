/*
 * Runs host requests one after another on a single command thread and carries their outcome back
 * through promises. A request reaches enqueue, which refuses it, runs it at once or queues it; the
 * loop takes the queue over in batches and runs them in order. One process-wide record, guarded by
 * its own mutex, names the current distributor and its sinks: starting or stopping swaps that
 * record first and stops the previous distributor afterwards. The thread checks at the end compare
 * the caller with the distributor in that record.
 */
#include "cmddistributor/CmdDistributor.hpp"

#include "i18n/MessageCatalog.hpp"

#include <atomic>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace cmddistributor {

namespace {

// Counted in UTF-16 code units, not bytes: 65536 of them.
constexpr std::size_t OutputSinkLimit = 1 << 16;

std::atomic<std::uint64_t> handOffs{0};

RuntimeException noDistributor() {
    return RuntimeException("cmddistributor:NoCmdDistributor", u"No CmdDistributor available");
}

// A request that throws past its own promise must not end the command thread.
void runRequest(CmdRequest& request) {
    try {
        request.execute();
    } catch (const std::exception& error) {
        std::cerr << "CmdDistributor: request " << request.id() << " of " << request.requester()
                  << " failed: " << error.what() << std::endl;
    } catch (...) {
        std::cerr << "CmdDistributor: request " << request.id() << " of " << request.requester() << " failed"
                  << std::endl;
    }
}

struct CurrentDistributor {
    std::mutex mutex;
    kdvm::detail::CmdDistributorAndSinks current;
};

// Never destroyed: requests may be made from other libraries' exit code.
CurrentDistributor& currentDistributor() {
    static auto* instance = new CurrentDistributor;
    return *instance;
}

struct RequestFailure {
    std::string requester;
    std::size_t after;
    std::size_t times;
    RuntimeException failure;
};

struct RequestFailures {
    std::atomic<bool> any{false}; // spares every hand-off the lock while no failure is armed
    std::mutex mutex;
    std::vector<RequestFailure> armed;
};

RequestFailures& requestFailures() {
    static auto* instance = new RequestFailures;
    return *instance;
}

// The failure that the request meets, counting it; none when it may run.
boost::optional<RuntimeException> failureFor(const CmdRequest& request) {
    auto& failures = requestFailures();
    // The unlocked read is only a shortcut; the list itself is read under the mutex.
    if (!failures.any.load(std::memory_order_acquire)) return boost::none;
    std::lock_guard<std::mutex> lock(failures.mutex);
    // Only the first entry for the requester counts, so several entries take effect in turn. With
    // one of after 2, times 1 and then one of after 0, times 1, requests 1 and 2 run, 3 meets the
    // first failure and 4 the second.
    for (auto it = failures.armed.begin(); it != failures.armed.end(); ++it) {
        if (it->requester != request.requester()) continue;
        if (it->after > 0) {
            --it->after;
            return boost::none;
        }
        // Copied before the entry may be erased, which would leave the iterator invalid.
        RuntimeException failure = it->failure;
        if (--it->times == 0) failures.armed.erase(it);
        failures.any.store(!failures.armed.empty(), std::memory_order_release);
        return failure;
    }
    return boost::none;
}

} // namespace

// what_ is converted from the member message_, since the parameter has been moved from by then;
// this relies on message_ being declared before what_.
RuntimeException::RuntimeException(std::string id, std::u16string message)
    : id_(std::move(id)), message_(std::move(message)), what_(kdl::i18n::to_string(message_)) {}

RuntimeException::~RuntimeException() = default;

void OutputSink::write(const std::u16string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    text_ += text;
    // Drops the oldest text: with 65536 units held, writing 10 more removes the first 10.
    if (text_.size() > OutputSinkLimit) text_.erase(0, text_.size() - OutputSinkLimit);
}

std::u16string OutputSink::contents() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
}

CmdRequest::CmdRequest(kdvm::detail::CmdDistributorAndSinks sinks, std::shared_ptr<kdvm::KDVM> vm,
                       RunOptions options, std::string id, std::string requester)
    : sinks_(std::move(sinks)), vm_(std::move(vm)), options_(options), id_(std::move(id)),
      requester_(std::move(requester)) {}

CmdRequest::~CmdRequest() = default;

// The base has no promise to fail, so a request type with waiters must override this.
void CmdRequest::cancel(std::exception_ptr) {}

FEvalCmdRequest::FEvalCmdRequest(kdvm::detail::CmdDistributorAndSinks sinks, std::shared_ptr<kdvm::KDVM> vm,
                                 RunOptions options, std::string id, std::string requester, std::string function,
                                 std::vector<kdvm::HostArg> args, int numberOfResults)
    : CmdRequest(std::move(sinks), std::move(vm), options, std::move(id), std::move(requester)),
      function_(std::move(function)), args_(std::move(args)), numberOfResults_(numberOfResults) {}

FEvalCmdRequest::~FEvalCmdRequest() = default;

void FEvalCmdRequest::execute() {
    try {
        auto result = kdvm::FunctionRegistry::instance().call(function_, args_);
        // The function has run either way; numberOfResults_ only decides whether its text is
        // passed on.
        promise_.set_value(numberOfResults_ > 0 ? std::move(result) : kdvm::HostResult());
    } catch (...) {
        promise_.set_exception(std::current_exception());
    }
}

void FEvalCmdRequest::cancel(std::exception_ptr reason) { promise_.set_exception(std::move(reason)); }

std::shared_ptr<CmdDistributor> CmdDistributor::start() {
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<CmdDistributor> distributor(new CmdDistributor);
    {
        // The loop starts by taking the lock, so it sees its own thread's identifier.
        std::lock_guard<std::mutex> lock(distributor->mutex_);
        // The thread keeps its distributor alive, so that a distributor stopped from its own
        // command thread is not destroyed under the running loop.
        distributor->thread_ = std::thread([self = distributor] { self->loop(); });
        // Written once, before the distributor becomes current, so onCommandThread can read it
        // without a lock.
        distributor->commandThread_ = distributor->thread_.get_id();
    }

    kdvm::detail::CmdDistributorAndSinks fresh{distributor, std::make_shared<OutputSink>(),
                                               std::make_shared<OutputSink>()};
    auto& state = currentDistributor();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        std::swap(state.current, fresh);
    }
    // After the swap this is the previous distributor. It is stopped outside the record's lock
    // because stop may join a thread whose running request calls isCommandThread, which needs that
    // lock.
    if (fresh.distributor) fresh.distributor->stop();
    return distributor;
}

void CmdDistributor::stopCurrent() {
    kdvm::detail::CmdDistributorAndSinks previous;
    auto& state = currentDistributor();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        std::swap(state.current, previous);
    }
    if (previous.distributor) previous.distributor->stop();
}

CmdDistributor::~CmdDistributor() { stop(); }

void CmdDistributor::failRequests(const std::string& requester, std::size_t after, std::size_t times, std::string id,
                                  std::u16string message) {
    // An entry with zero times would wrap round when decremented and keep failing requests.
    if (times == 0) return;
    auto& failures = requestFailures();
    std::lock_guard<std::mutex> lock(failures.mutex);
    failures.armed.push_back({requester, after, times, RuntimeException(std::move(id), std::move(message))});
    // Set under the mutex, so that a concurrent failureFor cannot overwrite it with an outdated
    // false.
    failures.any.store(true, std::memory_order_release);
}

void CmdDistributor::clearRequestFailures() {
    auto& failures = requestFailures();
    std::lock_guard<std::mutex> lock(failures.mutex);
    failures.armed.clear();
    failures.any.store(false, std::memory_order_release);
}

std::uint64_t CmdDistributor::handOffCount() { return handOffs.load(std::memory_order_relaxed); }

void CmdDistributor::enqueue(std::shared_ptr<CmdRequest> request) {
    if (!request) return;
    if (auto failure = failureFor(*request)) {
        request->cancel(std::make_exception_ptr(*failure));
        return;
    }
    // Queued instead, a request whose maker waits for its future would never finish, as the loop
    // cannot advance until the maker returns. It therefore runs ahead of everything queued.
    if (onCommandThread()) {
        runRequest(*request);
        return;
    }
    bool wakeLoop = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!stopping_) {
            queue_.push_back(std::move(request));
            handOffs.fetch_add(1, std::memory_order_relaxed);
            // Clearing the flag with the first request spares later ones the notification: three
            // requests arriving before the sleeping loop wakes cause one.
            wakeLoop = loopWaiting_;
            loopWaiting_ = false;
        }
    }
    // Woken after the lock is released, the command thread does not block again on the mutex.
    if (wakeLoop) wake_.notify_one();
    // Queueing moved the pointer away, so it is still set only when the distributor was stopping.
    if (request) request->cancel(std::make_exception_ptr(noDistributor()));
}

bool CmdDistributor::onCommandThread() const { return std::this_thread::get_id() == commandThread_; }

void CmdDistributor::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A repeated call returns at once, even while the first is still joining the thread.
        if (stopping_) return;
        stopping_ = true;
        stopped_.store(true, std::memory_order_release);
    }
    wake_.notify_all();
    // Not joinable if creating the thread failed; the destructor still comes through here.
    if (!thread_.joinable()) return;
    // A thread cannot join itself. Detached, the loop ends once the running request has returned.
    if (onCommandThread())
        thread_.detach();
    else
        thread_.join();
}

void CmdDistributor::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Checked again after each wake-up, since a condition variable may wake without a
        // notification.
        while (!stopping_ && queue_.empty()) {
            loopWaiting_ = true;
            wake_.wait(lock);
        }
        loopWaiting_ = false;
        if (stopping_) break;
        // Everything queued so far is taken at once and run in order; what arrives meanwhile
        // waits in the queue behind it.
        batch_.swap(queue_);
        // Other threads can enqueue while the batch runs.
        lock.unlock();
        while (!batch_.empty()) {
            // Checked between requests: one already running is finished, not interrupted.
            if (stopped_.load(std::memory_order_acquire)) break;
            auto request = std::move(batch_.front());
            batch_.pop_front();
            runRequest(*request);
        }
        lock.lock();
        // Stopped after A of a batch A, B, C with D queued, the queue becomes B, C, D and is
        // cancelled in that order.
        if (!batch_.empty()) {
            // Stopped part-way: the rest of the batch goes back in front of later requests.
            for (auto it = batch_.rbegin(); it != batch_.rend(); ++it) queue_.push_front(std::move(*it));
            batch_.clear();
        }
    }
    // cancelPending locks the same mutex, which is not recursive.
    lock.unlock();
    cancelPending();
}

void CmdDistributor::cancelPending() {
    std::deque<std::shared_ptr<CmdRequest>> pending;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Nothing joins the queue after this, because enqueue refuses requests once stopping_ is
        // set.
        pending.swap(queue_);
    }
    for (auto& request : pending) request->cancel(std::make_exception_ptr(noDistributor()));
}

bool isCommandThread() {
    auto& state = currentDistributor();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.current.distributor && state.current.distributor->onCommandThread();
}

void requireCommandThread(const char* operation) {
    // With no current distributor, this fails on every thread.
    if (isCommandThread()) return;
    std::ostringstream text;
    text << operation << " runs only on the host's command thread; it was called on thread "
         << std::this_thread::get_id();
    throw std::logic_error(text.str());
}

namespace {
// A count rather than a flag, so that ending an inner scope leaves the outer one in force.
thread_local int timingScopes = 0;
} // namespace

CommandThreadTimingScope::CommandThreadTimingScope() {
    // Throws before the increment; the destructor of a scope that failed to construct never runs,
    // so the count stays balanced.
    requireCommandThread("cmddistributor::CommandThreadTimingScope");
    ++timingScopes;
}

CommandThreadTimingScope::~CommandThreadTimingScope() { --timingScopes; }

void forbidCommandThread(const char* operation) {
    if (!isCommandThread() || timingScopes > 0) return;
    std::ostringstream text;
    text << operation << " never runs on the host's command thread; it was called there, on thread "
         << std::this_thread::get_id();
    throw std::logic_error(text.str());
}

} // namespace cmddistributor

namespace kdvm {
namespace detail {

CmdDistributorAndSinks getCmdDistributorAndSinks() {
    auto& state = cmddistributor::currentDistributor();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.current.distributor) throw cmddistributor::noDistributor();
    // The copy shares ownership, so the caller's distributor and sinks outlive a later swap.
    return state.current;
}

std::string createID() {
    static std::atomic<std::uint64_t> next{1};
    return "kdvm-request-" + std::to_string(next.fetch_add(1));
}

} // namespace detail
} // namespace kdvm
