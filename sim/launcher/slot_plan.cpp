// SPDX-License-Identifier: MIT
#include "launcher/slot_plan.h"
#include "core/fields.h"
#include "launcher/default_controller.h"
#include "slot/digital_modules.h"

namespace ostrum::sim {

// Turns the text of the slot options into planned slots and later into modules in the slot driver.
// place() parses and stores one slot's plan and reports errors as text; apply() builds the
// modules, leaves out nodes, arms faults and lets each model family set up its own. A slot whose
// plan points to no registered model becomes a plain digital module made here.
std::unique_ptr<SlotModule> digital_module(uint8_t id, uint32_t levels, bool board) {
    if (board)
        return std::make_unique<DigitalModule>(id, levels, DigitalModule::kBoard);
    return std::make_unique<DigitalModule>(id, levels);
}

// NAME[:LEVELS], a model of the list or, failing that, a digital module
// (board) with ID NAME 0 to 255; an error text for none.
std::string SlotPlan::plan_model(bool board, const std::string &text, PlannedSlot &planned) const {
    // "12:5" splits into name "12" and levels "5"; without a colon the name is the whole text.
    const auto colon = text.find(':');
    const bool with_levels = colon != std::string::npos;
    const std::string name = text.substr(0, colon),
                      levels_text = with_levels ? text.substr(colon + 1) : "";
    const SlotModel *model = nullptr;
    for (const auto &m : models_) {
        // A model without a levels limit is passed over when levels are given, so the name is then
        // tried as a numeric ID.
        if (m.name == name && m.board == board && (m.max_levels || !with_levels))
            model = &m;
    }
    unsigned long levels = 0;
    const unsigned long max_levels = model   ? *model->max_levels
                                     : board ? kBoardLevels
                                             : kModuleLevels;
    // A limit of 0 gets its own message, unlike no limit, where the model was not matched at all.
    if (with_levels && max_levels == 0)
        return name + " takes no input levels";
    if (with_levels && !parse_number(levels_text, 0, max_levels, levels))
        return "bad input levels '" + levels_text + "'";
    unsigned long id = 0;
    // A registered name wins over a number; the ID is parsed only when no model matched and stays
    // 0 otherwise.
    if (!model && !parse_number(name, 0, 255, id))
        return "unknown module '" + name + "'";
    planned = {model, static_cast<uint8_t>(id), board, static_cast<uint32_t>(levels)};
    return "";
}

std::string SlotPlan::place(int slot, bool board, const std::string &option,
                            const std::string &text) {
    auto &planned = slots_[static_cast<size_t>(slot)];
    // A slot is planned once; even the same model given again is refused.
    if (planned)
        return option + ": slot " + std::to_string(slot) + " is already taken";
    // Parsed into a local plan, so a failed text leaves the slot free.
    PlannedSlot p;
    if (auto error = plan_model(board, text, p); !error.empty())
        return option + ": " + error;
    planned = p;
    return "";
}

// Only a node left out with --slot-missing takes no request.
void SlotPlan::check_node_faults(const SlotDriver &driver) const {
    for (const auto &f : node_faults_) {
        const int64_t node = f.scope.unit;
        bool taken = false;
        // A fault for any slot needs just one node that is present; a numbered one needs exactly
        // its own.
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

void SlotPlan::apply(SlotDriver &driver, bool bare) const {
    bool placed = false;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const auto &s = slots_[static_cast<size_t>(slot)];
        if (!s)
            continue;
        driver.set_module(slot, s->model ? s->model->make(slot, s->levels)
                                         : digital_module(s->id, s->levels, s->board));
        placed = true;
    }
    // A single placed module is enough to drop all the default ones.
    if (!placed && !bare)
        place_default_slots(driver);
    for (int node : missing_)
        driver.omit_node(node);
    for (const auto &f : node_faults_)
        driver.add_fault(f.scope, f.count);
    // Must follow the omissions above, as it asks the driver which nodes are left.
    check_node_faults(driver);
    // Families come last because they look up their models in the driver, which must hold them by
    // now.
    for (const auto &family : families_)
        family->apply(driver);
}

} // namespace ostrum::sim
