#pragma once

#include <functional>
#include <string>

namespace zeltoapp {

// The module's process-exit deletions. Each step is registered at load, in a fixed order, and
// the steps run in reverse order of registration when the process exits.
class ExitSequence {
public:
    using Observer = std::function<void(const std::string& step)>;

    static void add(const char* step, void (*deleter)());
    // Told of each step before it runs (the order is checked in a child process by tests).
    static void setObserver(Observer observer);
};

} // namespace zeltoapp
