/*
 * Checks that the messages named in code and the catalogue agree: the first test looks up the
 * catalogue and key of the listed messages, the second builds finished texts and compares them. A
 * key renamed on one side alone fails the first, a reworded text the second.
 */
#include "i18n/MessageCatalog.hpp"
#include "module/MessageIds.hpp"

#include <gtest/gtest.h>

namespace {

// Every message the module names in code has a text in its catalogue.
TEST(MessageIdsTest, EveryNamedMessageHasAText) {
    using namespace VantixZeltoApp::core;
    // The lookup uses catalogue and key alone, so the arguments 3 and "pkg" serve just to build
    // the message.
    const std::vector<resource_core::BaseMsgID> messages = {
        ZeltoGroupDataDictionaryNameColumn(), ZeltoGroupDataDictionaryDescriptionColumn(), ZeltoDataSourceColumn(),
        PointerEnumLabel(), DirectEnumLabel(), FunctionEnumLabel(), ZeltoGroupDataScopeColumn(),
        ZeltoGroupHeaderFileColumn(), ZeltoGroupDefinitionFileColumn(), ZeltoGroupDataDictionaryPackaging(),
        StructuredOptions(), StructuredImplementationTypeNamingRuleColumn(),
        StructuredImplementationInstanceNamingRuleColumn(), GroupTableDataInitColumn(),
        ZeltoGroupDataDictionaryMemorySectionColumn(), PreserveDimensions(), QualifierOptions(), DataUsageOptions(),
        ForParameterUsage(), ForSignalUsage(), NoCodePreviewForZeltoDataWithError(), ErrorClientAlreadyHasOpenModel(3),
        LegacyPackageSource("pkg"), VantixZeltoApp::data::OutOfRange(),
        zeltoapp::coreMessage("ErrorUnsupportedZeltoDataSource"), zeltoapp::coreMessage("ErrorUnpairedSurrogateInEdit")};
    for (const auto& message : messages)
        EXPECT_TRUE(kdl::i18n::MessageCatalog::has_message(message.catalog(), message.key())) << message.identifier();
}

TEST(MessageIdsTest, ArgumentsAreSubstituted) {
    // A number and, below, a string are tried as arguments, since both must end up as plain text
    // in the sentence.
    EXPECT_EQ(zeltoapp::localizedNarrowText(VantixZeltoApp::core::ErrorClientAlreadyHasOpenModel(42)),
              "Client 42 already has an open editor of this kind.");
    EXPECT_EQ(zeltoapp::localizedNarrowText(VantixZeltoApp::core::LegacyPackageSource("PlantLegacy")),
              "Package PlantLegacy");
}

} // namespace
