// SPDX-License-Identifier: MIT
// Option handling of ostrum-sim. Each device model registers its own options
// and a finishing step that applies defaults and installs its nodes; the
// slot options write into a slot plan, whose models their finishing step
// makes, and the serial options into one port plan, installed last.
#pragma once

#include "controller.h"
#include "core/fault_list.h"
#include "core/fields.h"
#include "launcher/port_plan.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ostrum::sim {

// ostrum-sim's exit statuses of its own, as env and timeout have them, so
// that a script tells them from the program's status, which passes through
// unchanged: ostrum-sim itself failed (a bad option, a testbed it cannot
// build), the program cannot be run, the program is not found.
constexpr int kEmulatorFailure = 125;
constexpr int kProgramNotRunnable = 126;
constexpr int kProgramNotFound = 127;

struct LauncherOption {
    std::string name;     // "--motion"
    std::string argument; // "CARD=TYPE[:RANGES]", empty for a flag
    std::string help;
    // Applies the option; returns an error text, empty on success.
    std::function<std::string(const std::string &value)> apply;
};

// A model that --slot places by name (--slot 2=stpx), or --board on slot 1;
// every model registers once, in the option group of its family, and both
// options look it up in the one list.
struct SlotModel {
    std::string name;
    // LEVELS after "NAME:" run up to this; 0: the model takes none, an
    // error; none: "NAME:LEVELS" does not name this model at all.
    std::optional<unsigned long> max_levels;
    std::function<std::unique_ptr<SlotModule>(int slot, uint32_t levels)> make;
    bool board = false;
};

struct Launcher {
    Controller controller;
    bool bare = false; // no default modules or ports
    std::vector<LauncherOption> options;
    std::vector<std::function<void()>> finishers;
    // Run once the program has ended, before ostrum-sim exits with its status.
    std::vector<std::function<void()>> reports;
    // Complete before the first option is read: the slot plan keeps
    // pointers into it.
    std::vector<SlotModel> slot_models;
    // Every serial option gives its ports their roles here; the launcher
    // installs it after the finishing steps.
    PortPlan ports;
};

// Options that each parse but cannot be served together, found when the
// models are installed: reported like a bad option.
struct OptionConflict : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A fault option whose fault no placed model can take could never fire:
// every one is refused so, once the models are placed, with one line of
// this form ("--stpx-fault: no STPX module in any slot").
inline OptionConflict untaken_fault(const std::string &option, const std::string &model,
                                    const std::string &place) {
    return OptionConflict(option + ": no " + model + " " + place);
}

// The place of a numbered fault unit in that line: "in slot 3", or "in any
// slot" for *.
inline std::string fault_place(const std::string &unit, int64_t n) {
    return n == kAnyField ? "in any " + unit : "in " + unit + " " + std::to_string(n);
}

// An I/O slot number 1 to 8, as the options of the slot modules take it.
inline bool parse_slot(const std::string &text, int &slot) {
    unsigned long n = 0;
    if (!parse_number(text, 1, 8, n))
        return false;
    slot = static_cast<int>(n);
    return true;
}

// The models of type M that a slot option's SLOT names, with their slots:
// the one in that slot, or every one for * (kAnyField).
template <class M> std::vector<std::pair<int, M *>> named_models(SlotDriver &driver, int64_t unit) {
    std::vector<std::pair<int, M *>> found;
    for (int slot = 1; slot < kSlotCount; ++slot) {
        M *m = driver.module<M>(slot);
        if (m && (unit == kAnyField || unit == slot))
            found.emplace_back(slot, m);
    }
    return found;
}

// The model of type M in the slot that a --NAME-* option names; an option
// that names a slot holding none is an OptionConflict.
template <class M> M &placed_module(SlotDriver &driver, int slot, const char *name) {
    M *m = driver.module<M>(slot);
    if (!m)
        throw OptionConflict("--" + std::string(name) + "-* options name slot " +
                             std::to_string(slot) + ", which holds no " + name + " (--slot " +
                             std::to_string(slot) + "=" + name + ")");
    return *m;
}

// Registration of each group's options.
void add_controller_options(Launcher &launcher);
void add_motion_options(Launcher &launcher);
void add_slot_options(Launcher &launcher);
void add_encx_options(Launcher &launcher);
void add_stpx_options(Launcher &launcher);
void add_adcq_options(Launcher &launcher);
void add_serial_options(Launcher &launcher);
void add_modbus_options(Launcher &launcher);

} // namespace ostrum::sim
