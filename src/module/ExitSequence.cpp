#include "module/ExitSequence.hpp"

#include <cstdlib>
#include <utility>
#include <vector>

namespace zeltoapp {

namespace {
struct Step {
    const char* name;
    void (*deleter)();
};

// Plain static storage so that nothing here is destroyed before the steps run.
std::vector<Step>* steps = nullptr;
ExitSequence::Observer* observer = nullptr;

void runSteps() {
    for (auto step = steps->rbegin(); step != steps->rend(); ++step) {
        if (observer && *observer) (*observer)(step->name);
        step->deleter();
    }
    delete steps;
    steps = nullptr;
    delete observer;
    observer = nullptr;
}
} // namespace

void ExitSequence::add(const char* step, void (*deleter)()) {
    if (!steps) {
        steps = new std::vector<Step>();
        std::atexit(runSteps);
    }
    steps->push_back({step, deleter});
}

void ExitSequence::setObserver(Observer newObserver) {
    if (!observer) observer = new Observer();
    *observer = std::move(newObserver);
}

} // namespace zeltoapp
