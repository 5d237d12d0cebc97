/*
 * Runs registered deleters at process exit in the order of a fixed table. Layers fill in their row
 * through add, in whatever order they load, and runAtExit hooks the walk over the table into
 * std::atexit.
 */
#include "module/ExitSequence.hpp"

#include <cstdlib>
#include <utility>

namespace zeltoapp {

namespace {
struct Step {
    ExitStep step;
    const char* name;
    void (*deleter)();
};

// Plain static storage, constant-initialised, so that nothing here is built after a layer
// registers its step or destroyed before the steps run.
Step steps[] = {
    {ExitStep::WorkerDispatcher, "WorkerDispatcher", nullptr},
    {ExitStep::FeatureSwitches, "FeatureSwitches", nullptr},
    {ExitStep::ViewObjectManagerAccess, "ViewObjectManagerAccess", nullptr},
    {ExitStep::OptionListManager, "OptionListManager", nullptr},
    {ExitStep::MainController, "MainController", nullptr},
};
// A plain pointer rather than an object, so it has no destructor that could run before the steps
// do.
ExitSequence::Observer* observer = nullptr;
bool armed = false;

void runSteps() {
    for (const Step& step : steps) {
        // A null deleter means that no layer registered this step.
        if (!step.deleter) continue;
        if (observer && *observer) (*observer)(step.name);
        step.deleter();
    }
    delete observer;
    observer = nullptr;
}
} // namespace

void ExitSequence::add(ExitStep step, void (*deleter)()) {
    for (Step& candidate : steps)
        if (candidate.step == step) candidate.deleter = deleter;
}

void ExitSequence::runAtExit() {
    // A second std::atexit registration would run the deleters twice.
    if (armed) return;
    armed = true;
    std::atexit(runSteps);
}

void ExitSequence::setObserver(Observer newObserver) {
    if (!observer) observer = new Observer();
    *observer = std::move(newObserver);
}

} // namespace zeltoapp
