// SPDX-License-Identifier: MIT
// The port layer: every terminal-attribute call of the serial library lives
// here, so that the settings a port is opened with, changed to and restored
// to can be read in one place.
#include "sio_internal.h"

#include "../common/device_open.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace ostrum::serial {

// Keeps one record per open port in a singly linked list that is searched by path or descriptor.
// sio_open reads the device's settings into two copies, edits one to raw mode and applies it. The
// set calls find the record, edit that same copy and apply it again, so changes add up. sio_close
// writes the other copy back before the record is freed. The list takes no lock.
sio_node *sio_list = nullptr;

namespace {

void free_node(sio_node *node) {
    free(node->attr);
    free(node->saved_attr);
    free(node);
}

// Parity and stop-bit arguments of sio_open, as control-flag changes.
struct FlagRule {
    int value;
    tcflag_t set;
    tcflag_t clear;
};
constexpr FlagRule kParity[] = {
    {0, 0, PARENB | PARODD},
    {1, PARENB | PARODD, 0},
    {2, PARENB, PARODD},
};
constexpr FlagRule kStop[] = {
    {0, 0, CSTOPB},
    {2, CSTOPB, 0},
};

// A value that is not in the table leaves flags untouched and returns false, which makes sio_open
// refuse the port: stop takes 0 or 2, so 1 is refused. Parity 2 sets PARENB and clears PARODD,
// which is even parity.
template <size_t N> bool apply_rule(const FlagRule (&rules)[N], int value, tcflag_t &flags) {
    for (const auto &r : rules) {
        if (r.value == value) {
            flags = (flags | r.set) & ~r.clear;
            return true;
        }
    }
    return false;
}

// Raw mode: no translation, echo, signals or flow control; the control
// characters other than VEOF and VMIN cleared.
void make_raw(struct termios &t) {
    t.c_iflag &= ~(ICRNL | INLCR | IXON | IXOFF);
    t.c_oflag &= ~(OPOST | OLCUC | ONLCR | OCRNL | NLDLY | CRDLY | TABDLY | BSDLY | VTDLY | FFDLY);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~CRTSCTS;
    t.c_lflag &= ~(ICANON | ECHO | ISIG);
    constexpr int kCleared[] = {VINTR, VQUIT, VERASE,   VKILL,    VTIME,   VSWTC,  VSTART, VSTOP,
                                VSUSP, VEOL,  VREPRINT, VDISCARD, VWERASE, VLNEXT, VEOL2};
    for (int c : kCleared)
        t.c_cc[c] = 0;
    t.c_cc[VEOF] = 4;
    // POSIX lets VMIN share a slot with VEOF, so it is written last. With VTIME cleared above, a
    // blocking read waits until at least one byte arrives.
    t.c_cc[VMIN] = 1;
}

} // namespace

int _sio_device(const char *path) {
    for (sio_node *n = sio_list; n; n = n->next) {
        // A record made by _sio_follow has a null name until sio_open fills it in, and strcmp must
        // not be given null.
        if (n->name && strcmp(n->name, path) == 0)
            return n->fd;
    }
    return 0;
}

sio_node *sio_find(int fd) {
    for (sio_node *n = sio_list; n; n = n->next) {
        if (n->fd == fd)
            return n;
    }
    return nullptr;
}

sio_node *_sio_follow(int fd) {
    if (sio_node *n = sio_find(fd))
        return n;
    auto *node = static_cast<sio_node *>(calloc(1, sizeof(sio_node)));
    if (!node)
        return nullptr;
    node->attr = static_cast<struct termios *>(calloc(1, sizeof(struct termios)));
    node->saved_attr = static_cast<struct termios *>(calloc(1, sizeof(struct termios)));
    if (!node->attr || !node->saved_attr) {
        free_node(node);
        return nullptr;
    }
    node->fd = fd;
    sio_node **tail = &sio_list;
    while (*tail)
        tail = &(*tail)->next;
    *tail = node;
    return node;
}

int _sio_trim(int fd) {
    for (sio_node **link = &sio_list; *link; link = &(*link)->next) {
        sio_node *n = *link;
        if (n->fd == fd) {
            *link = n->next;
            free_node(n);
            return 0;
        }
    }
    return -1;
}

} // namespace ostrum::serial

using namespace ostrum::serial;

extern "C" int sio_open(const char *path, speed_t speed, tcflag_t csize, int parity, int stop) {
    int fd = _sio_device(path);
    const bool reopen = fd != 0;
    if (!reopen) {
        fd = ostrum::open_device(path, O_RDWR | O_NOCTTY);
        if (fd < 0)
            return 0;
    }
    sio_node *node = _sio_follow(fd);
    if (!node) {
        close(fd);
        return 0;
    }
    node->fd = fd;
    // Only the pointer is kept, so the caller's string must stay valid and unchanged while the
    // port is open: _sio_device compares against it on later opens.
    node->name = path;
    tcgetattr(fd, node->saved_attr);
    tcgetattr(fd, node->attr);

    struct termios &t = *node->attr;
    // csize must be one of CS5 to CS8: any other bit would reach other flags.
    bool accepted = (csize & ~static_cast<tcflag_t>(CSIZE)) == 0 && cfsetispeed(&t, speed) == 0 &&
                    cfsetospeed(&t, speed) == 0;
    if (accepted) {
        t.c_cflag = (t.c_cflag & ~CSIZE) | csize;
        accepted = apply_rule(kParity, parity, t.c_cflag) && apply_rule(kStop, stop, t.c_cflag);
    }
    if (!accepted) {
        // The saved settings have to reach the device before close ends the descriptor and
        // _sio_trim frees the record that holds them.
        tcsetattr(fd, TCSANOW, node->saved_attr);
        close(fd);
        _sio_trim(fd);
        return 0;
    }
    make_raw(t);
    // TCSAFLUSH lets pending output drain and discards unread input, so bytes received under the
    // old settings are not delivered.
    tcsetattr(fd, TCSAFLUSH, &t);
    return fd;
}

extern "C" int sio_close(int fd) {
    sio_node *node = sio_find(fd);
    if (!node)
        return -1;
    tcsetattr(fd, TCSANOW, node->saved_attr);
    _sio_trim(fd);
    return close(fd) != 0 ? -1 : 0;
}

namespace {

// The set calls: edit the port's settings, flush, apply.
template <typename Edit> void set_and_apply(int fd, int flush, Edit edit) {
    sio_node *node = sio_find(fd);
    if (!node) {
        errno = EBADF;
        return;
    }
    edit(*node->attr);
    tcflush(fd, flush);
    tcsetattr(fd, TCSANOW, node->attr);
}

} // namespace

extern "C" void sio_set_noncan(int fd) {
    set_and_apply(fd, TCIFLUSH, [](struct termios &t) {
        t.c_iflag &= ~ICRNL;
        t.c_lflag &= ~ICANON;
    });
}

extern "C" void sio_set_canon(int fd) {
    set_and_apply(fd, TCIFLUSH, [](struct termios &t) {
        t.c_iflag |= ICRNL;
        t.c_lflag |= ICANON;
    });
}

// VTIME counts tenths of a second. With vmin 0 and vtime 5 a read gives up after half a second and
// returns 0 bytes; with vmin above 0 the timer starts only after the first byte and restarts at
// each one.
extern "C" void sio_set_timer(int fd, uint8_t vmin, uint8_t vtime) {
    set_and_apply(fd, TCIFLUSH, [vmin, vtime](struct termios &t) {
        t.c_cc[VMIN] = vmin;
        t.c_cc[VTIME] = vtime;
    });
}

extern "C" int sio_set_baud(int fd, speed_t speed) {
    sio_node *node = sio_find(fd);
    if (!node)
        return -1;
    if (cfsetispeed(node->attr, speed) != 0 || cfsetospeed(node->attr, speed) != 0) {
        // A refused speed ends the port: descriptor and record are both gone, so the caller must
        // not use or close fd again. The -1 for an unknown descriptor closes nothing.
        close(fd);
        _sio_trim(fd);
        return -1;
    }
    tcflush(fd, TCIOFLUSH);
    tcsetattr(fd, TCSAFLUSH, node->attr);
    // The line at its new speed starts with a carriage return.
    [[maybe_unused]] ssize_t written = write(fd, "\r", 1);
    return 0;
}
