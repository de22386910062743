// SPDX-License-Identifier: MIT
// Standard input closed for a scope, as a daemon or a program started by a
// supervisor runs: the next open then gets descriptor 0.
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace ostrum::test {

inline bool descriptor_open(int fd) { return fcntl(fd, F_GETFD) != -1; }

inline bool close_on_exec(int fd) { return (fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }

class ClosedStdin {
  public:
    ClosedStdin() : saved_(fcntl(0, F_DUPFD_CLOEXEC, 3)) { close(0); }
    // Another thread of the process (the emulator's, accepting a connection)
    // may have taken 0 meanwhile: dup2 onto it would pull its socket from
    // under it. So 0 is taken back only once free, as the lowest free number,
    // waiting briefly for its holder to let it go; a holder that keeps it
    // keeps it, and this process goes on without standard input.
    ~ClosedStdin() {
        if (saved_ < 0)
            return;
        for (int tries = 0; tries < 20; ++tries) {
            const int fd = fcntl(saved_, F_DUPFD, 0);
            if (fd == 0)
                break;
            if (fd > 0)
                close(fd);
            usleep(5000);
        }
        close(saved_);
    }
    ClosedStdin(const ClosedStdin &) = delete;
    ClosedStdin &operator=(const ClosedStdin &) = delete;

  private:
    int saved_;
};

} // namespace ostrum::test
