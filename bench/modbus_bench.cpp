// SPDX-License-Identifier: MIT
// modbusRequest against libmodbus's own RTU client, side by side on the same
// emulated line and the same libmodbus slave: 1000 reads of 10 holding
// registers each. requests/s is counted over wall time; the CPU time is that
// of the calling thread, the master's (the slave and the line run on threads
// of their own).
// Runs under umockdev's preload (the run-bench target does that).
#include "core/testbed.h"
#include "serial/modbus_slave.h"
#include "serial/serial_ports.h"

#include <ostrum/comlink.h>
#include <ostrum/modbus.h>

#include <benchmark/benchmark.h>
#include <modbus.h>

#include <cstdio>
#include <memory>

namespace {

constexpr uint8_t kCom = 2;
constexpr const char *kDevice = "/dev/ttyS0";
constexpr int kRegisters = 10;
constexpr int kRequests = 1000;

void check_values(benchmark::State &state, const uint16_t *values) {
    for (int k = 0; k < kRegisters; ++k) {
        if (values[k] != 100 + k) {
            state.SkipWithError("wrong register value");
            return;
        }
    }
}

void BM_modbusRequest(benchmark::State &state) {
    if (Open_Com(kCom, 115200, 8, 0, 0) != COM_OK) {
        state.SkipWithError("Open_Com failed");
        return;
    }
    uint8_t data[2 * kRegisters];
    for (auto _ : state) {
        if (modbusRequest(kCom, 1, 3, 0, kRegisters, data, sizeof data, 1000, nullptr) != COM_OK) {
            state.SkipWithError("modbusRequest failed");
            break;
        }
        benchmark::DoNotOptimize(data);
    }
    uint16_t values[kRegisters];
    for (int k = 0; k < kRegisters; ++k)
        values[k] = static_cast<uint16_t>(data[2 * k] << 8 | data[2 * k + 1]);
    check_values(state, values);
    Close_Com(kCom);
    state.counters["requests/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_libmodbus_client(benchmark::State &state) {
    modbus_t *ctx = modbus_new_rtu(kDevice, 115200, 'N', 8, 1);
    if (!ctx || modbus_set_slave(ctx, 1) != 0 || modbus_connect(ctx) != 0) {
        state.SkipWithError("libmodbus client cannot connect");
        if (ctx)
            modbus_free(ctx);
        return;
    }
    modbus_set_response_timeout(ctx, 1, 0);
    uint16_t values[kRegisters];
    for (auto _ : state) {
        if (modbus_read_registers(ctx, 0, kRegisters, values) != kRegisters) {
            state.SkipWithError("modbus_read_registers failed");
            break;
        }
        benchmark::DoNotOptimize(values);
    }
    check_values(state, values);
    modbus_close(ctx);
    modbus_free(ctx);
    state.counters["requests/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_modbusRequest)->Iterations(kRequests)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_libmodbus_client)->Iterations(kRequests)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    ostrum::sim::Testbed testbed;
    ostrum::sim::SerialPorts ports(testbed);
    ports.add_port(kDevice);
    auto slave = std::make_shared<ostrum::sim::ModbusSlave>(1);
    ports.attach(kDevice, slave);
    for (uint16_t k = 0; k < kRegisters; ++k)
        slave->set(ostrum::sim::ModbusTable::HoldingRegisters, k, static_cast<uint16_t>(100 + k));
    ports.start();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    slave.reset();
    ports.stop();
    return 0;
}
