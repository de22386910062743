// SPDX-License-Identifier: MIT
// The rmx ASCII protocol: framing, the reply checksum and the exchanges on a
// port descriptor. Reads wait as the port's read timer says.
#include <ostrum/rmx.h>
#include <ostrum/timer.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

constexpr size_t kFrameArea = RMX_MAX_CS_COMMAND + 4; // command, two digits, CR, NUL
constexpr char kHex[] = "0123456789ABCDEF";

// The command characters: up to the first NUL, CR or LF.
size_t command_length(const char *text) { return strcspn(text, "\r\n"); }

uint8_t byte_sum(const char *text, size_t len) {
    unsigned sum = 0;
    for (size_t i = 0; i < len; ++i)
        sum += static_cast<unsigned char>(text[i]);
    return static_cast<uint8_t>(sum);
}

void store_elapsed(int64_t *elapsed, int64_t start) {
    if (elapsed)
        *elapsed = _time_get_tod() - start;
}

int write_text(int fd, const char *text) { return write(fd, text, strlen(text)) < 0 ? -1 : 0; }

// The checksummed frame of command in area, or false when it is too long.
bool checksummed_frame(const char *command, char (&area)[kFrameArea]) {
    if (strlen(command) > RMX_MAX_CS_COMMAND)
        return false;
    _rmx_gum_chksum(area, command);
    return true;
}

// One read of up to size bytes, terminated unless it failed.
int read_once(int fd, char *buffer, int size) {
    if (size < 0)
        return -1;
    const ssize_t n = read(fd, buffer, static_cast<size_t>(size));
    if (n < 0)
        return -1;
    buffer[n] = '\0';
    return static_cast<int>(n);
}

int read_once_cs(int fd, char *buffer, int size) {
    const int n = read_once(fd, buffer, size);
    if (n < 0 || _rmx_chksum(buffer) != 0)
        return -1;
    return n;
}

// Reads one byte at a time until a CR is stored or size bytes are. Returns
// the count with the buffer terminated; when a read fails (-1) or returns
// nothing (0) it returns that result in *stopped and leaves the buffer as is.
int read_line(int fd, char *buffer, int size, bool &stopped) {
    int count = 0;
    stopped = size < 0;
    if (stopped)
        return -1;
    while (count < size) {
        char c;
        const ssize_t n = read(fd, &c, 1);
        if (n <= 0) {
            stopped = true;
            return n < 0 ? -1 : 0;
        }
        buffer[count++] = c;
        if (c == '\r')
            break;
    }
    buffer[count] = '\0';
    return count;
}

// The line read of the checksummed readers: after a wrong checksum the
// elapsed time is not written.
int read_checked_line(int fd, char *buffer, int size, int64_t *elapsed, int64_t start, bool print) {
    bool stopped;
    const int count = read_line(fd, buffer, size, stopped);
    if (!stopped) {
        if (_rmx_chksum(buffer) != 0)
            return -1;
        if (print)
            printf("rmx_readt_cs_r=%d \n", count);
    }
    store_elapsed(elapsed, start);
    return count;
}

} // namespace

extern "C" char *_rmx_gum_cr(char *dest, const char *command) {
    const size_t n = command_length(command);
    memmove(dest, command, n);
    dest[n] = '\r';
    dest[n + 1] = '\0';
    return dest;
}

extern "C" char *_rmx_gum_chksum(char *dest, const char *command) {
    const size_t n = command_length(command);
    const uint8_t sum = byte_sum(command, n);
    memmove(dest, command, n);
    dest[n] = kHex[sum >> 4];
    dest[n + 1] = kHex[sum & 0xF];
    dest[n + 2] = '\r';
    dest[n + 3] = '\0';
    return dest;
}

extern "C" int _rmx_chksum(const char *reply) {
    const size_t n = command_length(reply);
    // Fewer than two characters carry no checksum to compare.
    if (n < 2)
        return -1;
    const uint8_t sum = byte_sum(reply, n - 2);
    // Digits compared byte for byte: lower-case ones do not match.
    if (reply[n - 2] != kHex[sum >> 4] || reply[n - 1] != kHex[sum & 0xF])
        return -1;
    return 0;
}

extern "C" int rmx_send(int fd, const char *string) { return write_text(fd, string); }

extern "C" int rmx_send_cs(int fd, const char *command) {
    char frame[kFrameArea];
    if (!checksummed_frame(command, frame))
        return -1;
    return write_text(fd, frame);
}

extern "C" int rmx_read(int fd, char *buffer, int size) { return read_once(fd, buffer, size); }

extern "C" int rmx_read_cs(int fd, char *buffer, int size) {
    return read_once_cs(fd, buffer, size);
}

extern "C" int rmx_send_read(int fd, const char *string, char *buffer, int size) {
    if (write_text(fd, string) < 0)
        return -1;
    return read_once(fd, buffer, size);
}

extern "C" int rmx_send_read_cs(int fd, const char *command, char *buffer, int size) {
    if (rmx_send_cs(fd, command) < 0)
        return -1;
    return read_once_cs(fd, buffer, size);
}

extern "C" int rmx_readt(int fd, char *buffer, int size, int64_t *elapsed) {
    const int64_t start = _time_get_tod();
    bool stopped;
    const int count = read_line(fd, buffer, size, stopped);
    store_elapsed(elapsed, start);
    return count;
}

extern "C" int rmx_readt_cs(int fd, char *buffer, int size, int64_t *elapsed) {
    return read_checked_line(fd, buffer, size, elapsed, _time_get_tod(), true);
}

extern "C" int rmx_send_readt(int fd, const char *string, char *buffer, int size,
                              int64_t *elapsed) {
    const int64_t start = _time_get_tod();
    if (write_text(fd, string) < 0) {
        store_elapsed(elapsed, start);
        return -1;
    }
    bool stopped;
    const int count = read_line(fd, buffer, size, stopped);
    store_elapsed(elapsed, start);
    return count;
}

extern "C" int rmx_send_readt_cs(int fd, const char *command, char *buffer, int size,
                                 int64_t *elapsed) {
    const int64_t start = _time_get_tod();
    char frame[kFrameArea];
    if (!checksummed_frame(command, frame)) {
        store_elapsed(elapsed, start);
        return -1;
    }
    printf("strlen(cmd) =%d, cmd =%s \n", static_cast<int>(strlen(command)), command);
    if (write_text(fd, frame) < 0) {
        store_elapsed(elapsed, start);
        return -1;
    }
    return read_checked_line(fd, buffer, size, elapsed, start, false);
}
