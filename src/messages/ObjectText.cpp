#include "messages/ObjectText.hpp"

#include "messages/JsonEscapes.hpp"

#include <algorithm>
#include <string_view>

namespace zeltoapp {

namespace {

bool isJsonSpace(char16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t skipSpace(const std::u16string& text, std::size_t at) {
    while (at < text.size() && isJsonSpace(text[at])) ++at;
    return at;
}

// Just past the closing quote of the string whose opening quote is at `at`.
std::size_t pastString(const std::u16string& text, std::size_t at) {
    ++at;
    while (at < text.size() && text[at] != '"') at += text[at] == '\\' ? 2 : 1;
    return std::min(at + 1, text.size());
}

// The comma or closing brace that ends the member value starting at `at`.
std::size_t endOfValue(const std::u16string& text, std::size_t at) {
    int depth = 0;
    while (at < text.size()) {
        const char16_t c = text[at];
        if (c == '"') {
            at = pastString(text, at);
            continue;
        }
        if (depth == 0 && (c == ',' || c == '}')) return at;
        if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']')
            --depth;
        ++at;
    }
    return at;
}

// The escape at `at` (its backslash) read as one ASCII character, or -1 for any other.
int escapedCharacter(const std::u16string& text, std::size_t at, std::size_t& length) {
    constexpr std::u16string_view simple = u"\"\\/bfnrt";
    constexpr std::u16string_view meaning = u"\"\\/\b\f\n\r\t";
    length = 2;
    if (at + 1 >= text.size()) return -1;
    const auto index = simple.find(text[at + 1]);
    if (index != std::u16string_view::npos) return meaning[index];
    if (text[at + 1] != 'u' || at + 6 > text.size()) return -1;
    length = 6;
    const long code = escapedCodeUnit(text, at);
    return code >= 0 && code < 0x80 ? static_cast<int>(code) : -1;
}

// Whether the string between the quotes at `begin` and `end` reads as `name`, an ASCII text:
// a key may spell its characters as escapes, and POCO's reader ends a key at an escaped NUL.
bool readsAs(const std::u16string& text, std::size_t begin, std::size_t end, const std::u16string& name) {
    std::size_t matched = 0;
    for (std::size_t at = begin + 1; at + 1 < end;) {
        int c = text[at];
        std::size_t length = 1;
        if (c == '\\') c = escapedCharacter(text, at, length);
        if (c == 0) break;
        if (matched == name.size() || c != name[matched]) return false;
        ++matched;
        at += length;
    }
    return matched == name.size();
}

} // namespace

std::u16string replaceMember(const std::u16string& objectText, const std::u16string& name,
                             const std::u16string& valueText) {
    std::size_t at = skipSpace(objectText, 0);
    if (at == objectText.size() || objectText[at] != u'{') return {};
    std::u16string replaced;
    replaced.reserve(objectText.size() + name.size() + valueText.size() + 5);
    replaced += u"{\"";
    replaced += name;
    replaced += u"\":";
    replaced += valueText;
    for (at = skipSpace(objectText, at + 1); at < objectText.size() && objectText[at] == u'"';) {
        const std::size_t keyEnd = pastString(objectText, at);
        const std::size_t valueEnd = endOfValue(objectText, keyEnd);
        if (!readsAs(objectText, at, keyEnd, name)) {
            replaced += u',';
            replaced.append(objectText, at, valueEnd - at);
        }
        at = valueEnd < objectText.size() && objectText[valueEnd] == u',' ? skipSpace(objectText, valueEnd + 1)
                                                                            : objectText.size();
    }
    replaced += u'}';
    return replaced;
}

} // namespace zeltoapp
