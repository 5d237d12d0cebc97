// The host program's peak resident memory per entry while it loads a large dictionary file,
// over its peak with a file of one entry, so that the program and the module do not count.
#include "BenchRatios.hpp"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern char** environ;

namespace kdbench {

namespace {

std::string uuidOf(int index) {
    char text[40];
    std::snprintf(text, sizeof text, "%08x-0000-4000-8000-%012x", index, index);
    return text;
}

// A file like the sample's: storage classes naming one of two memory sections, and a model whose
// own dictionary links to the file.
void writeDictionaryFile(const std::filesystem::path& path, int storageClasses) {
    std::ofstream file(path);
    file << "{\"dictionaries\": [{\"path\": \"bench.vndd\", \"entries\": [\n"
         << "  {\"class\": \"MemorySection\", \"uuid\": \"" << uuidOf(0x7000001)
         << "\", \"properties\": {\"DisplayName\": \"FastRam\"}},\n"
         << "  {\"class\": \"MemorySection\", \"uuid\": \"" << uuidOf(0x7000002)
         << "\", \"properties\": {\"DisplayName\": \"SlowFlash\"}}";
    for (int i = 0; i < storageClasses; ++i)
        file << ",\n  {\"section\": \"Zelto_Data.StorageClasses\", \"class\": \"StorageClass\", \"uuid\": \""
             << uuidOf(i) << "\", \"properties\": {\"DisplayName\": \"Class" << i
             << "\", \"Scope\": \"Exported\", \"MemorySection\": \"FastRam\"}}";
    file << "\n], \"constraints\": {\"Inputs\": [\"Class0\"]}}],\n"
         << " \"models\": [{\"name\": \"bench_model\", \"handle\": 7, \"dictionary\": {\"links\": {\"shared\": "
            "\"bench.vndd\"}}}]}\n";
}

// The peak resident size in bytes of the host program playing a session that loads the file,
// or a negative value when it did not run to its end.
double peakOfLoading(const std::filesystem::path& folder, int storageClasses) {
    const auto file = folder / ("load" + std::to_string(storageClasses) + ".json");
    const auto session = folder / ("load" + std::to_string(storageClasses) + ".session");
    writeDictionaryFile(file, storageClasses);
    std::ofstream(session) << "{\"action\":\"load\",\"file\":\"" << file.filename().string() << "\"}\n";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const std::string program = KD_HOST_PROGRAM;
    const std::string sessionPath = session.string();
    char* arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>(sessionPath.c_str()), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return static_cast<double>(usage.ru_maxrss) * 1024.0; // kilobytes on Linux
}

void hostProgramPeak(benchmark::State& state, int storageClasses) {
    char folderTemplate[] = "/tmp/kdbench-host-XXXXXX";
    if (!mkdtemp(folderTemplate)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path folder = folderTemplate;
    for (auto _ : state) {
        const double baseline = peakOfLoading(folder, 1);
        const double loaded = peakOfLoading(folder, storageClasses);
        if (baseline < 0 || loaded < 0) {
            state.SkipWithError("the host program failed");
            break;
        }
        state.counters["peak_bytes_per_entry"] = (loaded - baseline) / (storageClasses - 1);
    }
    std::filesystem::remove_all(folder);
}

} // namespace

void registerHostProgramMemoryBenchmarks() {
    const int storageClasses = tinyRun() ? 200 : 100000;
    const std::string name = "host/peak/" + std::to_string(storageClasses);
    benchmark::RegisterBenchmark(name.c_str(), [storageClasses](benchmark::State& state) {
        hostProgramPeak(state, storageClasses);
    })->Iterations(1);
    if (tinyRun()) return;
    addFigure({"host program's peak bytes per loaded entry (100k)", {name, "peak_bytes_per_entry", {}}, {}, 2048});
}

} // namespace kdbench
