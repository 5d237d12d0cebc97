// What the module does when it is loaded: the loading thread and the deletions at exit of what
// this layer owns (the controllers and the storage-class table add their own).
#include "module/ExitSequence.hpp"
#include "module/MainThread.hpp"
#include "module/ViewObjectManagerAccess.hpp"
#include "module/WorkerDispatcher.hpp"

#include <pthread.h>

namespace zeltoapp {

unsigned long mainThreadId = 1;

namespace {

struct LoadTimeSetup {
    LoadTimeSetup() {
        ExitSequence::runAtExit();
        ExitSequence::add(ExitStep::ViewObjectManagerAccess, &ViewObjectManagerAccess::destroyInstance);
        mainThreadId = static_cast<unsigned long>(pthread_self());
        ExitSequence::add(ExitStep::WorkerDispatcher, &WorkerDispatcher::destroyInstance);
    }
};

const LoadTimeSetup loadTimeSetup;

} // namespace
} // namespace zeltoapp
