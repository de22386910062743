// SPDX-License-Identifier: MIT
// Options that each parse but cannot be served together, found when the
// plans are applied: reported like a bad option.
#pragma once

#include "core/fault_list.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace ostrum::sim {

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

} // namespace ostrum::sim
