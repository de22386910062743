// SPDX-License-Identifier: MIT
#include "serial/serial_ports.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace ostrum::sim {

namespace {

// Numbers 1 to 50 count as COM ports; with the mapping in com_path they reach "/dev/ttySA2" and
// "/dev/ttyS0" to "/dev/ttyS48".
constexpr int kComPorts = 50;
using Clock = std::chrono::steady_clock;

// A fresh line behaves as a serial port's usual defaults, except that it does
// not echo: nothing on the far end of a cable sends a program's bytes back.
void quiet_line(int slave) {
    struct termios t {};
    if (tcgetattr(slave, &t) != 0)
        return;
    t.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL);
    tcsetattr(slave, TCSANOW, &t);
}

} // namespace

SerialPorts::SerialPorts(Testbed &testbed) : testbed_(testbed) {}

// The thread uses the ports and their descriptors, so it is joined before any slave end is closed.
SerialPorts::~SerialPorts() {
    stop();
    for (auto &[path, p] : ports_) {
        if (p.slave >= 0)
            close(p.slave);
    }
}

std::vector<std::string> SerialPorts::controller_ports() {
    std::vector<std::string> out;
    for (int com = 1; com <= kComPorts; ++com)
        out.push_back(com_path(com));
    return out;
}

std::string SerialPorts::com_path(int com) {
    if (com < 1 || com > kComPorts)
        return "";
    // COM1 stands apart from the sequence; the others are shifted by two, so COM2 is "/dev/ttyS0"
    // and COM50 is "/dev/ttyS48".
    if (com == 1)
        return "/dev/ttySA2";
    return "/dev/ttyS" + std::to_string(com - 2);
}

// Takes "COM3", "ttyS1" or "/dev/ttyS1", which all give "/dev/ttyS1". A name outside the
// controller's ports gives an empty string.
std::string SerialPorts::port_path(const std::string &name) {
    std::string path;
    if (name.rfind("COM", 0) == 0) {
        const std::string digits = name.substr(3);
        if (digits.empty() || digits.size() > 2 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return "";
        return com_path(std::atoi(digits.c_str()));
    }
    path = name.rfind("/dev/", 0) == 0 ? name : "/dev/" + name;
    const auto all = controller_ports();
    return std::find(all.begin(), all.end(), path) != all.end() ? path : "";
}

// Takes no lock itself: the caller must hold mutex_. An unknown path throws.
SerialPorts::Port &SerialPorts::port(const std::string &path) {
    auto it = ports_.find(path);
    if (it == ports_.end())
        throw std::runtime_error("no serial port " + path);
    return it->second;
}

void SerialPorts::add_port(const std::string &path) {
    std::lock_guard lock(mutex_);
    if (ports_.count(path))
        return;
    Port p;
    p.path = path;
    // Drops the leading "/dev/", so "/dev/ttyS3" is added as "ttyS3"; the path must begin that
    // way.
    p.master = testbed_.add_tty(path.substr(5));
    if (p.master < 0)
        throw std::runtime_error("cannot create " + path);
    // The serving thread reads until nothing is left and writes until the line is full, all with
    // mutex_ held; a blocking master would stall it there.
    fcntl(p.master, F_SETFL, fcntl(p.master, F_GETFL) | O_NONBLOCK);
    // Keeping a slave end open means the master sees no hang-up when the program closes the port,
    // which would otherwise make poll return at once again and again.
    p.slave = open(ptsname(p.master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (p.slave < 0)
        throw std::runtime_error("cannot hold the line of " + path);
    quiet_line(p.slave);
    ports_.emplace(path, std::move(p));
}

void SerialPorts::block_port(const std::string &path) { testbed_.make_unopenable(path); }

bool SerialPorts::has_port(const std::string &path) const {
    std::lock_guard lock(mutex_);
    return ports_.count(path) != 0;
}

SerialPorts::Port &SerialPorts::free_port(const std::string &path) {
    Port &p = port(path);
    if (p.has_role())
        throw std::runtime_error(path + " has a role already");
    return p;
}

void SerialPorts::wire(const std::string &a, const std::string &b) {
    std::lock_guard lock(mutex_);
    if (a == b)
        throw std::runtime_error(a + " cannot be wired to itself");
    // Both ends are checked before either is changed, so a refusal leaves no half-made cable.
    Port &pa = free_port(a);
    Port &pb = free_port(b);
    pa.peer = b;
    pb.peer = a;
}

// Replaces the device of an unwired port and ends a claim on it. With a null device, what the
// program writes is still recorded but nothing answers.
void SerialPorts::attach(const std::string &path, std::shared_ptr<FarEndDevice> device) {
    std::lock_guard lock(mutex_);
    Port &p = port(path);
    // What is on the far end may change; a cable may not go.
    if (!p.peer.empty())
        throw std::runtime_error(path + " is wired to " + p.peer);
    p.claimed = false;
    p.device = std::move(device);
}

// Hands the master to the caller, who then does the reading and writing: serve() leaves claimed
// ports out of its poll set. An unknown path gives -1, a wired port throws.
int SerialPorts::claim(const std::string &path) {
    std::lock_guard lock(mutex_);
    auto it = ports_.find(path);
    if (it == ports_.end())
        return -1;
    if (!it->second.peer.empty())
        throw std::runtime_error(path + " is wired to " + it->second.peer);
    it->second.device.reset();
    it->second.claimed = true;
    return it->second.master;
}

std::string SerialPorts::written(const std::string &path) const {
    std::lock_guard lock(mutex_);
    auto it = ports_.find(path);
    return it == ports_.end() ? std::string() : it->second.written;
}

// Counts bytes queued for the line but not yet written to it; answers still waiting for their
// delay are not included.
size_t SerialPorts::held(const std::string &path) const {
    std::lock_guard lock(mutex_);
    auto it = ports_.find(path);
    return it == ports_.end() ? 0 : it->second.out.size();
}

uint64_t SerialPorts::dropped(const std::string &path) const {
    std::lock_guard lock(mutex_);
    auto it = ports_.find(path);
    return it == ports_.end() ? 0 : it->second.dropped;
}

void SerialPorts::deliver(Port &to, const std::string &bytes) {
    // The inner min keeps the unsigned subtraction from wrapping. With room for 10 bytes and 25
    // arriving, the first 10 are queued and dropped grows by 15.
    const size_t room = kLineHeld - std::min(kLineHeld, to.out.size());
    const size_t kept = std::min(room, bytes.size());
    to.out.append(bytes, 0, kept);
    to.dropped += bytes.size() - kept;
}

void SerialPorts::start() {
    if (thread_.joinable())
        return;
    if (pipe2(wake_, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot create the serving thread's pipe");
    stopping_ = false;
    thread_ = std::thread([this] { serve(); });
}

void SerialPorts::stop() {
    if (!thread_.joinable())
        return;
    {
        // The flag is set before the wake byte, so the woken thread finds it. The lock must be
        // released before join(), because serve() needs it to see the flag and return.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    [[maybe_unused]] ssize_t n = write(wake_[1], "x", 1);
    thread_.join();
    close(wake_[0]);
    close(wake_[1]);
    wake_[0] = wake_[1] = -1;
}

void SerialPorts::take_input(Port &p) {
    // A bounded share per round, so that a writer that never stops cannot
    // keep the other ports waiting.
    char buf[4096];
    // At most 16 reads of 4096 bytes, 65536 in all; what remains keeps the master readable, so the
    // next poll returns for it at once.
    for (int round = 0; round < 16; ++round) {
        const ssize_t n = read(p.master, buf, sizeof buf);
        if (n <= 0)
            return;
        const std::string bytes(buf, static_cast<size_t>(n));
        p.written += bytes;
        if (p.written.size() > kWrittenKept)
            p.written.erase(0, p.written.size() - kWrittenKept);
        if (!p.peer.empty()) {
            deliver(port(p.peer), bytes);
        } else if (p.device) {
            const auto now = Clock::now();
            // receive() runs with mutex_ held, so a slow device delays the other ports and every
            // caller. Answers wait in pending_ until due; order_ records the sequence in which
            // they were given.
            for (auto &o : p.device->receive(bytes))
                pending_.push_back({now + o.delay, order_++, p.path, std::move(o.bytes)});
        }
    }
}

void SerialPorts::flush_output(Port &p) {
    while (!p.out.empty()) {
        const ssize_t n = write(p.master, p.out.data(), p.out.size());
        if (n <= 0)
            return; // the line's buffer is full: the rest waits for POLLOUT
        p.out.erase(0, static_cast<size_t>(n));
    }
}

void SerialPorts::serve() {
    std::vector<struct pollfd> fds;
    std::vector<Port *> polled;
    for (;;) {
        int timeout = -1;
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            // Entry 0 is the wake pipe with a null port beside it, so fds[i] and polled[i]
            // describe the same port from index 1 on.
            fds.assign(1, {wake_[0], POLLIN, 0});
            polled.assign(1, nullptr);
            for (auto &[path, p] : ports_) {
                if (p.claimed)
                    continue;
                // POLLOUT is asked for only while output is held; an idle line is nearly always
                // writable and would make poll return continually.
                fds.push_back(
                    {p.master, static_cast<short>(POLLIN | (p.out.empty() ? 0 : POLLOUT)), 0});
                polled.push_back(&p);
            }
            if (!pending_.empty()) {
                auto next = std::min_element(
                    pending_.begin(), pending_.end(),
                    [](const Pending &a, const Pending &b) { return a.due < b.due; });
                const auto ms =
                    std::chrono::duration_cast<std::chrono::milliseconds>(next->due - Clock::now())
                        .count();
                // The cast cuts off fractions, so 4.6 ms becomes 4 and the wait 5; without the
                // extra millisecond the thread would wake early and spin until the answer is due.
                // An overdue answer gives 0.
                timeout = ms < 0 ? 0 : static_cast<int>(ms) + 1;
            }
        }
        // mutex_ is free during the wait, so other threads can use the ports meanwhile.
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
            return;
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        for (size_t i = 1; i < fds.size(); ++i) {
            if (fds[i].revents & POLLIN)
                take_input(*polled[i]);
        }
        // Answers that are due, in the order they were given.
        std::stable_sort(pending_.begin(), pending_.end(), [](const Pending &a, const Pending &b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        // Read after the input was taken, so an answer with no delay is already due and goes out
        // in this same round.
        const auto now = Clock::now();
        auto due_end = pending_.begin();
        while (due_end != pending_.end() && due_end->due <= now) {
            deliver(port(due_end->path), due_end->bytes);
            ++due_end;
        }
        pending_.erase(pending_.begin(), due_end);
        // Tries each polled port, whether or not POLLOUT was reported, since bytes may just have
        // been queued for it; a full line simply keeps its rest.
        for (Port *p : polled) {
            if (p)
                flush_output(*p);
        }
    }
}

} // namespace ostrum::sim
