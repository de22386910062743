// SPDX-License-Identifier: MIT
// Option handling of ostrum-sim. Each device model registers its own options
// and a finishing step that applies defaults and installs its nodes; the
// slot options, those of the slot models' families among them, write into
// one slot plan, applied by the slot group's finishing step, and the serial
// options into one port plan, installed last.
#pragma once

#include "controller.h"
#include "core/fault_list.h"
#include "core/fields.h"
#include "launcher/option_conflict.h"
#include "launcher/port_plan.h"
#include "launcher/slot_plan.h"

#include <functional>
#include <memory>
#include <optional>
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

struct Launcher {
    Controller controller;
    bool bare = false; // no default modules or ports
    std::vector<LauncherOption> options;
    std::vector<std::function<void()>> finishers;
    // Run once the program has ended, before ostrum-sim exits with its status.
    std::vector<std::function<void()>> reports;
    // Every slot option writes its slot, node or model family here; the
    // slot group's finishing step applies it.
    SlotPlan slots;
    // Every serial option gives its ports their roles here; the launcher
    // installs it after the finishing steps.
    PortPlan ports;
};

// An I/O slot number 1 to 8, as the options of the slot modules take it.
inline bool parse_slot(const std::string &text, int &slot) {
    unsigned long n = 0;
    if (!parse_number(text, 1, 8, n))
        return false;
    slot = static_cast<int>(n);
    return true;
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
