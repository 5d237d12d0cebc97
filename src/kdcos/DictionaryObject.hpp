#pragma once

#include "arrays/HostArray.hpp"
#include "datadictionary/DataDictionary.hpp"

namespace zeltoapp::mi {

// The dictionary connection behind the host dictionary object of the first input. Anything
// but exactly one valid dictionary object is refused with "InvalidHandle".
vndd::DDConnection toDictionaryObject(const kdxArray* inputs[]);

} // namespace zeltoapp::mi
