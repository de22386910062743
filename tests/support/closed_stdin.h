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
    ~ClosedStdin() {
        if (saved_ >= 0) {
            dup2(saved_, 0);
            close(saved_);
        }
    }
    ClosedStdin(const ClosedStdin &) = delete;
    ClosedStdin &operator=(const ClosedStdin &) = delete;

  private:
    int saved_;
};

} // namespace ostrum::test
