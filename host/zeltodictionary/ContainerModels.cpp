/*
 * Keeps one record per live dictionary and turns the dictionary's changes into reports for its
 * model. The first use of a dictionary creates the record and hooks a change listener; later
 * changes arrive in deliver, which builds a report and notifies the model. Records hold both
 * dictionary and model weakly, so the registry keeps neither alive. One mutex guards the records
 * and is released before listeners are called or detached.
 */
#include "zeltodictionary/ContainerModels.hpp"

#include "zeltodictionary/Container.hpp"

#include <algorithm>

namespace zeltodictionary::data {

ContainerModels& ContainerModels::instance() {
    // Never destroyed: containers are still released while the process exits.
    static auto* models = new ContainerModels;
    return *models;
}

// The caller must hold mutex_, also for as long as it uses the returned reference.
ContainerModels::Record& ContainerModels::recordOf(const std::shared_ptr<kdstore::Dictionary>& dictionary) {
    // Records are keyed by address, so expired ones go first: a new dictionary at a reused address
    // would otherwise inherit the old tracking flag and never get a listener.
    for (auto it = records_.begin(); it != records_.end();)
        it = it->second.dictionary.expired() ? records_.erase(it) : std::next(it);
    auto found = records_.find(dictionary.get());
    if (found != records_.end()) return found->second;
    Record& record = records_[dictionary.get()];
    record.dictionary = dictionary;
    // Hooked once, when the record is made, so that a change is not delivered twice; capturing
    // this is possible because the instance is never destroyed.
    dictionary->addChangeListener(
        [this](const kdstore::Dictionary& changed, const kdstore::Change& change) { deliver(changed, change); });
    return record;
}

zf::zero::Model ContainerModels::modelOf(const std::shared_ptr<kdstore::Dictionary>& dictionary) {
    if (!dictionary) return {};
    std::lock_guard<std::mutex> lock(mutex_);
    Record& record = recordOf(dictionary);
    if (auto model = record.model.lock()) return zf::zero::Model(model);
    auto model = std::make_shared<zf::zero::Model::Impl>();
    model->setTopLevelElements({std::make_shared<ContainerElement>(Container(dictionary))});
    record.model = model;
    return zf::zero::Model(model);
}

bool ContainerModels::isTracking(const kdstore::Dictionary& dictionary) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = records_.find(&dictionary);
    // No usable record means tracked, matching the initial value of Record::tracking; asking does
    // not create a record.
    return it == records_.end() || it->second.dictionary.expired() || it->second.tracking;
}

void ContainerModels::stopTracking(const std::shared_ptr<kdstore::Dictionary>& dictionary) {
    if (!dictionary) return;
    std::lock_guard<std::mutex> lock(mutex_);
    recordOf(dictionary).tracking = false;
}

void ContainerModels::release(const std::shared_ptr<kdstore::Dictionary>& dictionary) {
    if (!dictionary) return;
    std::shared_ptr<zf::zero::Model::Impl> model;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Record& record = recordOf(dictionary);
        model = record.model.lock();
        // Forgotten before the listeners are detached, so a modelOf call made meanwhile builds a
        // new model.
        record.model.reset();
    }
    if (model) model->detachAll(zf::zero::Model(model));
}

void ContainerModels::deliver(const kdstore::Dictionary& dictionary, const kdstore::Change& change) {
    std::shared_ptr<zf::zero::Model::Impl> model;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = records_.find(&dictionary);
        if (it == records_.end() || !it->second.tracking) return;
        model = it->second.model.lock();
    }
    // Nobody holds the model, so there is no one to build a report for.
    if (!model) return;
    auto report = std::make_shared<zf::zero::ChangeReport>();
    auto fill = [&change](std::vector<zf::zero::ElementPtr>& list, const std::vector<int>& ids) {
        for (int id : ids) {
            auto section = change.entrySections.find(id);
            list.push_back(std::make_shared<ZeltoDataEntry>(
                id, section == change.entrySections.end() ? std::string() : section->second));
        }
    };
    // Followed entries count as modified: added {5}, modified {3} and followed {8} give lists[0] =
    // {5} and lists[1] = {3, 8}.
    fill(report->lists[0], change.added);
    fill(report->lists[1], change.modified);
    fill(report->lists[1], change.followed);
    fill(report->lists[2], change.removed);
    // A change of the data as a whole is one modified element of the section "Zelto_Data".
    if (std::find(change.sections.begin(), change.sections.end(), "Zelto_Data") != change.sections.end())
        report->lists[1].push_back(std::make_shared<ZeltoDataEntry>(0, "Zelto_Data"));
    // Called without mutex_, which is not recursive: a listener that asks for the model or the
    // tracking state would otherwise deadlock.
    model->notify(report);
}

} // namespace zeltodictionary::data
