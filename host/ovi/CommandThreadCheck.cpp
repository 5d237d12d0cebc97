#include "ovi/CommandThreadCheck.hpp"

#include "cmddistributor/CmdDistributor.hpp"

#include <sstream>
#include <stdexcept>
#include <thread>

namespace ovi::detail {

void requireCommandThread(const char* operation) {
    bool onCommandThread = false;
    try {
        onCommandThread = kdvm::detail::getCmdDistributorAndSinks().distributor->onCommandThread();
    } catch (const cmddistributor::RuntimeException&) {
        // Without a distributor no thread is the command thread.
    }
    if (onCommandThread) return;
    std::ostringstream text;
    text << operation << " runs only on the host command thread, not on thread " << std::this_thread::get_id();
    throw std::logic_error(text.str());
}

} // namespace ovi::detail
