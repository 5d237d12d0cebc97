/*
 * Checks what the property object classes hold right after construction and how they hand it out.
 * A table pairs a render type with a factory for each of the eight kinds, and one test walks it so
 * that all of them meet the same defaults. The other tests build single objects directly, to
 * follow the constructor arguments and the additional info from setter to JSON text.
 */
#include "properties/PropertyObjects.hpp"

#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include <functional>

using namespace zeltoapp;

namespace {

struct KindCase {
    std::string renderType;
    // A factory instead of a ready object: each call gives a new item, so a test that changed one
    // could not affect another.
    std::function<boost::shared_ptr<PropertyObject>()> make;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid for callers that loop over it.
const std::vector<KindCase>& kinds() {
    static const std::vector<KindCase> cases = {
        {"text", [] { return boost::shared_ptr<PropertyObject>(new TextProperty("Source", u"Source")); }},
        {"json", [] { return boost::shared_ptr<PropertyObject>(new JSONProperty("CSCAttributesSchema", u"Schema")); }},
        {"section", [] { return boost::shared_ptr<PropertyObject>(new SectionProperty("FilePlacementSection", u"")); }},
        {"group", [] { return boost::shared_ptr<PropertyObject>(new GroupProperty("QualifierOptionsGroup", u"Q")); }},
        {"textbox", [] { return boost::shared_ptr<PropertyObject>(new TextboxProperty("Name", u"Name")); }},
        {"textarea", [] { return boost::shared_ptr<PropertyObject>(new TextAreaProperty("Description", u"D")); }},
        {"checkbox", [] { return boost::shared_ptr<PropertyObject>(new CheckboxProperty("IsPolymorphic", u"P")); }},
        {"optionlist", [] { return boost::shared_ptr<PropertyObject>(new OptionListProperty("Scope", u"Scope")); }},
    };
    return cases;
}

TEST(PropertyObjectTest, EveryKindStartsEmptySingleLineUntrimmedAndVisible) {
    for (const auto& kind : kinds()) {
        const auto item = kind.make();
        // All kinds share the expectations below, so the trace is what tells which kind failed.
        SCOPED_TRACE(kind.renderType);
        EXPECT_EQ(item->getRenderType(), kind.renderType);
        EXPECT_TRUE(item->isVisible());
        EXPECT_EQ(item->getValue(), "");
        EXPECT_EQ(item->parentID, "");
        EXPECT_EQ(item->getTooltipID(), "");
        EXPECT_TRUE(item->singleline);
        EXPECT_FALSE(item->trimOnUpdate);
        EXPECT_EQ(item->getAdditionalInfo().size(), 0u);
        EXPECT_EQ(item->getAdditionalInfoJSON(), "{}");
    }
}

TEST(PropertyObjectTest, ConstructorsKeepFieldPromptAndTooltip) {
    const TextboxProperty withKey("HeaderFile", u"Header file ä", "HeaderTip");
    EXPECT_EQ(withKey.getField(), "HeaderFile");
    EXPECT_EQ(withKey.getPrompt(), u"Header file ä");
    EXPECT_EQ(withKey.getTooltipID(), "HeaderTip");

    // An empty tooltip key must mean the same as leaving the argument out.
    const CheckboxProperty emptyKey("IsConst", u"Const", "");
    const CheckboxProperty noKey("IsConst", u"Const");
    EXPECT_EQ(emptyKey.getTooltipID(), noKey.getTooltipID());
    EXPECT_EQ(TextProperty("Source", u"S", "SourceTip").getTooltipID(), "SourceTip");
    EXPECT_EQ(OptionListProperty("Scope", u"S", "ScopeTip").getRenderType(), "optionlist");
}

TEST(PropertyObjectTest, AdditionalInfoIsWrittenAsCompactJsonText) {
    OptionListProperty item("Scope", u"Scope");
    Poco::JSON::Object option;
    option.set("label", "Exported");
    option.set("value", "Exported");
    Poco::JSON::Array options;
    options.add(option);
    Poco::JSON::Object info;
    info.set("optionStore", options);
    item.setAdditionalInfo(info);
    // Poco's JSON object sorts its keys by default, so "label" comes before "value" whatever the
    // order of the set calls. Compact means no spaces or line breaks between the parts.
    EXPECT_EQ(item.getAdditionalInfoJSON(), R"({"optionStore":[{"label":"Exported","value":"Exported"}]})");
    // Reading twice gives the same text: writing the JSON must not use up or change the stored
    // info.
    EXPECT_EQ(item.getAdditionalInfoJSON(), item.getAdditionalInfoJSON());
}

} // namespace
