// SPDX-License-Identifier: MIT
// ostrum-sim options of the controller as a whole: its clock and whether it
// starts with the default modules and ports.
#include "launcher/launcher.h"

namespace ostrum::sim {

void add_controller_options(Launcher &l) {
    Clock &clock = l.controller.clock;
    l.options.push_back({"--clock", "wall|step",
                         "wall: the emulated controller follows real time (default)\n"
                         "step: virtual time, the same on every run. The program's sleeps\n"
                         "(usleep, nanosleep, clock_nanosleep, sleep, and poll or select\n"
                         "with no descriptors) return at once and move the clock on by\n"
                         "their length; each status query of a motion module, each read of\n"
                         "an STPX status byte and each 16-bit read of an ENCX counter moves it\n"
                         "on by 100 us; nothing else does. The program's clocks (clock_gettime,\n"
                         "gettimeofday, time, timespec_get) read real time plus the time skipped;\n"
                         "timed waits (condition variables, semaphores, locks) last as long as\n"
                         "they ask.\n"
                         "Statically linked programs and raw system calls are not covered.",
                         [&clock](const std::string &v) {
                             if (v == "wall")
                                 clock.set_mode(Clock::Mode::Wall);
                             else if (v == "step")
                                 clock.set_mode(Clock::Mode::Step);
                             else
                                 return "--clock must be wall or step, not '" + v + "'";
                             return std::string();
                         }});
    l.options.push_back({"--bare", "",
                         "start from an empty controller: no default modules or ports",
                         [&l](const std::string &) {
                             l.bare = true;
                             return std::string();
                         }});
}

} // namespace ostrum::sim
