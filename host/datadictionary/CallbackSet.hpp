#pragma once

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace kdstore {

// Callbacks that are called outside any lock and may be removed from any thread at any time:
// a removed callback is never called again, and removal waits until calls of it that are
// running on other threads have returned (a callback may remove itself while it runs).
template <class Key, class Callback>
class CallbackSet {
public:
    CallbackSet() = default;
    CallbackSet(const CallbackSet&) = delete;
    CallbackSet& operator=(const CallbackSet&) = delete;

    // Adds the callback under the key, replacing one already kept under it.
    void add(const Key& key, Callback callback) {
        remove(key);
        auto slot = std::make_shared<Slot>(key, std::move(callback));
        std::lock_guard<std::mutex> lock(mutex_);
        slots_.push_back(std::move(slot));
    }

    // Returns whether the key was kept.
    bool remove(const Key& key) {
        std::unique_lock<std::mutex> lock(mutex_);
        std::shared_ptr<Slot> removed;
        for (auto it = slots_.begin(); it != slots_.end(); ++it) {
            if ((*it)->key == key) {
                removed = *it;
                slots_.erase(it);
                break;
            }
        }
        if (!removed) return false;
        removed->removed = true;
        idle_.notify_all();
        const auto self = std::this_thread::get_id();
        idle_.wait(lock, [&] { return onlyRunner(*removed, self); });
        return true;
    }

    // Removes every callback kept now, one after another, calling last(key) for each just
    // before it goes. No delivery to a callback runs during its last call; a removal of it on
    // another thread waits until that call has returned, one on the calling thread does not, and
    // a callback removed before its turn gets no last call.
    template <class Last>
    void removeAll(Last&& last) {
        std::vector<std::shared_ptr<Slot>> snapshot;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            snapshot = slots_;
        }
        const auto self = std::this_thread::get_id();
        for (const auto& slot : snapshot) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (slot->removed || slot->leaving) continue;
                slot->leaving = true;
                idle_.wait(lock, [&] { return slot->removed || onlyRunner(*slot, self); });
                if (slot->removed) continue;
                slot->runners.push_back(self);
            }
            {
                RunnerGuard guard{*this, *slot};
                last(slot->key);
            }
            std::lock_guard<std::mutex> lock(mutex_);
            slot->removed = true;
            slots_.erase(std::remove(slots_.begin(), slots_.end(), slot), slots_.end());
        }
    }

    bool contains(const Key& key) const {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& slot : slots_)
            if (slot->key == key) return true;
        return false;
    }

    std::size_t size() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return slots_.size();
    }

    // Calls invoke(callback) for each callback kept now, in order of addition, skipping those
    // removed meanwhile. An exception of a call leaves forEach; later callbacks are not called.
    template <class Invoke>
    void forEach(Invoke&& invoke) {
        std::vector<std::shared_ptr<Slot>> snapshot;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            snapshot = slots_;
        }
        for (const auto& slot : snapshot) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (slot->removed || slot->leaving) continue;
                slot->runners.push_back(std::this_thread::get_id());
            }
            RunnerGuard guard{*this, *slot};
            invoke(slot->callback);
        }
    }

private:
    struct Slot {
        Slot(Key k, Callback c) : key(std::move(k)), callback(std::move(c)) {}
        Key key;
        const Callback callback;
        bool removed = false;
        bool leaving = false; // its last call is coming or running
        std::vector<std::thread::id> runners;
    };

    // Whether no thread but self runs the slot's callback.
    static bool onlyRunner(const Slot& slot, std::thread::id self) {
        for (const auto& runner : slot.runners)
            if (runner != self) return false;
        return true;
    }

    struct RunnerGuard {
        CallbackSet& set;
        Slot& slot;
        ~RunnerGuard() {
            std::lock_guard<std::mutex> lock(set.mutex_);
            auto& runners = slot.runners;
            for (auto it = runners.begin(); it != runners.end(); ++it) {
                if (*it == std::this_thread::get_id()) {
                    runners.erase(it);
                    break;
                }
            }
            set.idle_.notify_all();
        }
    };

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::vector<std::shared_ptr<Slot>> slots_;
};

} // namespace kdstore
