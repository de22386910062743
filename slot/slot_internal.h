// SPDX-License-Identifier: MIT
// Internal declarations of the slot I/O library: the descriptor table, the
// request record, the one exchange with the driver and the identification
// tables. Not installed.
#pragma once

#include <ostrum/slot.h>

#include <array>
#include <stddef.h>
#include <stdint.h>

namespace ostrum::slot {

constexpr int kSlotCount = 9;
constexpr int kRequestWords = 7;
constexpr size_t kRequestSize = 28;
constexpr size_t kStatusRecordSize = 120;
constexpr size_t kStatusWordOffset = 20;

// Request numbers of the slot driver.
enum Request : uint8_t {
    kReqSystemStatus = 0,
    kReqSignal = 1,
    kReqReadReg = 2,
    kReqWriteReg = 3,
    kReqSelectSlots = 4,
    kReqReadEep = 5,
    kReqWriteEep = 6,
    kReqEepOn = 7,
    kReqEepOff = 8,
    kReqSerialNumber = 9,
    kReqReadSram = 26,
    kReqWriteSram = 27,
    kReqWdtOn = 28,
    kReqWdtOff = 29,
    kReqWdtEvent = 30,
    kReqWdtClearEvent = 31,
    kReqTimerOn = 32,
    kReqTimerOff = 33,
    kReqReadBack = 34,
    kReqWriteSysReg = 36,
    kReqWdtRefresh = 40,
};

// 0: not open. A failed open leaves its negative result here.
extern int32_t slot_fd[kSlotCount];

// The seven words of a request; unused words stay 0.
struct SlotRequest {
    uint32_t w[kRequestWords] = {};
};

inline bool slot_in_range(int slot) { return slot >= 0 && slot < kSlotCount; }

// The one place that talks to the driver: request nr on fd with the record
// bytes (28, or 120 for the system status). 0 on success, -1 on failure. A
// descriptor that is not open gets no request and fails.
int slot_ioctl(int fd, uint8_t nr, uint8_t *record);

// Request nr with the words of req, encoded little-endian; the driver's words
// come back into req. 0 or -1.
int slot_request(int fd, uint8_t nr, SlotRequest &req);

// The slot's descriptor; the caller has checked the slot number.
inline int fd_of(int slot) { return slot_fd[slot]; }

// The one register read of the library: request nr (2, or 34 to read an
// output register back) on fd with word 6 = reg. The value is word 1 as the
// driver left it; after a failed request it holds nothing the driver
// supplied (0 as sent), and a slot that is not open gets no request. Readers
// pass the value on and report no failure; GetRotaryID also returns the
// driver's result, and the ADCQ reads a failed request as 0 (adcq_read).
struct RegisterRead {
    uint32_t value;
    int result; // 0, or -1
};
RegisterRead read_register(int fd, int reg, uint8_t nr = kReqReadReg);

// A register value spread over count (1 to 4) registers from first: one read
// (request nr) per register, lowest first, the low byte of each, assembled
// little-endian.
uint32_t read_registers(int fd, uint8_t nr, int first, int count);
// Writes value over count (1 to 4) registers from first with request 3,
// lowest byte first; the result of the last request.
int write_registers(int fd, int first, int count, uint32_t value);

// A slot module names itself by the ID byte in its register 0.
constexpr int kRegModuleId = 0;
// The ID byte of the module in the slot (checked by the caller).
uint32_t module_id(int slot);

// Identification tables, indexed by an identification byte.
constexpr size_t kIdTableSize = 116;
constexpr size_t kIdTableQxSize = 136;
constexpr size_t kInvTableSize = 104;
extern const std::array<ModuleIdEntry, kIdTableSize> IdTable;
extern const std::array<ModuleIdEntry, kIdTableQxSize> IdTable_qx;
extern const std::array<ModuleIdEntry, kInvTableSize> InvTable;

// The entry of an ID; an ID past the table's end reads as an empty entry.
template <size_t N> ModuleIdEntry lookup(const std::array<ModuleIdEntry, N> &table, uint32_t id) {
    if (id >= N)
        return {MODEL_CODE_NONE, 0};
    return table[id];
}

} // namespace ostrum::slot
