// SPDX-License-Identifier: MIT
// Send_Receive against a responder in the same process on a pty: transfers
// per second and processor time per transfer. Run under umockdev-wrapper
// (the run-bench target does).
#include "core/testbed.h"
#include "serial/serial_ports.h"

#include <ostrum/comlink.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr uint8_t kCom = 4; // "/dev/ttyS2"
constexpr size_t kRequestSize = 8;
constexpr size_t kReplySize = 9;

// Answers every whole request of eight bytes at once with nine bytes, the
// size of a Modbus reply with two registers.
class Responder : public ostrum::sim::FarEndDevice {
  public:
    std::vector<ostrum::sim::PortOutput> receive(const std::string &bytes) override {
        std::vector<ostrum::sim::PortOutput> out;
        pending_ += bytes.size();
        for (; pending_ >= kRequestSize; pending_ -= kRequestSize)
            out.push_back({{}, std::string(kReplySize, '\x5A')});
        return out;
    }

  private:
    size_t pending_ = 0;
};

void run(benchmark::State &state) {
    ostrum::sim::Testbed testbed;
    ostrum::sim::SerialPorts ports(testbed);
    ports.add_port("/dev/ttyS2");
    ports.attach("/dev/ttyS2", std::make_shared<Responder>());
    ports.start();
    if (Open_Com(kCom, 115200, 8, 0, 0) != COM_OK) {
        state.SkipWithError("cannot open COM4");
        return;
    }
    const uint8_t request[kRequestSize] = {1, 3, 0, 0, 0, 2, 0xC4, 0x0B};
    uint8_t reply[kReplySize];
    uint16_t elapsed = 0;
    for (auto _ : state) {
        const uint16_t n =
            Send_Receive(kCom, request, kRequestSize, reply, kReplySize, 1000, &elapsed);
        if (n != kReplySize) {
            state.SkipWithError("short reply");
            break;
        }
        benchmark::DoNotOptimize(reply);
    }
    state.SetItemsProcessed(state.iterations());
    Close_Com(kCom);
    ports.stop();
}

// CPU time of the calling thread: what Send_Receive itself costs.
void BM_SendReceive(benchmark::State &state) { run(state); }
// CPU time of the whole process: the responder's thread as well.
void BM_SendReceiveWithResponder(benchmark::State &state) { run(state); }

} // namespace

BENCHMARK(BM_SendReceive)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SendReceiveWithResponder)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
