// SPDX-License-Identifier: MIT
// Model of the controller's serial ports: one pty-backed tty node per port,
// each port with at most one role: wired to another port as a null-modem
// cable would be, a far-end device on its line, or served by the caller
// (claim, for tests). One serving thread carries the bytes of every port and
// serves every far-end device while the program runs.
#pragma once

#include "core/testbed.h"
#include "serial/far_end_device.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ostrum::sim {

class SerialPorts {
  public:
    explicit SerialPorts(Testbed &testbed);
    ~SerialPorts();
    SerialPorts(const SerialPorts &) = delete;
    SerialPorts &operator=(const SerialPorts &) = delete;

    // The controller's ports: "/dev/ttySA2", then "/dev/ttyS0" to "/dev/ttyS48".
    static std::vector<std::string> controller_ports();
    // The device of COM n (1 to 50), empty when out of range. The emulator's
    // own copy of the COM mapping.
    static std::string com_path(int com);
    // "COM4", "ttyS2" or "/dev/ttyS2" as a device path; empty when it names
    // none of the controller's ports.
    static std::string port_path(const std::string &name);

    // Creates the node of a port. The emulator holds the far end of the line
    // open itself, so the line never hangs up when the program closes it.
    void add_port(const std::string &path);
    // A path that cannot be opened, so that a program's open fails here and
    // never reaches a real device of the same name.
    void block_port(const std::string &path);
    bool has_port(const std::string &path) const;

    // The roles. Bytes written on one port come out on the other, in both
    // directions; throws std::runtime_error for a port with a role.
    void wire(const std::string &a, const std::string &b);
    // What is on the far end of a port that no cable takes: a device that
    // answers what the program writes, or the caller itself, which gets the
    // pty master end (-1 when the port does not exist) and which the serving
    // thread then leaves alone. Either takes the place of the other; both
    // throw std::runtime_error for a wired port.
    void attach(const std::string &path, std::shared_ptr<FarEndDevice> device);
    int claim(const std::string &path);

    // The serving thread: start before the program runs, stop after.
    void start();
    void stop();

    // What the program wrote on a port: the most recent kWrittenKept bytes.
    // The serving thread takes everything written on a port that is not
    // claimed, so a writer never waits for a reader: on a port with no role
    // the bytes go out on a line with nothing on it, as on a real port.
    std::string written(const std::string &path) const;
    static constexpr size_t kWrittenKept = 64 * 1024;
    // Bytes held for the program on a port, not yet in its line's buffer: at
    // most kLineHeld, the receiver's buffer. As on a line without flow
    // control, what comes while it is full (from the far port of a cable or
    // from a device) is dropped, and counted by dropped().
    size_t held(const std::string &path) const;
    uint64_t dropped(const std::string &path) const;
    static constexpr size_t kLineHeld = 4096;

  private:
    struct Port {
        std::string path;
        int master = -1;
        int slave = -1; // the emulator's own hold on the line
        std::string peer;
        std::shared_ptr<FarEndDevice> device;
        bool claimed = false;
        bool has_role() const { return !peer.empty() || device || claimed; }
        std::string out; // bytes on their way to the program
        uint64_t dropped = 0;
        std::string written;
    };
    struct Pending {
        std::chrono::steady_clock::time_point due;
        uint64_t order;
        std::string path;
        std::string bytes;
    };

    Port &port(const std::string &path);
    Port &free_port(const std::string &path); // one without a role yet
    void serve();
    void take_input(Port &p);
    static void deliver(Port &to, const std::string &bytes);
    void flush_output(Port &p);

    Testbed &testbed_;
    mutable std::mutex mutex_;
    std::map<std::string, Port> ports_;
    std::vector<Pending> pending_;
    uint64_t order_ = 0;
    std::thread thread_;
    int wake_[2] = {-1, -1};
    bool stopping_ = false;
};

} // namespace ostrum::sim
