// SPDX-License-Identifier: MIT
#include "core/fault_list.h"
#include "core/fields.h"

#include <cctype>

namespace ostrum::sim {

// Turns the text of one fault option into a ParsedFault, guided by a grammar that says which
// units, requests, registers and actions are valid. parse_fault splits the text at commas, reads
// the two leading fields, sets the trailing counts apart and sorts what lies between into register
// and action. Errors travel back as message text, and an empty string means success.
const char *const kFaultGrammarHelp =
    "Every --*-fault option takes one fault: UNIT,REQUEST[,REGISTER][,ACTION][,after=N]\n"
    "[,times=N]. UNIT is the device (* for any where allowed), REQUEST the request,\n"
    "function or command (* for any), REGISTER the register or address it names (only\n"
    "where requests carry one; * or left out for any), ACTION NAME[:ARG...]. The first\n"
    "N matching requests are answered normally (after=N), then N of them get the fault\n"
    "(times=N; default every one). Faults are tried in the order given; the first that\n"
    "takes a request answers it. A fault that could never fire (no model placed where\n"
    "it points, or a request its model does not have) is refused.";

namespace {

std::string upper(const std::string &text) {
    std::string out = text;
    for (auto &c : out)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return out;
}

// Brackets mark what may be left out: the register where the grammar has one, and the action where
// a default exists.
std::string syntax(const FaultGrammar &g) {
    std::string s = upper(g.unit.what) + "," + upper(g.request.what);
    if (g.reg)
        s += "[," + upper(g.reg->what) + "]";
    s += g.default_action.empty() ? ",ACTION" : "[,ACTION]";
    return s + "[,after=N][,times=N]";
}

// The first rule that applies decides: the wildcard, then the field's own parser, then its names,
// then a number from lo to hi. A field with a parser therefore never reaches its names or range.
// After a false return, value may already have been changed.
bool read_field(const FaultField &f, const std::string &text, int64_t &value) {
    if (text == "*") {
        value = kAnyField;
        return f.any;
    }
    if (f.parse)
        return f.parse(text, value);
    for (const auto &[name, v] : f.names) {
        if (text == name) {
            value = v;
            return true;
        }
    }
    unsigned long n = 0;
    if (!parse_number(text, f.lo, f.hi, n))
        return false;
    value = static_cast<int64_t>(n);
    return true;
}

std::string read_action(const FaultGrammar &g, const std::string &text, FaultAction &out) {
    const auto parts = split_fields(text, ':');
    std::string names;
    for (const auto &form : g.actions) {
        // The names pile up while the search runs, so the list is complete only when no form
        // matched, which is when the last message uses it.
        names += (names.empty() ? "" : ", ") + form.name;
        if (parts[0] != form.name)
            continue;
        // The name itself is not an argument. A form with min_args 1 and two ranges accepts NAME:5
        // and NAME:5:6 but refuses NAME alone or with three arguments.
        const size_t given = parts.size() - 1;
        if (given < form.min_args || given > form.args.size())
            return g.option + ": bad arguments in '" + text + "'";
        out.code = form.code;
        out.args.clear();
        for (size_t i = 0; i < given; ++i) {
            unsigned long n = 0;
            if (!parse_number(parts[i + 1], form.args[i].first, form.args[i].second, n))
                return g.option + ": bad value '" + parts[i + 1] + "' in '" + text + "'";
            out.args.push_back(n);
        }
        return "";
    }
    return g.option + ": unknown action '" + text + "' (" + names + ")";
}

// Looks only at the part before the first colon, so an action with bad arguments still counts as
// an action and gets its error from read_action.
bool names_action(const FaultGrammar &g, const std::string &field) {
    const std::string name = field.substr(0, field.find(':'));
    for (const auto &form : g.actions)
        if (form.name == name)
            return true;
    return false;
}

// "after=N" or "times=N"; false for any other field.
bool is_count(const std::string &field) {
    return field.rfind("after=", 0) == 0 || field.rfind("times=", 0) == 0;
}

} // namespace

std::string parse_fault(const FaultGrammar &g, const std::string &text, ParsedFault &out) {
    const auto fields = split_fields(text, ',');
    const std::string usage = g.option + " needs " + syntax(g) + ": '" + text + "'";
    if (fields.size() < 2)
        return usage;
    ParsedFault f;
    if (!read_field(g.unit, fields[0], f.scope.unit))
        return g.option + ": bad " + g.unit.what + " '" + fields[0] + "'";
    if (!read_field(g.request, fields[1], f.scope.request))
        return g.option + ": bad " + g.request.what + " '" + fields[1] + "'";
    std::vector<std::string> rest;
    bool after_given = false, times_given = false;
    for (size_t i = 2; i < fields.size(); ++i) {
        const std::string &field = fields[i];
        if (!is_count(field)) {
            if (after_given || times_given)
                return usage; // the counts come last
            rest.push_back(field);
            continue;
        }
        // is_count let only the two prefixes through, so the first letter tells them apart; both
        // are six characters long, which is where the number starts.
        const bool after = field[0] == 'a';
        bool &given = after ? after_given : times_given;
        unsigned long n = 0;
        // A repeated count is refused. after may be 0, but times starts at 1.
        if (given || !parse_number(field.substr(6), after ? 0 : 1, 1000000, n))
            return g.option + ": bad count '" + field + "'";
        given = true;
        (after ? f.count.after : f.count.times) = static_cast<int64_t>(n);
    }
    std::string action = g.default_action;
    if (rest.size() > (g.reg ? 2u : 1u))
        return usage;
    // With a register in the grammar, a lone field is the action only when
    // it names one.
    if (rest.size() == 2 || (rest.size() == 1 && g.reg && !names_action(g, rest[0]))) {
        // With a register in the grammar, a lone 5 that names no action is read as the register,
        // and the action then falls back to the default.
        if (!read_field(*g.reg, rest[0], f.scope.reg))
            return g.option + ": bad " + g.reg->what + " '" + rest[0] + "'";
        rest.erase(rest.begin());
    }
    if (!rest.empty())
        action = rest[0];
    if (action.empty())
        return usage;
    if (auto e = read_action(g, action, f.action); !e.empty())
        return e;
    // The result is handed over only once every field has passed, so a refused text leaves out
    // unchanged.
    out = f;
    return "";
}

} // namespace ostrum::sim
