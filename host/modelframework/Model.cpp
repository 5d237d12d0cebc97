#include "modelframework/Model.hpp"

namespace zf::zero {

Element::~Element() = default;

Listener::~Listener() = default;

Model::Impl::Impl() = default;

Model::Impl::~Impl() = default;

void Model::Impl::addHandler(Listener* listener, Handler handler) {
    if (listener) listeners_.add(listener, std::move(handler));
}

void Model::Impl::removeListener(Listener* listener) { listeners_.remove(listener); }

std::size_t Model::Impl::listenerCount() const { return listeners_.size(); }

std::vector<ElementPtr> Model::Impl::getTopLevelElements() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return topLevel_;
}

void Model::Impl::setTopLevelElements(std::vector<ElementPtr> elements) {
    std::lock_guard<std::mutex> lock(mutex_);
    topLevel_ = std::move(elements);
}

void Model::Impl::notify(const std::shared_ptr<ChangeReport>& report) {
    listeners_.forEach([&report](const Handler& handler) { handler(report); });
}

void Model::Impl::detachAll(const Model& model) {
    listeners_.removeAll([&model](Listener* listener) { listener->detach(model); });
}

} // namespace zf::zero
