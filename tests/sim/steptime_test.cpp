// SPDX-License-Identifier: MIT
// The steptime preload, loaded into this test after umockdev's preload as
// ostrum-sim loads it: sleeps return at once and add exactly their length to
// the shared clock, the program's clocks read real time plus that, never
// backwards, in any thread, and a timed wait lasts as long as it asked in
// real time. Real time is read with the raw system call, which the preload
// does not see.
#include "core/steptime/step_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <shared_mutex>
#include <spawn.h>
#include <string>
#include <sys/select.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr uint64_t kMs = 1000000;
constexpr uint64_t kS = 1000 * kMs;

ostrum_step_clock *shared;

uint64_t skipped() { return ostrum_step_clock_skipped(shared); }

uint64_t ns_of(const timespec &t) { return uint64_t(t.tv_sec) * kS + uint64_t(t.tv_nsec); }

uint64_t real_ns(clockid_t id = CLOCK_MONOTONIC) {
    timespec t{};
    syscall(SYS_clock_gettime, id, &t);
    return ns_of(t);
}

uint64_t program_ns(clockid_t id = CLOCK_MONOTONIC) {
    timespec t{};
    EXPECT_EQ(clock_gettime(id, &t), 0);
    return ns_of(t);
}

struct Sleep {
    const char *name;
    std::function<int()> call;
    uint64_t ns;
};

TEST(Steptime, EachSleepAddsExactlyItsLengthAndReturnsAtOnce) {
    // clang-format off
    const std::vector<Sleep> sleeps = {
        {"usleep", [] { return usleep(250000); }, 250 * kMs},
        {"sleep", [] { return int(sleep(3)); }, 3 * kS},
        {"nanosleep", [] { timespec d{1, 5}; return nanosleep(&d, nullptr); }, kS + 5},
        {"clock_nanosleep monotonic", [] { timespec d{0, 123456789};
            return clock_nanosleep(CLOCK_MONOTONIC, 0, &d, nullptr); }, 123456789},
        {"clock_nanosleep realtime", [] { timespec d{2, 1};
            return clock_nanosleep(CLOCK_REALTIME, 0, &d, nullptr); }, 2 * kS + 1},
        {"poll without descriptors", [] { return poll(nullptr, 0, 40); }, 40 * kMs},
        {"select without sets", [] { timeval d{0, 7};
            return select(0, nullptr, nullptr, nullptr, &d); }, 7000},
        {"select with empty sets", [] { fd_set r; FD_ZERO(&r); timeval d{2, 0};
            const int n = select(5, &r, nullptr, nullptr, &d);
            return n == 0 && d.tv_sec == 0 && d.tv_usec == 0 ? 0 : -1; }, 2 * kS},
        {"std::this_thread::sleep_for", [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500)); return 0; }, 1500 * kMs},
    };
    // clang-format on
    for (const auto &s : sleeps) {
        SCOPED_TRACE(s.name);
        const uint64_t before = skipped(), program_before = program_ns(), real_before = real_ns();
        EXPECT_EQ(s.call(), 0);
        const uint64_t real = real_ns() - real_before;
        EXPECT_EQ(skipped() - before, s.ns);
        EXPECT_LT(real, 100 * kMs);
        const uint64_t seen = program_ns() - program_before;
        EXPECT_GE(seen, s.ns);
        EXPECT_LE(seen, s.ns + real + 100 * kMs);
    }
}

TEST(Steptime, AnAbsoluteSleepSkipsToItsTime) {
    for (clockid_t id : {CLOCK_MONOTONIC, CLOCK_REALTIME}) {
        timespec at{};
        ASSERT_EQ(clock_gettime(id, &at), 0);
        at.tv_sec += 2;
        const uint64_t before = skipped();
        EXPECT_EQ(clock_nanosleep(id, TIMER_ABSTIME, &at, nullptr), 0);
        EXPECT_GE(program_ns(id), ns_of(at));
        EXPECT_LE(skipped() - before, 2 * kS);
        EXPECT_GT(skipped() - before, 2 * kS - 100 * kMs);
        // A time already passed: no wait, nothing skipped.
        const uint64_t after = skipped();
        EXPECT_EQ(clock_nanosleep(id, TIMER_ABSTIME, &at, nullptr), 0);
        EXPECT_EQ(skipped(), after);
    }
}

TEST(Steptime, WhatIsNoSleepIsLeftToTheSystem) {
    const uint64_t before = skipped();
    // Zero lengths are yields.
    EXPECT_EQ(usleep(0), 0);
    EXPECT_EQ(sleep(0), 0u);
    timespec zero{0, 0};
    EXPECT_EQ(nanosleep(&zero, nullptr), 0);
    EXPECT_EQ(poll(nullptr, 0, 0), 0);
    // Bad arguments fail as they do without the preload.
    timespec bad{0, 1000000000};
    errno = 0;
    EXPECT_EQ(nanosleep(&bad, nullptr), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(clock_nanosleep(CLOCK_MONOTONIC, 0, &bad, nullptr), EINVAL);
    timespec ms{0, 1000000};
    EXPECT_NE(clock_nanosleep(CLOCK_MONOTONIC_COARSE, 0, &ms, nullptr), 0); // not sleepable
    // A poll that watches a descriptor waits in real time.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pollfd p{fds[0], POLLIN, 0};
    const uint64_t real_before = real_ns();
    EXPECT_EQ(poll(&p, 1, 30), 0);
    EXPECT_GE(real_ns() - real_before, 30 * kMs);
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(skipped(), before);
}

TEST(Steptime, EveryWallClockReadsRealTimePlusTheSkippedTime) {
    EXPECT_EQ(sleep(1000), 0u);
    // The coarse clocks lag by up to a few milliseconds.
    for (clockid_t id : {CLOCK_REALTIME, CLOCK_REALTIME_COARSE, CLOCK_TAI, CLOCK_MONOTONIC,
                         CLOCK_MONOTONIC_COARSE, CLOCK_MONOTONIC_RAW, CLOCK_BOOTTIME}) {
        SCOPED_TRACE(id);
        const uint64_t real = real_ns(id), offset = skipped(), seen = program_ns(id);
        EXPECT_GE(seen + 20 * kMs, real + offset);
        EXPECT_LE(seen, real_ns(id) + offset + 20 * kMs);
    }
    const uint64_t real = real_ns(CLOCK_REALTIME), offset = skipped();
    timeval tv{};
    ASSERT_EQ(gettimeofday(&tv, nullptr), 0);
    const uint64_t tod = uint64_t(tv.tv_sec) * kS + uint64_t(tv.tv_usec) * 1000;
    EXPECT_GE(tod + kMs, real + offset);
    EXPECT_LE(tod, real_ns(CLOCK_REALTIME) + offset);
    // time() is the second of real time plus the skipped time at the call:
    // between the seconds read just before and just after it.
    time_t t = 0;
    const uint64_t second_before = (real_ns(CLOCK_REALTIME) + offset) / kS;
    const time_t now = time(&t);
    const uint64_t second_after = (real_ns(CLOCK_REALTIME) + offset) / kS;
    EXPECT_EQ(now, t);
    EXPECT_GE(uint64_t(now), second_before);
    EXPECT_LE(uint64_t(now), second_after);
    // timespec_get reads the realtime clock.
    timespec ts{};
    ASSERT_EQ(timespec_get(&ts, TIME_UTC), TIME_UTC);
    EXPECT_GE(ns_of(ts) + kMs, real + offset);
    EXPECT_LE(ns_of(ts), real_ns(CLOCK_REALTIME) + offset);
    // Sleeping skips no processor time.
    EXPECT_LT(program_ns(CLOCK_PROCESS_CPUTIME_ID), real_ns(CLOCK_PROCESS_CPUTIME_ID) + kS);
}

TEST(Steptime, TimeNeverGoesBackwards) {
    uint64_t last_mono = program_ns(), last_real = program_ns(CLOCK_REALTIME);
    for (int i = 0; i < 20000; ++i) {
        if (i % 3 == 0)
            usleep(static_cast<useconds_t>(i % 1000));
        const uint64_t mono = program_ns(), real = program_ns(CLOCK_REALTIME);
        ASSERT_GE(mono, last_mono) << "pass " << i;
        ASSERT_GE(real, last_real) << "pass " << i;
        last_mono = mono;
        last_real = real;
    }
}

// Threads that sleep and a thread that reads see one clock: every sleep is
// counted once, each sleeper sees at least its own sleep pass, and the
// reader never sees time go back.
TEST(Steptime, ThreadsShareOneClock) {
    constexpr int kSleepers = 4, kSleeps = 2000;
    const uint64_t before = skipped();
    std::atomic<int> running{kSleepers};
    std::atomic<bool> reader_ok{true};
    std::thread reader([&] {
        uint64_t last = program_ns();
        while (running.load() > 0) {
            const uint64_t now = program_ns();
            if (now < last)
                reader_ok = false;
            last = now;
        }
    });
    std::vector<std::thread> sleepers;
    std::atomic<int> short_sleeps{0};
    for (int t = 0; t < kSleepers; ++t) {
        sleepers.emplace_back([&, t] {
            for (int i = 0; i < kSleeps; ++i) {
                const uint64_t at = program_ns();
                usleep(static_cast<useconds_t>(1000 + t));
                if (program_ns() - at < (1000u + t) * 1000u)
                    ++short_sleeps;
            }
            --running;
        });
    }
    for (auto &s : sleepers)
        s.join();
    reader.join();
    EXPECT_TRUE(reader_ok);
    EXPECT_EQ(short_sleeps, 0);
    uint64_t total = 0;
    for (int t = 0; t < kSleepers; ++t)
        total += uint64_t(kSleeps) * (1000u + t) * 1000u;
    EXPECT_EQ(skipped() - before, total);
}

// A wait that nothing ends but its deadline, timed in real time: it returns
// what the call returned (an error number), skips nothing, and reports its
// real length.
struct Waited {
    int result;
    uint64_t real;
};

Waited timed(const std::function<int()> &wait) {
    const uint64_t before = skipped(), real_before = real_ns();
    const int result = wait();
    const uint64_t real = real_ns() - real_before;
    EXPECT_EQ(skipped(), before);
    return {result, real};
}

timespec at_ns(uint64_t ns) { return {static_cast<time_t>(ns / kS), static_cast<long>(ns % kS)}; }

// Locks held by another thread for as long as the test runs.
struct HeldLocks {
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_rwlock_t rwlock = PTHREAD_RWLOCK_INITIALIZER;
    std::timed_mutex timed;
    std::shared_timed_mutex shared;
    std::promise<void> release;
    std::thread holder;

    HeldLocks() {
        std::promise<void> held;
        holder = std::thread([this, &held] {
            pthread_mutex_lock(&mutex);
            pthread_rwlock_wrlock(&rwlock);
            timed.lock();
            shared.lock();
            held.set_value();
            release.get_future().wait();
            shared.unlock();
            timed.unlock();
            pthread_rwlock_unlock(&rwlock);
            pthread_mutex_unlock(&mutex);
        });
        held.get_future().wait();
    }
    ~HeldLocks() {
        release.set_value();
        holder.join();
    }
};

struct TimedWait {
    const char *name;
    clockid_t clock; // the clock of its deadline
    std::function<int(const timespec &at)> wait;
};

// Every timed wait of the C library, after an hour skipped: a deadline 200 ms
// ahead on the program's clock is 200 ms of real time (without the preload
// moving it back, an hour and 200 ms), one already passed or before the time
// skipped ends the wait at once, and a bad one is refused as without the
// preload.
TEST(Steptime, ATimedWaitLastsWhatItAskedWhateverWasSkipped) {
    EXPECT_EQ(sleep(3600), 0u);
    HeldLocks held;
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t cond = PTHREAD_COND_INITIALIZER, cond_monotonic;
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_init(&cond_monotonic, &attr);
    sem_t sem;
    sem_init(&sem, 0, 0);
    const auto on_cond = [&](pthread_cond_t &c, const std::function<int(pthread_cond_t &)> &f) {
        pthread_mutex_lock(&mutex);
        const int r = f(c);
        pthread_mutex_unlock(&mutex);
        return r;
    };
    const auto sem_result = [](int r) { return r == 0 ? 0 : errno; };
    // clang-format off
    const std::vector<TimedWait> waits = {
        {"pthread_cond_timedwait", CLOCK_REALTIME, [&](const timespec &at) {
            return on_cond(cond, [&](pthread_cond_t &c) {
                return pthread_cond_timedwait(&c, &mutex, &at); }); }},
        {"pthread_cond_timedwait, monotonic", CLOCK_MONOTONIC, [&](const timespec &at) {
            return on_cond(cond_monotonic, [&](pthread_cond_t &c) {
                return pthread_cond_timedwait(&c, &mutex, &at); }); }},
        {"pthread_cond_clockwait, monotonic", CLOCK_MONOTONIC, [&](const timespec &at) {
            return on_cond(cond, [&](pthread_cond_t &c) {
                return pthread_cond_clockwait(&c, &mutex, CLOCK_MONOTONIC, &at); }); }},
        {"pthread_cond_clockwait, realtime", CLOCK_REALTIME, [&](const timespec &at) {
            return on_cond(cond, [&](pthread_cond_t &c) {
                return pthread_cond_clockwait(&c, &mutex, CLOCK_REALTIME, &at); }); }},
        {"sem_timedwait", CLOCK_REALTIME, [&](const timespec &at) {
            return sem_result(sem_timedwait(&sem, &at)); }},
        {"sem_clockwait, monotonic", CLOCK_MONOTONIC, [&](const timespec &at) {
            return sem_result(sem_clockwait(&sem, CLOCK_MONOTONIC, &at)); }},
        {"pthread_mutex_timedlock", CLOCK_REALTIME, [&](const timespec &at) {
            return pthread_mutex_timedlock(&held.mutex, &at); }},
        {"pthread_mutex_clocklock, monotonic", CLOCK_MONOTONIC, [&](const timespec &at) {
            return pthread_mutex_clocklock(&held.mutex, CLOCK_MONOTONIC, &at); }},
        {"pthread_rwlock_timedrdlock", CLOCK_REALTIME, [&](const timespec &at) {
            return pthread_rwlock_timedrdlock(&held.rwlock, &at); }},
        {"pthread_rwlock_timedwrlock", CLOCK_REALTIME, [&](const timespec &at) {
            return pthread_rwlock_timedwrlock(&held.rwlock, &at); }},
        {"pthread_rwlock_clockrdlock, monotonic", CLOCK_MONOTONIC, [&](const timespec &at) {
            return pthread_rwlock_clockrdlock(&held.rwlock, CLOCK_MONOTONIC, &at); }},
        {"pthread_rwlock_clockwrlock, realtime", CLOCK_REALTIME, [&](const timespec &at) {
            return pthread_rwlock_clockwrlock(&held.rwlock, CLOCK_REALTIME, &at); }},
    };
    // clang-format on
    for (const auto &w : waits) {
        SCOPED_TRACE(w.name);
        const Waited ahead = timed([&] { return w.wait(at_ns(program_ns(w.clock) + 200 * kMs)); });
        EXPECT_EQ(ahead.result, ETIMEDOUT);
        EXPECT_GE(ahead.real, 190 * kMs);
        EXPECT_LT(ahead.real, 5 * kS);
        for (uint64_t passed : {program_ns(w.clock) - kMs, uint64_t(kS)}) {
            const Waited late = timed([&] { return w.wait(at_ns(passed)); });
            EXPECT_EQ(late.result, ETIMEDOUT);
            EXPECT_LT(late.real, 5 * kS);
        }
        EXPECT_EQ(timed([&] { return w.wait(timespec{1, 1000000000}); }).result, EINVAL);
    }
    sem_destroy(&sem);
    pthread_cond_destroy(&cond_monotonic);
    pthread_cond_destroy(&cond);
}

// The C++ library's timed waits go through those calls.
TEST(Steptime, ACppTimedWaitLastsWhatItAskedWhateverWasSkipped) {
    EXPECT_EQ(sleep(3600), 0u);
    HeldLocks held;
    std::mutex mutex;
    std::condition_variable cond;
    const auto in = std::chrono::milliseconds(200);
    const auto on_cond = [&](const std::function<bool(std::unique_lock<std::mutex> &)> &f) {
        std::unique_lock<std::mutex> lock(mutex);
        return f(lock) ? 0 : ETIMEDOUT;
    };
    // clang-format off
    const std::vector<std::pair<const char *, std::function<int()>>> waits = {
        {"condition_variable::wait_for", [&] { return on_cond([&](auto &lock) {
            return cond.wait_for(lock, in) == std::cv_status::no_timeout; }); }},
        {"condition_variable::wait_until, steady_clock", [&] { return on_cond([&](auto &lock) {
            return cond.wait_until(lock, std::chrono::steady_clock::now() + in) ==
                   std::cv_status::no_timeout; }); }},
        {"condition_variable::wait_until, system_clock", [&] { return on_cond([&](auto &lock) {
            return cond.wait_until(lock, std::chrono::system_clock::now() + in) ==
                   std::cv_status::no_timeout; }); }},
        {"timed_mutex::try_lock_for", [&] { return held.timed.try_lock_for(in) ? 0 : ETIMEDOUT; }},
        {"timed_mutex::try_lock_until, system_clock", [&] {
            return held.timed.try_lock_until(std::chrono::system_clock::now() + in) ? 0 : ETIMEDOUT; }},
        {"shared_timed_mutex::try_lock_shared_for", [&] {
            return held.shared.try_lock_shared_for(in) ? 0 : ETIMEDOUT; }},
    };
    // clang-format on
    for (const auto &[name, wait] : waits) {
        SCOPED_TRACE(name);
        const Waited w = timed(wait);
        EXPECT_EQ(w.result, ETIMEDOUT);
        EXPECT_GE(w.real, 190 * kMs);
        EXPECT_LT(w.real, 5 * kS);
    }
}

// Sleeps of centuries fill the clock only up to 2^63 ns; past that each
// advance counts up to a second, so the clock keeps moving for status
// queries and short sleeps, and it never wraps.
TEST(Steptime, AClockFullOfCenturiesStillMoves) {
    constexpr uint64_t kFull = uint64_t(1) << 63;
    struct Case {
        uint64_t skipped, ns, after;
    };
    // clang-format off
    const Case cases[] = {
        {0,                 UINT64_MAX,  kFull + kS},       // nanosleep of the largest time
        {kFull - kS,        3 * kS,      kFull + kS},       // crosses: the part beyond counts a second
        {kFull - 5 * kMs,   3 * kMs,     kFull - 2 * kMs},  // below: in full
        {kFull - kMs,       3 * kMs,     kFull + 2 * kMs},  // crosses by less than a second: in full
        {kFull,             UINT64_MAX,  kFull + kS},       // beyond: a second at most
        {kFull + kS,        100000,      kFull + kS + 100000}, // a status query, exactly
        {UINT64_MAX - 10,   kS,          UINT64_MAX},       // saturates, never wraps
        {UINT64_MAX,        1,           UINT64_MAX},
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.skipped << " + " << c.ns);
        ostrum_step_clock clock{c.skipped};
        ostrum_step_clock_advance(&clock, c.ns);
        EXPECT_EQ(ostrum_step_clock_skipped(&clock), c.after);
    }
}

int spawn_and_wait(const std::vector<std::string> &args, const std::vector<std::string> &env) {
    std::vector<char *> argv, envp;
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Another process with the same clock file (a program built without the
// sanitizers), and one without it.
TEST(Steptime, OtherProgramsShareTheClockOrRunInRealTime) {
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        env.push_back(*e);
    const uint64_t before = skipped(), real_before = real_ns();
    EXPECT_EQ(spawn_and_wait({"sleep", "1000"}, env), 0);
    EXPECT_EQ(skipped() - before, 1000 * kS);
    EXPECT_LT(real_ns() - real_before, 2 * kS);

    std::vector<std::string> without;
    for (const auto &e : env) {
        if (e.rfind(OSTRUM_STEP_CLOCK_ENV "=", 0) != 0)
            without.push_back(e);
    }
    const uint64_t real_start = real_ns();
    EXPECT_EQ(spawn_and_wait({"sleep", "0.05"}, without), 0);
    EXPECT_GE(real_ns() - real_start, 50 * kMs);
    EXPECT_EQ(skipped() - before, 1000 * kS);
}

} // namespace

// Runs itself again with the preload and a clock file of its own, so that
// tests running side by side do not share a clock.
int main(int argc, char **argv) {
    const char *path = getenv(OSTRUM_STEP_CLOCK_ENV);
    if (!path) {
        std::string file = (getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp");
        file += "/steptime-test-XXXXXX";
        const int fd = mkstemp(file.data());
        if (fd < 0 || !ostrum_step_clock_map(file.c_str(), 1)) {
            perror("steptime_test: clock file");
            return 1;
        }
        close(fd);
        setenv(OSTRUM_STEP_CLOCK_ENV, file.c_str(), 1);
        setenv("LD_PRELOAD", "libumockdev-preload.so.0:" STEPTIME_PRELOAD, 1);
        // AddressSanitizer would refuse a preload ahead of its runtime.
        std::string asan = "verify_asan_link_order=0";
        if (const char *given = getenv("ASAN_OPTIONS"))
            asan = std::string(given) + ":" + asan;
        setenv("ASAN_OPTIONS", asan.c_str(), 1);
        execv("/proc/self/exe", argv);
        perror("steptime_test: exec");
        return 1;
    }
    shared = ostrum_step_clock_map(path, 0);
    if (!shared) {
        perror("steptime_test: clock file");
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    unlink(path);
    return result;
}
