/*
 * Checks conversion between UTF-8 and UTF-16, both through the plain functions and through
 * converter objects. Well-formed text must survive both directions; ill-formed text becomes
 * U+FFFD, or vanishes if the converter was made with false as its second argument.
 */
#include "i18n/MessageCatalog.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

using kdl::i18n::to_string;
using kdl::i18n::to_ustring;

TEST(TextConversion, RoundTripsEveryPlane) {
    // Beyond U+FFFF a character takes two UTF-16 units: U+1F600 less 0x10000 is 0xF600, whose
    // upper ten bits give D83D and lower ten DE00. The last case is U+10FFFF, the highest code
    // point.
    const std::vector<std::pair<std::string, std::u16string>> cases = {
        {"", u""},
        {"plain", u"plain"},
        {"Gr\xc3\xb6\xc3\x9f" "e", u"Gr\u00f6\u00dfe"},
        {"\xe6\x97\xa5\xe6\x9c\xac", u"\u65e5\u672c"},
        {"a\xf0\x9f\x98\x80z", u"a\xD83D\xDE00z"},
        {"\xf4\x8f\xbf\xbf", u"\xDBFF\xDFFF"},
    };
    for (const auto& [utf8, utf16] : cases) {
        EXPECT_EQ(to_ustring(utf8), utf16) << utf8;
        EXPECT_EQ(to_string(utf16), utf8) << utf8;
    }
}

TEST(TextConversion, IllFormedInputBecomesReplacementCharacters) {
    // A sequence that breaks off gives one replacement for its valid beginning, so E2 82 before x
    // counts once. Bytes that can never start or continue a valid sequence count singly: C0 AF
    // gives two.
    const std::vector<std::pair<std::string, std::u16string>> utf8Cases = {
        {"\xff", u"\xFFFD"},
        {"a\xc3", u"a\xFFFD"},
        {"\xe2\x82x", u"\xFFFDx"},
        {"\xc0\xaf", u"\xFFFD\xFFFD"},
        {"\xed\xa0\x80", u"\xFFFD\xFFFD\xFFFD"},
        {"\xf4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
        {"\x80" "ok", u"\xFFFDok"},
        {"\xe0\x80" "A", u"\xFFFD\xFFFD" "A"},
        {"\xf0\x9f\x98z\xc3\xa9", u"\xFFFDz\u00e9"},
        {"\xf0\x9f" "\xf0\x9f\x98\x80", u"\xFFFD\xD83D\xDE00"},
        {std::string("a\0\xfe", 3), std::u16string(u"a\0\xFFFD", 3)},
    };
    for (const auto& [utf8, utf16] : utf8Cases) EXPECT_EQ(to_ustring(utf8), utf16);

    // A surrogate without its partner is replaced, and a pair in the wrong order counts as two
    // lone ones.
    const std::vector<std::pair<std::u16string, std::string>> utf16Cases = {
        {u"\xD800x", "\xef\xbf\xbdx"},
        {u"x\xDC00", "x\xef\xbf\xbd"},
        {u"\xDE00\xD83D", "\xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const auto& [utf16, utf8] : utf16Cases) EXPECT_EQ(to_string(utf16), utf8);
}

TEST(TextConversion, ConvertersCanDropIllFormedInput) {
    kdl::i18n::codecvt_string_to_ustring toUtf16("utf-8", false);
    kdl::i18n::codecvt_ustring_to_string toUtf8("UTF-8", false);
    EXPECT_EQ(toUtf16.do_convert("a\xff\xc3z"), u"az");
    EXPECT_EQ(toUtf8.do_convert(u"a\xD800z\xD83D\xDE00"), "az\xf0\x9f\x98\x80");
    EXPECT_EQ(kdl::i18n::codecvt_ustring_to_string("UTF-8").do_convert(u"\xD800"), "\xef\xbf\xbd");
    EXPECT_THROW(kdl::i18n::codecvt_ustring_to_string("ISO-8859-1"), std::invalid_argument);
}
