/*
 * Converts text between UTF-8 and UTF-16 through function-local static converters, which the
 * language initializes once even under concurrent first calls. Empty input returns early without
 * creating a converter.
 */
#include "module/TextConversion.hpp"

#include "i18n/MessageCatalog.hpp"

namespace zeltoapp {

std::u16string utf8ToUtf16(const std::string& text) {
    if (text.empty()) return std::u16string();
    static const kdl::i18n::codecvt_string_to_ustring converter("UTF-8", true);
    return converter.do_convert(text);
}

std::string utf16ToUtf8(const std::u16string& text) {
    if (text.empty()) return std::string();
    static const kdl::i18n::codecvt_ustring_to_string converter("UTF-8");
    return converter.do_convert(text);
}

} // namespace zeltoapp
