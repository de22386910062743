// SPDX-License-Identifier: MIT
// The one way the kit's libraries open a device node. Not installed.
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace ostrum {

// Opens path with flags (plus close-on-exec) on a descriptor above 2.
//
// The libraries' tables read 0 as "not open", and a program whose standard
// input is closed (a daemon, a child of a supervisor) would otherwise get its
// device on descriptor 0, where getchar() and friends read from it. The free
// standard descriptors are taken by placeholders for the open, so the device
// is opened once and lands above them. It is not moved up with a duplicate
// after the open: whatever follows the descriptor that an open returned (an
// emulated driver among them) would not know the duplicate. -1 when the open
// fails or no descriptor above 2 can be had.
inline int open_device(const char *path, int flags) {
    int held[3];
    int n = 0;
    while (n < 3) {
        const int placeholder = open("/", O_PATH | O_CLOEXEC);
        if (placeholder > 2)
            close(placeholder);
        if (placeholder < 0 || placeholder > 2)
            break;
        held[n++] = placeholder;
    }
    int fd = open(path, flags | O_CLOEXEC);
    if (fd >= 0 && fd <= 2) {
        close(fd);
        fd = -1;
    }
    while (n > 0)
        close(held[--n]);
    return fd;
}

} // namespace ostrum
