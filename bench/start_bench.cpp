// SPDX-License-Identifier: MIT
// ostrum-sim's own cost: `ostrum-sim -- /bin/true` from start to exit, with
// the default controller and with --bare; wall time of each start, 21 starts
// per case. The folder the testbed was made in is shown in the context lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

extern char **environ;

namespace {

constexpr int kStarts = 21;

// Runs ostrum-sim with the given options and /bin/true, its output to
// /dev/null; true when it exited with 0.
bool start(const std::vector<std::string> &options) {
    std::vector<std::string> args{OSTRUM_SIM_PATH};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"--", "/bin/true"});
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_Start(benchmark::State &state, std::vector<std::string> options) {
    for (auto _ : state) {
        if (!start(options)) {
            state.SkipWithError("ostrum-sim -- /bin/true failed");
            break;
        }
    }
}

// Where the testbed is made: the parent folder of the program's UMOCKDEV_DIR.
std::string testbed_folder() {
    const std::string command =
        std::string(OSTRUM_SIM_PATH) + " --bare -- /bin/sh -c " + "'dirname \"$UMOCKDEV_DIR\"'";
    FILE *p = popen(command.c_str(), "r");
    if (!p)
        return "?";
    char line[4096] = "";
    const bool got = fgets(line, sizeof line, p) != nullptr;
    pclose(p);
    std::string folder = got ? line : "?";
    if (!folder.empty() && folder.back() == '\n')
        folder.pop_back();
    return folder;
}

double fastest(const std::vector<double> &runs) {
    return *std::min_element(runs.begin(), runs.end());
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::AddCustomContext("testbed folder", testbed_folder());
    const std::pair<const char *, std::vector<std::string>> cases[] = {
        {"BM_Start/default_controller", {}},
        {"BM_Start/bare", {"--bare"}},
    };
    for (const auto &[name, options] : cases)
        benchmark::RegisterBenchmark(name, BM_Start, options)
            ->Iterations(1)
            ->Repetitions(kStarts)
            ->ReportAggregatesOnly(true)
            ->ComputeStatistics("min", fastest)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
