/*
 * Calls host-language functions by name through the command distributor and blocks until they
 * finish. makeFEval builds the request, the two calling functions queue it and wait on its future,
 * and they differ in whether they ask for a result. A wrapper turns a distributor exception into a
 * standard-error line and a false return.
 */
#include "module/CommandRequests.hpp"

#include "i18n/MessageCatalog.hpp"

#include <iostream>

namespace zeltoapp {

namespace {
// Hands the sinks back through the reference so that the caller queues the request on the same
// distributor it was built with. The arguments are moved into the request.
std::shared_ptr<cmddistributor::FEvalCmdRequest> makeFEval(const std::string& requesterName,
                                                           const std::string& function,
                                                           std::vector<kdvm::HostArg> args, int results,
                                                           kdvm::detail::CmdDistributorAndSinks& sinks) {
    sinks = kdvm::detail::getCmdDistributorAndSinks();
    return std::make_shared<cmddistributor::FEvalCmdRequest>(
        sinks, kdvm::Factory::getCurrentLocalKDVM(), cmddistributor::RunOptions(), kdvm::detail::createID(),
        requesterName, function, std::move(args), results);
}
} // namespace

void callHostFunction(const std::string& requesterName, const std::string& function,
                      std::vector<kdvm::HostArg> args) {
    kdvm::detail::CmdDistributorAndSinks sinks;
    auto request = makeFEval(requesterName, function, std::move(args), 0, sinks);
    sinks.distributor->enqueueWithFuture(request).get();
}

std::u16string callHostFunctionForText(const std::string& requesterName, const std::string& function,
                                       std::vector<kdvm::HostArg> args) {
    kdvm::detail::CmdDistributorAndSinks sinks;
    auto request = makeFEval(requesterName, function, std::move(args), 1, sinks);
    // A call may finish without giving a text, so the result is tested before it is dereferenced.
    auto result = sinks.distributor->enqueueWithFuture(request).get();
    return result ? *result : std::u16string();
}

void reportRequestFailure(const cmddistributor::RuntimeException& failure, const char* separator) {
    std::cerr << failure.GetID() << separator << kdl::i18n::to_string(failure.GetUnicodeMessageTxt()) << std::endl;
}

// Other exception types are not caught here and still reach the caller. The arguments are consumed
// even when the call fails.
bool callHostFunctionReportingFailure(const std::string& requesterName, const std::string& function,
                                      std::vector<kdvm::HostArg> args) {
    try {
        callHostFunction(requesterName, function, std::move(args));
        return true;
    } catch (const cmddistributor::RuntimeException& failure) {
        reportRequestFailure(failure);
        return false;
    }
}

} // namespace zeltoapp
