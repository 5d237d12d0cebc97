/*
 * Pins down how replaceMember rewrites the text of a JSON object: the named member goes to the
 * front with its new value, old members of that name at the top level are dropped, and the rest
 * keeps its spelling. Both tests call one helper that fixes the name and the value, then compare
 * whole UTF-16 strings, so a changed blank or escape fails too.
 */
#include "messages/ObjectText.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace zeltoapp;

namespace {

struct ReplaceCase {
    const char* what;
    std::u16string text;
    std::u16string replaced;
};

// The value is handed over as JSON source with its own quotes, so the result holds "d" as a string
// and not a bare d.
std::u16string replaced(const std::u16string& text) { return replaceMember(text, u"storeHandler", u"\"d\""); }

TEST(ObjectTextTest, TheMemberIsWrittenFirstAndEveryOtherOneAsItWas) {
    const ReplaceCase cases[] = {
        {"added", uR"({"messageID":"registerClient","clientID":5})",
         uR"({"storeHandler":"d","messageID":"registerClient","clientID":5})"},
        {"empty object", u"{}", uR"({"storeHandler":"d"})"},
        {"replaced", uR"({"a":1,"storeHandler":"","b":2})", uR"({"storeHandler":"d","a":1,"b":2})"},
        {"every member of the name, nested ones kept",
         uR"({"storeHandler":"","x":[1,{"storeHandler":"keep"}],"storeHandler":null})",
         uR"({"storeHandler":"d","x":[1,{"storeHandler":"keep"}]})"},
        {"escaped spellings", uR"({"store\u0048andler":"","a":0,"\u0073toreHandle\u0072":{}})",
         uR"({"storeHandler":"d","a":0})"},
        // POCO's reader ends a key at an escaped NUL, so this one reads as "storeHandler".
        {"key ended by NUL", uR"({"storeHandler\u0000x":1,"a":2})", uR"({"storeHandler":"d","a":2})"},
        {"other names kept",
         uR"({"storehandler":1,"storeHandlerX":2,"\u0000storeHandler":3,"storeHandle\u00e9":4,"store\"Handler":5})",
         uR"({"storeHandler":"d","storehandler":1,"storeHandlerX":2,"\u0000storeHandler":3,"storeHandle\u00e9":4,"store\"Handler":5})"},
        {"brackets, commas and quotes in strings",
         uR"({"a":"},{\"storeHandler\":\"\\","storeHandler":"","b":["]",{"c":"{,"}],"d":"\\"})",
         uR"({"storeHandler":"d","a":"},{\"storeHandler\":\"\\","b":["]",{"c":"{,"}],"d":"\\"})"},
        {"blanks between tokens", u"  {\n \"a\" : 1 ,\t\"storeHandler\" : \"\" \r\n}  ",
         u"{\"storeHandler\":\"d\",\"a\" : 1 }"},
        {"text other than ASCII, a lone surrogate included", u"{\"n\":\"\u00e9\U0001F600\xD800\"}",
         u"{\"storeHandler\":\"d\",\"n\":\"\u00e9\U0001F600\xD800\"}"},
    };
    for (const auto& c : cases) EXPECT_EQ(replaced(c.text), c.replaced) << c.what;
}

TEST(ObjectTextTest, TextThatIsNotAnObjectGivesNothing) {
    // A string that merely contains braces is still a string, and blank text holds no value at
    // all, so both give the empty result.
    for (const std::u16string text : {u"", u"  ", u"[1]", u"\"{}\"", u"5"}) EXPECT_EQ(replaced(text), u"");
}

} // namespace
