// SPDX-License-Identifier: MIT
// The serial ports as the options describe them. Every serial option writes
// its port's role here; one finishing step, install(), then creates the
// ports with their roles, so neither the order of the options on the command
// line nor the order in which the option groups register matters.
//
// A port has exactly one role:
//   wired    to another port, both ways, as a null-modem cable would be
//   device   a far-end device on its line (an rmx module, a Modbus slave)
//   missing  it cannot be opened
//   absent   no option names it: on a full controller it exists with no role
//            unless a default pair wires it; on a bare one it cannot be opened
// A port that the options give two roles is one OptionConflict, whatever
// their order.
#pragma once

#include "serial/far_end_device.h"
#include "serial/serial_ports.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ostrum::sim {

class PortPlan {
  public:
    using DeviceMaker = std::function<std::shared_ptr<FarEndDevice>()>;

    // Ports are device paths ("/dev/ttyS0"); option names the option that
    // asks, for the conflict message.
    void wire(const std::string &a, const std::string &b, const std::string &option);
    // what names the device in a message ("a Modbus slave"); make runs in
    // install(), after every option has been read.
    void device(const std::string &path, const std::string &what, const std::string &option,
                DeviceMaker make);
    void missing(const std::string &path, const std::string &option);
    // --serial-wire given: the default pairs are not wired.
    void replace_default_wiring() { default_wiring_ = false; }

    // Creates the ports and their roles. Wires the default pairs of which no
    // option names either port, unless bare or replaced. Throws
    // OptionConflict for the first port (by path) with more than one role.
    void install(SerialPorts &ports, bool bare,
                 const std::vector<std::pair<std::string, std::string>> &default_wiring) const;

  private:
    enum class Kind { Wired, Device, Missing };
    struct Role {
        Kind kind;
        std::string text; // "wired to /dev/ttyS3 (--serial-wire)"
        std::string peer;
        DeviceMaker make;
    };
    void add(const std::string &path, Role role);

    std::map<std::string, std::vector<Role>> roles_;
    bool default_wiring_ = true;
};

} // namespace ostrum::sim
