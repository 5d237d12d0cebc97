#pragma once

#include "kdhost/Export.hpp"

namespace kdhost {

// Defines the stand-in host's own implementations of the host-language functions that the
// module calls by name (the editor's functions and the zelto-data static interface), working
// on the in-memory dictionaries, and has the host's editor views follow the editor package's
// calls (closing a view closes its editor). Host program and tests call it once at start-up;
// each can then replace a function through kdvm::FunctionRegistry.
KDHOST_API void installDefaultHostFunctions();

} // namespace kdhost
