// SPDX-License-Identifier: MIT
#include "serial/modbus_slave.h"

#include "core/byte_order.h"
#include "serial/modbus_crc.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace ostrum::sim {

namespace {

// A request whose length its function code does not give (function 70, or
// one libmodbus would refuse) ends where its CRC checks; bytes that never
// make a frame are dropped when this much silence comes before more.
constexpr auto kFrameGap = std::chrono::milliseconds(20);
constexpr size_t kMaxFrame = 256;

struct UserSub {
    uint8_t sub;
    uint8_t reply_length;
};

// Reply lengths of function 70 by sub-function, the frames the modules send.
constexpr UserSub kUserSubs[] = {
    {0, 9},  {32, 9}, {4, 9},  {5, 13}, {6, 13}, {7, 6},  {8, 6},  {33, 6},
    {37, 6}, {38, 6}, {39, 6}, {41, 6}, {34, 6}, {40, 6}, {42, 6},
};

bool crc_ok(const std::vector<uint8_t> &frame) {
    return frame.size() >= 4 && modbus_crc(frame.data(), frame.size()) == 0;
}

// Whether buf holds a whole request.
bool complete(const std::vector<uint8_t> &buf) {
    if (buf.size() < 2)
        return false;
    const uint8_t fc = buf[1];
    if (fc >= 1 && fc <= 6)
        return buf.size() >= 8;
    if (fc == 15 || fc == 16)
        return buf.size() >= 7 && buf.size() >= 9u + buf[6];
    return crc_ok(buf);
}

void recompute_crc(std::vector<uint8_t> &reply) {
    if (reply.size() < 2)
        return;
    reply.resize(reply.size() - 2);
    reply = with_crc(std::move(reply));
}

// The function codes whose requests libmodbus's server is given: the ones the
// slave has. Others (fc 23, say) it would read past a frame too short for them.
bool libmodbus_serves(uint8_t fc) { return (fc >= 1 && fc <= 6) || fc == 15 || fc == 16; }

// Whether the quantity of a request of fc 1-4, 15 or 16 is one libmodbus
// refuses with exception 3 only after sleeping its response time-out, which
// would stall the port server: the slave answers these itself, at once. The
// rules are libmodbus's, so the answer is the same.
bool illegal_quantity(const std::vector<uint8_t> &frame) {
    const uint8_t fc = frame[1];
    const int n = load_be16(frame.data() + 4);
    switch (fc) {
    case 1:
    case 2:
        return n < 1 || n > MODBUS_MAX_READ_BITS;
    case 3:
    case 4:
        return n < 1 || n > MODBUS_MAX_READ_REGISTERS;
    case 15:
        return n < 1 || n > MODBUS_MAX_WRITE_BITS || frame[6] * 8 < n;
    case 16:
        return n < 1 || n > MODBUS_MAX_WRITE_REGISTERS || frame[6] != 2 * n;
    default:
        return false;
    }
}

int table_size_check(uint16_t addr) {
    if (addr >= ModbusSlave::kTableSize)
        throw std::out_of_range("Modbus table address beyond the slave's tables");
    return addr;
}

} // namespace

ModbusSlave::ModbusSlave(uint8_t address) : address_(address) {
    if (pipe2(capture_, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot create the Modbus slave's pipe");
    // The device name is never opened: the socket is the capture pipe, and
    // the port server sends what libmodbus wrote there.
    ctx_ = modbus_new_rtu("/dev/null", 115200, 'N', 8, 1);
    map_ = modbus_mapping_new(kTableSize, kTableSize, kTableSize, kTableSize);
    if (!ctx_ || !map_)
        throw std::runtime_error("cannot create the libmodbus slave");
    modbus_set_slave(ctx_, address_);
    modbus_set_socket(ctx_, capture_[1]);
}

ModbusSlave::~ModbusSlave() {
    // modbus_free does not close the socket.
    modbus_free(ctx_);
    modbus_mapping_free(map_);
    for (int fd : {capture_[0], capture_[1]})
        close(fd);
}

void ModbusSlave::set(ModbusTable t, uint16_t addr, uint16_t value) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int a = table_size_check(addr);
    switch (t) {
    case ModbusTable::Coils:
        map_->tab_bits[a] = value ? 1 : 0;
        break;
    case ModbusTable::DiscreteInputs:
        map_->tab_input_bits[a] = value ? 1 : 0;
        break;
    case ModbusTable::HoldingRegisters:
        map_->tab_registers[a] = value;
        break;
    case ModbusTable::InputRegisters:
        map_->tab_input_registers[a] = value;
        break;
    }
}

uint16_t ModbusSlave::get(ModbusTable t, uint16_t addr) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const int a = table_size_check(addr);
    switch (t) {
    case ModbusTable::Coils:
        return map_->tab_bits[a];
    case ModbusTable::DiscreteInputs:
        return map_->tab_input_bits[a];
    case ModbusTable::HoldingRegisters:
        return map_->tab_registers[a];
    case ModbusTable::InputRegisters:
        return map_->tab_input_registers[a];
    }
    return 0;
}

void ModbusSlave::set_user_reply(uint8_t sub, std::vector<uint8_t> payload) {
    std::lock_guard<std::mutex> lock(mutex_);
    user_replies_[sub] = std::move(payload);
}

void ModbusSlave::add_fault(const ModbusFault &fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.add({kAnyField, fault.fc, fault.addr}, fault, {fault.after, fault.times});
}

void ModbusSlave::clear_faults() {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.clear();
}

std::vector<std::vector<uint8_t>> ModbusSlave::log() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_.entries();
}

void ModbusSlave::clear_log() {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.clear();
}

bool ModbusSlave::wait_for_log(size_t n, int timeout_ms) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return logged_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                            [&] { return log_.size() >= n; });
}

std::vector<PortOutput> ModbusSlave::receive(const std::string &bytes) {
    std::vector<PortOutput> out;
    const auto now = std::chrono::steady_clock::now();
    // Silence before these bytes: what came before never made a frame.
    if (now - last_byte_ > kFrameGap)
        frame_.clear();
    last_byte_ = now;
    for (unsigned char c : bytes) {
        frame_.push_back(c);
        if (complete(frame_)) {
            std::vector<uint8_t> reply = handle(frame_);
            frame_.clear();
            if (!reply.empty())
                out.push_back(
                    {std::chrono::milliseconds(0), std::string(reply.begin(), reply.end())});
        } else if (frame_.size() > kMaxFrame) {
            frame_.clear();
        }
    }
    return out;
}

std::vector<uint8_t> ModbusSlave::handle(const std::vector<uint8_t> &frame) {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.push(frame);
    logged_.notify_all();
    // A real slave ignores frames with a wrong CRC and those for other slaves.
    if (!crc_ok(frame) || (frame[0] != address_ && frame[0] != 0))
        return {};
    const uint8_t fc = frame[1];
    const int addr = fc == kUserFunction ? frame[2] : load_be16(frame.data() + 2);
    const ModbusFault *fault = faults_.take(address_, fc, addr);
    if (fault && fault->action == ModbusAction::NoReply)
        return {};
    const bool refused = libmodbus_serves(fc) && illegal_quantity(frame);
    if (frame[0] == 0) {
        // A broadcast is carried out and never answered.
        if (libmodbus_serves(fc) && !refused)
            libmodbus_reply(frame);
        return {};
    }
    std::vector<uint8_t> reply;
    if (fault && fault->action == ModbusAction::Exception) {
        reply = with_crc({frame[0], static_cast<uint8_t>(fc | 0x80), fault->value});
    } else if (refused) {
        // Exception 3, illegal data value.
        reply = with_crc({frame[0], static_cast<uint8_t>(fc | 0x80), 3});
    } else if (fc == kUserFunction) {
        reply = user_reply(frame);
    } else if (libmodbus_serves(fc)) {
        reply = libmodbus_reply(frame);
    } else {
        // Exception 1, illegal function: what a slave answers for a function
        // it does not have.
        reply = with_crc({frame[0], static_cast<uint8_t>(fc | 0x80), 1});
    }
    if (fault && !reply.empty()) {
        switch (fault->action) {
        case ModbusAction::OtherSlave:
            reply[0] = fault->value;
            recompute_crc(reply);
            break;
        case ModbusAction::BadCrc:
            reply.back() ^= 0xFF;
            break;
        case ModbusAction::WrongEcho:
            // Only a write's reply echoes the request; in a read's, byte 3
            // is data, and a changed value under a right CRC is no fault a
            // master could see.
            if (echoes_request(fc) && reply.size() >= 6) {
                reply[3] ^= 0x01;
                recompute_crc(reply);
            }
            break;
        case ModbusAction::Truncate:
            if (reply.size() > fault->value)
                reply.resize(fault->value);
            break;
        case ModbusAction::Exception:
        case ModbusAction::NoReply:
            break;
        }
    }
    return reply;
}

std::vector<uint8_t> ModbusSlave::user_reply(const std::vector<uint8_t> &request) {
    const uint8_t sub = request[2];
    std::vector<uint8_t> reply = {request[0], kUserFunction, sub};
    const UserSub *s = nullptr;
    for (const auto &candidate : kUserSubs) {
        if (candidate.sub == sub)
            s = &candidate;
    }
    if (!s) {
        reply = {request[0], static_cast<uint8_t>(kUserFunction | 0x80), 1};
    } else {
        std::vector<uint8_t> payload = user_replies_[sub];
        payload.resize(s->reply_length - 5u);
        reply.insert(reply.end(), payload.begin(), payload.end());
    }
    return with_crc(std::move(reply));
}

// libmodbus's reply (none for a broadcast), from the capture pipe, so that a
// fault can change it before the port server sends it.
std::vector<uint8_t> ModbusSlave::libmodbus_reply(const std::vector<uint8_t> &request) {
    modbus_reply(ctx_, request.data(), static_cast<int>(request.size()), map_);
    std::vector<uint8_t> reply(kMaxFrame);
    const ssize_t n = read(capture_[0], reply.data(), reply.size());
    reply.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return reply;
}

} // namespace ostrum::sim
