// SPDX-License-Identifier: MIT
// The I/O slots as the options describe them, beside the serial port plan.
// The slot options write the model of each slot and what its inputs read,
// which nodes are left out and which slot requests fail; the options of a
// model family (ENCX, STPX, ADCQ) write what they set in the slots they
// name and the faults they give its models. One finishing step, apply(),
// makes the models once every option has been read, so the order of the
// options on the command line does not matter, then sets them up and arms
// the faults in this order: the slot request faults, then each family in
// the order it registered, its set-ups by slot and then its faults. The
// first thing no model can take is one OptionConflict.
#pragma once

#include "core/fault_list.h"
#include "launcher/option_conflict.h"
#include "slot/slot_driver.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ostrum::sim {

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

// What the input registers of a digital module or board can read.
constexpr unsigned long kModuleLevels = 0xFFFFFFFF;
constexpr unsigned long kBoardLevels = 0xFFFF;

// A digital module, or the expansion board, of this ID.
std::unique_ptr<SlotModule> digital_module(uint8_t id, uint32_t levels, bool board);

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

// The line for a family's options (--NAME-*) that name a slot holding no
// model of the family.
inline std::string no_model_line(const std::string &name, int slot) {
    return "--" + name + "-* options name slot " + std::to_string(slot) + ", which holds no " +
           name + " (--slot " + std::to_string(slot) + "=" + name + ")";
}

// The part of the plan that the options of one model family write.
class SlotFamily {
  public:
    virtual ~SlotFamily() = default;
    virtual void apply(SlotDriver &driver) const = 0;
};

// What the options of the family of model M set in each slot they name
// (one Setup per slot) and the faults they give its models.
template <class M, class Setup> class ModelFamily final : public SlotFamily {
  public:
    struct Rules {
        // Sets up the model of a slot; a model in a slot that no option
        // names is set up with Setup{}.
        std::function<void(M &, int slot, const Setup &)> set_up;
        // The line for options that name a slot holding no model M.
        std::function<std::string(int slot)> not_placed;
        // The fault option ("--stpx-fault"), the model as its line names it
        // ("STPX module"), and how a model takes one of its faults.
        std::string fault_option, model;
        std::function<void(M &, const ParsedFault &)> arm;
    };

    explicit ModelFamily(Rules rules) : rules_(std::move(rules)) {}

    Setup &setup(int slot) { return setups_[slot]; }
    void add_fault(const ParsedFault &fault) { faults_.push_back(fault); }

    void apply(SlotDriver &driver) const override {
        for (int slot = 1; slot < kSlotCount; ++slot) {
            M *m = driver.module<M>(slot);
            const auto it = setups_.find(slot);
            if (!m && it != setups_.end())
                throw OptionConflict(rules_.not_placed(slot));
            if (m)
                rules_.set_up(*m, slot, it != setups_.end() ? it->second : Setup{});
        }
        for (const auto &f : faults_) {
            const auto models = named_models<M>(driver, f.scope.unit);
            if (models.empty())
                throw untaken_fault(rules_.fault_option, rules_.model,
                                    fault_place("slot", f.scope.unit));
            for (const auto &[slot, m] : models)
                rules_.arm(*m, f);
        }
    }

  private:
    Rules rules_;
    std::map<int, Setup> setups_;
    std::vector<ParsedFault> faults_;
};

class SlotPlan {
  public:
    // Registers a model; the list is complete before the first option is
    // read, as the plan keeps pointers into it.
    void add_model(SlotModel model) { models_.push_back(std::move(model)); }
    template <class M, class Setup>
    ModelFamily<M, Setup> &add_family(typename ModelFamily<M, Setup>::Rules rules) {
        auto family = std::make_unique<ModelFamily<M, Setup>>(std::move(rules));
        auto &f = *family;
        families_.push_back(std::move(family));
        return f;
    }

    // Plans the model that TEXT (NAME[:LEVELS]) names in the slot, a board
    // on slot 1 for --board; an error text naming the option, empty on
    // success.
    std::string place(int slot, bool board, const std::string &option, const std::string &text);
    // The node of slot 0 to 8 or of the system device (kSystemDevice).
    void leave_out(int node) { missing_.push_back(node); }
    void add_node_fault(const ParsedFault &fault) { node_faults_.push_back(fault); }

    // Makes the planned models (the default modules when no option places
    // one, unless bare), leaves out the missing nodes, arms the faults and
    // sets up each family's models.
    void apply(SlotDriver &driver, bool bare) const;

  private:
    // What an option put in a slot: a model of the list or, with none, a
    // digital module (board) of that ID.
    struct PlannedSlot {
        const SlotModel *model = nullptr;
        uint8_t id = 0;
        bool board = false;
        uint32_t levels = 0;
    };
    std::string plan_model(bool board, const std::string &text, PlannedSlot &planned) const;
    void check_node_faults(const SlotDriver &driver) const;

    std::vector<SlotModel> models_;
    std::vector<std::unique_ptr<SlotFamily>> families_;
    std::array<std::optional<PlannedSlot>, kSlotCount> slots_;
    std::vector<int> missing_;
    std::vector<ParsedFault> node_faults_;
};

} // namespace ostrum::sim
