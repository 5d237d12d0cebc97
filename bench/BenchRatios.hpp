#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace benchmark {
class State;
}

namespace kdbench {

// A benchmark's real time per iteration in seconds, or one of its counters, times the product
// of the factors.
struct Quantity {
    std::string benchmark;
    std::string counter; // empty: the time
    std::vector<Quantity> factors;
};

// A figure of the table: a quantity, or a quantity over the sum of others, against its bound. A
// new row is a benchmark registered from main() and one addFigure naming its quantities.
struct Figure {
    std::string label;
    Quantity value;
    std::vector<Quantity> denominators;
    double bound;
};

void addFigure(Figure figure);
const std::vector<Figure>& figures();

// The real time per step of `steps` steps, in seconds.
template <class Step>
double secondsPerStep(int steps, Step step) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / steps;
}

double median(std::vector<double> values);

// A benchmark whose work did not have its effect: it is skipped, its figures are missing, and
// the run fails.
void failCheck(benchmark::State& state, const std::string& what);

// A run that only proves the benchmarks still work: one iteration each, small sizes.
bool tinyRun();
void setTinyRun(bool tiny);

// The section sizes measured: 1k, 10k and 100k entries, or one small size for a tiny run.
std::vector<int> sectionSizes();

} // namespace kdbench
