/*
 * Exercises the readers that take typed values out of a parsed JSON message, along with the parser
 * itself, the surrogate repair that can run on the text before it, and the conversion between
 * UTF-8 and UTF-16. Most tests build a property tree through one helper and read a member by name.
 * On a missing member the list, map and required readers throw, while the optional ones give a
 * default, an empty text or false. Nesting limits are checked against a second parser as well,
 * since both must take the same messages.
 */
#include "module/TextConversion.hpp"
#include "messages/TreeReaders.hpp"
#include "ovi/Ovi.hpp"

#include <boost/property_tree/exceptions.hpp>
#include <boost/property_tree/json_parser/error.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

using namespace zeltoapp;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

namespace {

boost::property_tree::ptree tree(const std::string& json) { return parseMessageTree(json); }

TEST(TreeReadersTest, StoreObjectMapKeepsMembersWithNamesOnlyAndMergesRepeatedKeys) {
    // Property trees keep a repeated key as separate children, so the two plant.vndd members
    // arrive apart and the reader has to append e3 to e1 and e2. The empty other.vndd and the
    // scalar fileType have no child texts and leave no entry. The keys come out sorted,
    // common.vndd before plant.vndd.
    const auto message = tree(R"({"m":{"plant.vndd":["e1","e2"],"other.vndd":[],"fileType":"local",)"
                              R"("common.vndd":["s1"],"plant.vndd":["e3"]}})");
    EXPECT_THAT(childStringListMap(message, "m"),
                ElementsAre(Pair("common.vndd", ElementsAre("s1")), Pair("plant.vndd", ElementsAre("e1", "e2", "e3"))));
}

TEST(TreeReadersTest, StoreObjectMapOfAScalarOrEmptyMemberIsEmptyAndAMissingOneThrows) {
    EXPECT_THAT(childStringListMap(tree(R"({"m":"text"})"), "m"), IsEmpty());
    EXPECT_THAT(childStringListMap(tree(R"({"m":{}})"), "m"), IsEmpty());
    EXPECT_THROW(childStringListMap(tree(R"({"n":{}})"), "m"), boost::property_tree::ptree_bad_path);
}

TEST(TreeReadersTest, StringListsTakeTheTextsOfTheChildren) {
    // The JSON parser of Boost.PropertyTree stores scalars as plain text, so a number, a boolean
    // and null come out as 2, true and null.
    EXPECT_THAT(childStringList(tree(R"({"l":["a",2,true,null]})"), "l"), ElementsAre("a", "2", "true", "null"));
    EXPECT_THAT(childStringList(tree(R"({"l":"scalar"})"), "l"), IsEmpty());
    EXPECT_THAT(childStringList(tree(R"({"l":[]})"), "l"), IsEmpty());
    EXPECT_THROW(childStringList(tree(R"({})"), "l"), boost::property_tree::ptree_bad_path);
}

TEST(TreeReadersTest, IntegerListsAcceptNumbersAsStringsAndRejectOtherTexts) {
    EXPECT_THAT(childIntList(tree(R"({"i":[2,"5",1]})"), "i"), ElementsAre(2, 5, 1));
    EXPECT_THROW(childIntList(tree(R"({"i":[1,"two"]})"), "i"), boost::property_tree::ptree_bad_data);
    EXPECT_THROW(childIntList(tree(R"({"i":[1.5]})"), "i"), boost::property_tree::ptree_bad_data);
    EXPECT_THROW(childIntList(tree(R"({})"), "i"), boost::property_tree::ptree_bad_path);
}

TEST(TreeReadersTest, GreaterIndexSortsRowsFromTheHighestDown) {
    // The repeated 5 matters: std::sort needs a strict order, so greaterIndex has to answer false
    // for two equal rows.
    std::vector<int> rows{2, 5, 1, 5};
    std::sort(rows.begin(), rows.end(), greaterIndex);
    EXPECT_THAT(rows, ElementsAre(5, 5, 2, 1));
}

struct IntegerCase {
    std::string value;
    long expected;
};

TEST(TreeReadersTest, OptionalIntegersReadNumbersAndStringsAndFallBackToTheDefault) {
    // Numbers and strings are read alike: blanks around 7 are accepted, a trailing x is not.
    // 9223372036854775807 is the largest signed 64-bit value, so one more falls back to -1. The -3
    // row shows that negative input is not itself taken as missing.
    const std::vector<IntegerCase> cases = {
        {"5", 5},         {"\"5\"", 5},   {"\" 7 \"", 7},       {"-3", -3},         {"\"5x\"", -1},
        {"1.5", -1},      {"\"\"", -1},   {"{}", -1},           {"[1]", -1},        {"null", -1},
        {"true", -1},     {"9223372036854775807", 9223372036854775807L}, {"9223372036854775808", -1},
    };
    for (const auto& c : cases) {
        const auto message = tree("{\"v\":" + c.value + "}");
        EXPECT_EQ(optionalInt64(message, "v", -1), c.expected) << c.value;
    }
    EXPECT_EQ(optionalInt64(tree("{}"), "v", -1), -1);
    EXPECT_EQ(optionalInt32(tree(R"({"v":"2147483647"})"), "v", -1), 2147483647);
    // 2147483648 is one past the 32-bit maximum and must give the default, not wrap round to a
    // negative number.
    EXPECT_EQ(optionalInt32(tree(R"({"v":2147483648})"), "v", -1), -1);
}

TEST(TreeReadersTest, OptionalBooleansKnowTrueFalseOneAndZero) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"true", true},    {"\"true\"", true}, {"1", true},      {"\"1\"", true}, {"false", false},
        {"0", false},      {"\"yes\"", false}, {"2", false},     {"\"True\"", false}, {"{}", false},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(optionalBool(tree("{\"v\":" + value + "}"), "v"), expected) << value;
    EXPECT_FALSE(optionalBool(tree("{}"), "v"));
}

TEST(TreeReadersTest, TextsOfObjectsAreEmptyAndRequiredTextsMustExist) {
    const auto message = tree(R"({"o":{"a":1},"s":"x","n":3})");
    // A node with children has no text of its own, hence the empty result for o, while the path
    // o.a steps into it.
    EXPECT_EQ(optionalText(message, "o"), "");
    EXPECT_EQ(optionalText(message, "n"), "3");
    EXPECT_EQ(optionalText(message, "missing"), "");
    EXPECT_EQ(requiredText(message, "o.a"), "1");
    EXPECT_THROW(requiredText(message, "missing"), boost::property_tree::ptree_bad_path);
}

TEST(TreeReadersTest, ParsingRejectsTextThatIsNotJson) {
    for (const std::string text : {"hello", "", "{\"a\":1} trailing", "{\"a\":", "{'a':1}"})
        EXPECT_THROW(parseMessageTree(text), boost::property_tree::json_parser::json_parser_error) << text;
}

// The module's reader and the table framework's parser, to which some messages are passed on,
// take the same messages: nesting up to 256 levels, and not one more.
TEST(TreeReadersTest, OnlyLoneSurrogateEscapesAreReplaced) {
    struct Case {
        std::string text;
        std::string replaced;
        bool held;
    };
    const std::vector<Case> cases = {
        {R"({"v":"a\ud800b"})", R"({"v":"a\ufffdb"})", true},
        {R"({"v":"\uDC00"})", R"({"v":"\ufffd"})", true},
        {R"({"v":"\udbff"})", R"({"v":"\ufffd"})", true},
        {R"({"v":"\ud800\u0041"})", R"({"v":"\ufffd\u0041"})", true},
        {R"({"v":"\udc00\ud800"})", R"({"v":"\ufffd\ufffd"})", true},
        {R"({"v":"\ud800\ud83d\ude00"})", R"({"v":"\ufffd\ud83d\ude00"})", true},
        // A pair, a character below the surrogates, an escaped backslash before "ud800", and a
        // short escape at the end stay as they are.
        {R"({"v":"\ud83d\ude00"})", R"({"v":"\ud83d\ude00"})", false},
        {R"({"v":"\ud7ff\ue000"})", R"({"v":"\ud7ff\ue000"})", false},
        {R"({"v":"\\ud800"})", R"({"v":"\\ud800"})", false},
        {R"({"v":"\ud8)", R"({"v":"\ud8)", false},
    };
    for (const auto& c : cases) {
        // Starting from the opposite of the expected flag proves that the function writes it in
        // both outcomes, also when nothing was replaced.
        bool held = !c.held;
        EXPECT_EQ(replaceLoneSurrogateEscapes(c.text, held), c.replaced) << c.text;
        EXPECT_EQ(held, c.held) << c.text;
    }
    bool held = false;
    // The literal is split because b is a hex digit and would otherwise be taken into the \xbd
    // escape.
    EXPECT_EQ(optionalText(tree(replaceLoneSurrogateEscapes(R"({"v":"a\ud800b"})", held)), "v"), "a\xef\xbf\xbd" "b");
}

TEST(TreeReadersTest, ReaderAndTableFrameworkTakeTheSameNesting) {
    auto nested = [](int depth) {
        std::string text;
        // The loop puts depth - 1 objects around the innermost one: depth 3 gives two openings,
        // the messageID object and two closing braces.
        for (int level = 1; level < depth; ++level) text += "{\"a\":";
        text += "{\"messageID\":\"x\"}";
        return text + std::string(depth - 1, '}');
    };
    for (const int depth : {1, 255, 256}) {
        EXPECT_NO_THROW(parseMessageTree(nested(depth))) << depth;
        EXPECT_TRUE(ovi::JSONAdapter::parseJSONObject(nested(depth))) << depth;
    }
    for (const int depth : {257, 258}) {
        EXPECT_THROW(parseMessageTree(nested(depth)), boost::property_tree::json_parser::json_parser_error) << depth;
        EXPECT_FALSE(ovi::JSONAdapter::parseJSONObject(nested(depth))) << depth;
    }
    EXPECT_NO_THROW(parseMessageTree(std::string(256, '[') + std::string(256, ']')));
    EXPECT_THROW(parseMessageTree(std::string(257, '[') + std::string(257, ']')),
                 boost::property_tree::json_parser::json_parser_error);
}

TEST(TreeReadersTest, NestingFarDeeperThanAnyMessageIsRejectedBeforeReading) {
    EXPECT_THROW(parseMessageTree(std::string(100000, '[')), boost::property_tree::json_parser::json_parser_error);
    EXPECT_NO_THROW(parseMessageTree(std::string(200, '[') + std::string(200, ']')));
    // The 1000 brackets, the escaped quote and the brace after it all lie inside one string, so a
    // depth count must skip them. Taking the escaped quote for the end of the string would misread
    // the rest.
    const std::string bracketsInText = "{\"a\":\"" + std::string(1000, '[') + "\\\"{\"}";
    EXPECT_EQ(parseMessageTree(bracketsInText).get<std::string>("a"), std::string(1000, '[') + "\"{");
}

TEST(TextConversionTest, ConvertsBothWaysAndLeavesEmptyTextsEmpty) {
    EXPECT_EQ(utf8ToUtf16(""), u"");
    EXPECT_EQ(utf16ToUtf8(u""), "");
    // Splitting after \x9F keeps the following e out of the hex escape. The last character takes
    // four bytes in UTF-8 and a surrogate pair in UTF-16.
    EXPECT_EQ(utf8ToUtf16("Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80"), u"Grüße \U0001F600");
    EXPECT_EQ(utf16ToUtf8(u"Grüße \U0001F600"), "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80");
}

} // namespace
