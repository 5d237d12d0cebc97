#pragma once

#include "datadictionary/DictionaryStore.hpp"
#include "modelframework/Model.hpp"

#include <map>
#include <memory>
#include <mutex>

namespace zeltodictionary::data {

// The model of each dictionary's zelto data. A model lives while someone holds it (its
// listeners normally do); while it lives every Container of the dictionary gives the same one,
// and each change of the dictionary reaches it as a report of ZeltoDataEntry elements.
class ContainerModels {
public:
    static ContainerModels& instance();

    zf::zero::Model modelOf(const std::shared_ptr<kdstore::Dictionary>& dictionary);
    bool isTracking(const kdstore::Dictionary& dictionary) const;
    // Changes of the dictionary no longer reach its model.
    void stopTracking(const std::shared_ptr<kdstore::Dictionary>& dictionary);
    // The dictionary is gone for good: its model's listeners are detached and the model forgotten.
    void release(const std::shared_ptr<kdstore::Dictionary>& dictionary);

private:
    struct Record {
        std::weak_ptr<kdstore::Dictionary> dictionary;
        std::weak_ptr<zf::zero::Model::Impl> model;
        bool tracking = true;
    };

    ContainerModels() = default;
    // The record of a live dictionary, made afresh when the address was another dictionary's.
    Record& recordOf(const std::shared_ptr<kdstore::Dictionary>& dictionary);
    void deliver(const kdstore::Dictionary& dictionary, const kdstore::Change& change);

    mutable std::mutex mutex_;
    std::map<const kdstore::Dictionary*, Record> records_;
};

} // namespace zeltodictionary::data
