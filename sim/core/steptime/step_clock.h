/* SPDX-License-Identifier: MIT */
/* The step clock shared by ostrum-sim's device models and the steptime
 * preload in the program: one 64-bit count of the nanoseconds that the
 * program's sleeps skipped (and that the models' status queries added), in a
 * small file that both processes map. Every access is one atomic operation on
 * that word, so a thread that sleeps never holds anything another thread or
 * the emulator waits for.
 *
 * Plain C, used from C (the preload) and C++ (the models' Clock). */
#ifndef OSTRUM_SIM_STEP_CLOCK_H
#define OSTRUM_SIM_STEP_CLOCK_H

#include <fcntl.h>
#include <stdint.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

/* The environment variable that names the clock file for the preload. */
#define OSTRUM_STEP_CLOCK_ENV "OSTRUM_SIM_CLOCK"

typedef struct {
    uint64_t skipped_ns;
} ostrum_step_clock;

/* Maps the clock file at path, creating it (zero) when create is set.
 * Returns null when it cannot. The open goes straight to the kernel: inside
 * a program the preload runs below umockdev's own open(), which must not see
 * this file. */
static inline ostrum_step_clock *ostrum_step_clock_map(const char *path, int create) {
    const int flags = O_RDWR | O_CLOEXEC | (create ? O_CREAT | O_TRUNC : 0);
    const int fd = (int)syscall(SYS_openat, AT_FDCWD, path, flags, 0600);
    if (fd < 0)
        return 0;
    void *p = MAP_FAILED;
    if (!create || ftruncate(fd, (off_t)sizeof(ostrum_step_clock)) == 0)
        p = mmap(0, sizeof(ostrum_step_clock), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    syscall(SYS_close, fd);
    return p == MAP_FAILED ? 0 : (ostrum_step_clock *)p;
}

static inline uint64_t ostrum_step_clock_skipped(const ostrum_step_clock *c) {
    return __atomic_load_n(&c->skipped_ns, __ATOMIC_SEQ_CST);
}

/* A sleep "for ever" (the largest time a nanosleep takes, or a few sleeps of
 * a century) would fill the count, and a full clock stops: so would every
 * move of the models, and a poll loop after it would never end. So the
 * clock counts each advance in full up to OSTRUM_STEP_CLOCK_FULL_NS skipped
 * (2^63 ns, about 292 years) and, past that, at most
 * OSTRUM_STEP_CLOCK_LATE_STEP_NS (a second) of each: status queries and
 * short sleeps still move it exactly, for as long again. */
#define OSTRUM_STEP_CLOCK_FULL_NS (UINT64_C(1) << 63)
#define OSTRUM_STEP_CLOCK_LATE_STEP_NS UINT64_C(1000000000)

/* The clock after skipping ns from skipped: as above, and saturating rather
 * than wrapping, since a clock that wrapped would run backwards. */
static inline uint64_t ostrum_step_clock_after(uint64_t skipped, uint64_t ns) {
    if (skipped < OSTRUM_STEP_CLOCK_FULL_NS) {
        if (ns <= OSTRUM_STEP_CLOCK_FULL_NS - skipped)
            return skipped + ns;
        ns -= OSTRUM_STEP_CLOCK_FULL_NS - skipped;
        skipped = OSTRUM_STEP_CLOCK_FULL_NS;
    }
    if (ns > OSTRUM_STEP_CLOCK_LATE_STEP_NS)
        ns = OSTRUM_STEP_CLOCK_LATE_STEP_NS;
    return UINT64_MAX - skipped < ns ? UINT64_MAX : skipped + ns;
}

static inline void ostrum_step_clock_advance(ostrum_step_clock *c, uint64_t ns) {
    uint64_t old = __atomic_load_n(&c->skipped_ns, __ATOMIC_SEQ_CST);
    while (!__atomic_compare_exchange_n(&c->skipped_ns, &old, ostrum_step_clock_after(old, ns), 1,
                                        __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
    }
}

#endif
