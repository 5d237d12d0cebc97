#include "kdcos/ClassSystem.hpp"

#include <set>

namespace kdcos::internal {

InternedName makeInterned(const std::string& name) {
    // Never destroyed, so that every handle stays valid until the process ends.
    static auto* names = new std::set<std::string>;
    static auto* mutex = new std::mutex;
    std::lock_guard<std::mutex> lock(*mutex);
    return &*names->insert(name).first;
}

} // namespace kdcos::internal
