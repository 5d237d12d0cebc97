/*
 * Checks the registry of named feature switches. A switch enters itself under its name when
 * constructed and leaves when destroyed, so the tests steer lookups through object lifetimes.
 */
#include "features/VnFeature.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Starts at a value that no switch here takes, so a missing report shows.
int lastReported = -100;
void reportChange(int value) { lastReported = value; }
} // namespace

TEST(VnFeature, HostSwitchesAreRegisteredAtLoad) {
    const std::vector<std::pair<const char*, VnFeature*>> hostSwitches = {
        {"AutoDataInitForZeltoDataGroup", VNFEAT_AutoDataInitForZeltoDataGroup},
        {"PointerAccessForZeltoDataGroup", VNFEAT_PointerAccessForZeltoDataGroup},
        {"PreserveDimensionsInDataDictionary", VNFEAT_PreserveDimensionsInDataDictionary},
        {"EnableFileControlForVantixFcns", VNFEAT_EnableFileControlForVantixFcns},
    };
    for (const auto& [name, feature] : hostSwitches) {
        ASSERT_NE(feature, nullptr) << name;
        EXPECT_EQ(VnFeature::find(name), feature) << name;
        EXPECT_EQ(feature->defaultValue(), 0) << name;
        EXPECT_EQ(feature->owner(), "KALDRA") << name;
    }
}

TEST(VnFeature, SetReportsChangesAndTheNewestSwitchAnswersForItsName) {
    {
        VnFeature older("HostTestSwitch", "older", "tests/VnFeatureTest", "tests", 1, 0, nullptr);
        // The default is 5, which is also the starting value. It is held by pointer so that it can
        // be destroyed while the older one lives.
        auto newer = std::make_unique<VnFeature>("HostTestSwitch", "newer", "tests/VnFeatureTest", "tests", 2, 5,
                                                 &reportChange);
        EXPECT_EQ(VnFeature::find("HostTestSwitch"), newer.get());
        EXPECT_EQ(newer->value(), 5);
        newer->set(-1);
        EXPECT_EQ(lastReported, -1);
        EXPECT_EQ(static_cast<int>(*newer), -1);
        // A reset goes back to the default and reports it like a set.
        newer->reset();
        EXPECT_EQ(lastReported, 5);
        // With the newer one gone, the older answers again: it was hidden, not replaced.
        newer.reset();
        EXPECT_EQ(VnFeature::find("HostTestSwitch"), &older);
    }
    EXPECT_EQ(VnFeature::find("HostTestSwitch"), nullptr);
}
