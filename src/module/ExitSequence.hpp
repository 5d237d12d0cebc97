#pragma once

#include <functional>
#include <string>

namespace zeltoapp {

// The module's process-exit deletions, in the order in which they run. Each layer registers, at
// load, the deleter of what it owns; the order is fixed here, whatever the order of loading.
enum class ExitStep { WorkerDispatcher, FeatureSwitches, ViewObjectManagerAccess, OptionListManager, MainController };

class ExitSequence {
public:
    using Observer = std::function<void(const std::string& step)>;

    static void add(ExitStep step, void (*deleter)());
    // Runs the registered steps when the process exits; called once at load.
    static void runAtExit();
    // Told of each step before it runs (the order is checked in a child process by tests).
    static void setObserver(Observer observer);
};

} // namespace zeltoapp
