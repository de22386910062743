// SPDX-License-Identifier: MIT
#include "serial/modbus_slave.h"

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
// make a frame are dropped after this much silence.
constexpr int kFrameGapMs = 20;
// While no program holds the port open the master end reports a hang-up;
// look again after this pause.
constexpr int kIdleMs = 2;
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

int table_size_check(uint16_t addr) {
    if (addr >= ModbusSlave::kTableSize)
        throw std::out_of_range("Modbus table address beyond the slave's tables");
    return addr;
}

} // namespace

ModbusSlave::ModbusSlave(int master_fd, uint8_t address) : master_(master_fd), address_(address) {
    if (pipe2(wake_, O_CLOEXEC) != 0 || pipe2(capture_, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot create the Modbus slave's pipes");
    // The device name is never opened: the socket is the pty master.
    ctx_ = modbus_new_rtu("/dev/null", 115200, 'N', 8, 1);
    map_ = modbus_mapping_new(kTableSize, kTableSize, kTableSize, kTableSize);
    if (!ctx_ || !map_)
        throw std::runtime_error("cannot create the libmodbus slave");
    modbus_set_slave(ctx_, address_);
    modbus_set_socket(ctx_, master_);
    thread_ = std::thread([this] { serve(); });
}

ModbusSlave::~ModbusSlave() {
    const char stop = 1;
    (void)!write(wake_[1], &stop, 1);
    if (thread_.joinable())
        thread_.join();
    // modbus_free does not close the socket, which umockdev owns.
    modbus_free(ctx_);
    modbus_mapping_free(map_);
    for (int fd : {wake_[0], wake_[1], capture_[0], capture_[1]})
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
    return log_;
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

void ModbusSlave::serve() {
    std::vector<uint8_t> buf;
    for (;;) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int r = poll(fds, 2, buf.empty() ? -1 : kFrameGapMs);
        if (r < 0 && errno != EINTR)
            return;
        if (fds[1].revents)
            return;
        if (r == 0) {
            buf.clear(); // silence: the bytes so far never made a frame
            continue;
        }
        if (fds[0].revents & POLLIN) {
            uint8_t chunk[kMaxFrame];
            const ssize_t n = read(master_, chunk, sizeof chunk);
            if (n > 0) {
                buf.insert(buf.end(), chunk, chunk + n);
                if (complete(buf)) {
                    handle(buf);
                    buf.clear();
                } else if (buf.size() > kMaxFrame) {
                    buf.clear();
                }
                continue;
            }
        }
        if (fds[0].revents & (POLLHUP | POLLERR | POLLIN)) {
            // No program holds the port (reads fail with EIO): wait for one.
            buf.clear();
            pollfd wake = {wake_[0], POLLIN, 0};
            if (poll(&wake, 1, kIdleMs) > 0)
                return;
        }
    }
}

void ModbusSlave::handle(const std::vector<uint8_t> &frame) {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.push_back(frame);
    logged_.notify_all();
    // A real slave ignores frames with a wrong CRC and those for other slaves.
    if (!crc_ok(frame) || (frame[0] != address_ && frame[0] != 0))
        return;
    const uint8_t fc = frame[1];
    const int addr = fc == kUserFunction ? frame[2] : (frame[2] << 8 | frame[3]);
    const ModbusFault *fault = faults_.take(address_, fc, addr);
    if (fault && fault->action == ModbusAction::NoReply)
        return;
    if (frame[0] == 0) {
        // A broadcast is carried out and never answered; libmodbus sends
        // nothing for it.
        if (fc != kUserFunction)
            modbus_reply(ctx_, frame.data(), static_cast<int>(frame.size()), map_);
        return;
    }
    std::vector<uint8_t> reply;
    if (fault && fault->action == ModbusAction::Exception) {
        if (fc != kUserFunction) {
            modbus_reply_exception(ctx_, frame.data(), fault->value);
            return;
        }
        reply = with_crc({frame[0], static_cast<uint8_t>(fc | 0x80), fault->value});
    } else if (fc == kUserFunction) {
        reply = user_reply(frame);
    } else if (!fault) {
        // The ordinary path: libmodbus answers straight onto the port.
        modbus_reply(ctx_, frame.data(), static_cast<int>(frame.size()), map_);
        return;
    } else {
        reply = capture_reply(frame);
    }
    if (fault) {
        switch (fault->action) {
        case ModbusAction::OtherSlave:
            reply[0] = fault->value;
            recompute_crc(reply);
            break;
        case ModbusAction::BadCrc:
            reply.back() ^= 0xFF;
            break;
        case ModbusAction::WrongEcho:
            if (reply.size() >= 6) {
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
    send(std::move(reply));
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

// libmodbus's reply, taken from the capture pipe instead of the port so that
// a fault can change it before it goes out.
std::vector<uint8_t> ModbusSlave::capture_reply(const std::vector<uint8_t> &request) {
    modbus_set_socket(ctx_, capture_[1]);
    modbus_reply(ctx_, request.data(), static_cast<int>(request.size()), map_);
    modbus_set_socket(ctx_, master_);
    std::vector<uint8_t> reply(kMaxFrame);
    const ssize_t n = read(capture_[0], reply.data(), reply.size());
    reply.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return reply;
}

void ModbusSlave::send(std::vector<uint8_t> reply) {
    size_t done = 0;
    while (done < reply.size()) {
        const ssize_t n = write(master_, reply.data() + done, reply.size() - done);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            // The master end may be non-blocking: wait until the line takes more.
            pollfd out = {master_, POLLOUT, 0};
            if (poll(&out, 1, kFrameGapMs) <= 0)
                return;
            continue;
        }
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

} // namespace ostrum::sim
