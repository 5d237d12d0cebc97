// The host program's peak resident memory per entry while it loads a large dictionary file,
// over its peak with a file of one storage class, so that the program and the module do not count.
#include "BenchRatios.hpp"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The host program's peak resident size in bytes once it has loaded the file, read while it
// waits for its next session line; negative when it did not get that far. What wait4 reports
// would not do: a process spawned from this one starts with this one's peak.
double peakOfLoading(const std::filesystem::path& folder, int storageClasses) {
    const auto file = folder / ("load" + std::to_string(storageClasses) + ".json");
    writeDictionaryFile(file, storageClasses);
    int toHost[2];
    int fromHost[2];
    if (pipe2(toHost, O_CLOEXEC) != 0) return -1;
    if (pipe2(fromHost, O_CLOEXEC) != 0) {
        close(toHost[0]);
        close(toHost[1]);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toHost[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromHost[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string program = KD_HOST_PROGRAM;
    char session[] = "/dev/stdin";
    char* arguments[] = {const_cast<char*>(program.c_str()), session, nullptr};
    pid_t host = 0;
    const int spawned = posix_spawn(&host, program.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(toHost[0]);
    close(fromHost[1]);
    if (spawned != 0) {
        close(toHost[1]);
        close(fromHost[0]);
        return -1;
    }

    // The second line is no action: the host program answers it once the load is done.
    const std::string lines = "{\"action\":\"load\",\"file\":\"" + file.string() + "\"}\n{\"action\":\"\"}\n";
    std::string answer;
    bool written = write(toHost[1], lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
    pollfd readable{fromHost[0], POLLIN, 0};
    char block[4096];
    while (written && answer.find('\n') == std::string::npos && poll(&readable, 1, 300000) == 1) {
        const ssize_t got = read(fromHost[0], block, sizeof block);
        if (got <= 0) break;
        answer.append(block, static_cast<std::size_t>(got));
    }
    double peak = -1;
    if (answer.find("\"line\":2,") != std::string::npos) {
        std::ifstream status("/proc/" + std::to_string(host) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0) peak = std::stod(line.substr(6)) * 1024.0; // in kB
    } else {
        kill(host, SIGKILL);
    }
    close(toHost[1]);
    close(fromHost[0]);
    int exit = 0;
    waitpid(host, &exit, 0);
    return peak;
}

void hostProgramPeak(benchmark::State& state, int storageClasses) {
    std::string folderTemplate = (std::filesystem::temp_directory_path() / "kdbench-host-XXXXXX").string();
    if (!mkdtemp(folderTemplate.data())) {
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
