#pragma once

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
        const auto self = std::this_thread::get_id();
        idle_.wait(lock, [&] {
            for (const auto& runner : removed->runners)
                if (runner != self) return false;
            return true;
        });
        return true;
    }

    // Removes every callback; returns their keys.
    std::vector<Key> removeAll() {
        std::vector<Key> keys;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (const auto& slot : slots_) keys.push_back(slot->key);
        }
        for (const auto& key : keys) remove(key);
        return keys;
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
                if (slot->removed) continue;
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
        std::vector<std::thread::id> runners;
    };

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
