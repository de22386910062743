/* SPDX-License-Identifier: MIT */
/* The steptime preload: under `ostrum-sim --clock step` a program's sleeps
 * return at once and move the emulated controller's clock on by their
 * length, and the program's clocks read real time plus everything its sleeps
 * skipped. A timed wait for another thread (a condition variable, a
 * semaphore, a lock) takes its deadline from those clocks but waits in real
 * time: its deadline is moved back by the time skipped, so that it waits as
 * long as it asked. The clock is the file named by OSTRUM_SIM_CLOCK
 * (step_clock.h), which the device models read too. Without that file every
 * call goes to the real function.
 *
 * A sleep of zero is passed on unchanged: it is a yield (umockdev's preload
 * uses one after every emulated ioctl), not a wait. Calls this file does not
 * handle (bad arguments, CPU-time clocks, a poll with descriptors) go to the
 * real function too, so they fail or wait exactly as they would. */
#define _GNU_SOURCE
#include "step_clock.h"

#include <dlfcn.h>
#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <stdlib.h>
#include <sys/select.h>
#include <sys/time.h>
#include <time.h>

#define EXPORT __attribute__((visibility("default")))
#define NS_PER_S 1000000000ull

static ostrum_step_clock *shared_clock;

/* Mapped before main, while the program has one thread; a call that comes
 * earlier (another library's constructor) maps it on the spot. Two threads
 * that race here map it twice: both mappings are the same clock. */
static ostrum_step_clock *step_clock(void) {
    static int tried;
    if (__atomic_load_n(&tried, __ATOMIC_ACQUIRE))
        return __atomic_load_n(&shared_clock, __ATOMIC_ACQUIRE);
    ostrum_step_clock *c = 0;
    const char *path = getenv(OSTRUM_STEP_CLOCK_ENV);
    if (path && *path) {
        c = ostrum_step_clock_map(path, 0);
        if (!c) {
            static const char msg[] =
                "steptime: cannot map the clock file; sleeps take real time\n";
            syscall(SYS_write, 2, msg, sizeof msg - 1);
        }
    }
    __atomic_store_n(&shared_clock, c, __ATOMIC_RELEASE);
    __atomic_store_n(&tried, 1, __ATOMIC_RELEASE);
    return c;
}

__attribute__((constructor)) static void map_step_clock(void) { step_clock(); }

/* The next definition of a function: the C library's, or that of a preload
 * or sanitizer runtime that comes after this one. */
#define REAL(name)                                                                                 \
    static __typeof__(&name) real_##name;                                                          \
    if (!__atomic_load_n(&real_##name, __ATOMIC_ACQUIRE))                                          \
        __atomic_store_n(&real_##name, (__typeof__(&name))dlsym(RTLD_NEXT, #name),                 \
                         __ATOMIC_RELEASE);

static int is_wall_clock(clockid_t id) {
    switch (id) {
    case CLOCK_REALTIME:
    case CLOCK_REALTIME_COARSE:
    case CLOCK_TAI:
    case CLOCK_MONOTONIC:
    case CLOCK_MONOTONIC_COARSE:
    case CLOCK_MONOTONIC_RAW:
    case CLOCK_BOOTTIME:
        return 1;
    default: /* CPU-time clocks: sleeping skips no CPU time */
        return 0;
    }
}

static void add_ns(struct timespec *t, uint64_t ns) {
    t->tv_sec += (time_t)(ns / NS_PER_S);
    t->tv_nsec += (long)(ns % NS_PER_S);
    if (t->tv_nsec >= (long)NS_PER_S) {
        t->tv_nsec -= (long)NS_PER_S;
        ++t->tv_sec;
    }
}

static int valid_timespec(const struct timespec *t) {
    return t->tv_sec >= 0 && t->tv_nsec >= 0 && t->tv_nsec < (long)NS_PER_S;
}

/* A duration in nanoseconds, saturating. */
static uint64_t timespec_ns(const struct timespec *t) {
    const uint64_t s = (uint64_t)t->tv_sec;
    if (s > (UINT64_MAX - NS_PER_S) / NS_PER_S)
        return UINT64_MAX;
    return s * NS_PER_S + (uint64_t)t->tv_nsec;
}

static int emulated_gettime(clockid_t id, struct timespec *tp) {
    REAL(clock_gettime)
    /* Real time first, then the skipped time: both only grow, so of two
     * readings in sequence the later is never smaller, in any thread. */
    const int r = real_clock_gettime(id, tp);
    ostrum_step_clock *c = step_clock();
    if (r == 0 && c && tp && is_wall_clock(id))
        add_ns(tp, ostrum_step_clock_skipped(c));
    return r;
}

EXPORT int clock_gettime(clockid_t id, struct timespec *tp) { return emulated_gettime(id, tp); }

EXPORT int gettimeofday(struct timeval *restrict given, void *restrict tz) {
    REAL(gettimeofday)
    /* The C library declares tv non-null, yet gettimeofday(NULL, &tz) is a
     * valid call: the volatile copy keeps the compiler from dropping the
     * test. */
    struct timeval *volatile tv = given;
    const int r = real_gettimeofday(given, tz);
    ostrum_step_clock *c = step_clock();
    if (r == 0 && c && tv) {
        struct timespec t = {tv->tv_sec, tv->tv_usec * 1000};
        add_ns(&t, ostrum_step_clock_skipped(c));
        tv->tv_sec = t.tv_sec;
        tv->tv_usec = t.tv_nsec / 1000;
    }
    return r;
}

EXPORT time_t time(time_t *out) {
    REAL(time)
    ostrum_step_clock *c = step_clock();
    if (!c)
        return real_time(out);
    /* From the same clock as gettimeofday, so the two agree. */
    struct timespec t;
    if (emulated_gettime(CLOCK_REALTIME, &t) != 0)
        return (time_t)-1;
    if (out)
        *out = t.tv_sec;
    return t.tv_sec;
}

EXPORT int timespec_get(struct timespec *ts, int base) {
    REAL(timespec_get)
    /* The C library reads its clock without going through clock_gettime. */
    if (base != TIME_UTC || !step_clock())
        return real_timespec_get(ts, base);
    return emulated_gettime(CLOCK_REALTIME, ts) == 0 ? base : 0;
}

/* The sleeps. Each returns at once with the clock moved on by its length. */

EXPORT int nanosleep(const struct timespec *req, struct timespec *rem) {
    REAL(nanosleep)
    ostrum_step_clock *c = step_clock();
    if (!c || !req || !valid_timespec(req) || timespec_ns(req) == 0)
        return real_nanosleep(req, rem);
    ostrum_step_clock_advance(c, timespec_ns(req));
    return 0;
}

EXPORT int clock_nanosleep(clockid_t id, int flags, const struct timespec *req,
                           struct timespec *rem) {
    REAL(clock_nanosleep)
    ostrum_step_clock *c = step_clock();
    /* The clocks a thread may sleep on (the coarse and raw ones it may not). */
    const int sleepable =
        id == CLOCK_REALTIME || id == CLOCK_MONOTONIC || id == CLOCK_BOOTTIME || id == CLOCK_TAI;
    if (!c || !sleepable || !req || !valid_timespec(req))
        return real_clock_nanosleep(id, flags, req, rem);
    uint64_t ns = timespec_ns(req);
    if (flags & TIMER_ABSTIME) {
        /* Until the emulated time reaches req: skip what is left of it. */
        struct timespec now;
        if (emulated_gettime(id, &now) != 0)
            return errno;
        const uint64_t at = timespec_ns(&now);
        ns = ns > at ? ns - at : 0;
        if (ns == 0)
            return 0;
    } else if (ns == 0) {
        return real_clock_nanosleep(id, flags, req, rem);
    }
    ostrum_step_clock_advance(c, ns);
    return 0;
}

EXPORT int usleep(useconds_t us) {
    REAL(usleep)
    ostrum_step_clock *c = step_clock();
    if (!c || us == 0)
        return real_usleep(us);
    ostrum_step_clock_advance(c, (uint64_t)us * 1000u);
    return 0;
}

EXPORT unsigned int sleep(unsigned int seconds) {
    REAL(sleep)
    ostrum_step_clock *c = step_clock();
    if (!c || seconds == 0)
        return real_sleep(seconds);
    ostrum_step_clock_advance(c, (uint64_t)seconds * NS_PER_S);
    return 0;
}

/* poll and select with nothing to watch are the classic portable sleeps. */

EXPORT int poll(struct pollfd *fds, nfds_t nfds, int timeout) {
    REAL(poll)
    ostrum_step_clock *c = step_clock();
    if (!c || nfds != 0 || timeout <= 0)
        return real_poll(fds, nfds, timeout);
    ostrum_step_clock_advance(c, (uint64_t)timeout * 1000000u);
    return 0;
}

static int watches_nothing(int nfds, fd_set *r, fd_set *w, fd_set *e) {
    if (nfds < 0 || nfds > FD_SETSIZE)
        return 0; /* the real select reports EINVAL */
    for (int fd = 0; fd < nfds; ++fd) {
        if ((r && FD_ISSET(fd, r)) || (w && FD_ISSET(fd, w)) || (e && FD_ISSET(fd, e)))
            return 0;
    }
    return 1;
}

EXPORT int select(int nfds, fd_set *restrict r, fd_set *restrict w, fd_set *restrict e,
                  struct timeval *restrict timeout) {
    REAL(select)
    ostrum_step_clock *c = step_clock();
    if (!c || !timeout || timeout->tv_sec < 0 || timeout->tv_usec < 0 ||
        timeout->tv_usec >= 1000000 || (timeout->tv_sec == 0 && timeout->tv_usec == 0) ||
        !watches_nothing(nfds, r, w, e))
        return real_select(nfds, r, w, e, timeout);
    const struct timespec d = {timeout->tv_sec, timeout->tv_usec * 1000};
    ostrum_step_clock_advance(c, timespec_ns(&d));
    /* As on Linux: the time-out left is written back (the sets hold no
     * descriptor below nfds, so they already read as none ready). */
    timeout->tv_sec = 0;
    timeout->tv_usec = 0;
    return 0;
}

/* The timed waits. Their deadline is a time of the program's clocks, which
 * run ahead of real time by the time skipped, the same on every wall clock;
 * the real call waits for it on the real clock. Time that another thread
 * skips while one waits does not end the wait sooner. */

/* The deadline at on the real clock: the time skipped taken off it, not below
 * zero (already passed). A deadline the real call refuses, or any deadline
 * when nothing was skipped, is given to it unchanged. */
static const struct timespec *real_deadline(const struct timespec *at, struct timespec *moved) {
    ostrum_step_clock *c = step_clock();
    if (!c || !at || !valid_timespec(at))
        return at;
    const uint64_t skipped = ostrum_step_clock_skipped(c);
    if (skipped == 0)
        return at;
    const uint64_t s = skipped / NS_PER_S;
    const long ns = (long)(skipped % NS_PER_S);
    if ((uint64_t)at->tv_sec < s || ((uint64_t)at->tv_sec == s && at->tv_nsec < ns)) {
        moved->tv_sec = 0;
        moved->tv_nsec = 0;
        return moved;
    }
    moved->tv_sec = at->tv_sec - (time_t)s;
    moved->tv_nsec = at->tv_nsec - ns;
    if (moved->tv_nsec < 0) {
        moved->tv_nsec += (long)NS_PER_S;
        --moved->tv_sec;
    }
    return moved;
}

/* The same for a wait on a given clock: only the wall clocks run ahead. */
static const struct timespec *real_deadline_on(clockid_t id, const struct timespec *at,
                                               struct timespec *moved) {
    return is_wall_clock(id) ? real_deadline(at, moved) : at;
}

EXPORT int pthread_cond_timedwait(pthread_cond_t *restrict cond, pthread_mutex_t *restrict mutex,
                                  const struct timespec *restrict at) {
    REAL(pthread_cond_timedwait)
    /* On the condition variable's clock, realtime or monotonic: both run
     * ahead by the same time. */
    struct timespec moved;
    return real_pthread_cond_timedwait(cond, mutex, real_deadline(at, &moved));
}

EXPORT int pthread_cond_clockwait(pthread_cond_t *restrict cond, pthread_mutex_t *restrict mutex,
                                  clockid_t id, const struct timespec *restrict at) {
    REAL(pthread_cond_clockwait)
    struct timespec moved;
    return real_pthread_cond_clockwait(cond, mutex, id, real_deadline_on(id, at, &moved));
}

/* The waits for one object: a deadline, or a clock and a deadline. */
#define TIMED_WAIT(name, object)                                                                   \
    EXPORT int name(object *restrict o, const struct timespec *restrict at) {                      \
        REAL(name)                                                                                 \
        struct timespec moved;                                                                     \
        return real_##name(o, real_deadline(at, &moved));                                          \
    }
#define CLOCK_WAIT(name, object)                                                                   \
    EXPORT int name(object *restrict o, clockid_t id, const struct timespec *restrict at) {        \
        REAL(name)                                                                                 \
        struct timespec moved;                                                                     \
        return real_##name(o, id, real_deadline_on(id, at, &moved));                               \
    }

TIMED_WAIT(sem_timedwait, sem_t)
CLOCK_WAIT(sem_clockwait, sem_t)
TIMED_WAIT(pthread_mutex_timedlock, pthread_mutex_t)
CLOCK_WAIT(pthread_mutex_clocklock, pthread_mutex_t)
TIMED_WAIT(pthread_rwlock_timedrdlock, pthread_rwlock_t)
TIMED_WAIT(pthread_rwlock_timedwrlock, pthread_rwlock_t)
CLOCK_WAIT(pthread_rwlock_clockrdlock, pthread_rwlock_t)
CLOCK_WAIT(pthread_rwlock_clockwrlock, pthread_rwlock_t)
