#include "kdcos/ZF0Listener.hpp"

namespace zeltodictionary::data {

ZF0Listener::ZF0Listener(zf::zero::Model model, long clientID) : listenedModel(std::move(model)), clientID(clientID) {}

ZF0Listener::~ZF0Listener() {
    if (listenedModel) listenedModel->removeListener(this);
}

void ZF0Listener::detach(const zf::zero::Model&) { listenedModel = zf::zero::Model(); }

void ZF0Listener::modelDictionaryChangeHandler(const std::shared_ptr<zf::zero::ChangeReport>&) {
    // Deliberately empty: model reports are received but not yet turned into refreshes.
}

} // namespace zeltodictionary::data
