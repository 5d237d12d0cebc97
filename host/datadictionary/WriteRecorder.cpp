/*
 * Logs property writes in a bounded queue and keeps a list of refusals that refusalOf matches in
 * the order they were added. One mutex guards both, but clearing one leaves the other as it was.
 */
#include "datadictionary/WriteRecorder.hpp"

namespace kdstore {

void WriteRecorder::record(int entryId, const std::string& property, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    writes_.push_back({entryId, property, value});
    if (writes_.size() > Limit) writes_.pop_front();
}

std::vector<PropertyWrite> WriteRecorder::writes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return {writes_.begin(), writes_.end()};
}

void WriteRecorder::clearWrites() {
    std::lock_guard<std::mutex> lock(mutex_);
    writes_.clear();
}

void WriteRecorder::refuse(WriteRefusal refusal) {
    // A count of zero would wrap around when refusalOf decrements it, so such a refusal is never
    // stored.
    if (refusal.times && *refusal.times == 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    refusals_.push_back(std::move(refusal));
}

void WriteRecorder::clearRefusals() {
    std::lock_guard<std::mutex> lock(mutex_);
    refusals_.clear();
}

boost::optional<std::string> WriteRecorder::refusalOf(const std::string& property, const std::string& value,
                                                      const CanonicalName& canonical) {
    const std::string name = canonical(property);
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = refusals_.begin(); it != refusals_.end(); ++it) {
        if (canonical(it->property) != name || (it->value && *it->value != value)) continue;
        // Copied first, because the erase below destroys the refusal. With times 2, the second
        // match brings the count to 0 and removes it.
        std::string message = it->message;
        if (it->times && --*it->times == 0) refusals_.erase(it);
        return message;
    }
    return boost::none;
}

} // namespace kdstore
