#pragma once

namespace ovi::detail {

// std::logic_error naming the operation and the calling thread unless it is the host's
// command thread.
void requireCommandThread(const char* operation);

} // namespace ovi::detail
