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

// Modules with a model of their own: NAME[:LEVELS] with levels up to
// max_levels (0: none taken).
struct NamedModel {
    const char *name;
    unsigned long max_levels;
    std::unique_ptr<SlotModule> (*make)(uint32_t levels);
};

const NamedModel kModels[] = {
    {"unio", 0xFFFF,
     [](uint32_t levels) -> std::unique_ptr<SlotModule> {
         return std::make_unique<UnioModule>(static_cast<uint16_t>(levels));
     }},
    {"zlink", 0,
     [](uint32_t) -> std::unique_ptr<SlotModule> { return std::make_unique<ZlinkModule>(); }},
};

// The model named by the text, or null; an error text for bad levels.
std::unique_ptr<SlotModule> make_model(const std::string &text, std::string &error) {
    const auto colon = text.find(':');
    const std::string name = text.substr(0, colon);
    for (const auto &m : kModels) {
        if (name != m.name)
            continue;
        unsigned long levels = 0;
        if (colon != std::string::npos && m.max_levels == 0) {
            error = name + " takes no input levels";
            return nullptr;
        }
        if (colon != std::string::npos &&
            !parse_number(text.substr(colon + 1), 0, m.max_levels, levels)) {
            error = "bad input levels '" + text.substr(colon + 1) + "'";
            return nullptr;
        }
        return m.make(static_cast<uint32_t>(levels));
    }
    return nullptr;
}

constexpr int kBoardSlot = 1;

struct SlotScenario {
    bool placed = false;
    bool board = false;
    std::array<bool, kSlotCount> used{};
};

// NAME or a number 0 to 255; then an optional ":LEVELS" up to max_levels.
std::string parse_kind(const std::string &text, const NamedId *names, size_t count,
                       unsigned long max_levels, uint8_t &id, uint32_t &levels) {
    std::string kind = text;
    levels = 0;
    if (const auto colon = text.find(':'); colon != std::string::npos) {
        kind = text.substr(0, colon);
        unsigned long l = 0;
        if (!parse_number(text.substr(colon + 1), 0, max_levels, l))
            return "bad input levels '" + text.substr(colon + 1) + "'";
        levels = static_cast<uint32_t>(l);
    }
    for (size_t i = 0; i < count; ++i) {
        if (kind == names[i].name) {
            id = names[i].id;
            return "";
        }
    }
    unsigned long n = 0;
    if (!parse_number(kind, 0, 255, n))
        return "unknown module '" + kind + "'";
    id = static_cast<uint8_t>(n);
    return "";
}

std::string place_module(const Launcher &l, SlotDriver &driver, SlotScenario &s,
                         const std::string &value) {
    const auto eq = value.find('=');
    int slot = 0;
    if (eq == std::string::npos || !parse_slot(value.substr(0, eq), slot))
        return "--slot needs N=MODULE with N 1 to 8: '" + value + "'";
    if (s.used[slot])
        return "--slot: slot " + std::to_string(slot) + " is already taken";
    const std::string kind = value.substr(eq + 1);
    std::unique_ptr<SlotModule> module;
    for (const auto &model : l.slot_models) {
        if (kind == model.name) {
            module = model.make(slot);
            break;
        }
    }
    std::string error;
    if (!module)
        module = make_model(kind, error);
    if (!module && error.empty()) {
        uint8_t id = 0;
        uint32_t levels = 0;
        error = parse_kind(kind, kModules, sizeof kModules / sizeof kModules[0], 0xFFFFFFFFUL, id,
                           levels);
        module = std::make_unique<DigitalModule>(id, levels);
    }
    if (!error.empty())
        return "--slot: " + error;
    s.used[slot] = true;
    s.placed = true;
    driver.set_module(slot, std::move(module));
    return "";
}

std::string place_board(SlotDriver &driver, SlotScenario &s, const std::string &value) {
    if (s.used[kBoardSlot])
        return "--board: slot 1 is already taken";
    uint8_t id = 0;
    uint32_t levels = 0;
    const std::string error =
        parse_kind(value, kBoards, sizeof kBoards / sizeof kBoards[0], 0xFFFF, id, levels);
    if (!error.empty())
        return "--board: " + error;
    s.used[kBoardSlot] = true;
    s.placed = true;
    driver.set_module(kBoardSlot,
                      std::make_unique<DigitalModule>(id, levels, DigitalModule::kBoard));
    return "";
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

std::string add_fault(SlotDriver &driver, const std::string &value) {
    ParsedFault parsed;
    if (auto e = parse_fault(kSlotFaults, value, parsed); !e.empty())
        return e;
    driver.add_fault(parsed.scope, parsed.count);
    return "";
}

} // namespace

void add_slot_options(Launcher &l) {
    auto scenario = std::make_shared<SlotScenario>();
    SlotDriver &driver = l.controller.slots;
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
         [scenario, &driver](const std::string &v) { return place_board(driver, *scenario, v); }});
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
    l.options.push_back({"--slot-fault", "SLOT,NR[,REG][,fail][,after=N][,times=N]",
                         "make slot request NR on SLOT (0-8, sys, or * for any) fail; REG: only\n"
                         "for that register or address (word 6 of the request)",
                         [&driver](const std::string &v) { return add_fault(driver, v); }});
    l.finishers.push_back([scenario, &driver, &l] {
        if (!scenario->placed && !l.bare)
            place_default_slots(driver);
        driver.install();
    });
}

} // namespace ostrum::sim
