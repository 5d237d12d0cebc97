#pragma once

#include "datadictionary/DictionaryStore.hpp"

#include <string>

namespace kdhost {

// A short C text that shows what the code generator makes of a definition: a comment naming
// it, then the declaration it gives a piece of data or a function, wrapped in the statements
// of its memory section. Deterministic; UTF-8.
std::string codePreview(const kdstore::Entry& entry, const kdstore::Dictionary& dictionary);

} // namespace kdhost
