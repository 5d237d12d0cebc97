// Runs every benchmark once in one process and prints the ratios of their times, so that each
// figure compares measurements taken side by side on the same machine state.
#include "BenchRatios.hpp"

#include "cmddistributor/CmdDistributor.hpp"
#include "hostlanguage/DefaultFunctions.hpp"
#include "ovi/Ovi.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>

namespace kdbench {

namespace {
bool tiny = false;
bool checkFailed = false;

// The list is built on the first call, so a figure can be added whatever order the source files
// initialise in. Figures are printed in the order they were added.
std::vector<Figure>& figureList() {
    static std::vector<Figure> list;
    return list;
}

// One benchmark's result in the units the figures use: seconds whatever unit the console shows,
// and each counter under the name its benchmark gave it.
struct Measured {
    double seconds = 0; // real time per iteration
    std::map<std::string, double> counters;
};

// Keeps every run's time per iteration while the console reporter prints as usual.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.error_occurred || run.iterations == 0) continue;
            // With repetitions, a figure takes each benchmark's median run and states the spread
            // of the runs.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median" && run.aggregate_name != "stddev")
                continue;
            auto& table = run.aggregate_name == "stddev" ? spreads : results;
            Measured& measured = table[run.run_name.function_name];
            measured.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto& counter : run.counters) measured.counters[counter.first] = counter.second.value;
        }
    }
    std::map<std::string, Measured> results;
    std::map<std::string, Measured> spreads; // the standard deviation over the repetitions
};

// The quantity, or a negative value when its benchmark did not run.
double quantity(const std::map<std::string, Measured>& results, const Quantity& wanted) {
    const auto measured = results.find(wanted.benchmark);
    if (measured == results.end()) return -1;
    double value = measured->second.seconds;
    if (!wanted.counter.empty()) {
        const auto counter = measured->second.counters.find(wanted.counter);
        if (counter == measured->second.counters.end()) return -1;
        value = counter->second;
    }
    // Factors are quantities themselves, so this recurses. A counter of 3 hand-offs as factor of a
    // 5 µs round trip gives 15 µs. One missing factor makes the whole product missing.
    for (const auto& factor : wanted.factors) {
        const double part = quantity(results, factor);
        if (part < 0) return -1;
        value *= part;
    }
    return value;
}

// The largest spread of the quantities a figure is made of, relative to their medians; negative
// when a run had no repetitions.
double noise(const RecordingReporter& reporter, const Quantity& wanted) {
    const Quantity base{wanted.benchmark, wanted.counter, {}};
    const double middle = quantity(reporter.results, base);
    const double spread = quantity(reporter.spreads, base);
    double largest = middle > 0 && spread >= 0 ? spread / middle : -1;
    for (const auto& factor : wanted.factors) largest = std::max(largest, noise(reporter, factor));
    return largest;
}

double figureNoise(const RecordingReporter& reporter, const Figure& figure) {
    double largest = noise(reporter, figure.value);
    for (const auto& denominator : figure.denominators) largest = std::max(largest, noise(reporter, denominator));
    return largest;
}

int printFigures(const RecordingReporter& reporter) {
    const auto& results = reporter.results;
    int outOfBound = 0;
    std::printf("\n%-84s %12s %10s %7s\n", "figure", "value", "bound", "noise");
    for (const auto& figure : figureList()) {
        double value = quantity(results, figure.value);
        if (!figure.denominators.empty() && value >= 0) {
            double floor = 0;
            for (const auto& denominator : figure.denominators) {
                const double part = quantity(results, denominator);
                if (part < 0) floor = -1;
                if (floor >= 0) floor += part;
            }
            value = floor > 0 ? value / floor : -1;
        }
        if (value < 0) {
            std::printf("%-84s %12s %10.2f %7s  missing\n", figure.label.c_str(), "-", figure.bound, "-");
            ++outOfBound;
            continue;
        }
        const bool within = value <= figure.bound;
        if (!within) ++outOfBound;
        const double spread = figureNoise(reporter, figure);
        char noiseText[16] = "-";
        if (spread >= 0) std::snprintf(noiseText, sizeof noiseText, "%.0f%%", spread * 100);
        std::printf("%-84s %12.2f %10.2f %7s  %s\n", figure.label.c_str(), value, figure.bound, noiseText,
                    within ? "ok" : "OUT OF BOUND");
    }
    return outOfBound;
}

} // namespace

// Takes a copy, so the caller's order is kept. Needs at least one value; an even count gives the
// upper of the middle two, so 4, 1, 3, 2 gives 3.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void failCheck(benchmark::State& state, const std::string& what) {
    std::fprintf(stderr, "bench: check failed: %s\n", what.c_str());
    state.SkipWithError(what.c_str());
    checkFailed = true;
}

void addFigure(Figure figure) { figureList().push_back(std::move(figure)); }
const std::vector<Figure>& figures() { return figureList(); }
bool tinyRun() { return tiny; }
void setTinyRun(bool value) { tiny = value; }

std::vector<int> sectionSizes() {
    if (tiny) return {200};
    return {1000, 10000, 100000};
}

void registerHandOffBenchmarks();
void registerMessageBenchmarks();
void registerHostProgramMemoryBenchmarks();

} // namespace kdbench

int main(int argc, char** argv) {
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tiny") == 0)
            kdbench::setTinyRun(true);
        else
            arguments.push_back(argv[i]);
    }
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());

    cmddistributor::CmdDistributor::start();
    kdhost::installDefaultHostFunctions();
    ovi::OVIInstance::getInstance();

    kdbench::registerHandOffBenchmarks();
    kdbench::registerMessageBenchmarks();
    kdbench::registerHostProgramMemoryBenchmarks();

    // The details go to standard error; standard output keeps the one table of figures.
    kdbench::RecordingReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    int outOfBound = 0;
    if (!kdbench::tinyRun()) {
        outOfBound = kdbench::printFigures(reporter);
        std::printf("%d figures out of bound\n", outOfBound);
    }
    cmddistributor::CmdDistributor::stopCurrent();
    return kdbench::checkFailed ? 1 : 0;
}
