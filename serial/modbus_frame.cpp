// SPDX-License-Identifier: MIT
// Building a Modbus RTU request and checking its reply. Multi-byte fields are
// big-endian; the CRC goes out as getCRC16's high byte, then its low byte,
// which is the Modbus wire order (CRC low byte first).
#include "modbus_frame.h"

#include "../common/byte_order.h"

#include <ostrum/crc16.h>

#include <initializer_list>
#include <stddef.h>
#include <string.h>

namespace ostrum::serial {

namespace {

enum class Kind { ReadBits, ReadRegisters, WriteCoil, WriteRegister, WriteCoils, WriteRegisters };

struct Function {
    uint8_t code;
    Kind kind;
};

constexpr Function kFunctions[] = {
    {1, Kind::ReadBits},      {2, Kind::ReadBits},        {3, Kind::ReadRegisters},
    {4, Kind::ReadRegisters}, {5, Kind::WriteCoil},       {6, Kind::WriteRegister},
    {15, Kind::WriteCoils},   {16, Kind::WriteRegisters},
};

// Where an extra byte of a user-function request, after its data, comes from.
enum class Source : uint8_t {
    Zero,       // a constant 0
    AfterCount, // data[count], the byte just after the data sent
    Data,       // data[index]
};

struct Extra {
    Source source;
    uint8_t index; // Source::Data only
};

constexpr Extra kZero{Source::Zero, 0};
constexpr Extra kAfterCount{Source::AfterCount, 0};
constexpr Extra data_byte(uint8_t index) { return {Source::Data, index}; }

constexpr int kMaxExtra = 8;

struct SubFunction {
    uint8_t code;
    uint8_t reply_length;
    uint8_t extra_count;
    Extra extra[kMaxExtra];
};

constexpr SubFunction sub_function(uint8_t code, uint8_t reply_length,
                                   std::initializer_list<Extra> extra = {}) {
    SubFunction s{code, reply_length, static_cast<uint8_t>(extra.size()), {}};
    int k = 0;
    for (const Extra &e : extra)
        s.extra[k++] = e;
    return s;
}

constexpr SubFunction kSubFunctions[] = {
    sub_function(0, 9),
    sub_function(32, 9),
    sub_function(4, 9, {kAfterCount, kZero, kZero, kZero}),
    sub_function(5, 13, {kZero}),
    sub_function(6, 13, {kZero, data_byte(0), kZero, kZero, kZero, data_byte(1), kZero, kZero}),
    sub_function(7, 6, {data_byte(0)}),
    sub_function(8, 6, {data_byte(0)}),
    sub_function(33, 6, {data_byte(0)}),
    sub_function(37, 6, {data_byte(0)}),
    sub_function(38, 6, {data_byte(0)}),
    sub_function(39, 6, {data_byte(0)}),
    sub_function(41, 6, {data_byte(0)}),
    sub_function(34, 6),
    sub_function(40, 6),
    sub_function(42, 6),
};

// The index in data of the byte an extra byte repeats; -1 for a constant 0.
int data_index(const Extra &e, uint16_t count) {
    switch (e.source) {
    case Source::AfterCount:
        return count;
    case Source::Data:
        return e.index;
    case Source::Zero:
        break;
    }
    return -1;
}

// Bytes of the user-function request ahead of its data: address, fc, sub-function.
constexpr unsigned kUserHeader = 3;
constexpr unsigned kCrcLength = 2;

template <typename Entry, size_t N> const Entry *lookup(const Entry (&entries)[N], uint8_t code) {
    for (const auto &e : entries) {
        if (e.code == code)
            return &e;
    }
    return nullptr;
}

unsigned bit_bytes(uint16_t count) { return (count - 1u) / 8u + 1u; }

// What a request needs, worked out before any byte is copied, so that every
// size check comes first.
struct Plan {
    unsigned length = 0;     // request bytes before the CRC
    unsigned reply = 0;      // reply bytes awaited
    unsigned data_read = 0;  // bytes of data the request reads
    unsigned data_write = 0; // bytes of data the reply fills
};

bool fits(const Plan &p, uint16_t datasize) {
    const unsigned need = p.data_read > p.data_write ? p.data_read : p.data_write;
    return p.length + kCrcLength <= MODBUS_FRAME_MAX && p.reply <= MODBUS_FRAME_MAX &&
           need <= datasize;
}

com_status build_user(uint8_t netid, uint8_t sub, uint16_t count, const uint8_t *data,
                      uint16_t datasize, ModbusFrame &frame) {
    if (kUserHeader + count > MODBUS_FRAME_MAX)
        return COM_BAD_LENGTH;
    const SubFunction *s = lookup(kSubFunctions, sub);
    if (!s)
        return COM_FAILED;
    Plan p;
    p.length = kUserHeader + count + s->extra_count;
    p.reply = s->reply_length;
    p.data_read = count;
    for (unsigned k = 0; k < s->extra_count; ++k) {
        const unsigned read = static_cast<unsigned>(data_index(s->extra[k], count) + 1);
        if (read > p.data_read)
            p.data_read = read;
    }
    p.data_write = p.reply - kUserHeader;
    if (!fits(p, datasize))
        return COM_BAD_LENGTH;

    uint8_t *b = frame.bytes;
    b[0] = netid;
    b[1] = kUserFunction;
    b[2] = sub;
    memcpy(b + kUserHeader, data, count);
    uint8_t *x = b + kUserHeader + count;
    for (unsigned k = 0; k < s->extra_count; ++k) {
        const int i = data_index(s->extra[k], count);
        x[k] = i < 0 ? 0 : data[i];
    }
    frame.length = static_cast<uint16_t>(p.length);
    frame.reply_length = static_cast<uint16_t>(p.reply);
    // The reply after its first three bytes, its two CRC bytes included.
    frame.copy_length = static_cast<uint16_t>(p.data_write);
    frame.form = ReplyForm::User;
    return COM_OK;
}

com_status build_public(uint8_t netid, uint8_t fc, uint16_t addr, uint16_t count,
                        const uint8_t *data, uint16_t datasize, ModbusFrame &frame) {
    const Function *f = lookup(kFunctions, fc);
    if (!f)
        return COM_FAILED;
    Plan p;
    p.length = 6;
    p.reply = 8;
    switch (f->kind) {
    case Kind::ReadBits:
        p.data_write = bit_bytes(count);
        p.reply = p.data_write + 5;
        break;
    case Kind::ReadRegisters:
        p.data_write = 2u * count;
        p.reply = p.data_write + 5;
        break;
    case Kind::WriteCoil:
        p.data_read = 1;
        break;
    case Kind::WriteRegister:
        p.data_read = 2;
        break;
    case Kind::WriteCoils:
        p.data_read = bit_bytes(count);
        p.length = 7 + p.data_read;
        break;
    case Kind::WriteRegisters:
        p.data_read = 2u * count;
        p.length = 7 + p.data_read;
        break;
    }
    if (!fits(p, datasize))
        return COM_BAD_LENGTH;

    uint8_t *b = frame.bytes;
    b[0] = netid;
    b[1] = fc;
    store_be16(b + 2, addr);
    switch (f->kind) {
    case Kind::ReadBits:
    case Kind::ReadRegisters:
        store_be16(b + 4, count);
        break;
    case Kind::WriteCoil:
        b[4] = data[0] ? 0xFF : 0x00;
        b[5] = 0x00;
        break;
    case Kind::WriteRegister:
        b[4] = data[0];
        b[5] = data[1];
        break;
    case Kind::WriteCoils:
    case Kind::WriteRegisters:
        store_be16(b + 4, count);
        // At most 119 bytes: the frame length was checked above.
        b[6] = static_cast<uint8_t>(p.data_read);
        memcpy(b + 7, data, p.data_read);
        break;
    }
    frame.length = static_cast<uint16_t>(p.length);
    frame.reply_length = static_cast<uint16_t>(p.reply);
    frame.copy_length = static_cast<uint16_t>(p.data_write);
    frame.form = p.data_write == 0 ? ReplyForm::Echo : ReplyForm::Data;
    return COM_OK;
}

} // namespace

com_status build_request(uint8_t netid, uint8_t fc, uint16_t addr, uint16_t count,
                         const uint8_t *data, uint16_t datasize, ModbusFrame &frame) {
    // fc 5 and 6 do not send the count, yet need it nonzero.
    if (count == 0)
        return COM_BAD_LENGTH;
    const com_status status =
        fc == kUserFunction
            ? build_user(netid, static_cast<uint8_t>(addr), count, data, datasize, frame)
            : build_public(netid, fc, addr, count, data, datasize, frame);
    if (status != COM_OK)
        return status;
    store_be16(frame.bytes + frame.length, getCRC16(frame.bytes, frame.length));
    frame.length = static_cast<uint16_t>(frame.length + kCrcLength);
    return COM_OK;
}

com_status check_reply(const ModbusFrame &frame, const uint8_t *reply, uint16_t n, uint8_t *data) {
    if (n == 0)
        return COM_TIMEOUT;
    // Send_Receive never stores more than it awaits: only its failed write
    // (65535) gets here.
    if (n > MODBUS_FRAME_MAX)
        return COM_REPLY_TOO_LONG;
    // A reply cut short passes only if its last two bytes are the CRC of the
    // bytes before them, as in an exception reply.
    if (getCRC16(reply, n) != 0)
        return COM_BAD_REPLY;
    const uint8_t fc = frame.bytes[1];
    if (reply[1] != fc && reply[1] == (fc | kExceptionFlag)) {
        // Another slave's exception is not the answer either.
        if (reply[0] != frame.bytes[0])
            return COM_BAD_REPLY;
        data[0] = reply[2];
        return COM_EXCEPTION;
    }
    // A frame with a right CRC is not yet the answer: another slave's reply,
    // a reply to another function, or a reply cut short just after a pair of
    // bytes that happen to be the CRC of what came before it.
    bool answer = false;
    switch (frame.form) {
    case ReplyForm::Echo:
        answer = memcmp(reply, frame.bytes, 6) == 0;
        break;
    case ReplyForm::Data:
        answer = n == frame.reply_length && reply[0] == frame.bytes[0] && reply[1] == fc &&
                 reply[2] == frame.copy_length;
        break;
    case ReplyForm::User:
        answer = reply[1] == fc && reply[2] == frame.bytes[2];
        break;
    }
    if (!answer)
        return COM_BAD_REPLY;
    if (frame.form != ReplyForm::Echo)
        memcpy(data, reply + 3, frame.copy_length);
    return COM_OK;
}

} // namespace ostrum::serial
