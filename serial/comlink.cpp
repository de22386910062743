// SPDX-License-Identifier: MIT
// The COM-port interface: ports by number, their opening and closing, and the
// ASCII and raw exchanges on them.
#include "comlink_internal.h"

#include <ostrum/rmx.h>
#include <ostrum/sio.h>
#include <ostrum/timer.h>

#include <cstdio>
#include <cstring>
#include <termios.h>
#include <unistd.h>

namespace ostrum::serial {

int _fd[COM_PORTS];

namespace {

// The port layer keeps the path pointer while the port is open, so the paths
// are constants that live as long as the process.
constexpr const char *kComPaths[COM_PORTS] = {
    "/dev/ttySA2", "/dev/ttyS0",  "/dev/ttyS1",  "/dev/ttyS2",  "/dev/ttyS3",  "/dev/ttyS4",
    "/dev/ttyS5",  "/dev/ttyS6",  "/dev/ttyS7",  "/dev/ttyS8",  "/dev/ttyS9",  "/dev/ttyS10",
    "/dev/ttyS11", "/dev/ttyS12", "/dev/ttyS13", "/dev/ttyS14", "/dev/ttyS15", "/dev/ttyS16",
    "/dev/ttyS17", "/dev/ttyS18", "/dev/ttyS19", "/dev/ttyS20", "/dev/ttyS21", "/dev/ttyS22",
    "/dev/ttyS23", "/dev/ttyS24", "/dev/ttyS25", "/dev/ttyS26", "/dev/ttyS27", "/dev/ttyS28",
    "/dev/ttyS29", "/dev/ttyS30", "/dev/ttyS31", "/dev/ttyS32", "/dev/ttyS33", "/dev/ttyS34",
    "/dev/ttyS35", "/dev/ttyS36", "/dev/ttyS37", "/dev/ttyS38", "/dev/ttyS39", "/dev/ttyS40",
    "/dev/ttyS41", "/dev/ttyS42", "/dev/ttyS43", "/dev/ttyS44", "/dev/ttyS45", "/dev/ttyS46",
    "/dev/ttyS47", "/dev/ttyS48",
};

struct BaudCode {
    uint32_t key; // bits per second
    speed_t code;
};
constexpr BaudCode kBaudCodes[] = {
    {1200, B1200},   {2400, B2400},   {4800, B4800},   {9600, B9600},
    {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

struct DataBits {
    uint8_t key; // data bits
    tcflag_t csize;
};
constexpr DataBits kDataBits[] = {{5, CS5}, {6, CS6}, {7, CS7}, {8, CS8}};

// The row of a table whose first field is key, or null.
template <typename Row, size_t N, typename Key> const Row *lookup(const Row (&table)[N], Key key) {
    for (const auto &row : table)
        if (row.key == key)
            return &row;
    return nullptr;
}

// An ASCII frame: up to 250 command characters, CR and NUL.
constexpr size_t kCommandArea = 256;

// The descriptor of an open port, or 0.
int open_fd(uint8_t port) { return _fd[port - 1]; }

// What an exchange result means to the receiving calls.
com_status exchange_status(int result) {
    if (result < 0)
        return COM_FAILED;
    return result == 0 ? COM_TIMEOUT : COM_OK;
}

// Reads wait at most timeout tenths of a second; pending input is discarded.
void set_read_timer(int fd, uint16_t timeout) {
    sio_set_timer(fd, 0, static_cast<uint8_t>(timeout & 0xFF));
}

} // namespace

const char *com_path(uint8_t port) { return valid_port(port) ? kComPaths[port - 1] : nullptr; }

} // namespace ostrum::serial

using namespace ostrum::serial;

extern "C" com_status Open_Com(uint8_t port, uint32_t baud, uint8_t data_bits, uint8_t parity,
                               uint8_t stop) {
    const char *path = com_path(port);
    if (!path)
        return COM_BAD_PORT;
    const BaudCode *speed = lookup(kBaudCodes, baud);
    if (!speed)
        return COM_BAD_BAUD;
    const DataBits *size = lookup(kDataBits, data_bits);
    if (!size || parity > 2 || (stop != 0 && stop != 2))
        return COM_FAILED;
    const int fd = sio_open(path, speed->code, size->csize, parity, stop);
    if (fd == 0)
        return COM_BAD_PORT;
    _fd[port - 1] = fd;
    return COM_OK;
}

extern "C" com_status Close_Com(uint8_t port) {
    if (!valid_port(port) || open_fd(port) == 0)
        return COM_BAD_PORT;
    if (sio_close(open_fd(port)) == -1)
        return COM_FAILED;
    _fd[port - 1] = 0;
    return COM_OK;
}

extern "C" uint16_t Send_Cmd(uint8_t port, const char *command, int checksum) {
    if (!valid_port(port) || open_fd(port) == 0)
        return COM_BAD_PORT;
    if (strlen(command) > COM_MAX_COMMAND)
        return COM_FAILED;
    char frame[kCommandArea];
    _rmx_gum_cr(frame, command);
    const int fd = open_fd(port);
    return static_cast<uint16_t>(checksum ? rmx_send_cs(fd, frame) : rmx_send(fd, frame));
}

extern "C" com_status Receive_Cmd(uint8_t port, char *reply, uint16_t timeout, int checksum) {
    if (!valid_port(port) || open_fd(port) == 0)
        return COM_BAD_PORT;
    const int fd = open_fd(port);
    set_read_timer(fd, timeout);
    // The line reader leaves a reply cut short unterminated: start from a
    // cleared buffer so that what did arrive is always a string.
    memset(reply, 0, COM_REPLY_SIZE + 1);
    int64_t ignored;
    const int r = checksum ? rmx_readt_cs(fd, reply, COM_REPLY_SIZE, &ignored)
                           : rmx_read(fd, reply, COM_REPLY_SIZE);
    return exchange_status(r);
}

extern "C" com_status Send_Receive_Cmd(uint8_t port, const char *command, char *reply,
                                       uint16_t timeout, int checksum, uint16_t *elapsed) {
    if (!valid_port(port) || open_fd(port) == 0)
        return COM_BAD_PORT;
    if (strlen(command) > COM_MAX_COMMAND)
        return COM_FAILED;
    const int fd = open_fd(port);
    char frame[kCommandArea];
    _rmx_gum_cr(frame, command);
    set_read_timer(fd, timeout);
    memset(reply, 0, COM_REPLY_SIZE + 1);
    const int64_t start = _time_get_tod();
    // The exchange leaves this unset after a wrong checksum; then the time
    // measured here stands in.
    int64_t us = -1;
    int r;
    if (checksum) {
        r = rmx_send_readt_cs(fd, frame, reply, COM_REPLY_SIZE, &us);
        printf("Send_Receive_Cmd_r=%d \n", r);
    } else {
        r = rmx_send_readt(fd, frame, reply, COM_REPLY_SIZE, &us);
    }
    if (us < 0)
        us = _time_get_tod() - start;
    const size_t len = strlen(reply);
    if (len > 0 && reply[len - 1] == '\r')
        reply[len - 1] = '\0';
    if (elapsed)
        *elapsed = static_cast<uint16_t>(us);
    return exchange_status(r);
}

extern "C" uint16_t Send_Binary(uint8_t port, const uint8_t *data, int length) {
    if (!valid_port(port))
        return COM_BAD_PORT;
    if (open_fd(port) == 0 || length < 0)
        return COM_WRITE_FAILED;
    return static_cast<uint16_t>(write(open_fd(port), data, static_cast<size_t>(length)));
}

extern "C" com_status Receive_Binary(uint8_t port, uint8_t *buffer, uint16_t timeout,
                                     uint16_t size) {
    if (!valid_port(port) || open_fd(port) == 0)
        return COM_BAD_PORT;
    const int fd = open_fd(port);
    set_read_timer(fd, timeout);
    return exchange_status(rmx_read(fd, reinterpret_cast<char *>(buffer), size));
}

extern "C" int64_t _time_get_todMS(void) { return _time_get_tod() / 1000; }
