#include "i18n/MessageCatalog.hpp"

#include <cctype>
#include <stdexcept>

namespace kdl::i18n {

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

void appendUtf16(std::u16string& out, char32_t codePoint) {
    if (codePoint < 0x10000) {
        out.push_back(static_cast<char16_t>(codePoint));
    } else {
        codePoint -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
    }
}

void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// An ill-formed sequence is replaced by one U+FFFD per maximal ill-formed part, the usual
// practice, so that a broken byte never swallows the valid text after it.
std::u16string decodeUtf8(const std::string& text, bool replaceInvalid) {
    std::u16string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t codePoint = 0;
        unsigned char secondLow = 0x80, secondHigh = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0F;
            if (lead == 0xE0) secondLow = 0xA0;
            if (lead == 0xED) secondHigh = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07;
            if (lead == 0xF0) secondLow = 0x90;
            if (lead == 0xF4) secondHigh = 0x8F;
        }
        std::size_t consumed = 1;
        bool valid = length != 0;
        for (; valid && consumed < length; ++consumed) {
            if (i + consumed >= size) {
                valid = false;
                break;
            }
            const unsigned char next = bytes[i + consumed];
            const bool inRange = consumed == 1 ? (next >= secondLow && next <= secondHigh) : isContinuation(next);
            if (!inRange) {
                valid = false;
                break;
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (valid)
            appendUtf16(out, codePoint);
        else if (replaceInvalid)
            out.push_back(static_cast<char16_t>(ReplacementCharacter));
        i += consumed;
    }
    return out;
}

std::string encodeUtf8(const std::u16string& text, bool replaceInvalid) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            if (replaceInvalid) appendUtf8(out, ReplacementCharacter);
        } else {
            appendUtf8(out, unit);
        }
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
