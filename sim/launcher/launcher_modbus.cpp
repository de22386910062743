// SPDX-License-Identifier: MIT
// ostrum-sim options of the Modbus RTU slaves on the serial ports.
#include "core/fault_list.h"
#include "launcher/launcher.h"
#include "serial/modbus_slave.h"

#include <map>
#include <memory>
#include <stdexcept>

namespace ostrum::sim {

namespace {

struct SlaveSetup {
    bool slave = false;   // given with --modbus
    std::string named_by; // the first option that named the COM port
    uint8_t netid = 1;
    struct Value {
        ModbusTable table;
        uint16_t addr;
        uint16_t value;
    };
    std::vector<Value> values;
    std::vector<ModbusFault> faults;
};

struct ModbusScenario {
    std::map<int, SlaveSetup> setups; // by COM number
};

const struct {
    const char *name;
    ModbusTable table;
} kTables[] = {
    {"coil", ModbusTable::Coils},
    {"input", ModbusTable::DiscreteInputs},
    {"holding", ModbusTable::HoldingRegisters},
    {"inreg", ModbusTable::InputRegisters},
};

// The slave of a COM port, whichever option names it first; the finishing
// step checks that --modbus gave it.
SlaveSetup &setup_of(ModbusScenario &s, int com, const std::string &option) {
    SlaveSetup &setup = s.setups[com];
    if (setup.named_by.empty())
        setup.named_by = option;
    return setup;
}

std::string add_slave(const std::shared_ptr<ModbusScenario> &s, PortPlan &plan,
                      const std::string &value) {
    const auto parts = split_fields(value, ':');
    unsigned long com = 0, netid = 1;
    if (parts.empty() || parts.size() > 2 || !parse_number(parts[0], 1, 50, com) ||
        (parts.size() == 2 && !parse_number(parts[1], 1, 247, netid)))
        return "--modbus needs COM[:NETID] with COM 1 to 50 and NETID 1 to 247: '" + value + "'";
    SlaveSetup &setup = s->setups[static_cast<int>(com)];
    if (setup.slave)
        return "--modbus: COM" + parts[0] + " has a slave already";
    setup.slave = true;
    setup.netid = static_cast<uint8_t>(netid);
    // Made once every option is read, with the data and faults of its port.
    plan.device(SerialPorts::com_path(static_cast<int>(com)), "a Modbus slave", "--modbus",
                [s, com] {
                    const SlaveSetup &setup = s->setups.at(static_cast<int>(com));
                    auto slave = std::make_shared<ModbusSlave>(setup.netid);
                    for (const auto &v : setup.values)
                        slave->set(v.table, v.addr, v.value);
                    for (const auto &f : setup.faults)
                        slave->add_fault(f);
                    return slave;
                });
    return "";
}

// COM,TABLE,ADDR=VALUE[,VALUE...]: consecutive items from ADDR on.
std::string add_data(ModbusScenario &s, const std::string &value) {
    const auto parts = split_fields(value, ',');
    if (parts.size() < 3)
        return "--modbus-data needs COM,TABLE,ADDR=VALUE[,VALUE...]: '" + value + "'";
    unsigned long com = 0;
    if (!parse_number(parts[0], 1, 50, com))
        return "--modbus-data: bad COM number '" + parts[0] + "'";
    SlaveSetup &setup = setup_of(s, static_cast<int>(com), "--modbus-data");
    const ModbusTable *table = nullptr;
    for (const auto &t : kTables) {
        if (parts[1] == t.name)
            table = &t.table;
    }
    if (!table)
        return "--modbus-data: unknown table '" + parts[1] + "' (coil, input, holding, inreg)";
    const auto eq = parts[2].find('=');
    unsigned long addr = 0;
    if (eq == std::string::npos ||
        !parse_number(parts[2].substr(0, eq), 0, ModbusSlave::kTableSize - 1, addr))
        return "--modbus-data: bad ADDR=VALUE '" + parts[2] + "'";
    std::vector<std::string> values = {parts[2].substr(eq + 1)};
    values.insert(values.end(), parts.begin() + 3, parts.end());
    const bool bits = *table == ModbusTable::Coils || *table == ModbusTable::DiscreteInputs;
    for (const auto &v : values) {
        unsigned long n = 0;
        if (!parse_number(v, 0, bits ? 1 : 0xFFFF, n) || addr >= ModbusSlave::kTableSize)
            return "--modbus-data: bad value '" + v + "' at address " + std::to_string(addr);
        setup.values.push_back({*table, static_cast<uint16_t>(addr++), static_cast<uint16_t>(n)});
    }
    return "";
}

const FaultGrammar kModbusFaults{
    "--modbus-fault",
    {"com", 1, 50, {}, false},
    {"fc", 0, 255},
    FaultField{"addr", 0, 0xFFFF},
    {
        {"exception", static_cast<int>(ModbusAction::Exception), {{1, 255}}},
        {"silent", static_cast<int>(ModbusAction::NoReply), {}},
        {"slave", static_cast<int>(ModbusAction::OtherSlave), {{0, 255}}},
        {"crc", static_cast<int>(ModbusAction::BadCrc), {}},
        {"echo", static_cast<int>(ModbusAction::WrongEcho), {}},
        {"cut", static_cast<int>(ModbusAction::Truncate), {{0, 255}}},
    },
    "",
};

std::string add_fault(ModbusScenario &s, const std::string &value) {
    ParsedFault parsed;
    if (auto e = parse_fault(kModbusFaults, value, parsed); !e.empty())
        return e;
    // Only a write's reply is an echo of the request.
    if (parsed.action.code == static_cast<int>(ModbusAction::WrongEcho) &&
        !echoes_request(static_cast<int>(parsed.scope.request)))
        return "--modbus-fault: echo needs FC 5, 6, 15 or 16, whose reply echoes the request: '" +
               value + "'";
    // The grammar takes no "*" for the port: the unit is a COM number.
    SlaveSetup &setup = setup_of(s, static_cast<int>(parsed.scope.unit), "--modbus-fault");
    ModbusFault fault;
    fault.fc = static_cast<int>(parsed.scope.request);
    fault.addr = static_cast<int>(parsed.scope.reg);
    fault.action = static_cast<ModbusAction>(parsed.action.code);
    fault.value = parsed.action.args.empty() ? 0 : static_cast<uint8_t>(parsed.action.args[0]);
    fault.after = static_cast<int>(parsed.count.after);
    fault.times = static_cast<int>(parsed.count.times);
    setup.faults.push_back(fault);
    return "";
}

} // namespace

void add_modbus_options(Launcher &l) {
    auto scenario = std::make_shared<ModbusScenario>();
    l.options.push_back(
        {"--modbus", "COM[:NETID]",
         "put a Modbus RTU slave (libmodbus) with address NETID (default 1) on COM port\n"
         "COM (1 to 50); it serves 1000 coils, inputs, holding and input registers from\n"
         "address 0, all 0 until --modbus-data fills them, and function code 70. A\n"
         "default pair with the port in it is not wired",
         [scenario, &l](const std::string &v) { return add_slave(scenario, l.ports, v); }});
    l.options.push_back({"--modbus-data", "COM,TABLE,ADDR=VALUE[,VALUE...]",
                         "fill the slave's TABLE (coil, input, holding or inreg) from ADDR on",
                         [scenario](const std::string &v) { return add_data(*scenario, v); }});
    l.options.push_back(
        {"--modbus-fault", "COM,FC[,ADDR],ACTION[,after=N][,times=N]",
         "make the slave misbehave on requests with function code FC at address ADDR (* for\n"
         "any; fc 70: ADDR is the sub-function): exception:N (exception code N, 1-255),\n"
         "silent (no reply), slave:N (reply from address N), crc (wrong CRC), echo (FC 5,\n"
         "6, 15 or 16 only: the reply echoes the address off by one), cut:N (only N reply\n"
         "bytes)",
         [scenario](const std::string &v) { return add_fault(*scenario, v); }});
    l.finishers.push_back([scenario] {
        for (const auto &[com, setup] : scenario->setups)
            if (!setup.slave)
                throw OptionConflict(setup.named_by + ": no slave on COM" + std::to_string(com) +
                                     " (give --modbus " + std::to_string(com) + ")");
    });
}

} // namespace ostrum::sim
