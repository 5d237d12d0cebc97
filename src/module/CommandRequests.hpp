#pragma once

#include "cmddistributor/CmdDistributor.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zeltoapp {

namespace requester {
inline const std::string ClientController = "controllers/ClientController";
inline const std::string MainController = "controllers/MainController";
inline const std::string OptionListManager = "controllers/OptionListManager";
} // namespace requester

// Runs the work on the host's command thread and waits for it; the work's exception, or the
// hand-off's cmddistributor::RuntimeException, leaves to the caller.
template <class T>
T runOnCommandThread(const std::string& requesterName, std::function<T()> work) {
    auto sinks = kdvm::detail::getCmdDistributorAndSinks();
    auto request = std::make_shared<cmddistributor::FcnCmdRequest<T>>(
        sinks, kdvm::Factory::getCurrentLocalKDVM(), cmddistributor::RunOptions(), kdvm::detail::createID(),
        requesterName, std::move(work));
    return sinks.distributor->enqueueWithFuture(request).get();
}

// Calls a host-language function by name on the command thread and waits for it.
void callHostFunction(const std::string& requesterName, const std::string& function,
                      std::vector<kdvm::HostArg> args);
// The same, for a function with one UTF-16 text as its result (empty when it gave none).
std::u16string callHostFunctionForText(const std::string& requesterName, const std::string& function,
                                       std::vector<kdvm::HostArg> args);

// The standard-error line of a failed hand-off: identifier, separator, message, end of line.
void reportRequestFailure(const cmddistributor::RuntimeException& failure, const char* separator = ": ");

// callHostFunction that reports a cmddistributor::RuntimeException instead of throwing it;
// returns whether the call succeeded.
bool callHostFunctionReportingFailure(const std::string& requesterName, const std::string& function,
                                      std::vector<kdvm::HostArg> args);

} // namespace zeltoapp
