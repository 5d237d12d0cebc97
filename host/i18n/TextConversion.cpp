#include "i18n/MessageCatalog.hpp"

#include <boost/locale/encoding_utf.hpp>
#include <boost/locale/utf.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <stdexcept>

namespace kdl::i18n {

namespace {

namespace utf = boost::locale::utf;

constexpr char16_t ReplacementCharacter = 0xFFFD;

// How much of the ill-formed UTF-8 at p one U+FFFD stands for: the longest start of it that a
// well-formed sequence could begin with, at least one byte, the usual practice, so that a broken
// sequence never swallows the valid text after it.
std::size_t illFormedLength(const char* p, const char* end) {
    const int trail = utf::utf_traits<char>::trail_length(*p);
    if (trail <= 0) return 1;
    const std::size_t width = static_cast<std::size_t>(trail) + 1;
    for (std::size_t length = std::min<std::size_t>(width, end - p); length >= 2; --length) {
        char candidate[utf::utf_traits<char>::max_width];
        std::copy(p, p + length, candidate);
        std::fill(candidate + length, candidate + width, '\x80');
        const char* read = candidate;
        const char* const readEnd = candidate + width;
        if (utf::is_valid_codepoint(utf::utf_traits<char>::decode(read, readEnd))) return length;
    }
    return 1;
}

// ASCII, nearly every message, converts unit by unit in place of Boost.Locale's append per code point.
template <class Char>
bool isAscii(const std::basic_string<Char>& text) {
    return std::all_of(text.begin(), text.end(), [](Char c) { return static_cast<std::uint32_t>(c) < 0x80; });
}

// Well-formed text, by far the usual case, is converted in one pass by Boost.Locale; the rest is
// read again a code point at a time, ill-formed parts replaced or dropped.
std::u16string decodeUtf8(const std::string& text, bool replaceInvalid) {
    if (isAscii(text)) return std::u16string(text.begin(), text.end());
    try {
        return boost::locale::conv::utf_to_utf<char16_t>(text, boost::locale::conv::stop);
    } catch (const boost::locale::conv::conversion_error&) {
    }
    std::u16string out;
    out.reserve(text.size());
    auto inserter = std::back_inserter(out);
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end) {
        const char* const start = p;
        const utf::code_point codePoint = utf::utf_traits<char>::decode(p, end);
        if (utf::is_valid_codepoint(codePoint)) {
            utf::utf_traits<char16_t>::encode(codePoint, inserter);
            continue;
        }
        p = start + illFormedLength(start, end);
        if (replaceInvalid) out.push_back(ReplacementCharacter);
    }
    return out;
}

// In UTF-16 an ill-formed part is always one unpaired surrogate.
std::string encodeUtf8(const std::u16string& text, bool replaceInvalid) {
    if (isAscii(text)) return std::string(text.begin(), text.end());
    try {
        return boost::locale::conv::utf_to_utf<char>(text, boost::locale::conv::stop);
    } catch (const boost::locale::conv::conversion_error&) {
    }
    std::string out;
    out.reserve(text.size());
    auto inserter = std::back_inserter(out);
    const char16_t* p = text.data();
    const char16_t* const end = p + text.size();
    while (p != end) {
        const char16_t* const start = p;
        const utf::code_point codePoint = utf::utf_traits<char16_t>::decode(p, end);
        if (utf::is_valid_codepoint(codePoint)) {
            utf::utf_traits<char>::encode(codePoint, inserter);
            continue;
        }
        p = start + 1;
        if (replaceInvalid) utf::utf_traits<char>::encode(ReplacementCharacter, inserter);
    }
    return out;
}

// The stand-in host speaks UTF-8 only; any other encoding is a programming error.
void requireUtf8(const std::string& encoding) {
    std::string normalized;
    for (char c : encoding)
        if (c != '-' && c != '_') normalized.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    if (normalized != "UTF8") throw std::invalid_argument("Unsupported text encoding '" + encoding + "'");
}

} // namespace

std::string to_string(const std::u16string& text) { return encodeUtf8(text, true); }

std::u16string to_ustring(const std::string& text) { return decodeUtf8(text, true); }

codecvt_string_to_ustring::codecvt_string_to_ustring(const std::string& encoding, bool replaceInvalid)
    : replaceInvalid_(replaceInvalid) {
    requireUtf8(encoding);
}

std::u16string codecvt_string_to_ustring::do_convert(const std::string& text) const {
    return decodeUtf8(text, replaceInvalid_);
}

codecvt_ustring_to_string::codecvt_ustring_to_string(const std::string& encoding, bool replaceInvalid)
    : replaceInvalid_(replaceInvalid) {
    requireUtf8(encoding);
}

std::string codecvt_ustring_to_string::do_convert(const std::u16string& text) const {
    return encodeUtf8(text, replaceInvalid_);
}

} // namespace kdl::i18n
