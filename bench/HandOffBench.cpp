// The floor of any hand-off between two threads, and the command thread's round trip.
#include "BenchRatios.hpp"

#include "module/CommandRequests.hpp"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace kdbench {

namespace {

// A partner thread answering one request at a time on a mutex and a condition variable each
// way, each side notifying after it has released the mutex.
class PingPongPartner {
public:
    PingPongPartner() : partner_([this] { answerAll(); }) {}

    ~PingPongPartner() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        toPartner_.notify_one();
        partner_.join();
    }

    void roundTrip() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            request_ = true;
        }
        toPartner_.notify_one();
        std::unique_lock<std::mutex> lock(mutex_);
        toCaller_.wait(lock, [this] { return answer_; });
        answer_ = false;
    }

private:
    void answerAll() {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                toPartner_.wait(lock, [this] { return request_ || stop_; });
                if (stop_) return;
                request_ = false;
                answer_ = true;
            }
            toCaller_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable toPartner_;
    std::condition_variable toCaller_;
    bool request_ = false;
    bool answer_ = false;
    bool stop_ = false;
    std::thread partner_;
};

// Rounds of ping-pongs and of command-thread round trips taken in turn, so that both meet the
// same load of the machine; the counters are the medians of the rounds, per round trip.
void handOffs(benchmark::State& state) {
    PingPongPartner partner;
    const int steps = tinyRun() ? 1 : 2000;
    int runs = 0;
    std::vector<double> pingPongs;
    std::vector<double> commandThread;
    for (auto _ : state) {
        pingPongs.push_back(secondsPerStep(steps, [&] { partner.roundTrip(); }));
        commandThread.push_back(
            secondsPerStep(steps, [&] { zeltoapp::runOnCommandThread<void>("bench", [&runs] { ++runs; }); }));
    }
    benchmark::DoNotOptimize(runs);
    state.counters["pingpong_s"] = median(pingPongs);
    state.counters["commandThread_s"] = median(commandThread);
}

} // namespace

void registerHandOffBenchmarks() {
    benchmark::RegisterBenchmark("handoff", handOffs)->Iterations(tinyRun() ? 1 : 31);
    addFigure({"command-thread round trip / ping-pong", {"handoff", "commandThread_s", {}}, {{"handoff", "pingpong_s", {}}}, 1.5});
}

} // namespace kdbench
