// SPDX-License-Identifier: MIT
#include "launcher/port_plan.h"
#include "launcher/launcher.h"

#include <algorithm>
#include <set>

namespace ostrum::sim {

// Collects the role each option gives a serial port, then turns the whole plan into ports, wires
// and devices in install(). Adding a role checks nothing: a port's roles pile up in a list, and
// install() refuses any list longer than one before it touches a port. That is why the later steps
// can read just the first role.
void PortPlan::add(const std::string &path, Role role) { roles_[path].push_back(std::move(role)); }

void PortPlan::wire(const std::string &a, const std::string &b, const std::string &option) {
    // The role is stored at both ends, so a conflict shows at either port. Wiring a port to itself
    // gives it two roles and is refused too.
    add(a, {Kind::Wired, "wired to " + b + " (" + option + ")", b, nullptr});
    add(b, {Kind::Wired, "wired to " + a + " (" + option + ")", a, nullptr});
}

void PortPlan::device(const std::string &path, const std::string &what, const std::string &option,
                      DeviceMaker make) {
    add(path, {Kind::Device, what + " (" + option + ")", "", std::move(make)});
}

void PortPlan::missing(const std::string &path, const std::string &option) {
    add(path, {Kind::Missing, "missing (" + option + ")", "", nullptr});
}

void PortPlan::install(
    SerialPorts &ports, bool bare,
    const std::vector<std::pair<std::string, std::string>> &default_wiring) const {
    for (const auto &[path, roles] : roles_) {
        if (roles.size() < 2)
            continue;
        // The same line for either order of the options.
        std::vector<std::string> texts;
        for (const auto &r : roles)
            texts.push_back(r.text);
        std::sort(texts.begin(), texts.end());
        std::string all;
        for (const auto &t : texts)
            all += (all.empty() ? "" : ", ") + t;
        throw OptionConflict("serial port " + path + " is given more than one role: " + all);
    }
    std::vector<std::pair<std::string, std::string>> wiring;
    // Each wire is recorded at both ends; comparing the paths keeps one. For ttyS1 and ttyS3 only
    // the entry of ttyS1 is taken.
    for (const auto &[path, roles] : roles_)
        if (roles[0].kind == Kind::Wired && path < roles[0].peer)
            wiring.emplace_back(path, roles[0].peer);
    if (default_wiring_ && !bare) {
        for (const auto &[a, b] : default_wiring)
            if (!roles_.count(a) && !roles_.count(b))
                wiring.emplace_back(a, b);
    }
    std::set<std::string> create;
    for (const auto &p : SerialPorts::controller_ports()) {
        const auto it = roles_.find(p);
        const bool named = it != roles_.end();
        // A named port is created unless its role is missing, even on a bare controller; an
        // unnamed one only when not bare.
        if (named ? it->second[0].kind != Kind::Missing : !bare)
            create.insert(p);
    }
    // Every port of the controller that is not emulated must fail to open,
    // never reach a real device of the same name.
    for (const auto &p : SerialPorts::controller_ports()) {
        if (create.count(p))
            ports.add_port(p);
        else
            ports.block_port(p);
    }
    for (const auto &[a, b] : wiring)
        ports.wire(a, b);
    // Devices are made only now, after the ports have been added and wired.
    for (const auto &[path, roles] : roles_)
        if (roles[0].kind == Kind::Device)
            ports.attach(path, roles[0].make());
}

} // namespace ostrum::sim
