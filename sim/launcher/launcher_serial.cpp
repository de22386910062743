// SPDX-License-Identifier: MIT
// ostrum-sim options of the serial ports: which ports exist, which pairs are
// wired, which ports an rmx module serves, and the faults of those modules.
#include "launcher/launcher.h"
#include "serial/serial_rmx.h"

#include <algorithm>
#include <memory>
#include <set>

namespace ostrum::sim {

namespace {

// The pairs of the port test programs, wired as a null-modem cable would be.
const std::pair<const char *, const char *> kDefaultWiring[] = {
    {"/dev/ttyS2", "/dev/ttyS3"},
    {"/dev/ttyS4", "/dev/ttyS5"},
    {"/dev/ttyS6", "/dev/ttyS7"},
    {"/dev/ttyS8", "/dev/ttyS9"},
};

struct RmxPlacement {
    std::string path;
    RmxConfig config;
};

struct SerialScenario {
    bool wiring_given = false;
    std::vector<std::pair<std::string, std::string>> wiring;
    std::set<std::string> missing;
    std::vector<RmxPlacement> modules;
    RmxFaults faults;

    // Ports that an option has already given a use.
    bool in_use(const std::string &path) const {
        for (const auto &[a, b] : wiring)
            if (a == path || b == path)
                return true;
        for (const auto &m : modules)
            if (m.path == path)
                return true;
        return missing.count(path) != 0;
    }
};

std::string port_or_error(const std::string &name, const std::string &option, std::string &path) {
    path = SerialPorts::port_path(name);
    if (path.empty())
        return option + ": '" + name +
               "' is not a serial port (COM1 to COM50, ttySA2, ttyS0 to ttyS48)";
    return "";
}

std::string add_wire(SerialScenario &s, const std::string &value) {
    s.wiring_given = true;
    if (value == "none")
        return "";
    const auto ends = split_fields(value, '-');
    if (ends.size() != 2)
        return "--serial-wire needs A-B or none: '" + value + "'";
    std::string a, b;
    if (auto e = port_or_error(ends[0], "--serial-wire", a); !e.empty())
        return e;
    if (auto e = port_or_error(ends[1], "--serial-wire", b); !e.empty())
        return e;
    if (a == b)
        return "--serial-wire: a port cannot be wired to itself: '" + value + "'";
    for (const auto &p : {a, b})
        if (s.in_use(p))
            return "--serial-wire: " + p + " is already in use";
    s.wiring.emplace_back(a, b);
    return "";
}

std::string add_missing(SerialScenario &s, const std::string &value) {
    std::string path;
    if (auto e = port_or_error(value, "--serial-missing", path); !e.empty())
        return e;
    if (s.in_use(path))
        return "--serial-missing: " + path + " is already in use";
    s.missing.insert(path);
    return "";
}

// PORT[,checksum][,address=AA][,name=TEXT]
std::string add_module(SerialScenario &s, const std::string &value) {
    const auto parts = split_fields(value, ',');
    if (parts.empty())
        return "--rmx needs a port";
    RmxPlacement m;
    if (auto e = port_or_error(parts[0], "--rmx", m.path); !e.empty())
        return e;
    if (s.in_use(m.path))
        return "--rmx: " + m.path + " is already in use";
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string &p = parts[i];
        if (p == "checksum") {
            m.config.checksum = true;
        } else if (p.rfind("address=", 0) == 0 && p.size() == 10 &&
                   p.find_first_not_of("0123456789ABCDEF", 8) == std::string::npos) {
            m.config.address = p.substr(8);
        } else if (p.rfind("name=", 0) == 0 && p.size() > 5) {
            m.config.name = p.substr(5);
        } else {
            return "--rmx: unknown setting '" + p +
                   "' (checksum, address=AA with two upper-case hex digits, name=TEXT)";
        }
    }
    s.modules.push_back(m);
    return "";
}

std::string add_fault(SerialScenario &s, const std::string &value) {
    unsigned long n = 0;
    if (value == "silent") {
        s.faults.silent = true;
    } else if (value == "badsum") {
        s.faults.bad_checksum = true;
    } else if (value.rfind("delay=", 0) == 0 && parse_number(value.substr(6), 0, 60000, n)) {
        s.faults.delay = std::chrono::milliseconds(n);
    } else if (value.rfind("cut=", 0) == 0 && parse_number(value.substr(4), 0, 255, n)) {
        s.faults.cut = static_cast<int>(n);
    } else {
        return "--rmx-fault: unknown fault '" + value + "' (silent, delay=MS, badsum, cut=N)";
    }
    return "";
}

} // namespace

void add_serial_options(Launcher &l) {
    auto scenario = std::make_shared<SerialScenario>();
    SerialPorts &ports = l.controller.serial;
    l.options.push_back(
        {"--serial-wire", "A-B|none",
         "wire two serial ports (COMn, ttySn or /dev/ttySn) both ways, as a null-modem\n"
         "cable would; repeatable. Given once, it replaces the default wiring\n"
         "ttyS2-ttyS3, ttyS4-ttyS5, ttyS6-ttyS7, ttyS8-ttyS9; none wires nothing",
         [scenario](const std::string &v) { return add_wire(*scenario, v); }});
    l.options.push_back({"--serial-missing", "PORT",
                         "leave a serial port out: opening it fails (repeatable)",
                         [scenario](const std::string &v) { return add_missing(*scenario, v); }});
    l.options.push_back(
        {"--rmx", "PORT[,checksum][,address=AA][,name=TEXT]",
         "an rmx I/O module on PORT (default address 01, name 4050, no checksum); it\n"
         "answers $AAM, $AAF, $AA2, $AA6 and #AA00DD. A default pair with PORT in it\n"
         "is not wired",
         [scenario](const std::string &v) { return add_module(*scenario, v); }});
    l.options.push_back(
        {"--rmx-fault", "silent|delay=MS|badsum|cut=N",
         "script the answers of the rmx modules: none at all, MS milliseconds late, a\n"
         "wrong checksum, only the first N characters (repeatable, combined)",
         [scenario](const std::string &v) { return add_fault(*scenario, v); }});
    l.finishers.push_back([scenario, &ports, &l] {
        SerialScenario &s = *scenario;
        std::set<std::string> create;
        if (!l.bare) {
            for (const auto &p : SerialPorts::controller_ports())
                create.insert(p);
        }
        auto wiring = s.wiring;
        if (!s.wiring_given && !l.bare) {
            for (const auto &[a, b] : kDefaultWiring) {
                if (!s.in_use(a) && !s.in_use(b) && !l.claimed_ports.count(a) &&
                    !l.claimed_ports.count(b))
                    wiring.emplace_back(a, b);
            }
        }
        for (const auto &[a, b] : wiring) {
            create.insert(a);
            create.insert(b);
        }
        for (const auto &m : s.modules)
            create.insert(m.path);
        for (const auto &p : create)
            if (!s.missing.count(p))
                ports.add_port(p);
        // Every port of the controller that is not emulated must fail to
        // open, never reach a real device of the same name.
        for (const auto &p : SerialPorts::controller_ports())
            if (!create.count(p) || s.missing.count(p))
                ports.block_port(p);
        for (const auto &[a, b] : wiring)
            ports.wire(a, b);
        for (const auto &m : s.modules)
            ports.attach(m.path, std::make_shared<RmxModule>(m.config, s.faults));
    });
}

} // namespace ostrum::sim
