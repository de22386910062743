// SPDX-License-Identifier: MIT
// rmx replies: whatever bytes a module sends, the checksum check and the
// readers stay inside the reply buffer (size bytes and the NUL after them).
#include <ostrum/rmx.h>

#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// The bytes as a line would bring them, ending when the line has no more.
int line_of(const uint8_t *data, size_t size) {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    if (size > 0 && write(fds[1], data, size) != static_cast<ssize_t>(size)) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    close(fds[1]);
    return fds[0];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    _rmx_chksum(text.data());

    // Exactly size + 1 bytes each, so that a write past them is caught.
    for (int reader = 0; reader < 3; ++reader) {
        const int fd = line_of(data, size);
        if (fd < 0)
            return 0;
        const int limit = static_cast<int>(size % 64);
        std::vector<char> reply(static_cast<size_t>(limit) + 1);
        int64_t elapsed;
        if (reader == 0)
            rmx_read_cs(fd, reply.data(), limit);
        else if (reader == 1)
            rmx_readt(fd, reply.data(), limit, &elapsed);
        else
            rmx_read(fd, reply.data(), limit);
        close(fd);
    }
    return 0;
}
