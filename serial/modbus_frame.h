// SPDX-License-Identifier: MIT
// The Modbus RTU request frame and the checks of its reply. Not installed.
#pragma once

#include <ostrum/modbus.h>

#include <stdint.h>

namespace ostrum::serial {

// The function code outside the Modbus public range that the kit's modules
// answer; the low byte of the address is its sub-function.
constexpr uint8_t kUserFunction = 70;
constexpr uint8_t kExceptionFlag = 0x80;

// What the answer to a request looks like.
enum class ReplyForm : uint8_t {
    Data, // a read: address, fc, byte count, the data, CRC
    Echo, // a write: the reply repeats request bytes 0 to 5
    User, // the user function: address, fc, sub-function, then what goes to data
};

struct ModbusFrame {
    uint8_t bytes[MODBUS_FRAME_MAX] = {};
    uint16_t length = 0;       // request bytes, CRC included
    uint16_t reply_length = 0; // reply bytes awaited
    uint16_t copy_length = 0;  // reply bytes from byte 3 on that go to data
    ReplyForm form = ReplyForm::Data;
};

// Builds the request for fc with its CRC, after every check that refuses a
// request before it is sent; never reads data past datasize, and refuses a
// request whose reply data would not fit in datasize bytes. COM_OK or the
// refusal code.
com_status build_request(uint8_t netid, uint8_t fc, uint16_t addr, uint16_t count,
                         const uint8_t *data, uint16_t datasize, ModbusFrame &frame);

// Checks the n bytes that the transfer reported in the reply area (at least
// MODBUS_FRAME_MAX bytes) against the request and copies what the caller
// receives into data. A reply that is not the answer to the request leaves
// data untouched.
com_status check_reply(const ModbusFrame &frame, const uint8_t *reply, uint16_t n, uint8_t *data);

} // namespace ostrum::serial
