/* SPDX-License-Identifier: MIT */
/*
 * Modbus RTU master of the serial communication library: one request and its
 * reply on a COM port opened with Open_Com (comlink.h).
 *
 * Thread safety: the call keeps everything in its own frame, but the port must
 * not be used by anything else during the transfer, and the COM-port table is
 * unlocked: one thread at a time.
 */
#ifndef OSTRUM_MODBUS_H
#define OSTRUM_MODBUS_H

#include <ostrum/comlink.h>

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Request and reply frames, their two CRC bytes included, are at most this long. */
#define MODBUS_FRAME_MAX 128

/*
 * One Modbus RTU transaction with slave netid on COM port `port`.
 *
 * fc 1, 2 (coils, discrete inputs) and 3, 4 (holding, input registers) read
 * count items from addr into data: bit bytes, or register values high byte
 * first. fc 5 switches coil addr on when data[0] is nonzero; fc 6 writes the
 * register value data[0] (high), data[1] (low); fc 15 writes count coils from
 * the bit bytes in data; fc 16 writes count registers from data. fc 70 is the
 * user-defined function: the low byte of addr is its sub-function, data[0] to
 * data[count - 1] go out, and the reply after its first three bytes (its CRC
 * included) comes back in data.
 *
 * data is the caller's area of datasize bytes; the call reads and writes no
 * byte past it: a request whose data to send or whose reply data would not
 * fit is refused with COM_BAD_LENGTH before anything is sent.
 *
 * timeout is in milliseconds; elapsed (may be null) receives the transfer's
 * milliseconds modulo 65536, and is written only when a transfer took place
 * (not for a request refused before sending, nor on a port that is not open).
 * An exception reply is reported only after the whole time-out, with its
 * exception code in data[0].
 *
 * Result: COM_OK; COM_BAD_LENGTH (count 0, data area too small, frame or
 * reply above MODBUS_FRAME_MAX bytes); COM_FAILED (function code or
 * sub-function not supported); COM_TIMEOUT (nothing received);
 * COM_REPLY_TOO_LONG (the request could not be written, which includes a
 * port that is not open); COM_BAD_REPLY (CRC wrong, a reply that is not the
 * answer to the request, or a COM number out of range); COM_EXCEPTION.
 *
 * A reply with a right CRC must still be the answer: for fc 1 to 4 the slave
 * address, function code, byte count and length must be those of the
 * request, for fc 5, 6, 15 and 16 bytes 0 to 5 must repeat the request, and
 * for fc 70 the function code and sub-function must be the request's;
 * otherwise the result is COM_BAD_REPLY and data is left as it was. The fc 70
 * reply is copied out at its expected length, its two CRC bytes included.
 * An exception reply (the function code with bit 7 set) is COM_EXCEPTION only
 * from the slave addressed; another slave's is COM_BAD_REPLY, data untouched.
 */
com_status modbusRequest(uint8_t port, uint8_t netid, uint8_t fc, uint16_t addr, uint16_t count,
                         uint8_t *data, uint16_t datasize, uint16_t timeout, uint16_t *elapsed);

#ifdef __cplusplus
}
#endif

#endif
