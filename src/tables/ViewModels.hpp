#pragma once

#include "module/DefinitionKinds.hpp"

#include <cstddef>
#include <string>

namespace kdl::i18n {
class codecvt_ustring_to_string;
}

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

// The dictionary section of a table, the name its requests to the command thread carry, and the
// UTF-16-to-UTF-8 converter of its row adapter, which the table's unit builds at load.
template <class VM>
struct ZeltoDataDataDictionaryTraits;

template <>
struct ZeltoDataDataDictionaryTraits<ZeltoGroupDataDictionaryVM> : detail::KindTraits<0> {
    static std::string requester() { return "tables/ZeltoGroupDataDictionaryTable"; }
    static const kdl::i18n::codecvt_ustring_to_string& converter();
};
template <>
struct ZeltoDataDataDictionaryTraits<FunctionClassVM> : detail::KindTraits<1> {
    static std::string requester() { return "tables/FunctionClassTable"; }
    static const kdl::i18n::codecvt_ustring_to_string& converter();
};
template <>
struct ZeltoDataDataDictionaryTraits<MemorySectionVM> : detail::KindTraits<2> {
    static std::string requester() { return "tables/MemorySectionTable"; }
    static const kdl::i18n::codecvt_ustring_to_string& converter();
};
template <>
struct ZeltoDataDataDictionaryTraits<RuntimeEnvironmentVM> : detail::KindTraits<3> {
    static std::string requester() { return "tables/RuntimeEnvironmentTable"; }
    static const kdl::i18n::codecvt_ustring_to_string& converter();
};

} // namespace zeltoapp
