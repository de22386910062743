// SPDX-License-Identifier: MIT
// ostrum-sim options of the slot driver model.
#include "core/fault_list.h"
#include "launcher/default_controller.h"
#include "launcher/launcher.h"
#include "slot/controller_device.h"
#include "slot/digital_modules.h"
#include "slot/unio_module.h"
#include "slot/zlink_module.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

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

// What an option put in a slot: a model of the list or, with none, a
// digital module (board) of that ID; made by the finishing step.
struct PlannedSlot {
    const SlotModel *model = nullptr;
    uint8_t id = 0;
    bool board = false;
    uint32_t levels = 0;
};

// NAME[:LEVELS] for a slot, a model of the list or, failing that, a digital
// module (board) with ID NAME 0 to 255; an error text for none.
std::string plan_model(const std::vector<SlotModel> &models, bool board, const std::string &text,
                       PlannedSlot &planned) {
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
    unsigned long id = 0;
    if (!model && !parse_number(name, 0, 255, id))
        return "unknown module '" + name + "'";
    planned = {model, static_cast<uint8_t>(id), board, static_cast<uint32_t>(levels)};
    return "";
}

constexpr int kBoardSlot = 1;

// The slots as the options describe them; the finishing step makes their
// models, so a model is made only once every option has been read.
struct SlotPlan {
    std::array<std::optional<PlannedSlot>, kSlotCount> slots;
    std::vector<int> missing; // --slot-missing
    std::vector<ParsedFault> faults;

    bool placed() const {
        for (const auto &s : slots)
            if (s)
                return true;
        return false;
    }

    // Makes the planned models, leaves out the missing nodes and arms the
    // faults; the default modules when no option places one, unless bare.
    void apply(SlotDriver &driver, bool bare) const {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const auto &s = slots[static_cast<size_t>(slot)];
            if (s)
                driver.set_module(slot, s->model ? s->model->make(slot, s->levels)
                                                 : digital(s->id, s->levels, s->board));
        }
        if (!placed() && !bare)
            place_default_slots(driver);
        for (int node : missing)
            driver.omit_node(node);
        for (const auto &f : faults)
            driver.add_fault(f.scope, f.count);
    }
};

// Plans the module named by MODULE in the slot; option names the option
// for the messages.
std::string place(const Launcher &l, SlotPlan &plan, int slot, bool board,
                  const std::string &option, const std::string &kind) {
    auto &planned = plan.slots[static_cast<size_t>(slot)];
    if (planned)
        return option + ": slot " + std::to_string(slot) + " is already taken";
    PlannedSlot p;
    if (auto error = plan_model(l.slot_models, board, kind, p); !error.empty())
        return option + ": " + error;
    planned = p;
    return "";
}

std::string place_module(const Launcher &l, SlotPlan &plan, const std::string &value) {
    const auto eq = value.find('=');
    int slot = 0;
    if (eq == std::string::npos || !parse_slot(value.substr(0, eq), slot))
        return "--slot needs N=MODULE with N 1 to 8: '" + value + "'";
    return place(l, plan, slot, false, "--slot", value.substr(eq + 1));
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

std::string add_fault(SlotPlan &plan, const std::string &value) {
    ParsedFault parsed;
    if (auto e = parse_fault(kSlotFaults, value, parsed); !e.empty())
        return e;
    plan.faults.push_back(parsed);
    return "";
}

// Only a node left out with --slot-missing takes no request.
void check_faults(const SlotDriver &driver, const SlotPlan &plan) {
    for (const auto &f : plan.faults) {
        const int64_t node = f.scope.unit;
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
    auto plan = std::make_shared<SlotPlan>();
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
         [plan, &l](const std::string &v) { return place_module(l, *plan, v); }});
    l.options.push_back(
        {"--board", "TYPE[:LEVELS]",
         "place the expansion board on slot 1; TYPE is qxi16, qxi16b, qxo16 or a board\n"
         "ID 0-255 (register 0x81); LEVELS is what its input registers 0 and 1 read",
         [plan, &l](const std::string &v) {
             return place(l, *plan, kBoardSlot, true, "--board", v);
         }});
    l.options.push_back({"--slot-missing", "N",
                         "leave out the node of slot N (0-8) or of the system device (sys):\n"
                         "opening it fails",
                         [plan](const std::string &v) {
                             int node = 0;
                             if (!parse_node(v, node))
                                 return "--slot-missing needs 0 to 8 or sys: '" + v + "'";
                             plan->missing.push_back(node);
                             return std::string();
                         }});
    l.options.push_back({"--slot-fault", "SLOT,NR[,REG][,fail][,after=N][,times=N]",
                         "make slot request NR on SLOT (0-8, sys, or * for any) fail; REG: only\n"
                         "for that register or address (word 6 of the request)",
                         [plan](const std::string &v) { return add_fault(*plan, v); }});
    l.finishers.push_back([plan, &driver, &l] {
        plan->apply(driver, l.bare);
        check_faults(driver, *plan);
        driver.install();
    });
}

} // namespace ostrum::sim
