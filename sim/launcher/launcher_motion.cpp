// SPDX-License-Identifier: MIT
// ostrum-sim options of the motion driver model.
#include "core/fault_list.h"
#include "launcher/default_controller.h"
#include "launcher/launcher.h"

#include <set>

namespace ostrum::sim {

namespace {

// Turns the motion options into settings on the controller's motion driver. Modules, input
// signals, home distances and faults go into the driver as soon as their option is read, while a
// scenario shared by the option callbacks and the finisher remembers which cards were named and
// what /proc text was asked for. The finisher places the default modules if no placement was
// given, checks the named cards against the modules present, and only then installs the driver. A
// callback reports bad input by returning a message, with an empty string for success, while the
// finisher throws.
struct MotionScenario {
    bool placed = false;
    std::set<int> placed_cards;
    // Cards named by --motion-signals and --motion-home, which need a module.
    std::set<int> axis_cards;
    // The card of each --motion-fault, kAnyField for *.
    std::vector<int64_t> fault_cards;
    bool proc_unreadable = false;
    bool proc_text_set = false;
    std::string proc_text;
};

// Splits CARD=TYPE[:RANGES] at the first '=' and then at the first ':'. The driver is touched only
// after every part has parsed. For example "0=axonf:1000" places kModelAxonF in card 0 with all
// four ranges 1000.
std::string place_module(MotionDriver &driver, MotionScenario &scenario, const std::string &value) {
    const auto eq = value.find('=');
    unsigned long card = 0;
    if (eq == std::string::npos || !parse_number(value.substr(0, eq), 0, 7, card))
        return "--motion needs CARD=TYPE with CARD 0 to 7: '" + value + "'";
    // insert() reports false in .second when the card is already in the set, which is how a second
    // --motion for the same card is found.
    if (!scenario.placed_cards.insert(static_cast<int>(card)).second)
        return "--motion: card " + std::to_string(card) + " is given twice";
    std::string type_text = value.substr(eq + 1);
    std::string ranges_text;
    // Without a colon, or with nothing after it, ranges_text stays empty and the default ranges
    // below remain.
    if (const auto colon = type_text.find(':'); colon != std::string::npos) {
        ranges_text = type_text.substr(colon + 1);
        type_text = type_text.substr(0, colon);
    }
    unsigned long type = 0;
    // The two names are tried before the numeric form. A numeric code is held to 1 to 0xFFFF, so
    // the cast to uint16_t in place() loses nothing.
    if (type_text == "axon")
        type = kModelAxon;
    else if (type_text == "axonf")
        type = kModelAxonF;
    else if (!parse_number(type_text, 1, 0xFFFF, type))
        return "--motion: unknown module type '" + type_text + "' (axon, axonf or a type code)";
    std::array<uint32_t, kMotionAxes> ranges{kDefaultAxisRange, kDefaultAxisRange,
                                             kDefaultAxisRange, kDefaultAxisRange};
    if (!ranges_text.empty()) {
        const auto parts = split_fields(ranges_text, ',');
        // Two or three ranges are refused, because it would be unclear which axes they belong to.
        if (parts.size() != 1 && parts.size() != kMotionAxes)
            return "--motion: give one range or four: '" + ranges_text + "'";
        for (size_t a = 0; a < kMotionAxes; ++a) {
            unsigned long r = 0;
            // A single range is read again for each axis: "500" gives 500, 500, 500, 500, while
            // "1,2,3,4" gives axis 0 the 1 and axis 3 the 4.
            const std::string &p = parts.size() == 1 ? parts[0] : parts[a];
            if (!parse_number(p, 0, 0xFFFFFFFFUL, r))
                return "--motion: bad range '" + p + "'";
            ranges[a] = static_cast<uint32_t>(r);
        }
    }
    driver.place(static_cast<int>(card), static_cast<uint16_t>(type), ranges);
    return "";
}

// These codes travel through the action table of kMotionFaults and come back as
// parsed.action.code, where add_fault switches on them.
enum MotionFaultAction { kFail, kUnanswered, kStatus, kFailStatus };

// A request number the model answers: a fault on any other could never
// take a request.
bool answered_request(const std::string &text, int64_t &nr) {
    unsigned long n = 0;
    // The range test must come first: the cast to uint8_t would otherwise turn 256 into 0 and look
    // up the wrong handler. Because || stops early, the lookup sees only numbers from 0 to 255.
    if (!parse_number(text, 0, 255, n) || !MotionDriver::handlers().count(static_cast<uint8_t>(n)))
        return false;
    nr = static_cast<int64_t>(n);
    return true;
}

// The argument ranges match the field widths add_fault casts to: S up to 0xFFFF for status and D
// up to 0xFFFFFFFF for w0. D may be left out, in which case add_fault sees a single argument.
const FaultGrammar kMotionFaults{
    "--motion-fault",
    {"card", 0, 7},
    {"nr", answered_request},
    std::nullopt,
    {
        {"fail", kFail, {}},
        {"unanswered", kUnanswered, {}},
        {"status", kStatus, {{0, 0xFFFF}, {0, 0xFFFFFFFF}}, 1},
        {"fail-status", kFailStatus, {{0, 0xFFFF}, {0, 0xFFFFFFFF}}, 1},
    },
    "",
};

// Translates a parsed fault into the driver's MotionFault. "2,*,fail-status:5:7", for instance,
// sets card 2, fail_call true, status 5 and w0 7. A parse error returns before the scenario or the
// driver is changed.
std::string add_fault(MotionDriver &driver, MotionScenario &scenario, const std::string &value) {
    ParsedFault parsed;
    if (auto e = parse_fault(kMotionFaults, value, parsed); !e.empty())
        return e;
    // Kept for the finisher, which can tell only after all options are read whether a module is
    // there to take the fault.
    scenario.fault_cards.push_back(parsed.scope.unit);
    MotionFault fault;
    fault.card = static_cast<int>(parsed.scope.unit);
    fault.nr = static_cast<uint8_t>(parsed.scope.request);
    fault.after = static_cast<int>(parsed.count.after);
    fault.times = static_cast<int>(parsed.count.times);
    const auto &args = parsed.action.args;
    switch (parsed.action.code) {
    case kFail:
        fault.fail_call = true;
        break;
    case kUnanswered:
        fault.unanswered = true;
        break;
    // Covers kStatus and kFailStatus, which differ only in whether the call itself fails as well.
    default:
        fault.fail_call = parsed.action.code == kFailStatus;
        fault.status = static_cast<uint16_t>(args[0]);
        // With "status:5" there is one argument, so w0 keeps the value a new MotionFault starts
        // with.
        if (args.size() == 2)
            fault.w0 = static_cast<uint32_t>(args[1]);
    }
    driver.add_fault(fault);
    return "";
}

// CARD,AXIS where AXIS is x, y, z or u; the axis index is returned.
std::string card_axis(const std::string &card_text, const std::string &axis_text,
                      unsigned long &card, int &axis) {
    // The position of a letter is the axis index, so the order must stay that of the axes array: x
    // is 0 and u is 3.
    static const std::string names = "xyzu";
    if (!parse_number(card_text, 0, 7, card))
        return "card must be 0 to 7: '" + card_text + "'";
    // The length test guards axis_text[0] against an empty field and also refuses "xy", whose
    // first letter alone would pass.
    if (axis_text.size() != 1 || names.find(axis_text[0]) == std::string::npos)
        return "axis must be x, y, z or u: '" + axis_text + "'";
    axis = static_cast<int>(names.find(axis_text[0]));
    return "";
}

// CARD,AXIS,SIGNALS[,IN3]
std::string set_signals(MotionDriver &driver, MotionScenario &scenario, const std::string &value) {
    // Signals are written straight into the axis model. Since in3 starts at 0, leaving IN3 out
    // sets it low, even if an earlier option for the same axis had set it to 1.
    const auto parts = split_fields(value, ',');
    unsigned long card = 0, signals = 0, in3 = 0;
    int axis = 0;
    if (parts.size() < 3 || parts.size() > 4)
        return "--motion-signals needs CARD,AXIS,SIGNALS[,IN3]: '" + value + "'";
    if (auto e = card_axis(parts[0], parts[1], card, axis); !e.empty())
        return "--motion-signals: " + e;
    if (!parse_number(parts[2], 0, 0xFFFF, signals) ||
        (parts.size() == 4 && !parse_number(parts[3], 0, 1, in3)))
        return "--motion-signals: bad SIGNALS or IN3 in '" + value + "'";
    // A missing module is no error here, because a --motion for this card may still follow on the
    // command line. The finisher makes that check.
    scenario.axis_cards.insert(static_cast<int>(card));
    MotionAxisModel &a = driver.card(static_cast<int>(card)).axes[axis];
    a.inputs = static_cast<uint16_t>(signals);
    a.in3 = static_cast<uint8_t>(in3);
    return "";
}

// CARD,AXIS,PULSES|none
std::string set_home(MotionDriver &driver, MotionScenario &scenario, const std::string &value) {
    // Stores the distance as an optional: "none" empties it, and a number from 0 to 0x7FFFFFFF
    // fills it. Zero is therefore a real distance and not the same as "none". A bad number leaves
    // the axis as it was.
    const auto parts = split_fields(value, ',');
    unsigned long card = 0, pulses = 0;
    int axis = 0;
    if (parts.size() != 3)
        return "--motion-home needs CARD,AXIS,PULSES: '" + value + "'";
    if (auto e = card_axis(parts[0], parts[1], card, axis); !e.empty())
        return "--motion-home: " + e;
    scenario.axis_cards.insert(static_cast<int>(card));
    MotionAxisModel &a = driver.card(static_cast<int>(card)).axes[axis];
    if (parts[2] == "none")
        a.home_distance.reset();
    else if (parse_number(parts[2], 0, 0x7FFFFFFF, pulses))
        a.home_distance = static_cast<uint32_t>(pulses);
    else
        return "--motion-home: bad PULSES '" + parts[2] + "'";
    return "";
}

} // namespace

// Registers the callbacks and one finisher. They hold references into the launcher, so it must
// stay in place for as long as they can be called.
void add_motion_options(Launcher &l) {
    // Shared ownership keeps the scenario alive after this function returns, since each callback
    // that needs it captures its own copy of the pointer.
    auto scenario = std::make_shared<MotionScenario>();
    MotionDriver &driver = l.controller.motion;
    l.options.push_back(
        {"--motion", "CARD=TYPE[:RANGE[,RANGE,RANGE,RANGE]]",
         "place a motion module in card 0-7; TYPE is axon, axonf or a type code (an unknown\n"
         "type is listed but answers like an axon); one range for all axes or one per axis\n"
         "X,Y,Z,U (default 100000). Without --motion: axonf in card 0, axon in card 1",
         [scenario, &driver](const std::string &v) {
             scenario->placed = true;
             return place_module(driver, *scenario, v);
         }});
    l.options.push_back(
        {"--motion-fault", "CARD,NR,ACTION[,after=N][,times=N]",
         "script the answer to motion request NR on CARD (* for any card; NR one that\n"
         "the model answers, * for any): fail (the call fails), status:S[:D] (answer\n"
         "status S, detail D in w0), fail-status:S[:D] (both), unanswered (the block is\n"
         "left as sent)",
         [scenario, &driver](const std::string &v) { return add_fault(driver, *scenario, v); }});
    l.options.push_back(
        {"--motion-signals", "CARD,AXIS,SIGNALS[,IN3]",
         "set the motion input signals of AXIS (x, y, z or u): SIGNALS is the active-signal\n"
         "word (0x002 LMTP, 0x004 LMTM, 0x008 EMG, 0x010 ALARM, 0x020 HOME, 0x040 NEARHOME,\n"
         "0x100 INP, 0x200 INDEX), IN3 1 for high; EMG, an enabled ALARM and the limit of\n"
         "the direction of travel stop a move",
         [scenario, &driver](const std::string &v) { return set_signals(driver, *scenario, v); }});
    l.options.push_back(
        {"--motion-home", "CARD,AXIS,PULSES|none",
         "the home switch of AXIS lies PULSES from the start of a home search (default\n"
         "50000); none: it is never found and the search runs until stopped",
         [scenario, &driver](const std::string &v) { return set_home(driver, *scenario, v); }});
    l.options.push_back(
        {"--proc-axon", "TEXT", "replace the text of /proc/axon", [scenario](const std::string &v) {
             // A separate flag, so that an empty TEXT still counts as a replacement.
             scenario->proc_text_set = true;
             scenario->proc_text = v;
             return std::string();
         }});
    l.options.push_back({"--proc-axon-unreadable", "", "make /proc/axon impossible to open",
                         [scenario](const std::string &) {
                             scenario->proc_unreadable = true;
                             return std::string();
                         }});
    // Default placement has to precede the card checks. Otherwise --motion-signals for card 0
    // without any --motion would be refused, although a default module is about to go there. With
    // l.bare set no defaults are placed, and such an option is a conflict.
    l.finishers.push_back([scenario, &driver, &l] {
        if (!scenario->placed && !l.bare)
            place_default_motion(driver);
        for (int card : scenario->axis_cards)
            if (!driver.card(card).present)
                throw OptionConflict("--motion-signals/--motion-home: no motion module in card " +
                                     std::to_string(card));
        // A fault for one card needs a module in that card, and a fault for * needs one in at
        // least one card. With modules in cards 0 and 1 only, a fault on card 3 leaves taken false
        // and throws.
        for (int64_t card : scenario->fault_cards) {
            bool taken = false;
            for (int c = 0; c < kMotionCards; ++c)
                taken = taken || ((card == kAnyField || card == c) && driver.card(c).present);
            if (!taken)
                throw untaken_fault("--motion-fault", "motion module", fault_place("card", card));
        }
        // Tested here because either option may come first. The throw comes before install(), so a
        // conflicting command line does not install the driver.
        if (scenario->proc_text_set && scenario->proc_unreadable)
            throw OptionConflict("--proc-axon and --proc-axon-unreadable cannot be given together");
        driver.install();
        if (scenario->proc_text_set)
            driver.set_proc_text(scenario->proc_text);
        if (scenario->proc_unreadable)
            driver.make_proc_unreadable();
    });
}

} // namespace ostrum::sim
