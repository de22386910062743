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

// Collects the serial options into the launcher's port plan and a shared scenario. Wires, missing
// ports and rmx modules are entered in the plan, whereas faults wait in the scenario because their
// module may be named later on the command line. When the plan calls a module's factory, the
// factory picks the faults that apply to its port. A finisher then refuses any fault that no
// module could take. Ports are compared by resolved path throughout, not by the name as typed.
struct RmxPlacement {
    std::string path;
    RmxConfig config;
};

// One --rmx-fault as parsed. Scope and count are passed on unchanged to each module whose port
// matches the path.
struct RmxFaultEntry {
    std::string path; // empty: every module
    RmxFault fault;
    FaultScope scope;
    FaultCount count;
};

struct SerialScenario {
    std::set<std::string> module_ports; // ports with an rmx module
    std::vector<RmxFaultEntry> faults;
};

// Resolves a port name into path and returns an error text, or an empty string on success. The
// option name is a parameter so that the message points at the option the user typed.
std::string port_or_error(const std::string &name, const std::string &option, std::string &path) {
    path = SerialPorts::port_path(name);
    if (path.empty())
        return option + ": '" + name +
               "' is not a serial port (COM1 to COM50, ttySA2, ttyS0 to ttyS48)";
    return "";
}

// Each call drops the default wiring before it parses anything, so "none" needs no further work
// and a first explicit wire does not add to the defaults.
std::string add_wire(PortPlan &plan, const std::string &value) {
    plan.replace_default_wiring();
    if (value == "none")
        return "";
    const auto ends = split_fields(value, '-');
    // Exactly one '-' is expected, which works because the accepted port names contain none.
    if (ends.size() != 2)
        return "--serial-wire needs A-B or none: '" + value + "'";
    std::string a, b;
    if (auto e = port_or_error(ends[0], "--serial-wire", a); !e.empty())
        return e;
    if (auto e = port_or_error(ends[1], "--serial-wire", b); !e.empty())
        return e;
    // Compares the resolved paths, so two different names for one port are caught too.
    if (a == b)
        return "--serial-wire: a port cannot be wired to itself: '" + value + "'";
    plan.wire(a, b, "--serial-wire");
    return "";
}

std::string add_missing(PortPlan &plan, const std::string &value) {
    std::string path;
    if (auto e = port_or_error(value, "--serial-missing", path); !e.empty())
        return e;
    plan.missing(path, "--serial-missing");
    return "";
}

// PORT[,checksum][,address=AA][,name=TEXT]
std::string add_module(const std::shared_ptr<SerialScenario> &s, PortPlan &plan,
                       const std::string &value) {
    const auto parts = split_fields(value, ',');
    if (parts.empty())
        return "--rmx needs a port";
    RmxPlacement m;
    if (auto e = port_or_error(parts[0], "--rmx", m.path); !e.empty())
        return e;
    // Field 0 is the port, so settings start at 1. They may come in any order, and a repeated
    // address or name overwrites the earlier one.
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string &p = parts[i];
        if (p == "checksum") {
            m.config.checksum = true;
        } else if (p.rfind("address=", 0) == 0 && p.size() == 10 &&
                   p.find_first_not_of("0123456789ABCDEF", 8) == std::string::npos) {
            // "address=" is 8 characters long, so a total of 10 leaves exactly two digits.
            // "address=0A" stores "0A", while "address=0a" and "address=A" are refused.
            m.config.address = p.substr(8);
        } else if (p.rfind("name=", 0) == 0 && p.size() > 5) {
            // The length test above refuses an empty name. A name cannot hold a comma either,
            // because the value was split at commas first.
            m.config.name = p.substr(5);
        } else {
            return "--rmx: unknown setting '" + p +
                   "' (checksum, address=AA with two upper-case hex digits, name=TEXT)";
        }
    }
    // Lets the finisher check that each fault has a module to act on.
    s->module_ports.insert(m.path);
    // Made once every option is read, with the faults of its port.
    plan.device(m.path, "an rmx module", "--rmx", [s, m] {
        // Runs after add_module has returned, hence the captures by value: m is a copy of the
        // local placement and s shares the scenario. The fault list is read at this moment, so an
        // --rmx-fault written after its --rmx still counts.
        auto module = std::make_shared<RmxModule>(m.config);
        // Faults are added in command-line order. An entry with an empty path goes to each module
        // that is built.
        for (const auto &f : s->faults)
            if (f.path.empty() || f.path == m.path)
                module->add_fault(f.fault, f.scope, f.count);
        return module;
    });
    return "";
}

// The unit of an rmx fault is its module's port, by COM number (the
// controller's ports are listed from COM1 on).
bool port_unit(const std::string &name, int64_t &com) {
    // Finds the resolved path in the controller's port list and returns its position plus one: the
    // first entry gives 1, the third gives 3. add_fault turns that number back into a path with
    // com_path, so the list order and the COM numbers must agree.
    const auto ports = SerialPorts::controller_ports();
    const auto it = std::find(ports.begin(), ports.end(), SerialPorts::port_path(name));
    if (it == ports.end())
        return false;
    com = it - ports.begin() + 1;
    return true;
}

// The command range runs from 1 down to 0 and so contains no number, which leaves the listed names
// as the way to give a command. Action codes are the RmxFault::Kind values themselves, so
// add_fault can cast them back without a switch. A new action needs its Kind here.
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

// Records the fault without looking for a module. For example "COM3,$M,delay:250" yields the path
// of COM3, kind Delay and value 250.
std::string add_fault(SerialScenario &s, const std::string &value) {
    ParsedFault parsed;
    if (auto e = parse_fault(kRmxFaults, value, parsed); !e.empty())
        return e;
    RmxFaultEntry entry;
    // For * the path stays empty, which the factory and the finisher both read as every module.
    if (parsed.scope.unit != kAnyField)
        entry.path = SerialPorts::com_path(static_cast<int>(parsed.scope.unit));
    entry.fault.kind = static_cast<RmxFault::Kind>(parsed.action.code);
    // silent and badsum take no argument and get 0. The other limits, 60000 and 255, fit uint32_t
    // easily.
    entry.fault.value =
        parsed.action.args.empty() ? 0 : static_cast<uint32_t>(parsed.action.args[0]);
    entry.scope = parsed.scope;
    entry.count = parsed.count;
    s.faults.push_back(entry);
    return "";
}

} // namespace

// Registers the callbacks. The plan is captured by reference and must outlive them, while the
// scenario is shared by pointer because it is local to this function.
void add_serial_options(Launcher &l) {
    auto scenario = std::make_shared<SerialScenario>();
    PortPlan &plan = l.ports;
    l.options.push_back(
        {"--serial-wire", "A-B|none",
         "wire two serial ports (COMn, ttySn or /dev/ttySn) both ways, as a null-modem\n"
         "cable would; repeatable. Given once, it replaces the default wiring\n"
         "ttyS2-ttyS3, ttyS4-ttyS5, ttyS6-ttyS7, ttyS8-ttyS9; none wires nothing",
         [&plan](const std::string &v) { return add_wire(plan, v); }});
    l.options.push_back({"--serial-missing", "PORT",
                         "leave a serial port out: opening it fails (repeatable)",
                         [&plan](const std::string &v) { return add_missing(plan, v); }});
    l.options.push_back(
        {"--rmx", "PORT[,checksum][,address=AA][,name=TEXT]",
         "an rmx I/O module on PORT (default address 01, name 4050, no checksum); it\n"
         "answers $AAM, $AAF, $AA2, $AA6 and #AA00DD. A default pair with PORT in it\n"
         "is not wired",
         [scenario, &plan](const std::string &v) { return add_module(scenario, plan, v); }});
    l.options.push_back(
        {"--rmx-fault", "PORT,COMMAND,ACTION[,after=N][,times=N]",
         "script the answers of the rmx module on PORT (* for every one) to COMMAND ($M,\n"
         "$F, $2, $6, # or other; * for any): silent (no answer), delay:MS (MS\n"
         "milliseconds late), badsum (a wrong checksum), cut:N (only the first N\n"
         "characters)",
         [scenario](const std::string &v) { return add_fault(*scenario, v); }});
    // Can be judged only once all options are read. A fault for * needs at least one --rmx, and a
    // fault for one port needs an --rmx on that same path. Otherwise it could never act, and the
    // command line is refused.
    l.finishers.push_back([scenario] {
        for (const auto &f : scenario->faults) {
            if (f.path.empty() ? scenario->module_ports.empty()
                               : !scenario->module_ports.count(f.path))
                throw untaken_fault("--rmx-fault", "rmx module",
                                    f.path.empty() ? "on any port" : "on " + f.path);
        }
    });
}

} // namespace ostrum::sim
