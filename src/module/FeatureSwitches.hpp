#pragma once

#include "features/VnFeature.hpp"
#include "module/Export.hpp"

// The switches the module publishes; constructed at load, destroyed at exit.
extern "C" {
ZA_EXPORT extern VnFeature* VNFEAT_EnableDataAccessInZeltoDictionary;
ZA_EXPORT extern VnFeature* VNFEAT_EnablePointerPass;
ZA_EXPORT extern VnFeature* VNFEAT_SupportMacroAccess;
ZA_EXPORT extern VnFeature* VNFEAT_EnableModelElementUseRefAccessFunctionUI;
}

namespace zeltoapp {
// How each switch's integer value is read where it is tested.
inline bool isOnWhenPositive(const VnFeature* feature) { return feature && feature->value() > 0; }
inline bool isOnWhenNonZero(const VnFeature* feature) { return feature && feature->value() != 0; }
} // namespace zeltoapp
