#pragma once

#include "modelframework/Model.hpp"

#include <memory>
#include <mutex>

namespace zeltodictionary::data {

// Listens to the model of one zelto-dictionary container for one client.
class ZF0Listener : public zf::zero::Listener {
public:
    // Takes its own counted reference to the model.
    ZF0Listener(zf::zero::Model model, long clientID);
    ~ZF0Listener() override;

    void detach(const zf::zero::Model& model) override;
    // Called by the model framework's holder of this listener type.
    void modelDictionaryChangeHandler(const std::shared_ptr<zf::zero::ChangeReport>& report);

    long getClientID() const { return clientID; }
    // The model listened to; none once detached.
    zf::zero::Model model() const;

private:
    // The thread that releases the dictionary detaches while another may destroy the listener
    // or deliver a report: each works on its own counted reference, taken under the guard.
    mutable std::mutex modelMutex;
    zf::zero::Model listenedModel;
    long clientID;
};

} // namespace zeltodictionary::data
