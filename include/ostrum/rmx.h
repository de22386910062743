/* SPDX-License-Identifier: MIT */
/*
 * ASCII command protocol of the rmx serial I/O modules, on a port descriptor
 * from sio_open. A frame is the command text, optionally two upper-case
 * hexadecimal checksum digits (the byte sum of the command modulo 256), and a
 * carriage return. The functions set no time-out: each read waits as the
 * port's read timer says (sio_set_timer), and a read that returns nothing is
 * reported as 0.
 *
 * Results: the number of bytes received (0 for the sending calls) on success,
 * 0 when a read returned nothing, -1 on a failed write or read, a command too
 * long for the checksummed frame (more than RMX_MAX_CS_COMMAND characters) or
 * a wrong reply checksum.
 *
 * Buffers belong to the caller. A reader stores at most size bytes and a NUL
 * after them, so the buffer holds size + 1 bytes. The line readers (the _readt
 * calls) stop after a CR; when a read fails or returns nothing they leave the
 * bytes stored so far unterminated. Elapsed times are microseconds.
 *
 * rmx_send_readt_cs prints "strlen(cmd) =N, cmd =CMD \n" and rmx_readt_cs
 * "rmx_readt_cs_r=N \n" on standard output.
 */
#ifndef OSTRUM_RMX_H
#define OSTRUM_RMX_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The checksummed frame is built in 128 bytes: command, two digits, CR, NUL. */
#define RMX_MAX_CS_COMMAND 124

/* Frame helpers. The command ends at its first NUL, CR or LF. dest must hold
 * the command characters and 2 more bytes (_rmx_gum_cr) or 4 more
 * (_rmx_gum_chksum). Both return dest. */
char *_rmx_gum_cr(char *dest, const char *command);
char *_rmx_gum_chksum(char *dest, const char *command);
/* 0 when the two characters before the reply's first CR, LF or NUL are the
 * checksum of the characters before them; -1 otherwise, also for a reply
 * with fewer than two characters. */
int _rmx_chksum(const char *reply);

int rmx_send(int fd, const char *string);
int rmx_send_cs(int fd, const char *command);
int rmx_read(int fd, char *buffer, int size);
int rmx_read_cs(int fd, char *buffer, int size);
int rmx_send_read(int fd, const char *string, char *buffer, int size);
int rmx_send_read_cs(int fd, const char *command, char *buffer, int size);
int rmx_readt(int fd, char *buffer, int size, int64_t *elapsed);
int rmx_readt_cs(int fd, char *buffer, int size, int64_t *elapsed);
int rmx_send_readt(int fd, const char *string, char *buffer, int size, int64_t *elapsed);
int rmx_send_readt_cs(int fd, const char *command, char *buffer, int size, int64_t *elapsed);

#ifdef __cplusplus
}
#endif

#endif
