// SPDX-License-Identifier: MIT
// One motion status request (axon_motion_done) against the emulated motion
// driver: 10^5 requests per run, five runs, wall time per request. Runs as a
// program under ostrum-sim (the run-bench-motion target does that), so what
// it measures is what every user program pays per request: the library, the
// preload's round trip to the emulator and the model's answer.
#include <ostrum/axon_dll.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kRequests = 100000;
constexpr int kRuns = 5;

void BM_MotionStatusRequest(benchmark::State &state) {
    if (axon_open(0) != 0) {
        state.SkipWithError("axon_open(0) failed: is it running under ostrum-sim?");
        return;
    }
    uint8_t done = 0;
    uint16_t stop_status = 0;
    for (auto _ : state) {
        if (axon_motion_done(0, AXIS_X, &done, &stop_status) != 0) {
            state.SkipWithError("axon_motion_done failed");
            break;
        }
        benchmark::DoNotOptimize(done);
    }
    axon_close(0);
}

double fastest(const std::vector<double> &runs) {
    return *std::min_element(runs.begin(), runs.end());
}

} // namespace

BENCHMARK(BM_MotionStatusRequest)
    ->Iterations(kRequests)
    ->Repetitions(kRuns)
    ->ComputeStatistics("min", fastest)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
