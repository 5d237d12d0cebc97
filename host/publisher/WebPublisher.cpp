#include "publisher/WebPublisher.hpp"

#include <mutex>

namespace {

// One lock over sink and publication keeps messages in order and lets a sink being replaced
// finish its message first. Recursive, so a sink may publish or replace itself.
struct PublisherState {
    std::recursive_mutex mutex;
    WebPublisher::Sink sink;
};

PublisherState& state() {
    static auto* instance = new PublisherState;
    return *instance;
}

} // namespace

void WebPublisher::publish(const std::string& channel, const std::u16string& message, const std::string& extra) {
    auto& publisher = state();
    std::lock_guard<std::recursive_mutex> lock(publisher.mutex);
    if (publisher.sink) {
        const Sink sink = publisher.sink;
        sink(channel, message, extra);
    }
}

WebPublisher::Sink WebPublisher::setSink(Sink sink) {
    auto& publisher = state();
    std::lock_guard<std::recursive_mutex> lock(publisher.mutex);
    std::swap(publisher.sink, sink);
    return sink;
}
