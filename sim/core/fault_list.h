// SPDX-License-Identifier: MIT
// Scripted faults of the device models: one grammar for every option that
// scripts them, one parser, and one rule for which request a fault takes.
//
// The grammar of a fault (one option value, fields separated by commas):
//
//   UNIT,REQUEST[,REGISTER][,ACTION][,after=N][,times=N]
//
//   UNIT      which device of the model: a card, a slot, a port, as the model
//             names them; * for any where the model allows it
//   REQUEST   which request: request number, function code or command; * any
//   REGISTER  only for models whose requests carry one: the register or
//             address the request names; * (or left out) for any
//   ACTION    NAME[:ARG[:ARG...]], what the model does instead of its usual
//             answer; a model with a usual failure lets it be left out
//   after=N   the first N matching requests that reach the fault are answered
//             normally (default 0)
//   times=N   then N requests get the fault (default: every one from then on)
//
// Numbers are as parse_number reads them. Faults are tried in the order
// given: a fault still counting its AFTER counts the request and lets it on
// to the next fault; the first fault past its AFTER with TIMES left takes the
// request, and the faults after it do not see it.
//
// A device model uses it in three steps:
//   1. a FaultGrammar naming its units, requests, registers and actions, for
//      its launcher option (--stpx-fault ...): parse_fault(grammar, text, f);
//   2. a FaultList<Action> in the model, filled from the parsed faults, its
//      Action being the model's own description of the misbehaviour;
//   3. on each request, under the model's own lock: if (auto *a =
//      faults.take(unit, request, reg)) { ...answer as *a says... }.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ostrum::sim {

// A field given as * (or left out): it matches every value.
constexpr int64_t kAnyField = -1;
// times=N left out: the fault takes every request from then on.
constexpr int64_t kEveryTime = -1;

// Which requests a fault is for.
struct FaultScope {
    int64_t unit = kAnyField;
    int64_t request = kAnyField;
    int64_t reg = kAnyField;

    bool matches(int64_t u, int64_t r, int64_t g) const {
        return (unit == kAnyField || unit == u) && (request == kAnyField || request == r) &&
               (reg == kAnyField || reg == g);
    }
};

// How many matching requests pass first, and how many the fault then takes.
struct FaultCount {
    int64_t after = 0;
    int64_t times = kEveryTime;
};

// The faults of one model (or one device), in the order given. Not locked:
// the model calls it under its own lock.
template <class Action> class FaultList {
  public:
    void add(const FaultScope &scope, Action action, const FaultCount &count = {}) {
        entries_.push_back({scope, count, std::move(action)});
    }
    void clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }

    // The action of the fault that takes this request, or null when it is
    // answered normally; counts the request for the faults that see it. The
    // pointer stays valid until the next add() or clear().
    const Action *take(int64_t unit, int64_t request, int64_t reg = kAnyField) {
        for (auto &e : entries_) {
            if (e.count.times == 0 || !e.scope.matches(unit, request, reg))
                continue;
            if (e.count.after > 0) {
                --e.count.after;
                continue;
            }
            if (e.count.times > 0)
                --e.count.times;
            return &e.action;
        }
        return nullptr;
    }

  private:
    struct Entry {
        FaultScope scope;
        FaultCount count;
        Action action;
    };
    std::vector<Entry> entries_;
};

using FaultNames = std::vector<std::pair<std::string, int64_t>>;
using FaultParser = std::function<bool(const std::string &, int64_t &)>;

// How a model spells the values of UNIT, REQUEST or REGISTER: numbers from
// lo to hi and the words of names ({"slot", 0, 8, {{"sys", 9}}}), or what a
// parser of its own accepts ({"port", port_number}); * unless any is false.
struct FaultField {
    FaultField(std::string what, uint64_t lo, uint64_t hi, FaultNames names = {}, bool any = true)
        : what(std::move(what)), lo(lo), hi(hi), names(std::move(names)), any(any) {}
    FaultField(std::string what, FaultParser parse, bool any = true)
        : what(std::move(what)), any(any), parse(std::move(parse)) {}

    std::string what; // "card", for messages and the syntax line
    uint64_t lo = 0, hi = 0;
    FaultNames names;
    bool any = true;
    FaultParser parse; // false: the text names no value
};

// One action of a model: NAME, then its arguments after colons, each within
// its range ({"status", kStatus, {{0, 0xFFFF}, {0, 0xFFFFFFFF}}, 1}); the
// arguments from min_args on may be left out (default: none may).
struct FaultActionForm {
    FaultActionForm(std::string name, int code,
                    std::vector<std::pair<uint64_t, uint64_t>> args = {})
        : name(std::move(name)), code(code), args(std::move(args)), min_args(this->args.size()) {}
    FaultActionForm(std::string name, int code, std::vector<std::pair<uint64_t, uint64_t>> args,
                    size_t min_args)
        : name(std::move(name)), code(code), args(std::move(args)), min_args(min_args) {}

    std::string name;
    int code; // the model's own number for it
    std::vector<std::pair<uint64_t, uint64_t>> args;
    size_t min_args;
};

struct FaultGrammar {
    std::string option; // "--slot-fault", the start of every message
    FaultField unit;
    FaultField request;
    std::optional<FaultField> reg; // none: the model's requests carry no register
    std::vector<FaultActionForm> actions;
    std::string default_action; // taken when ACTION is left out; empty: required
};

struct FaultAction {
    int code = 0;
    std::vector<uint64_t> args;
};

struct ParsedFault {
    FaultScope scope;
    FaultAction action;
    FaultCount count;
};

// Reads one fault as the grammar spells it. Returns an error text beginning
// with the option's name, empty on success.
std::string parse_fault(const FaultGrammar &grammar, const std::string &text, ParsedFault &out);

// The grammar as --help gives it, for every fault option alike.
extern const char *const kFaultGrammarHelp;

} // namespace ostrum::sim
