// SPDX-License-Identifier: MIT
// Model of the controller's serial ports: one pty-backed tty node per port,
// null-modem wiring between pairs of ports, and responders (emulated devices
// on the far end of a line) attached to ports. A serving thread carries the
// bytes while the program runs.
#pragma once

#include "core/testbed.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ostrum::sim {

// Bytes a responder sends back, delay after the bytes that it answers came in.
struct PortOutput {
    std::chrono::milliseconds delay{0};
    std::string bytes;
};

// An emulated device on the far end of a port's line.
class PortResponder {
  public:
    virtual ~PortResponder() = default;
    // The bytes the program wrote on the port (however the line splits them);
    // runs on the serving thread.
    virtual std::vector<PortOutput> receive(const std::string &bytes) = 0;
};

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

    // Bytes written on one port come out on the other, in both directions.
    void wire(const std::string &a, const std::string &b);
    // Takes the cable off a port (and off its peer), so it can be served.
    void unwire(const std::string &path);
    bool is_used(const std::string &path) const; // wired, served or claimed
    // The responder answers what the program writes on the port; the port
    // must not be wired.
    void attach(const std::string &path, std::shared_ptr<PortResponder> responder);
    // A port served by code of its own: returns the pty master end, which the
    // serving thread then leaves alone. -1 when the port does not exist.
    int claim(const std::string &path);
    // Work of such code to start with the serving thread and stop with it.
    void add_service(std::function<void()> start, std::function<void()> stop);

    // The serving thread: start before the program runs, stop after.
    void start();
    void stop();

    // Everything the program wrote on a port so far.
    std::string written(const std::string &path) const;

  private:
    struct Port {
        std::string path;
        int master = -1;
        int slave = -1; // the emulator's own hold on the line
        std::string peer;
        std::shared_ptr<PortResponder> responder;
        bool claimed = false;
        std::string out; // bytes on their way to the program
        std::string written;
    };
    struct Pending {
        std::chrono::steady_clock::time_point due;
        uint64_t order;
        std::string path;
        std::string bytes;
    };

    Port &port(const std::string &path);
    void serve();
    void take_input(Port &p);
    void flush_output(Port &p);

    Testbed &testbed_;
    mutable std::mutex mutex_;
    std::map<std::string, Port> ports_;
    std::vector<Pending> pending_;
    uint64_t order_ = 0;
    std::vector<std::pair<std::function<void()>, std::function<void()>>> services_;
    std::thread thread_;
    int wake_[2] = {-1, -1};
    bool stopping_ = false;
};

} // namespace ostrum::sim
