// SPDX-License-Identifier: MIT
// Send_Receive: the timed binary request/reply transfer under the Modbus
// request.
#include "comlink_internal.h"

#include <ostrum/sio.h>

#include <cerrno>
#include <poll.h>
#include <unistd.h>

using namespace ostrum::serial;

namespace {

// Milliseconds since start, and the caller's copy of them modulo 65536.
int64_t stamp(int64_t start, uint16_t *elapsed) {
    const int64_t ms = _time_get_todMS() - start;
    if (elapsed)
        *elapsed = static_cast<uint16_t>(ms);
    return ms;
}

} // namespace

// The wait is event-driven: the transfer sleeps in poll() until the port is
// readable or its time-out has passed, then reads what has arrived. A loop of
// one-byte non-blocking reads would get the same bytes but hold one processor
// of the controller at 100% for the whole wait, starving the application that
// shares it. What the caller sees is kept: pending input discarded first, at
// most reply_length bytes stored, the bytes of the pass in which the time-out
// falls still stored and counted.
extern "C" uint16_t Send_Receive(uint8_t port, const uint8_t *request, uint16_t request_length,
                                 uint8_t *reply, uint16_t reply_length, uint16_t timeout,
                                 uint16_t *elapsed) {
    const int64_t start = _time_get_todMS();
    if (!valid_port(port))
        return COM_BAD_PORT;
    // A port that is not open: no transfer takes place, so no elapsed time.
    const int fd = _fd[port - 1];
    if (fd == 0)
        return COM_WRITE_FAILED;
    // VMIN 0, VTIME 0: a read returns at once with what is there. This also
    // discards input that arrived before the request.
    sio_set_timer(fd, 0, 0);
    if (write(fd, request, request_length) < 0) {
        stamp(start, elapsed);
        return COM_WRITE_FAILED;
    }
    uint16_t count = 0;
    while (count < reply_length) {
        // The transfer ends once more than timeout milliseconds have passed.
        // The full count is compared, not the 16-bit one, so that a time-out
        // of 65535 ends too.
        const int64_t ms = _time_get_todMS() - start;
        const int wait = ms > timeout ? 0 : static_cast<int>(timeout - ms + 1);
        struct pollfd p = {fd, POLLIN, 0};
        const int ready = poll(&p, 1, wait);
        if (ready < 0 && errno != EINTR)
            break;
        const ssize_t n = read(fd, reply + count, reply_length - count);
        const int64_t now = stamp(start, elapsed);
        if (n < 0)
            break;
        count = static_cast<uint16_t>(count + n);
        if (now > timeout)
            break;
        // Readable with nothing to read (a line that hung up): sleep out the
        // time-out rather than spin on it.
        if (n == 0 && ready > 0)
            poll(nullptr, 0, wait);
    }
    if (count == reply_length)
        stamp(start, elapsed);
    return count;
}
