// SPDX-License-Identifier: MIT
// One Modbus RTU master transaction over Send_Receive.
#include "modbus_frame.h"

#include <ostrum/comlink.h>
#include <ostrum/modbus.h>

using namespace ostrum::serial;

extern "C" com_status modbusRequest(uint8_t port, uint8_t netid, uint8_t fc, uint16_t addr,
                                    uint16_t count, uint8_t *data, uint16_t datasize,
                                    uint16_t timeout, uint16_t *elapsed) {
    ModbusFrame frame;
    const com_status status = build_request(netid, fc, addr, count, data, datasize, frame);
    if (status != COM_OK)
        return status;
    uint16_t own_elapsed = 0;
    uint8_t reply[MODBUS_FRAME_MAX] = {};
    const uint16_t n = Send_Receive(port, frame.bytes, frame.length, reply, frame.reply_length,
                                    timeout, elapsed ? elapsed : &own_elapsed);
    return check_reply(frame, reply, n, data);
}
