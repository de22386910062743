/* SPDX-License-Identifier: MIT */
/*
 * Serial port layer of the Ostrum controller: opens a serial tty in raw mode
 * with a line speed, character size, parity and stop bits, changes its input
 * mode, read timer and speed later, and restores the settings it found when
 * the port is closed.
 *
 * The layer keeps one record per open port in a process-global list. Opening
 * a path that is already open (the same text) returns the descriptor that is
 * open and reapplies the settings; both openers then share the port, and the
 * first sio_close closes it for both.
 *
 * Ownership: the layer keeps the caller's path pointer for as long as the
 * port is open, so the caller keeps that string alive and unchanged until it
 * closes the port. The layer allocates the port's record itself and frees it
 * at the close.
 *
 * A descriptor that the layer did not open (no record): the set calls do
 * nothing and set errno to EBADF, sio_close and sio_set_baud return -1; none
 * of them touches the descriptor.
 *
 * Thread safety: the list is process-global and unlocked. Only one thread at
 * a time may use the layer.
 */
#ifndef OSTRUM_SIO_H
#define OSTRUM_SIO_H

#include <stdint.h>
#include <termios.h>

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Opens path read-write (no controlling terminal) and sets it raw: speed is a
 * speed code (B9600), csize CS5 to CS8, parity 0 none, 1 odd, 2 even, stop 0
 * one stop bit, 2 two. Reads then wait for at least one byte (VMIN 1, VTIME 0).
 * Returns the descriptor, or 0 when the path cannot be opened, an argument is
 * not accepted (a csize other than CS5 to CS8, a parity or stop code other
 * than those above, a speed the platform refuses: the settings found are put
 * back and the port is closed), or
 * no memory is left for the port's record. The descriptor is never 0, 1 or 2,
 * even when the program's standard streams are closed (so it never reads as
 * failure), and is closed on exec.
 */
int sio_open(const char *path, speed_t speed, tcflag_t csize, int parity, int stop);
/* Restores the settings found at the last open and closes the port.
 * Returns 0, or -1 when closing fails or the descriptor has no record. */
int sio_close(int fd);
/* Non-canonical input without CR to NL translation; discards pending input. */
void sio_set_noncan(int fd);
/* Canonical (line-based) input with CR to NL translation; discards pending input. */
void sio_set_canon(int fd);
/* Read timer: VMIN vmin, VTIME vtime (tenths of a second); discards pending input. */
void sio_set_timer(int fd, uint8_t vmin, uint8_t vtime);
/* New line speed; discards pending input and output and then writes "\r".
 * Returns 0, or -1 when the speed is not accepted: the port is then closed
 * and forgotten without restoring its settings. */
int sio_set_baud(int fd, speed_t speed);

#ifdef __cplusplus
}
#endif

#endif
