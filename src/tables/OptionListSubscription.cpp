/*
 * Wraps a slot so that destroying the subscription waits for its calls on other threads. Each call
 * registers its thread under the mutex, runs the slot with the mutex released and unregisters on
 * leaving. The destructor disconnects, bars new calls and then waits.
 */
#include "tables/OptionListSubscription.hpp"

#include "controllers/OptionListManager.hpp"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace zeltoapp {

struct OptionListSubscription::Calls {
    std::mutex mutex;
    std::condition_variable finished;
    bool open = true;
    // One element per running call, so a nested call lists its thread twice.
    std::vector<std::thread::id> runningOn;
};

OptionListSubscription::OptionListSubscription(Slot slot) : calls(std::make_shared<Calls>()) {
    // The lambda shares ownership of the state, so a slot that destroys its own subscription can
    // still unregister afterwards.
    connection = OptionListManager::getInstance().connectOptionListChanged(
        [calls = calls, slot = std::move(slot)](const long& clientID, const std::string& listName) {
            {
                std::lock_guard<std::mutex> lock(calls->mutex);
                if (!calls->open) return;
                calls->runningOn.push_back(std::this_thread::get_id());
            }
            // Being a destructor, this also runs when the slot throws; otherwise the wait could
            // last forever.
            struct Finish {
                Calls& calls;
                ~Finish() {
                    std::lock_guard<std::mutex> lock(calls.mutex);
                    const auto mine = std::find(calls.runningOn.begin(), calls.runningOn.end(),
                                                std::this_thread::get_id());
                    calls.runningOn.erase(mine);
                    calls.finished.notify_all();
                }
            } finish{*calls};
            slot(clientID, listName);
        });
}

OptionListSubscription::~OptionListSubscription() {
    connection.disconnect();
    std::unique_lock<std::mutex> lock(calls->mutex);
    // Disconnecting does not stop a call that is about to enter; it finds this flag false and
    // returns.
    calls->open = false;
    const auto self = std::this_thread::get_id();
    calls->finished.wait(lock, [&] {
        return std::all_of(calls->runningOn.begin(), calls->runningOn.end(),
                           [&](const std::thread::id& thread) { return thread == self; });
    });
}

} // namespace zeltoapp
