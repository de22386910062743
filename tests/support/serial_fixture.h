// SPDX-License-Identifier: MIT
// Serial ports emulated in the test process, for the serial library's tests:
// create the ports a test uses, reach the far end of their lines, read their
// settings, and put peers on them that answer late, split up or not at all.
#pragma once

#include "core/testbed.h"
#include "serial/serial_ports.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ostrum::test {

using namespace std::chrono_literals;

// A peer that answers every chunk of input with the same scripted chunks,
// and records what it received.
class ScriptedPeer : public sim::FarEndDevice {
  public:
    explicit ScriptedPeer(std::vector<sim::PortOutput> answer) : answer_(std::move(answer)) {}
    std::vector<sim::PortOutput> receive(const std::string &bytes) override {
        std::lock_guard lock(mutex_);
        received_ += bytes;
        return answer_;
    }
    std::string received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    // What was received, once something was (or the time is up).
    std::string received_within(std::chrono::milliseconds limit) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (received().empty() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
        return received();
    }
    // Another answer from now on; what was received is forgotten.
    void answer_with(std::vector<sim::PortOutput> answer) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(answer);
        received_.clear();
    }

  private:
    std::vector<sim::PortOutput> answer_;
    mutable std::mutex mutex_;
    std::string received_;
};

class SerialTest : public ::testing::Test {
  protected:
    sim::Testbed testbed;
    sim::SerialPorts ports{testbed};
    std::vector<std::thread> writers;

    ~SerialTest() override {
        for (auto &w : writers)
            w.join();
        ports.stop();
    }

    // Creates the port and takes the far end of its line for the test.
    int line(const std::string &path) {
        if (!ports.has_port(path))
            ports.add_port(path);
        return ports.claim(path);
    }
    // Waits until the port has input to read (a whole line when canonical).
    static void wait_input(const std::string &path) {
        const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0) << path;
        struct pollfd p = {fd, POLLIN, 0};
        EXPECT_EQ(poll(&p, 1, 2000), 1) << "no input arrived on " << path;
        close(fd);
    }
    // What the far end has received so far (waits a little for it).
    static std::string drain(int master, int wait_ms = 50) {
        std::string out;
        char buf[512];
        struct pollfd p = {master, POLLIN, 0};
        while (poll(&p, 1, wait_ms) > 0) {
            const ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0)
                break;
            out.append(buf, static_cast<size_t>(n));
            wait_ms = 10;
        }
        return out;
    }
    static void put(int master, const std::string &bytes) {
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    // Bytes sent from the far end, from another thread, once the port has
    // discarded its pending input, as every receiving call does before it
    // reads: they come while the call waits, however late it starts. (A
    // fixed delay would race with the call: late, and its flush throws
    // them away.) In packet mode the far end reads a status byte with
    // TIOCPKT_FLUSHREAD when the port flushes its input.
    void put_after_flush(int master, std::string bytes) {
        int on = 1;
        ASSERT_EQ(ioctl(master, TIOCPKT, &on), 0);
        writers.emplace_back([master, bytes] {
            const auto end = std::chrono::steady_clock::now() + 5s;
            bool flushed = false;
            while (!flushed && std::chrono::steady_clock::now() < end) {
                struct pollfd p = {master, POLLIN | POLLPRI, 0};
                char status = 0;
                if (poll(&p, 1, 100) > 0 && read(master, &status, 1) == 1)
                    flushed = (status & TIOCPKT_FLUSHREAD) != 0;
            }
            int off = 0;
            ioctl(master, TIOCPKT, &off);
            EXPECT_TRUE(flushed) << "the port never flushed its input";
            [[maybe_unused]] ssize_t n = write(master, bytes.data(), bytes.size());
        });
    }
    // A peer on the port, served by the emulator's thread.
    std::shared_ptr<ScriptedPeer> peer(const std::string &path,
                                       std::vector<sim::PortOutput> answer) {
        if (!ports.has_port(path))
            ports.add_port(path);
        auto p = std::make_shared<ScriptedPeer>(std::move(answer));
        ports.attach(path, p);
        ports.start();
        return p;
    }
    static struct termios settings(int fd) {
        struct termios t {};
        EXPECT_EQ(tcgetattr(fd, &t), 0);
        return t;
    }
    // The settings of the port's device, read through a descriptor of its own.
    static struct termios device_settings(const std::string &path) {
        const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
        EXPECT_GE(fd, 0) << path;
        struct termios t = settings(fd);
        close(fd);
        return t;
    }
    static void set_device_settings(const std::string &path, const struct termios &t) {
        const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0) << path;
        // Its result is not asserted: on a pty the C library reports EINVAL
        // when parity or a character size other than 8 bits was asked for,
        // which a pty does not keep, after applying everything else.
        tcsetattr(fd, TCSANOW, &t);
        close(fd);
    }
    static bool is_open(int fd) { return fcntl(fd, F_GETFD) != -1; }
    // How many descriptors of this process are open on the port's line,
    // besides the emulator's own hold on it.
    static int descriptors_on(int master) {
        const std::string pts = ptsname(master);
        int n = 0;
        for (int fd = 0; fd < 1024; ++fd) {
            char link[64];
            const std::string self = "/proc/self/fd/" + std::to_string(fd);
            const ssize_t len = readlink(self.c_str(), link, sizeof link - 1);
            if (len > 0 && pts == std::string(link, static_cast<size_t>(len)))
                ++n;
        }
        return n - 1;
    }
};

// The fields in which two settings differ, empty when they agree.
inline std::string settings_diff(const struct termios &got, const struct termios &want) {
    std::string out;
    char line[96];
    auto field = [&](const char *name, unsigned long g, unsigned long w) {
        if (g != w) {
            snprintf(line, sizeof line, " %s 0x%lx (want 0x%lx)", name, g, w);
            out += line;
        }
    };
    field("iflag", got.c_iflag, want.c_iflag);
    field("oflag", got.c_oflag, want.c_oflag);
    field("cflag", got.c_cflag, want.c_cflag);
    field("lflag", got.c_lflag, want.c_lflag);
    field("line", got.c_line, want.c_line);
    field("ispeed", cfgetispeed(&got), cfgetispeed(&want));
    field("ospeed", cfgetospeed(&got), cfgetospeed(&want));
    for (int i = 0; i < NCCS; ++i) {
        snprintf(line, sizeof line, "cc[%d]", i);
        const std::string name = line;
        field(name.c_str(), got.c_cc[i], want.c_cc[i]);
    }
    return out;
}

// What a pty keeps of settings applied to it: it always has eight data bits
// and no parity, and the kernel holds only its first 19 control characters.
// Tests compare the rest with what the library asked for.
inline struct termios as_pty_keeps(struct termios t) {
    t.c_cflag = (t.c_cflag & ~(CSIZE | PARENB)) | CS8;
    for (int i = 19; i < NCCS; ++i)
        t.c_cc[i] = 0;
    return t;
}

} // namespace ostrum::test
