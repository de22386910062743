// SPDX-License-Identifier: MIT
// ostrum-sim options of the serial ports: which ports exist, which pairs are
// wired, which ports an rmx module serves, and the faults of those modules.
#include "core/fault_list.h"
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

struct RmxFaultEntry {
    std::string path; // empty: every module
    RmxFault fault;
    FaultScope scope;
    FaultCount count;
};

struct SerialScenario {
    bool wiring_given = false;
    std::vector<std::pair<std::string, std::string>> wiring;
    std::set<std::string> missing;
    std::vector<RmxPlacement> modules;
    std::vector<RmxFaultEntry> faults;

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

// The unit of an rmx fault is its module's port, by COM number.
bool port_unit(const std::string &name, int64_t &com) {
    const std::string path = SerialPorts::port_path(name);
    for (int n = 1; !path.empty(); ++n) {
        if (SerialPorts::com_path(n) == path) {
            com = n;
            return true;
        }
    }
    return false;
}

const FaultGrammar kRmxFaults{
    "--rmx-fault",
    {"port", port_unit},
    {"command",
     1,
     0,
     {{"$M", rmxcmd::kName},
      {"$F", rmxcmd::kFirmware},
      {"$2", rmxcmd::kConfig},
      {"$6", rmxcmd::kOutputs},
      {"#", rmxcmd::kSetOutputs},
      {"other", rmxcmd::kOther}}},
    std::nullopt,
    {
        {"silent", static_cast<int>(RmxFault::Kind::Silent), {}},
        {"delay", static_cast<int>(RmxFault::Kind::Delay), {{0, 60000}}},
        {"badsum", static_cast<int>(RmxFault::Kind::BadChecksum), {}},
        {"cut", static_cast<int>(RmxFault::Kind::Cut), {{0, 255}}},
    },
    "",
};

std::string add_fault(SerialScenario &s, const std::string &value) {
    ParsedFault parsed;
    if (auto e = parse_fault(kRmxFaults, value, parsed); !e.empty())
        return e;
    RmxFaultEntry entry;
    if (parsed.scope.unit != kAnyField)
        entry.path = SerialPorts::com_path(static_cast<int>(parsed.scope.unit));
    entry.fault.kind = static_cast<RmxFault::Kind>(parsed.action.code);
    entry.fault.value =
        parsed.action.args.empty() ? 0 : static_cast<uint32_t>(parsed.action.args[0]);
    entry.scope = parsed.scope;
    entry.count = parsed.count;
    s.faults.push_back(entry);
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
        {"--rmx-fault", "PORT,COMMAND,ACTION[,after=N][,times=N]",
         "script the answers of the rmx module on PORT (* for every one) to COMMAND ($M,\n"
         "$F, $2, $6, # or other; * for any): silent (no answer), delay:MS (MS\n"
         "milliseconds late), badsum (a wrong checksum), cut:N (only the first N\n"
         "characters)",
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
        for (const auto &f : s.faults) {
            const bool served =
                std::any_of(s.modules.begin(), s.modules.end(),
                            [&](const RmxPlacement &m) { return m.path == f.path; });
            if (!f.path.empty() && !served)
                throw OptionConflict("--rmx-fault: no rmx module on " + f.path);
        }
        for (const auto &m : s.modules) {
            auto module = std::make_shared<RmxModule>(m.config);
            for (const auto &f : s.faults)
                if (f.path.empty() || f.path == m.path)
                    module->add_fault(f.fault, f.scope, f.count);
            ports.attach(m.path, module);
        }
    });
}

} // namespace ostrum::sim
