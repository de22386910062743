// SPDX-License-Identifier: MIT
// A 93C46 serial EEPROM in its 64 x 16-bit organisation, at the bit level:
// chip select, clock edges, data in and data out as the chip sees them, and
// an optional image file that holds its words across runs.
#pragma once

#include "core/bounded_log.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace ostrum::sim {

// The image file of a chip: 128 bytes, word N (the chip's own address) at
// bytes 2N (low) and 2N+1 (high). Every programmed word is written through
// at once, so a program killed after a write leaves it in the file. The
// file is locked (flock, exclusive) while it is open: a second chip, in
// this process or another, cannot open it.
class EepromImage {
  public:
    EepromImage() = default;
    ~EepromImage();
    EepromImage(const EepromImage &) = delete;
    EepromImage &operator=(const EepromImage &) = delete;

    // Opens path, or creates it holding words; a file that exists gives the
    // words. Throws std::runtime_error with the reason.
    void open(const std::string &path, std::array<uint16_t, 64> &words);
    // Writes one word through; false when the file refused it.
    bool store(int address, uint16_t word);
    bool is_open() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
    std::string path_;
};

class Eeprom93C46 {
  public:
    static constexpr int kWords = 64;

    enum class Op { Read, Write, Erase, WriteEnable, WriteDisable, EraseAll, WriteAll };
    // A command as the chip decoded it. Writes and erases are logged when
    // chip select falls after them: performed tells whether writing was
    // enabled (a disabled chip ignores them).
    struct Command {
        Op op;
        uint8_t address; // the chip's own address, most significant bit first on the line
        uint16_t data;   // of a write
        bool performed;
        bool operator==(const Command &o) const {
            return op == o.op && address == o.address && data == o.data && performed == o.performed;
        }
    };

    // A fresh chip: erased (every word 0xFFFF), writing disabled.
    Eeprom93C46() { words_.fill(0xFFFF); }

    // The levels of chip select, clock and data in after a change of any.
    void lines(bool cs, bool sk, bool di);
    // The data-out level at a sample: 1 while the chip does not drive it
    // (pulled up), the dummy 0 and the data bits of a read, and after a
    // write or erase with chip select high 0 (busy) for the programming
    // time, then 1 (ready).
    bool data_out();

    // Data-out samples that read busy after a write or erase starts.
    void set_busy_samples(int samples) { busy_samples_ = samples; }
    // How long a scripted fault keeps an operation from ending.
    enum class Stall { None, UntilDeselected, Forever };
    // Asked once per read command and once per programming cycle, as the
    // chip starts them. A read it stalls is not answered (data out stays 1).
    // A cycle it stalls does not signal ready and the chip takes no command:
    // until chip select next falls (the program's wait for ready has given
    // up), or for the rest of the run. Called under the chip's lock from
    // lines().
    std::function<Stall(Op)> stalls;
    // Keeps the words in an image file from now on (loads it if it exists).
    void use_image(const std::string &path);

    uint16_t word(int address) const;
    void set_word(int address, uint16_t value);
    bool write_enabled() const;
    std::vector<Command> commands() const;
    void clear_commands();

  private:
    enum class State { Standby, Command, DataIn, ReadOut, Complete };
    void rising_edge(bool di);
    void decode();
    void program();

    mutable std::mutex mutex_;
    std::array<uint16_t, kWords> words_{};
    EepromImage image_;
    bool cs_ = false, sk_ = false;
    State state_ = State::Standby;
    uint32_t shift_ = 0;
    int bits_ = 0;
    uint8_t address_ = 0;
    bool enabled_ = false;
    bool pending_ = false;
    Command pending_command_{};
    bool out_ = true;
    int read_bits_ = 0;
    bool programming_ = false;
    int busy_left_ = 0;
    Stall stalled_ = Stall::None;
    int busy_samples_ = 8;
    BoundedLog<Command, 4096> log_;
};

} // namespace ostrum::sim
