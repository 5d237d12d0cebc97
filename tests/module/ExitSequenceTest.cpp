#include "controllers/MainController.hpp"
#include "controllers/OptionListManager.hpp"
#include "module/ViewObjectManagerAccess.hpp"
#include "module/ExitSequence.hpp"
#include "module/WorkerDispatcher.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {
bool inForkedChild = false;
}

// The forked child keeps none of its parent's other threads (the command thread among them):
// the leak check at its exit would stop threads that are gone, hang or report their memory.
extern "C" int __lsan_is_turned_off() { return inForkedChild ? 1 : 0; }

namespace {

// The singletons are made in a child process, which then exits; the parent reads the order in
// which the module deleted them.
TEST(ExitSequenceTest, SingletonsAreDeletedWorkerDispatcherFirstMainControllerLast) {
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        inForkedChild = true;
        close(channel[0]);
        const int out = channel[1];
        zeltoapp::ExitSequence::setObserver([out](const std::string& step) {
            const std::string line = step + "\n";
            (void)!write(out, line.data(), line.size());
        });
        zeltoapp::MainController::getInstance();
        zeltoapp::OptionListManager::getInstance();
        zeltoapp::ViewObjectManagerAccess::getInstance();
        zeltoapp::WorkerDispatcher::getInstance();
        std::exit(0);
    }
    close(channel[1]);
    std::string order;
    char buffer[256];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) order.append(buffer, n);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(order, "WorkerDispatcher\nFeatureSwitches\nViewObjectManagerAccess\nOptionListManager\nMainController\n");
}

} // namespace
