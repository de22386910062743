// SPDX-License-Identifier: MIT
// Option handling of ostrum-sim. Each device model registers its own options
// and a finishing step that applies defaults and installs its nodes.
#pragma once

#include "controller.h"

#include <functional>
#include <string>
#include <vector>

namespace ostrum::sim {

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
};

// Registration of each model's options.
void add_motion_options(Launcher &launcher);
void add_slot_options(Launcher &launcher);
void add_serial_options(Launcher &launcher);
void add_modbus_options(Launcher &launcher);

// Number parsing shared by the option handlers: decimal or 0x-hexadecimal,
// the whole text, within [lo, hi].
bool parse_number(const std::string &text, unsigned long lo, unsigned long hi,
                  unsigned long &out);

} // namespace ostrum::sim
