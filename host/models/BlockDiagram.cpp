#include "models/BlockDiagram.hpp"

#include "i18n/MessageCatalog.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>

VNRootBD::VNRootBD(std::string name, double handle, std::shared_ptr<kdstore::Dictionary> dictionary)
    : name_(std::move(name)), handle_(handle), dictionary_(std::move(dictionary)) {}

std::u16string VNRootBD::filePath() const {
    return dictionary_ ? dictionary_->path() : kdl::i18n::to_ustring(name_ + ".kmdl");
}

namespace {

struct ModelRegistry {
    std::mutex mutex;
    std::map<double, std::unique_ptr<VNRootBD>> models;
    double lastHandle = 0.0;
};

// Never destroyed: clients look models up while the process exits.
ModelRegistry& registry() {
    static auto* models = new ModelRegistry;
    return *models;
}

constexpr double LargestExactHandle = 9007199254740992.0; // 2^53

bool isHandle(double handle) { return std::isfinite(handle) && handle != 0.0; }

} // namespace

VNRootBD* vnBlockDiagramSet::handleToBlockDiagram(double handle) {
    if (!isHandle(handle)) return nullptr;
    auto& set = registry();
    std::lock_guard<std::mutex> lock(set.mutex);
    auto it = set.models.find(handle);
    return it == set.models.end() ? nullptr : it->second.get();
}

VNRootBD* vnBlockDiagramSet::addModel(const std::string& name, double handle,
                                      std::shared_ptr<kdstore::Dictionary> dictionary) {
    if (!std::isfinite(handle)) return nullptr;
    if (!dictionary)
        dictionary = std::make_shared<kdstore::Dictionary>(kdl::i18n::to_ustring(name + ".kmdl"),
                                                           kdstore::Dictionary::Kind::Model);
    std::unique_ptr<VNRootBD> replaced;
    VNRootBD* added = nullptr;
    {
        auto& set = registry();
        std::lock_guard<std::mutex> lock(set.mutex);
        if (handle == 0.0) {
            handle = std::floor(set.lastHandle) + 1.0;
            while (handle < LargestExactHandle && set.models.count(handle)) handle += 1.0;
            if (handle >= LargestExactHandle)
                throw std::overflow_error("vnBlockDiagramSet: no fresh model handle is left below 2^53");
        }
        // Beyond 2^53 a double no longer holds every integer, so such a handle never moves the
        // start of the search for a fresh one.
        if (std::fabs(handle) < LargestExactHandle) set.lastHandle = std::max(set.lastHandle, handle);
        auto& slot = set.models[handle];
        replaced = std::move(slot);
        slot = std::make_unique<VNRootBD>(name, handle, dictionary);
        added = slot.get();
    }
    if (!kdstore::Repository::instance().find(dictionary->path())) kdstore::Repository::instance().add(dictionary);
    return added;
}

void vnBlockDiagramSet::closeModel(double handle) {
    std::unique_ptr<VNRootBD> closed;
    auto& set = registry();
    std::lock_guard<std::mutex> lock(set.mutex);
    auto it = set.models.find(handle);
    if (it == set.models.end()) return;
    closed = std::move(it->second);
    set.models.erase(it);
}

void vnBlockDiagramSet::clear() {
    std::map<double, std::unique_ptr<VNRootBD>> closed;
    auto& set = registry();
    std::lock_guard<std::mutex> lock(set.mutex);
    closed.swap(set.models);
    set.lastHandle = 0.0;
}
