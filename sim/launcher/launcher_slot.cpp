// SPDX-License-Identifier: MIT
// ostrum-sim options of the slot driver model.
#include "core/fault_list.h"
#include "launcher/launcher.h"
#include "slot/controller_device.h"
#include "slot/digital_modules.h"
#include "slot/unio_module.h"
#include "slot/zlink_module.h"

#include <memory>
#include <vector>

namespace ostrum::sim {

namespace {

// Turns the slot options into a plan of modules, missing nodes and faults, and applies that plan
// to the slot driver at the end. Module names are first registered as models, each with a limit
// for its input levels and a factory that builds the module. The option callbacks only record
// requests in the plan or return an error text. The finisher hands the finished plan to the driver
// and then installs it.
struct NamedId {
    const char *name;
    uint8_t id;
};

// Names accepted by --slot, each with the module ID it stands for. A new digital module needs only
// a row here, since add_digital_models registers the whole table.
constexpr NamedId kModules[] = {
    {"di8", slotid::kDi8},
    {"di16", slotid::kDi16},
    {"di32", slotid::kDi32},
    {"di8n", slotid::kDi8Inverted},
    {"di16n", slotid::kDi16Inverted},
    {"di32n", slotid::kDi32Inverted},
    {"do8", slotid::kDo8},
    {"do16", slotid::kDo16},
    {"do32", slotid::kDo32},
    {"dio16", slotid::kDio16},
};

// Kept apart from kModules because boards have their own level limit and are registered and built
// with the board flag set.
constexpr NamedId kBoards[] = {
    {"qxi16", slotid::kBoardQxi16},
    {"qxi16b", slotid::kBoardQxi16b},
    {"qxo16", slotid::kBoardQxo16},
};

void add_digital_models(SlotPlan &plan) {
    for (const auto &m : kModules) {
        // The factory runs after this loop has ended, so it captures a plain copy of the ID.
        const uint8_t id = m.id;
        plan.add_model({m.name, kModuleLevels,
                        [id](int, uint32_t levels) { return digital_module(id, levels, false); }});
    }
    for (const auto &m : kBoards) {
        const uint8_t id = m.id;
        // The board flag appears twice: as the last argument of digital_module and as the last
        // field of the model. Both must be true for a board, while the module loop passes false
        // and omits the field.
        plan.add_model({m.name, kBoardLevels,
                        [id](int, uint32_t levels) { return digital_module(id, levels, true); },
                        true});
    }
    // The level limit 0xFFFF is what makes the cast to uint16_t lossless.
    plan.add_model({"unio", 0xFFFF, [](int, uint32_t levels) -> std::unique_ptr<SlotModule> {
                        return std::make_unique<UnioModule>(static_cast<uint16_t>(levels));
                    }});
    // A limit of 0 goes with a factory that ignores its levels, as this module gets no input
    // levels from the command line.
    plan.add_model({"zlink", 0, [](int, uint32_t) -> std::unique_ptr<SlotModule> {
                        return std::make_unique<ZlinkModule>();
                    }});
}

// --board takes no slot number, so its place is fixed here.
constexpr int kBoardSlot = 1;

// Checks only the slot number; the rest goes to the plan, whose error text is returned as it is.
// "3=di16:0x0F0F" becomes slot 3 with "di16:0x0F0F".
std::string place_module(SlotPlan &plan, const std::string &value) {
    const auto eq = value.find('=');
    int slot = 0;
    if (eq == std::string::npos || !parse_slot(value.substr(0, eq), slot))
        return "--slot needs N=MODULE with N 1 to 8: '" + value + "'";
    return plan.place(slot, false, "--slot", value.substr(eq + 1));
}

// N or sys: a slot node or the system device.
bool parse_node(const std::string &text, int &node) {
    unsigned long n = 0;
    if (text == "sys") {
        node = kSystemDevice;
        return true;
    }
    // Unlike --slot, 0 is accepted here, because node 0 can be left out too.
    if (!parse_number(text, 0, 8, n))
        return false;
    node = static_cast<int>(n);
    return true;
}

// The last field names "fail" as the action to assume, so that "3,5" and "3,5,fail" mean the same.
// This is also the one slave grammar here with a third scope field, the optional register or
// address.
const FaultGrammar kSlotFaults{
    "--slot-fault",    {"slot", 0, 8, {{"sys", kSystemDevice}}},
    {"nr", 0, 40},     FaultField{"reg", 0, 0xFFFFFFFF},
    {{"fail", 0, {}}}, "fail",
};

// The fault goes into the plan, not the driver, so it may precede the --slot option of the slot it
// concerns.
std::string add_fault(SlotPlan &plan, const std::string &value) {
    ParsedFault parsed;
    if (auto e = parse_fault(kSlotFaults, value, parsed); !e.empty())
        return e;
    plan.add_node_fault(parsed);
    return "";
}

} // namespace

// Registers the models first and then the options that refer to them by name. The callbacks keep
// references to the plan and the driver inside the launcher.
void add_slot_options(Launcher &l) {
    SlotPlan &plan = l.slots;
    SlotDriver &driver = l.controller.slots;
    add_digital_models(plan);
    l.options.push_back(
        {"--slot", "N=MODULE[:LEVELS]",
         "place a digital module in I/O slot 1-8; MODULE is di8, di16, di32 (inputs),\n"
         "di8n, di16n, di32n (inputs that read inverted), do8, do16, do32 (outputs),\n"
         "dio16, or a module ID 0-255; LEVELS is what its input registers 1-4 read\n"
         "(lowest register lowest byte). Without --slot or --board: a qxi16 board on\n"
         "slot 1 reading 0x5AA5, di16 reading 0x0F0F in slot 3, do16 in slot 4.\n"
         "MODULE encx is the ENCX encoder counter, stpx the STPX pulse module, adcq the\n"
         "ADCQ analog input module (their options below). MODULE unio is a UNIO module\n"
         "(direction registers 5 and 6): LEVELS 0-0xFFFF is what its input channels\n"
         "read, its output channels read back what was written; zlink is a zlink module\n"
         "whose Zbus outputs are wired to its inputs",
         [&plan](const std::string &v) { return place_module(plan, v); }});
    l.options.push_back(
        {"--board", "TYPE[:LEVELS]",
         "place the expansion board on slot 1; TYPE is qxi16, qxi16b, qxo16 or a board\n"
         "ID 0-255 (register 0x81); LEVELS is what its input registers 0 and 1 read",
         [&plan](const std::string &v) { return plan.place(kBoardSlot, true, "--board", v); }});
    l.options.push_back({"--slot-missing", "N",
                         "leave out the node of slot N (0-8) or of the system device (sys):\n"
                         "opening it fails",
                         [&plan](const std::string &v) {
                             int node = 0;
                             if (!parse_node(v, node))
                                 return "--slot-missing needs 0 to 8 or sys: '" + v + "'";
                             plan.leave_out(node);
                             // Written as std::string() because the lambda's return type is
                             // deduced: the error branch returns a std::string, and a bare "" here
                             // would not compile beside it.
                             return std::string();
                         }});
    l.options.push_back({"--slot-fault", "SLOT,NR[,REG][,fail][,after=N][,times=N]",
                         "make slot request NR on SLOT (0-8, sys, or * for any) fail; REG: only\n"
                         "for that register or address (word 6 of the request)",
                         [&plan](const std::string &v) { return add_fault(plan, v); }});
    // apply() comes before install(), so the driver already has its modules and faults when it is
    // installed. The finisher for the ENCX and STPX options looks modules up in this driver, so it
    // depends on this one having run.
    l.finishers.push_back([&plan, &driver, &l] {
        plan.apply(driver, l.bare);
        driver.install();
    });
}

} // namespace ostrum::sim
