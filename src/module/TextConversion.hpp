#pragma once

#include <string>

namespace zeltoapp {

// Conversions between the narrow UTF-8 texts of identifiers and JSON and the UTF-16 texts of
// the host; each goes through one host converter made on first use.
std::u16string utf8ToUtf16(const std::string& text);
std::string utf16ToUtf8(const std::u16string& text);

} // namespace zeltoapp
