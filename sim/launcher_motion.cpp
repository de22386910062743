// SPDX-License-Identifier: MIT
// ostrum-sim options of the motion driver model.
#include "launcher.h"

#include <sstream>

namespace ostrum::sim {

namespace {

constexpr uint32_t kDefaultRange = 100000;

struct MotionScenario {
    bool placed = false;
    bool proc_unreadable = false;
    bool proc_text_set = false;
    std::string proc_text;
};

std::vector<std::string> split(const std::string &text, char sep) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, sep))
        parts.push_back(part);
    if (!text.empty() && text.back() == sep)
        parts.push_back("");
    return parts;
}

std::string place_module(MotionDriver &driver, const std::string &value) {
    const auto eq = value.find('=');
    unsigned long card = 0;
    if (eq == std::string::npos || !parse_number(value.substr(0, eq), 0, 7, card))
        return "--motion needs CARD=TYPE with CARD 0 to 7: '" + value + "'";
    std::string spec = value.substr(eq + 1);
    std::string ranges_text;
    if (const auto colon = spec.find(':'); colon != std::string::npos) {
        ranges_text = spec.substr(colon + 1);
        spec = spec.substr(0, colon);
    }
    unsigned long type = 0;
    if (spec == "axon")
        type = kModelAxon;
    else if (spec == "axonf")
        type = kModelAxonF;
    else if (!parse_number(spec, 1, 0xFFFF, type))
        return "--motion: unknown module type '" + spec + "' (axon, axonf or a type code)";
    std::array<uint32_t, kMotionAxes> ranges{kDefaultRange, kDefaultRange, kDefaultRange,
                                             kDefaultRange};
    if (!ranges_text.empty()) {
        const auto parts = split(ranges_text, ',');
        if (parts.size() != 1 && parts.size() != kMotionAxes)
            return "--motion: give one range or four: '" + ranges_text + "'";
        for (size_t a = 0; a < kMotionAxes; ++a) {
            unsigned long r = 0;
            const std::string &p = parts.size() == 1 ? parts[0] : parts[a];
            if (!parse_number(p, 0, 0xFFFFFFFFUL, r))
                return "--motion: bad range '" + p + "'";
            ranges[a] = static_cast<uint32_t>(r);
        }
    }
    driver.place(static_cast<int>(card), static_cast<uint16_t>(type), ranges);
    return "";
}

// CARD,NR,ACTION with ACTION fail | status:S[:D] | fail-status:S[:D] | unanswered
std::string add_fault(MotionDriver &driver, const std::string &value) {
    const auto parts = split(value, ',');
    unsigned long card = 0, nr = 0;
    if (parts.size() != 3 || !parse_number(parts[1], 0, 255, nr) ||
        !(parts[0] == "*" || parse_number(parts[0], 0, 7, card)))
        return "--motion-fault needs CARD,NR,ACTION: '" + value + "'";
    MotionFault fault;
    fault.card = parts[0] == "*" ? -1 : static_cast<int>(card);
    fault.nr = static_cast<uint8_t>(nr);
    const auto action = split(parts[2], ':');
    if (action[0] == "fail" && action.size() == 1) {
        fault.fail_call = true;
    } else if (action[0] == "unanswered" && action.size() == 1) {
        fault.unanswered = true;
    } else if ((action[0] == "status" || action[0] == "fail-status") &&
               (action.size() == 2 || action.size() == 3)) {
        unsigned long status = 0, detail = 0;
        if (!parse_number(action[1], 0, 0xFFFF, status) ||
            (action.size() == 3 && !parse_number(action[2], 0, 0xFFFFFFFFUL, detail)))
            return "--motion-fault: bad status in '" + parts[2] + "'";
        fault.fail_call = action[0] == "fail-status";
        fault.status = static_cast<uint16_t>(status);
        if (action.size() == 3)
            fault.w0 = static_cast<uint32_t>(detail);
    } else {
        return "--motion-fault: unknown action '" + parts[2] + "'";
    }
    driver.add_fault(fault);
    return "";
}

} // namespace

void add_motion_options(Launcher &l) {
    auto scenario = std::make_shared<MotionScenario>();
    MotionDriver &driver = l.controller.motion;
    l.options.push_back(
        {"--motion", "CARD=TYPE[:RANGE[,RANGE,RANGE,RANGE]]",
         "place a motion module in card 0-7; TYPE is axon, axonf or a type code (an unknown\n"
         "type is listed but answers like an axon); one range for all axes or one per axis\n"
         "X,Y,Z,U (default 100000). Without --motion: axonf in card 0, axon in card 1",
         [scenario, &driver](const std::string &v) {
             scenario->placed = true;
             return place_module(driver, v);
         }});
    l.options.push_back(
        {"--motion-fault", "CARD,NR,ACTION",
         "script the answer to motion request NR on CARD (* for any card): fail (the\n"
         "call fails), status:S[:D] (answer status S, detail D in w0), fail-status:S[:D]\n"
         "(both), unanswered (the block is left as sent)",
         [&driver](const std::string &v) { return add_fault(driver, v); }});
    l.options.push_back({"--proc-axon", "TEXT", "replace the text of /proc/axon",
                         [scenario](const std::string &v) {
                             scenario->proc_text_set = true;
                             scenario->proc_text = v;
                             return std::string();
                         }});
    l.options.push_back({"--proc-axon-unreadable", "", "make /proc/axon impossible to open",
                         [scenario](const std::string &) {
                             scenario->proc_unreadable = true;
                             return std::string();
                         }});
    l.finishers.push_back([scenario, &driver, &l] {
        if (!scenario->placed && !l.bare) {
            const std::array<uint32_t, kMotionAxes> ranges{kDefaultRange, kDefaultRange,
                                                           kDefaultRange, kDefaultRange};
            driver.place(0, kModelAxonF, ranges);
            driver.place(1, kModelAxon, ranges);
        }
        driver.install();
        if (scenario->proc_text_set)
            driver.set_proc_text(scenario->proc_text);
        if (scenario->proc_unreadable)
            driver.make_proc_unreadable();
    });
}

} // namespace ostrum::sim
