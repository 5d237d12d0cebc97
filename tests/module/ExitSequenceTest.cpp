#include "controllers/MainController.hpp"
#include "controllers/OptionListManager.hpp"
#include "module/ViewObjectManagerAccess.hpp"
#include "module/ExitSequence.hpp"
#include "module/WorkerDispatcher.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The singletons are made in a child process, which then exits and writes the order in which
// the module deleted them. The child is a fresh run of this program, not a fork: a fork would
// lack the command thread that the rest of the process still believes it has.
TEST(ExitSequenceTest, SingletonsAreDeletedWorkerDispatcherFirstMainControllerLast) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            zeltoapp::ExitSequence::setObserver([](const std::string& step) {
                std::fprintf(stderr, "<%s>", step.c_str());
                std::fflush(stderr);
            });
            zeltoapp::MainController::getInstance();
            zeltoapp::OptionListManager::getInstance();
            zeltoapp::ViewObjectManagerAccess::getInstance();
            zeltoapp::WorkerDispatcher::getInstance();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "<WorkerDispatcher><FeatureSwitches><ViewObjectManagerAccess><OptionListManager><MainController>");
}

} // namespace
