/*
 * Checks that the module's feature switches are registered with the expected number, default and
 * owner, and how the two on/off rules read a switch value. The switches are shared objects, so a
 * test that sets one must reset it for the others.
 */
#include "module/FeatureSwitches.hpp"

#include <gtest/gtest.h>

namespace {

struct SwitchCase {
    // Address of the published pointer, so the pointer itself is read while the test runs and not
    // when the case table is built.
    VnFeature** feature;
    const char* name;
    int number;
    int defaultValue;
    const char* owner;
};

class FeatureSwitchesTest : public testing::TestWithParam<SwitchCase> {};

TEST_P(FeatureSwitchesTest, IsPublishedWithItsRegistration) {
    const SwitchCase& expected = GetParam();
    VnFeature* feature = *expected.feature;
    // Stops here on null, since the checks below dereference the pointer.
    ASSERT_TRUE(feature);
    EXPECT_EQ(VnFeature::find(expected.name), feature);
    EXPECT_EQ(feature->number(), expected.number);
    EXPECT_EQ(feature->value(), expected.defaultValue);
    EXPECT_EQ(feature->owner(), expected.owner);
    EXPECT_EQ(feature->sourceFile(), "tables/ZeltoGroupDataDictionaryTable");
}

INSTANTIATE_TEST_SUITE_P(
    Published, FeatureSwitchesTest,
    testing::Values(
        SwitchCase{&VNFEAT_EnableDataAccessInZeltoDictionary, "EnableDataAccessInZeltoDictionary", 1799213, 1,
                   "Zantrel[Vantix Zelto App]"},
        SwitchCase{&VNFEAT_EnablePointerPass, "EnablePointerPass", 2466374, 0, "Zantrel[Vantix Zelto App]"},
        SwitchCase{&VNFEAT_SupportMacroAccess, "SupportMacroAccess", 1914396, 0, "Zantrel[Vantix Zelto App]"},
        SwitchCase{&VNFEAT_EnableModelElementUseRefAccessFunctionUI, "EnableModelElementUseRefAccessFunctionUI",
                   2309213, 0, "Access Methods"}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST(FeatureSwitchRules, MinusOneCountsAsOnOnlyForTheNonZeroRule) {
    VnFeature& pointerPass = *VNFEAT_EnablePointerPass;
    pointerPass.set(-1);
    EXPECT_TRUE(zeltoapp::isOnWhenNonZero(&pointerPass));
    EXPECT_FALSE(zeltoapp::isOnWhenPositive(&pointerPass));
    pointerPass.set(2);
    EXPECT_TRUE(zeltoapp::isOnWhenPositive(&pointerPass));
    // Back to the default 0, which the registration test above also expects for this switch.
    pointerPass.reset();
    EXPECT_FALSE(zeltoapp::isOnWhenNonZero(&pointerPass));
    EXPECT_FALSE(zeltoapp::isOnWhenPositive(nullptr));
}

} // namespace
