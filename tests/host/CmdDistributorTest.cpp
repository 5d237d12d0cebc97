/*
 * Runs work through the command distributor and checks order, threading, exceptions, armed
 * failures and shutdown, then calls host functions by name through the function registry. The
 * helpers build a request for the current distributor, queue it and block on its future, so a
 * result or an exception from the command thread comes back to the test's thread. Distributor,
 * armed failures and call observer are shared by the whole process; a test that changes one of
 * them puts it back before it ends.
 */
#include "cmddistributor/CmdDistributor.hpp"
#include "i18n/MessageCatalog.hpp"
#include "support/TestHost.hpp"

#include <gtest/gtest.h>

#include <future>
#include <numeric>
#include <stdexcept>

using cmddistributor::CmdDistributor;
using cmddistributor::FcnCmdRequest;
using cmddistributor::FEvalCmdRequest;
using cmddistributor::RuntimeException;

namespace {

// Looks up the current distributor's sinks, which throws once the distributor has been stopped. A
// request meant for a stopped distributor must therefore be built from sinks saved earlier.
template <class T>
std::shared_ptr<FcnCmdRequest<T>> makeRequest(std::function<T()> work) {
    return std::make_shared<FcnCmdRequest<T>>(kdvm::detail::getCmdDistributorAndSinks(),
                                              kdvm::Factory::getCurrentLocalKDVM(), cmddistributor::RunOptions(),
                                              kdvm::detail::createID(), "tests/CmdDistributorTest", std::move(work));
}

// Blocks until the work is done, and get() rethrows what the work threw. References captured by
// the work therefore stay valid while it runs.
template <class T>
T runOnCommandThread(std::function<T()> work) {
    return kdvm::detail::getCmdDistributorAndSinks().distributor->enqueueWithFuture(makeRequest<T>(std::move(work))).get();
}

// The sinks are fetched once, so the request is queued on the very distributor it was made for.
kdvm::HostResult callByName(const std::string& name, std::vector<kdvm::HostArg> args, int results) {
    auto sinks = kdvm::detail::getCmdDistributorAndSinks();
    auto request = std::make_shared<FEvalCmdRequest>(sinks, kdvm::Factory::getCurrentLocalKDVM(),
                                                     cmddistributor::RunOptions(), kdvm::detail::createID(),
                                                     "tests/CmdDistributorTest", name, std::move(args), results);
    return sinks.distributor->enqueueWithFuture(request).get();
}

} // namespace

TEST(CmdDistributor, RunsQueuedWorkInOrderOnTheCommandThread) {
    const auto distributor = kdvm::detail::getCmdDistributorAndSinks().distributor;
    std::vector<int> order;
    std::vector<std::future<void>> done;
    for (int i = 0; i < 20; ++i)
        done.push_back(distributor->enqueueWithFuture(makeRequest<void>([&order, i, distributor] {
            EXPECT_TRUE(distributor->onCommandThread());
            order.push_back(i);
        })));
    // Waiting for the futures first makes it right to read order without a lock: only the command
    // thread writes to it, and get() makes those writes visible here.
    for (auto& future : done) future.get();
    std::vector<int> expected(20);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(distributor->onCommandThread());
}

TEST(CmdDistributor, RequestMadeOnTheCommandThreadRunsAtOnce) {
    // The inner call waits on the command thread itself. Were its request queued behind the
    // running one, neither could finish. It runs in place, giving 7 + 1 = 8.
    const int result = runOnCommandThread<int>([] { return runOnCommandThread<int>([] { return 7; }) + 1; });
    EXPECT_EQ(result, 8);
}

TEST(CmdDistributor, FutureKeepsTheExceptionType) {
    try {
        // The return type is spelled out because a lambda that only throws would be deduced as
        // void.
        runOnCommandThread<int>([]() -> int { throw RuntimeException("test:Failed", u"failed \u00e9"); });
        FAIL() << "no exception";
    } catch (const RuntimeException& error) {
        EXPECT_EQ(error.GetID(), "test:Failed");
        EXPECT_EQ(error.GetUnicodeMessageTxt(), u"failed \u00e9");
    }
    EXPECT_THROW(runOnCommandThread<void>([] { throw std::out_of_range("index"); }), std::out_of_range);
}

TEST(CmdDistributor, ArmedFailuresRefuseTheChosenRequestsOfTheirRequesterOnly) {
    // The requester of these tests' requests, after one that runs, is refused twice.
    CmdDistributor::failRequests("tests/CmdDistributorTest", 1, 2, "test:Refused", u"refused");
    // Armed for another requester, so these five must leave the requests below alone.
    CmdDistributor::failRequests("tests/Other", 0, 5, "test:Other", u"other");
    std::vector<std::string> outcomes;
    int ran = 0;
    // With one request let through and two refused, the four rounds give run, refused, refused,
    // run. Refused work is not started, so ran ends at 2.
    for (int i = 0; i < 4; ++i) {
        try {
            runOnCommandThread<void>([&ran] { ++ran; });
            outcomes.push_back("ran");
        } catch (const RuntimeException& error) {
            outcomes.push_back(error.GetID() + " " + kdl::i18n::to_string(error.GetUnicodeMessageTxt()));
        }
    }
    EXPECT_EQ(outcomes, (std::vector<std::string>{"ran", "test:Refused refused", "test:Refused refused", "ran"}));
    EXPECT_EQ(ran, 2);

    // A request made on the command thread is refused as well, before it would run at once.
    CmdDistributor::failRequests("tests/CmdDistributorTest", 1, 1, "test:Inner", u"inner");
    // The one request let through is the outer one; the refusal then meets the inner request,
    // whose exception is caught on the command thread and handed out as the result.
    EXPECT_EQ(runOnCommandThread<std::string>([] {
                  try {
                      runOnCommandThread<void>([] {});
                      return std::string("ran");
                  } catch (const RuntimeException& error) {
                      return error.GetID();
                  }
              }),
              "test:Inner");
    CmdDistributor::failRequests("tests/CmdDistributorTest", 0, 1, "test:Cleared", u"cleared");
    // The failure just armed would have hit the very next request; clearing takes it away before
    // it is used.
    CmdDistributor::clearRequestFailures();
    EXPECT_NO_THROW(runOnCommandThread<void>([] {}));
}

TEST(CmdDistributor, StoppedDistributorFailsPendingAndLaterRequests) {
    auto sinks = kdvm::detail::getCmdDistributorAndSinks();
    std::promise<void> secondQueued;
    // The future is shared because std::function needs a copyable callable, and a plain
    // std::future cannot be copied.
    auto first = makeRequest<void>([queued = secondQueued.get_future().share()] {
        // Holds the command thread until the second request is queued, so that the stop is certain
        // to find one pending.
        queued.wait();
        CmdDistributor::stopCurrent();
    });
    auto second = makeRequest<int>([] { return 1; });
    auto firstDone = sinks.distributor->enqueueWithFuture(first);
    auto secondDone = sinks.distributor->enqueueWithFuture(second);
    secondQueued.set_value();

    // The request that stops the distributor is already running and still completes normally; the
    // one waiting behind it fails.
    EXPECT_NO_THROW(firstDone.get());
    EXPECT_THROW(secondDone.get(), RuntimeException);
    try {
        kdvm::detail::getCmdDistributorAndSinks();
        FAIL() << "a distributor is still current";
    } catch (const RuntimeException& error) {
        EXPECT_EQ(error.GetUnicodeMessageTxt(), u"No CmdDistributor available");
    }
    // Built by hand from the saved sinks, as makeRequest would already throw while looking for a
    // current distributor.
    auto late = std::make_shared<FcnCmdRequest<int>>(sinks, kdvm::Factory::getCurrentLocalKDVM(),
                                                     cmddistributor::RunOptions(), kdvm::detail::createID(),
                                                     "tests/CmdDistributorTest", [] { return 1; });
    EXPECT_THROW(sinks.distributor->enqueueWithFuture(late).get(), RuntimeException);

    // Later tests in the same process need a running distributor, so a new one is set up and tried
    // out.
    kdtest::ensureCommandDistributor();
    EXPECT_EQ(runOnCommandThread<int>([] { return 3; }), 3);
}

TEST(FunctionRegistry, TellsTheObserverBeforeTheFunctionRuns) {
    std::vector<std::string> observed;
    std::size_t runs = 0;
    // The observer refers to a local vector, so the previous one has to be put back before the
    // test returns.
    const auto previous = kdvm::FunctionRegistry::instance().setCallObserver(
        [&observed](const std::string& name, const std::vector<kdvm::HostArg>& args) {
            observed.push_back(name + "/" + std::to_string(args.size()));
        });
    {
        kdtest::ScopedHostFunction echo("hosttest.echo", [&](const std::vector<kdvm::HostArg>& args) {
            // The observer must have added its entry by the time the function starts: 1 and 1 on
            // the first call, 2 and 2 on the second.
            EXPECT_EQ(observed.size(), ++runs);
            return kdvm::HostResult(boost::get<std::u16string>(args.at(0)) + u"!");
        });
        EXPECT_TRUE(kdvm::FunctionRegistry::instance().has("hosttest.echo"));
        EXPECT_EQ(callByName("hosttest.echo", {std::u16string(u"hi"), 2.5}, 1).value_or(u"none"), u"hi!");
        // With no results asked for, the caller gets no value even though the function returns
        // one.
        EXPECT_FALSE(callByName("hosttest.echo", {std::u16string(u"hi")}, 0));
    }
    // The registration ends with the scope of echo.
    EXPECT_FALSE(kdvm::FunctionRegistry::instance().has("hosttest.echo"));
    kdvm::FunctionRegistry::instance().setCallObserver(previous);
    EXPECT_EQ(observed, (std::vector<std::string>{"hosttest.echo/2", "hosttest.echo/1"}));
}

TEST(FunctionRegistry, UndefinedFunctionFailsAsTheHostReportsIt) {
    try {
        callByName("hosttest.noSuchFunction", {}, 0);
        FAIL() << "no exception";
    } catch (const RuntimeException& error) {
        EXPECT_EQ(error.GetID(), "KALDRA:UndefinedFunction");
        EXPECT_EQ(error.GetUnicodeMessageTxt(), u"Undefined function or variable 'hosttest.noSuchFunction'.");
    }
    kdtest::ScopedHostFunction failing("hosttest.failing", kdtest::failingHostFunction("test:Refused", u"refused"));
    EXPECT_THROW(callByName("hosttest.failing", {}, 0), RuntimeException);
}
