#pragma once

#include "module/DefinitionKinds.hpp"

#include <cstddef>
#include <string>

namespace zeltoapp {

// One empty tag per table; it selects the instance of the table, column and adapter templates.
struct ZeltoGroupDataDictionaryVM {};
struct FunctionClassVM {};
struct MemorySectionVM {};
struct RuntimeEnvironmentVM {};

namespace detail {
// The kind's position in definitionKinds() and the requester name of the table's requests.
template <std::size_t KindIndex>
struct KindTraits {
    static const std::string& section() { return definitionKinds()[KindIndex].section; }
    static const std::string& storeHandler() { return definitionKinds()[KindIndex].storeHandler; }
};
} // namespace detail

// The dictionary section of a table and the name its requests to the command thread carry.
template <class VM>
struct ZeltoDataDataDictionaryTraits;

template <>
struct ZeltoDataDataDictionaryTraits<ZeltoGroupDataDictionaryVM> : detail::KindTraits<0> {
    static std::string requester() { return "tables/ZeltoGroupDataDictionaryTable"; }
};
template <>
struct ZeltoDataDataDictionaryTraits<FunctionClassVM> : detail::KindTraits<1> {
    static std::string requester() { return "tables/FunctionClassTable"; }
};
template <>
struct ZeltoDataDataDictionaryTraits<MemorySectionVM> : detail::KindTraits<2> {
    static std::string requester() { return "tables/MemorySectionTable"; }
};
template <>
struct ZeltoDataDataDictionaryTraits<RuntimeEnvironmentVM> : detail::KindTraits<3> {
    static std::string requester() { return "tables/RuntimeEnvironmentTable"; }
};

} // namespace zeltoapp
