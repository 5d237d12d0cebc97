/*
 * Keeps a process-wide registry of switches by name, which constructors join and destructors leave
 * under one mutex. Several switches may share a name; the newest answers, and when it is destroyed
 * the one before it answers again. Values are atomic and are read and set without the registry's
 * mutex.
 */
#include "features/VnFeature.hpp"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

struct FeatureRegistry {
    std::mutex mutex;
    // Every switch of a name, oldest first; the newest answers for the name.
    std::map<std::string, std::vector<VnFeature*>> byName;
};

// Never destroyed, so that switches of libraries unloaded late can still leave it.
FeatureRegistry& registry() {
    static auto* instance = new FeatureRegistry;
    return *instance;
}

} // namespace

VnFeature::VnFeature(const char* name, const char* description, const char* sourceFile, const char* owner,
                     int number, int defaultValue, ChangeCallback onChange)
    : name_(name ? name : ""), description_(description ? description : ""), sourceFile_(sourceFile ? sourceFile : ""),
      owner_(owner ? owner : ""), number_(number), defaultValue_(defaultValue), onChange_(onChange),
      value_(defaultValue) {
    auto& features = registry();
    std::lock_guard<std::mutex> lock(features.mutex);
    features.byName[name_].push_back(this);
}

VnFeature::~VnFeature() {
    auto& features = registry();
    std::lock_guard<std::mutex> lock(features.mutex);
    const auto found = features.byName.find(name_);
    if (found == features.byName.end()) return;
    auto& sameName = found->second;
    sameName.erase(std::remove(sameName.begin(), sameName.end(), this), sameName.end());
    // find calls back() on the list it meets, so a name must not stay with an empty list.
    if (sameName.empty()) features.byName.erase(found);
}

void VnFeature::set(int newValue) {
    // Stored before the callback runs, so a callback that reads the switch sees the new value. It
    // is called even when the value is unchanged.
    value_.store(newValue);
    if (onChange_) onChange_(newValue);
}

VnFeature* VnFeature::find(const std::string& name) {
    auto& features = registry();
    std::lock_guard<std::mutex> lock(features.mutex);
    const auto found = features.byName.find(name);
    return found == features.byName.end() ? nullptr : found->second.back();
}

std::vector<std::string> VnFeature::registeredNames() {
    auto& features = registry();
    std::lock_guard<std::mutex> lock(features.mutex);
    std::vector<std::string> names;
    // A name shared by several switches appears once, and the map yields the names sorted.
    for (const auto& entry : features.byName) names.push_back(entry.first);
    return names;
}
