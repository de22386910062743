// SPDX-License-Identifier: MIT
#include "slot/eeprom_93c46.h"

#include "core/byte_order.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ostrum::sim {

namespace {

constexpr size_t kImageSize = 2 * Eeprom93C46::kWords;
// Commands the log keeps; tests read and clear it long before.

std::string reason(const std::string &path, const char *what) {
    return "EEPROM image " + path + ": " + what + ": " + strerror(errno);
}

} // namespace

EepromImage::~EepromImage() {
    if (fd_ >= 0)
        close(fd_);
}

void EepromImage::open(const std::string &path, std::array<uint16_t, 64> &words) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error(reason(path, "cannot open"));
    // Held while the chip lives: two chips on one file would overwrite each
    // other's words, whether in one emulator or two.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const std::string why = errno == EWOULDBLOCK
                                    ? "EEPROM image " + path + ": in use by another emulated chip"
                                    : reason(path, "cannot lock");
        close(fd);
        throw std::runtime_error(why);
    }
    struct stat st {};
    uint8_t bytes[kImageSize];
    if (fstat(fd, &st) != 0) {
        const std::string why = reason(path, "cannot read");
        close(fd);
        throw std::runtime_error(why);
    }
    if (st.st_size == 0) {
        // A new image: the chip as it is now.
        for (size_t k = 0; k < words.size(); ++k)
            store_le16(bytes + 2 * k, words[k]);
        if (pwrite(fd, bytes, kImageSize, 0) != static_cast<ssize_t>(kImageSize)) {
            const std::string why = reason(path, "cannot write");
            close(fd);
            throw std::runtime_error(why);
        }
    } else if (st.st_size != static_cast<off_t>(kImageSize) ||
               pread(fd, bytes, kImageSize, 0) != static_cast<ssize_t>(kImageSize)) {
        close(fd);
        throw std::runtime_error("EEPROM image " + path + ": not a 128-byte image");
    } else {
        for (size_t k = 0; k < words.size(); ++k)
            words[k] = load_le16(bytes + 2 * k);
    }
    if (fd_ >= 0)
        close(fd_);
    fd_ = fd;
    path_ = path;
}

bool EepromImage::store(int address, uint16_t word) {
    if (fd_ < 0)
        return true;
    uint8_t bytes[2];
    store_le16(bytes, word);
    if (pwrite(fd_, bytes, 2, 2 * address) == 2)
        return true;
    fprintf(stderr, "ostrum-sim: %s\n", reason(path_, "cannot write").c_str());
    return false;
}

void Eeprom93C46::use_image(const std::string &path) {
    std::lock_guard lock(mutex_);
    image_.open(path, words_);
}

uint16_t Eeprom93C46::word(int address) const {
    std::lock_guard lock(mutex_);
    return words_.at(address);
}

void Eeprom93C46::set_word(int address, uint16_t value) {
    std::lock_guard lock(mutex_);
    words_.at(address) = value;
    image_.store(address, value);
}

bool Eeprom93C46::write_enabled() const {
    std::lock_guard lock(mutex_);
    return enabled_;
}

std::vector<Eeprom93C46::Command> Eeprom93C46::commands() const {
    std::lock_guard lock(mutex_);
    return log_.entries();
}

void Eeprom93C46::clear_commands() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

void Eeprom93C46::lines(bool cs, bool sk, bool di) {
    std::lock_guard lock(mutex_);
    if (cs_ && !cs) {
        // Chip select falling ends every command; a complete write or erase
        // starts its programming cycle here. A cycle stalled only for the
        // wait that saw it ends.
        if (programming_ && stalled_ == Stall::UntilDeselected) {
            programming_ = false;
            stalled_ = Stall::None;
        }
        if (pending_)
            program();
        pending_ = false;
        state_ = State::Standby;
        out_ = true;
    } else if (!cs_ && cs) {
        state_ = State::Standby;
        out_ = true;
    }
    if (cs && sk && !sk_)
        rising_edge(di);
    cs_ = cs;
    sk_ = sk;
}

void Eeprom93C46::rising_edge(bool di) {
    switch (state_) {
    case State::Standby:
        // Leading zeros are ignored; the first 1 is the start bit. A chip
        // that is programming takes no command.
        if (di && !programming_) {
            state_ = State::Command;
            shift_ = 0;
            bits_ = 0;
        }
        break;
    case State::Command:
        shift_ = shift_ << 1 | (di ? 1u : 0u);
        if (++bits_ == 8)
            decode();
        break;
    case State::DataIn:
        shift_ = shift_ << 1 | (di ? 1u : 0u);
        if (++bits_ == 16) {
            pending_command_.data = static_cast<uint16_t>(shift_);
            pending_ = true;
            state_ = State::Complete;
        }
        break;
    case State::ReadOut: {
        // One data bit per clock, most significant first; past the last
        // bit of a word the next word follows.
        const uint16_t w = words_[(address_ + read_bits_ / 16) % kWords];
        out_ = ((w >> (15 - read_bits_ % 16)) & 1u) != 0;
        ++read_bits_;
        break;
    }
    case State::Complete:
        break;
    }
}

void Eeprom93C46::decode() {
    const uint32_t op = shift_ >> 6;
    address_ = static_cast<uint8_t>(shift_ & 0x3F);
    state_ = State::Complete;
    switch (op) {
    case 2: // 10: read, a dummy 0 first
        log_.push({Op::Read, address_, 0, true});
        // A chip that does not answer leaves data out pulled up.
        if (stalls && stalls(Op::Read) != Stall::None)
            return;
        state_ = State::ReadOut;
        read_bits_ = 0;
        out_ = false;
        return;
    case 1: // 01: write, 16 data bits follow
        pending_command_ = {Op::Write, address_, 0, false};
        state_ = State::DataIn;
        shift_ = 0;
        bits_ = 0;
        return;
    case 3: // 11: erase
        pending_command_ = {Op::Erase, address_, 0, false};
        pending_ = true;
        return;
    default:
        break;
    }
    // 00: the two next bits tell which.
    switch (address_ >> 4) {
    case 3:
        enabled_ = true;
        log_.push({Op::WriteEnable, address_, 0, true});
        break;
    case 0:
        enabled_ = false;
        log_.push({Op::WriteDisable, address_, 0, true});
        break;
    case 2:
        pending_command_ = {Op::EraseAll, address_, 0, false};
        pending_ = true;
        break;
    default:
        pending_command_ = {Op::WriteAll, address_, 0, false};
        state_ = State::DataIn;
        shift_ = 0;
        bits_ = 0;
        break;
    }
}

void Eeprom93C46::program() {
    Command c = pending_command_;
    c.performed = enabled_;
    log_.push(c);
    if (!enabled_)
        return;
    // The words are stored (and written through to the image) when the
    // cycle starts: the programming time only delays the ready signal.
    const bool one = c.op == Op::Write || c.op == Op::Erase;
    const uint16_t value = c.op == Op::Write || c.op == Op::WriteAll ? c.data : 0xFFFF;
    for (int a = 0; a < kWords; ++a) {
        if (one && a != c.address)
            continue;
        words_[a] = value;
        image_.store(a, value);
    }
    busy_left_ = busy_samples_;
    stalled_ = stalls ? stalls(c.op) : Stall::None;
    programming_ = stalled_ != Stall::None || busy_left_ != 0;
}

bool Eeprom93C46::data_out() {
    std::lock_guard lock(mutex_);
    if (!cs_)
        return true;
    if (programming_) {
        // The cycle ends with its last busy sample; the chip then takes
        // commands again and shows ready.
        if (stalled_ == Stall::None && --busy_left_ <= 0)
            programming_ = false;
        return false;
    }
    return out_;
}

} // namespace ostrum::sim
