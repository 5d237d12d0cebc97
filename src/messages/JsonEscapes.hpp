#pragma once

#include <cstddef>

namespace zeltoapp {

// The code unit that the "\uXXXX" escape starting at text[at] stands for, or -1 when no such
// escape starts there; for narrow and UTF-16 JSON text alike.
template <class Text>
long escapedCodeUnit(const Text& text, std::size_t at) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
    long unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        const auto c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

} // namespace zeltoapp
