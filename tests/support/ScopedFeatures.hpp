#pragma once

#include "features/VnFeature.hpp"

#include <initializer_list>
#include <utility>
#include <vector>

namespace kdtest {

// Sets feature switches for the life of the object and puts the earlier values back.
class ScopedFeatures {
public:
    ScopedFeatures(std::initializer_list<std::pair<VnFeature*, int>> values) {
        for (const auto& [feature, value] : values) {
            saved_.emplace_back(feature, feature->value());
            feature->set(value);
        }
    }
    ~ScopedFeatures() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) it->first->set(it->second);
    }
    ScopedFeatures(const ScopedFeatures&) = delete;
    ScopedFeatures& operator=(const ScopedFeatures&) = delete;

private:
    std::vector<std::pair<VnFeature*, int>> saved_;
};

} // namespace kdtest
