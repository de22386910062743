// SPDX-License-Identifier: MIT
// ostrum-sim: runs a program against the emulated controller.
//   ostrum-sim [options] -- PROGRAM [ARGS...]
#include "core/fault_list.h"
#include "launcher/default_controller.h"
#include "launcher/launcher.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace ostrum::sim {

namespace {

// Descriptors kept free for the emulator while the program runs.
constexpr int kRunDescriptors = 64;

// Every signal whose default action ends a process, so that whatever stops
// ostrum-sim (a terminal, a supervisor, a script's kill) stops the program
// first and the testbed is removed after it. They are blocked in every
// thread and taken in run(), which passes them on to the program. Left out
// are those the kernel sends for a fault of ostrum-sim itself (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS; SIGABRT from abort()): blocked,
// they would hide its own crash. The real-time signals are added in
// waited_signals().
constexpr int kForwarded[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGUSR1,   SIGUSR2,
                              SIGPIPE, SIGALRM,   SIGTERM, SIGSTKFLT, SIGXCPU,
                              SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,     SIGPWR};
sigset_t original_mask;

// The signals taken in run(): the forwarded ones and the program's end.
sigset_t waited_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kForwarded)
        sigaddset(&set, sig);
    // The C library keeps the ones below SIGRTMIN for itself.
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        sigaddset(&set, sig);
    sigaddset(&set, SIGCHLD);
    return set;
}

void block_forwarded_signals() {
    const sigset_t set = waited_signals();
    pthread_sigmask(SIG_BLOCK, &set, &original_mask);
}

// The folder that holds ostrum-sim itself, with its closing '/', or "" when
// it cannot be found.
std::string own_folder() {
    std::string exe(PATH_MAX, '\0');
    const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size());
    if (n <= 0 || static_cast<size_t>(n) >= exe.size())
        return "";
    exe.resize(static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/') + 1);
}

// The kit's own library folder beside an installed ostrum-sim, or "" when
// ostrum-sim runs from elsewhere (a build tree).
std::string kit_library_dir() {
    const std::string dir = own_folder();
    if (dir.empty())
        return "";
    const std::string lib = dir + OSTRUM_SIM_BIN_TO_LIB;
    struct stat st;
    if (stat((lib + "/libaxon.so").c_str(), &st) != 0)
        return "";
    return lib;
}

void print_help(const Launcher &l) {
    printf("usage: ostrum-sim [options] -- PROGRAM [ARGS...]\n\n"
           "Runs PROGRAM against an emulated Ostrum controller and exits with its status:\n"
           "125 when ostrum-sim itself fails (a bad option, a testbed it cannot build),\n"
           "126 when PROGRAM cannot be run, 127 when it is not found.\n\n"
           "options:\n"
           "  -h, --help\n        show this text\n"
           "  --version\n        show the kit's version\n");
    for (const auto &o : l.options) {
        printf("  %s%s%s\n", o.name.c_str(), o.argument.empty() ? "" : " ", o.argument.c_str());
        std::string help = o.help;
        size_t start = 0;
        while (start <= help.size()) {
            size_t nl = help.find('\n', start);
            if (nl == std::string::npos)
                nl = help.size();
            printf("        %s\n", help.substr(start, nl - start).c_str());
            start = nl + 1;
        }
    }
    printf("\nfault lists:\n%s\n", kFaultGrammarHelp);
}

int usage_error(const std::string &message) {
    fprintf(stderr, "ostrum-sim: %s (see ostrum-sim --help)\n", message.c_str());
    return kEmulatorFailure;
}

// The steptime preload, beside ostrum-sim itself (build tree and installed
// kit alike).
std::string steptime_preload() {
    const std::string dir = own_folder();
    if (dir.empty())
        throw std::runtime_error("cannot find its own folder for the steptime preload");
    const std::string path = dir + OSTRUM_STEPTIME_FILE;
    if (access(path.c_str(), R_OK) != 0)
        throw std::runtime_error("--clock step needs the steptime preload " + path);
    return path;
}

// The environment of the program: umockdev's preload first, pointed at the
// testbed; under the step clock the steptime preload next, given the clock
// file; then any the caller set.
std::vector<std::string> program_environment(const std::string &root, const std::string &steptime,
                                             const std::string &clock_file) {
    std::vector<std::string> env;
    std::string preload = "libumockdev-preload.so.0";
    if (!steptime.empty())
        preload += ":" + steptime;
    std::string asan = "verify_asan_link_order=0";
    // On the controller libaxon.so is installed; the emulator stands in for
    // that, after any search path the user set.
    std::string library_path = kit_library_dir();
    for (char **e = environ; *e; ++e) {
        const std::string var = *e;
        if (var.rfind("LD_PRELOAD=", 0) == 0) {
            preload += ":" + var.substr(11);
        } else if (var.rfind("LD_LIBRARY_PATH=", 0) == 0) {
            const std::string user = var.substr(16);
            if (library_path.empty())
                library_path = user;
            else if (!user.empty())
                library_path = user + ":" + library_path;
        } else if (var.rfind("ASAN_OPTIONS=", 0) == 0) {
            asan = var.substr(13) + ":" + asan;
        } else if (var.rfind("UMOCKDEV_DIR=", 0) != 0 &&
                   var.rfind(OSTRUM_STEP_CLOCK_ENV "=", 0) != 0) {
            env.push_back(var);
        }
    }
    if (!library_path.empty())
        env.push_back("LD_LIBRARY_PATH=" + library_path);
    env.push_back("LD_PRELOAD=" + preload);
    env.push_back("UMOCKDEV_DIR=" + root);
    if (!clock_file.empty())
        env.push_back(OSTRUM_STEP_CLOCK_ENV "=" + clock_file);
    // A program built with AddressSanitizer would refuse the preload ahead of it.
    env.push_back("ASAN_OPTIONS=" + asan);
    return env;
}

// Waits for the program to end, passing on every forwarded signal that
// ostrum-sim receives; returns its wait status, -1 when it cannot be waited for.
int wait_forwarding(pid_t pid) {
    const sigset_t set = waited_signals();
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return status;
        if (r < 0 && errno != EINTR)
            return -1;
        const int sig = sigwaitinfo(&set, nullptr);
        if (sig > 0 && sig != SIGCHLD)
            kill(pid, sig);
    }
}

int run(Launcher &l, char **argv) {
    std::string steptime, clock_file;
    if (l.controller.clock.mode() == Clock::Mode::Step) {
        steptime = steptime_preload();
        clock_file = l.controller.testbed.root() + "/steptime-clock";
        l.controller.clock.share(clock_file);
    }
    std::vector<std::string> env =
        program_environment(l.controller.testbed.root(), steptime, clock_file);
    std::vector<char *> envp;
    for (auto &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // Each emulated device that the program opens is a connection that the
    // emulator accepts while it runs.
    Testbed::reserve_descriptors(kRunDescriptors);
    // The serial lines carry bytes while the program runs.
    l.controller.serial.start();
    // The program starts with standard input, output and error only, as from
    // a shell on the controller: nothing of the emulator's own descriptors.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // Nor the emulator's signal dispositions: its libraries ignore SIGPIPE,
    // and a program must still end when the reader of its output goes away.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setsigmask(&attr, &original_mask);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid;
    const int err = posix_spawnp(&pid, argv[0], &actions, &attr, argv, envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        l.controller.serial.stop();
        fprintf(stderr, "ostrum-sim: cannot run %s: %s\n", argv[0], strerror(err));
        return err == ENOENT ? kProgramNotFound : kProgramNotRunnable;
    }
    const int status = wait_forwarding(pid);
    l.controller.serial.stop();
    if (status >= 0 && WIFEXITED(status))
        return WEXITSTATUS(status);
    if (status >= 0 && WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return kEmulatorFailure;
}

int launch(int argc, char **argv) {
    Launcher l;
    add_controller_options(l);
    add_motion_options(l);
    add_slot_options(l);
    add_encx_options(l);
    add_stpx_options(l);
    add_adcq_options(l);
    add_serial_options(l);
    add_modbus_options(l);
    int i = 1;
    for (; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--")
            break;
        if (arg == "--help" || arg == "-h") {
            print_help(l);
            return 0;
        }
        if (arg == "--version") {
            printf("ostrum-sim (Ostrum kit) %s\n", OSTRUM_KIT_VERSION);
            return 0;
        }
        std::string name = arg, value;
        bool inline_value = false;
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inline_value = true;
        }
        bool takes_value = false;
        const LauncherOption *option = nullptr;
        for (const auto &o : l.options) {
            if (o.name == name) {
                option = &o;
                takes_value = !o.argument.empty();
            }
        }
        if (!option)
            return usage_error("unknown option '" + arg + "'");
        if (takes_value && !inline_value) {
            // "--" ends the options: it is never a value (--opt=-- gives one).
            if (i + 1 >= argc || std::string(argv[i + 1]) == "--")
                return usage_error("option " + name + " needs a value");
            value = argv[++i];
        } else if (!takes_value && inline_value) {
            return usage_error("option " + name + " takes no value");
        }
        const std::string error = option->apply(value);
        if (!error.empty())
            return usage_error(error);
    }
    if (i >= argc)
        return usage_error("missing '--' before the program to run");
    if (i + 1 >= argc)
        return usage_error("no program given after '--'");
    for (auto &finish : l.finishers)
        finish();
    l.ports.install(l.controller.serial, l.bare, default_wiring());
    const int status = run(l, argv + i + 1);
    for (auto &report : l.reports)
        report();
    return status;
}

} // namespace

} // namespace ostrum::sim

int main(int argc, char **argv) {
    // Before any thread exists, so that every thread inherits the mask.
    ostrum::sim::block_forwarded_signals();
    try {
        return ostrum::sim::launch(argc, argv);
    } catch (const ostrum::sim::OptionConflict &e) {
        return ostrum::sim::usage_error(e.what());
    } catch (const std::exception &e) {
        fprintf(stderr, "ostrum-sim: %s\n", e.what());
        return ostrum::sim::kEmulatorFailure;
    }
}
