// SPDX-License-Identifier: MIT
// ostrum-sim options of the slot driver model.
#include "core/fault_list.h"
#include "launcher/default_controller.h"
#include "launcher/launcher.h"
#include "slot/controller_device.h"
#include "slot/digital_modules.h"
#include "slot/unio_module.h"
#include "slot/zlink_module.h"

#include <memory>

namespace ostrum::sim {

namespace {

struct NamedId {
    const char *name;
    uint8_t id;
};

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

constexpr NamedId kBoards[] = {
    {"qxi16", slotid::kBoardQxi16},
    {"qxi16b", slotid::kBoardQxi16b},
    {"qxo16", slotid::kBoardQxo16},
};

// What the input registers of a digital module or board can read.
constexpr unsigned long kModuleLevels = 0xFFFFFFFF;
constexpr unsigned long kBoardLevels = 0xFFFF;

std::unique_ptr<SlotModule> digital(uint8_t id, uint32_t levels, bool board) {
    if (board)
        return std::make_unique<DigitalModule>(id, levels, DigitalModule::kBoard);
    return std::make_unique<DigitalModule>(id, levels);
}

void add_digital_models(std::vector<SlotModel> &models) {
    for (const auto &m : kModules) {
        const uint8_t id = m.id;
        models.push_back({m.name, kModuleLevels,
                          [id](int, uint32_t levels) { return digital(id, levels, false); }});
    }
    for (const auto &m : kBoards) {
        const uint8_t id = m.id;
        models.push_back({m.name, kBoardLevels,
                          [id](int, uint32_t levels) { return digital(id, levels, true); }, true});
    }
    models.push_back({"unio", 0xFFFF, [](int, uint32_t levels) -> std::unique_ptr<SlotModule> {
                          return std::make_unique<UnioModule>(static_cast<uint16_t>(levels));
                      }});
    models.push_back({"zlink", 0, [](int, uint32_t) -> std::unique_ptr<SlotModule> {
                          return std::make_unique<ZlinkModule>();
                      }});
}

// NAME[:LEVELS] for slot, a model of the list or, failing that, a digital
// module (board) with ID NAME 0 to 255; an error text for none.
std::string make_model(const std::vector<SlotModel> &models, bool board, int slot,
                       const std::string &text, std::unique_ptr<SlotModule> &module) {
    const auto colon = text.find(':');
    const bool with_levels = colon != std::string::npos;
    const std::string name = text.substr(0, colon),
                      levels_text = with_levels ? text.substr(colon + 1) : "";
    const SlotModel *model = nullptr;
    for (const auto &m : models) {
        if (m.name == name && m.board == board && (m.max_levels || !with_levels))
            model = &m;
    }
    unsigned long levels = 0;
    const unsigned long max_levels = model   ? *model->max_levels
                                     : board ? kBoardLevels
                                             : kModuleLevels;
    if (with_levels && max_levels == 0)
        return name + " takes no input levels";
    if (with_levels && !parse_number(levels_text, 0, max_levels, levels))
        return "bad input levels '" + levels_text + "'";
    if (model) {
        module = model->make(slot, static_cast<uint32_t>(levels));
        return "";
    }
    unsigned long id = 0;
    if (!parse_number(name, 0, 255, id))
        return "unknown module '" + name + "'";
    module = digital(static_cast<uint8_t>(id), static_cast<uint32_t>(levels), board);
    return "";
}

constexpr int kBoardSlot = 1;

struct SlotScenario {
    bool placed = false;
    bool board = false;
    std::array<bool, kSlotCount> used{};
    // The node of each --slot-fault, kAnyField for *.
    std::vector<int64_t> fault_nodes;
};

// Places the module named by MODULE in the slot; option names the option
// for the messages.
std::string place(const Launcher &l, SlotDriver &driver, SlotScenario &s, int slot, bool board,
                  const std::string &option, const std::string &kind) {
    if (s.used[slot])
        return option + ": slot " + std::to_string(slot) + " is already taken";
    std::unique_ptr<SlotModule> module;
    if (auto error = make_model(l.slot_models, board, slot, kind, module); !error.empty())
        return option + ": " + error;
    s.used[slot] = true;
    s.placed = true;
    driver.set_module(slot, std::move(module));
    return "";
}

std::string place_module(const Launcher &l, SlotDriver &driver, SlotScenario &s,
                         const std::string &value) {
    const auto eq = value.find('=');
    int slot = 0;
    if (eq == std::string::npos || !parse_slot(value.substr(0, eq), slot))
        return "--slot needs N=MODULE with N 1 to 8: '" + value + "'";
    return place(l, driver, s, slot, false, "--slot", value.substr(eq + 1));
}

// N or sys: a slot node or the system device.
bool parse_node(const std::string &text, int &node) {
    unsigned long n = 0;
    if (text == "sys") {
        node = kSystemDevice;
        return true;
    }
    if (!parse_number(text, 0, 8, n))
        return false;
    node = static_cast<int>(n);
    return true;
}

const FaultGrammar kSlotFaults{
    "--slot-fault",    {"slot", 0, 8, {{"sys", kSystemDevice}}},
    {"nr", 0, 40},     FaultField{"reg", 0, 0xFFFFFFFF},
    {{"fail", 0, {}}}, "fail",
};

std::string add_fault(SlotDriver &driver, SlotScenario &s, const std::string &value) {
    ParsedFault parsed;
    if (auto e = parse_fault(kSlotFaults, value, parsed); !e.empty())
        return e;
    driver.add_fault(parsed.scope, parsed.count);
    s.fault_nodes.push_back(parsed.scope.unit);
    return "";
}

// Only a node left out with --slot-missing takes no request.
void check_faults(const SlotDriver &driver, const SlotScenario &s) {
    for (int64_t node : s.fault_nodes) {
        bool taken = false;
        for (int n = 0; n < kSlotNodes; ++n)
            taken = taken || ((node == kAnyField || node == n) && driver.has_node(n));
        if (!taken)
            throw untaken_fault("--slot-fault", "node",
                                node == kAnyField ? "for any slot"
                                : node == kSystemDevice
                                    ? "for sys (--slot-missing sys)"
                                    : "for slot " + std::to_string(node) + " (--slot-missing " +
                                          std::to_string(node) + ")");
    }
}

} // namespace

void add_slot_options(Launcher &l) {
    auto scenario = std::make_shared<SlotScenario>();
    SlotDriver &driver = l.controller.slots;
    add_digital_models(l.slot_models);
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
         [scenario, &driver, &l](const std::string &v) {
             return place_module(l, driver, *scenario, v);
         }});
    l.options.push_back(
        {"--board", "TYPE[:LEVELS]",
         "place the expansion board on slot 1; TYPE is qxi16, qxi16b, qxo16 or a board\n"
         "ID 0-255 (register 0x81); LEVELS is what its input registers 0 and 1 read",
         [scenario, &driver, &l](const std::string &v) {
             return place(l, driver, *scenario, kBoardSlot, true, "--board", v);
         }});
    l.options.push_back({"--slot-missing", "N",
                         "leave out the node of slot N (0-8) or of the system device (sys):\n"
                         "opening it fails",
                         [&driver](const std::string &v) {
                             int node = 0;
                             if (!parse_node(v, node))
                                 return "--slot-missing needs 0 to 8 or sys: '" + v + "'";
                             driver.omit_node(node);
                             return std::string();
                         }});
    l.options.push_back(
        {"--slot-fault", "SLOT,NR[,REG][,fail][,after=N][,times=N]",
         "make slot request NR on SLOT (0-8, sys, or * for any) fail; REG: only\n"
         "for that register or address (word 6 of the request)",
         [scenario, &driver](const std::string &v) { return add_fault(driver, *scenario, v); }});
    l.finishers.push_back([scenario, &driver, &l] {
        if (!scenario->placed && !l.bare)
            place_default_slots(driver);
        check_faults(driver, *scenario);
        driver.install();
    });
}

} // namespace ostrum::sim
