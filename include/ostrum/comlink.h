/* SPDX-License-Identifier: MIT */
/*
 * COM-port interface of the Ostrum controller: serial ports by number, COM1
 * ("/dev/ttySA2") and COM2 to COM50 ("/dev/ttyS0" to "/dev/ttyS48"), on top
 * of the port layer (sio.h) and the rmx protocol (rmx.h).
 *
 * Every call checks the COM number first: 0 or above 50 gives COM_BAD_PORT.
 * A call on a port that is not open touches no descriptor: the calls that
 * return a com_status give COM_BAD_PORT, Send_Cmd gives 2, and Send_Binary and
 * Send_Receive, whose counts share their range with 2, give 65535 as for a
 * write that failed.
 *
 * The ASCII time-outs are tenths of a second, low 8 bits used (256 acts as 0);
 * every receiving call first discards input that arrived before it. ASCII
 * reply buffers hold COM_REPLY_SIZE + 1 bytes.
 *
 * Thread safety: the table of ports is process-global and unlocked. Only one
 * thread at a time may use the interface.
 */
#ifndef OSTRUM_COMLINK_H
#define OSTRUM_COMLINK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint16_t com_status;

#define COM_OK 0
#define COM_FAILED 1
#define COM_BAD_PORT 2
#define COM_BAD_BAUD 3
#define COM_REPLY_TOO_LONG 11
#define COM_BAD_REPLY 12
#define COM_EXCEPTION 13
#define COM_TIMEOUT 15
#define COM_BAD_LENGTH 20
/*
 * What each code means, and the calls that return it:
 *   COM_OK              success.
 *   COM_FAILED          Open_Com: data bits, parity or stop bits not accepted;
 *                       Close_Com: closing failed; Send_Receive_Cmd: a
 *                       command longer than COM_MAX_COMMAND (with checksum,
 *                       than 123) characters; Receive_Cmd, Send_Receive_Cmd
 *                       and Receive_Binary: a write or read error, or a wrong
 *                       reply checksum; modbusRequest: function code or
 *                       sub-function not supported.
 *   COM_BAD_PORT        a COM number 0 or above 50, or a port that is not
 *                       open; Open_Com: the device cannot be opened or does
 *                       not take its settings.
 *   COM_BAD_BAUD        Open_Com: a speed other than 1200, 2400, 4800, 9600,
 *                       19200, 38400, 57600 or 115200.
 *   COM_REPLY_TOO_LONG  modbusRequest: the request could not be written
 *                       (also on a port that is not open).
 *   COM_BAD_REPLY       modbusRequest: a wrong CRC, a reply that does not
 *                       answer the request, or a COM number out of range.
 *   COM_EXCEPTION       modbusRequest: an exception reply, its code in data[0].
 *   COM_TIMEOUT         Receive_Cmd, Send_Receive_Cmd, Receive_Binary,
 *                       modbusRequest: nothing received before the time-out.
 *   COM_BAD_LENGTH      modbusRequest: count 0, a data area too small, or a
 *                       request or reply longer than MODBUS_FRAME_MAX bytes.
 * Send_Cmd, Send_Binary and Send_Receive return counts (below).
 */

#define COM_PORTS 50
/* Longest ASCII command and reply (the reply buffer holds one byte more). */
#define COM_MAX_COMMAND 250
#define COM_REPLY_SIZE 250
/* The result of Send_Cmd, Send_Binary and Send_Receive when the write fails. */
#define COM_WRITE_FAILED 65535

/* Opens COM port with baud 1200 to 115200, data bits 5 to 8, parity 0 none,
 * 1 odd, 2 even, stop 0 one stop bit or 2 two; raw mode. Opening an open port
 * again reapplies the settings to the same descriptor. */
com_status Open_Com(uint8_t port, uint32_t baud, uint8_t data_bits, uint8_t parity, uint8_t stop);
com_status Close_Com(uint8_t port);

/* Sends the command (up to its first NUL, CR or LF) and a CR, with the
 * checksum when checksum is nonzero. 0 sent; 65535 write failed or command
 * too long for the checksummed frame; 1 command longer than 250; 2 bad port. */
uint16_t Send_Cmd(uint8_t port, const char *command, int checksum);
/* Receives a reply: with checksum one line up to CR, verified; without, what
 * one read returns (possibly part of a reply). COM_TIMEOUT when nothing came. */
com_status Receive_Cmd(uint8_t port, char *reply, uint16_t timeout, int checksum);
/* Sends the command and reads the reply line; a final CR is removed, a
 * checksummed reply keeps its digits. elapsed: low 16 bits of the
 * microseconds the exchange took.
 * With checksum nonzero: the command holds at most 123 characters (with its
 * CR it fills the checksummed frame's RMX_MAX_CS_COMMAND, rmx.h); a longer
 * one is not sent and gives COM_FAILED. And the call prints
 * "Send_Receive_Cmd_r=%d \n" with the exchange's result (-1 for a command
 * too long) on standard output; a program that needs its standard output
 * for itself sends with checksum 0. */
com_status Send_Receive_Cmd(uint8_t port, const char *command, char *reply, uint16_t timeout,
                            int checksum, uint16_t *elapsed);
/* One write: the low 16 bits of the bytes written, 65535 when it fails. */
uint16_t Send_Binary(uint8_t port, const uint8_t *data, int length);
/* One read of up to size bytes and a NUL after them (buffer of size + 1). */
com_status Receive_Binary(uint8_t port, uint8_t *buffer, uint16_t timeout, uint16_t size);
/*
 * Timed request/reply transfer: discards pending input, writes the request,
 * then collects up to reply_length bytes until they are all there or more
 * than timeout milliseconds have passed. Returns the number of reply bytes
 * stored (a short count on a time-out), 65535 when the request could not be
 * written, 2 for a bad COM number (which reads like a count of 2). elapsed
 * receives the milliseconds taken, modulo 65536; it is not written for a bad
 * COM number or a port that is not open, where no transfer takes place.
 */
uint16_t Send_Receive(uint8_t port, const uint8_t *request, uint16_t request_length, uint8_t *reply,
                      uint16_t reply_length, uint16_t timeout, uint16_t *elapsed);
/* Time of day in milliseconds. */
int64_t _time_get_todMS(void);

#ifdef __cplusplus
}
#endif

#endif
