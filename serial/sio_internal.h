// SPDX-License-Identifier: MIT
// Internal declarations of the port layer: the open-port list and its
// helpers. Not installed.
#pragma once

#include <ostrum/sio.h>

#include <termios.h>

namespace ostrum::serial {

// One open port. The layer owns attr and saved_attr; name is the caller's.
struct sio_node {
    sio_node *next;
    int fd;
    const char *name;
    struct termios *attr;       // the settings applied last
    struct termios *saved_attr; // the settings read from the device at open
};

extern sio_node *sio_list;

// The descriptor of the first record whose name equals path, or 0.
int _sio_device(const char *path);
// The record of fd; when there is none, a new one appended to the list.
// Null when no memory is left for it.
sio_node *_sio_follow(int fd);
// Unlinks and frees the first record of fd: 0, or -1 when there is none.
int _sio_trim(int fd);
// The record of fd, or null: the lookup of every call that takes a
// descriptor, which must not invent a record for one the layer never opened.
sio_node *sio_find(int fd);

} // namespace ostrum::serial
