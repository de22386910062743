// SPDX-License-Identifier: MIT
// A Modbus RTU slave on the far end of an emulated serial port: libmodbus
// answers the public function codes from data tables that a scenario fills,
// the emulator's own code answers the user-defined function code 70, and
// scripted faults make the slave misbehave as a broken or foreign device would.
#pragma once

#include "core/bounded_log.h"
#include "core/fault_list.h"
#include "serial/far_end_device.h"

#include <modbus.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace ostrum::sim {

enum class ModbusAction {
    Exception,  // an exception reply with code `value`
    NoReply,    // the request goes unanswered
    OtherSlave, // the reply comes from slave address `value`
    BadCrc,     // the reply's last CRC byte is flipped
    WrongEcho,  // a write's echo has its address off by one (CRC recomputed)
    Truncate,   // only the first `value` bytes of the reply go out
};

// Whether the reply to fc echoes the request: the writes 5, 6, 15 and 16.
inline bool echoes_request(int fc) { return fc == 5 || fc == 6 || fc == 15 || fc == 16; }

// fc, addr, after and times are those of the fault list (core/fault_list.h).
struct ModbusFault {
    int fc = -1;   // function code it applies to; -1 any
    int addr = -1; // register or coil address (fc 70: sub-function); -1 any
    ModbusAction action = ModbusAction::NoReply;
    uint8_t value = 0;
    int times = -1; // requests it applies to; -1 every one
    int after = 0;  // matching requests answered normally first
};

enum class ModbusTable { Coils, DiscreteInputs, HoldingRegisters, InputRegisters };

class ModbusSlave : public FarEndDevice {
  public:
    // Each table has this many items, addresses 0 to kTableSize - 1; libmodbus
    // answers a request beyond them with exception 2.
    static constexpr int kTableSize = 1000;
    static constexpr uint8_t kUserFunction = 70;

    // Slave `address`, served on a port with SerialPorts::attach.
    explicit ModbusSlave(uint8_t address = 1);
    ~ModbusSlave() override;
    ModbusSlave(const ModbusSlave &) = delete;
    ModbusSlave &operator=(const ModbusSlave &) = delete;

    uint8_t address() const { return address_; }

    // Data tables: coils and inputs hold 0 or 1, the registers 16-bit values.
    void set(ModbusTable t, uint16_t addr, uint16_t value);
    uint16_t get(ModbusTable t, uint16_t addr) const;
    // The bytes after address, fc and sub-function of the reply to function
    // 70 with that sub-function (zeros until set; cut or padded to its length).
    void set_user_reply(uint8_t sub, std::vector<uint8_t> payload);

    std::vector<PortOutput> receive(const std::string &bytes) override;

    void add_fault(const ModbusFault &fault);
    void clear_faults();

    // The frames received (the most recent 4096), as received (CRC
    // included), answered or not.
    std::vector<std::vector<uint8_t>> log() const;
    void clear_log();
    // Waits up to timeout_ms until the log holds n frames; false if not.
    bool wait_for_log(size_t n, int timeout_ms) const;

  private:
    // The reply to a whole frame; empty when it goes unanswered.
    std::vector<uint8_t> handle(const std::vector<uint8_t> &frame);
    std::vector<uint8_t> user_reply(const std::vector<uint8_t> &request);
    std::vector<uint8_t> libmodbus_reply(const std::vector<uint8_t> &request);

    uint8_t address_;
    int capture_[2] = {-1, -1};  // libmodbus writes its replies here
    std::vector<uint8_t> frame_; // bytes of a request so far
    std::chrono::steady_clock::time_point last_byte_{};
    modbus_t *ctx_ = nullptr;
    modbus_mapping_t *map_ = nullptr;
    mutable std::mutex mutex_;
    mutable std::condition_variable logged_;
    std::map<uint8_t, std::vector<uint8_t>> user_replies_;
    FaultList<ModbusFault> faults_;
    BoundedLog<std::vector<uint8_t>, 4096> log_;
};

} // namespace ostrum::sim
