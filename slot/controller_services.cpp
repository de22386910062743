// SPDX-License-Identifier: MIT
// The controller's own services: tick counters, LEDs, switches, system
// registers, SRAM, EEPROM, watchdog, timer and serial number.
#include "slot_internal.h"

#include "../common/byte_order.h"
#include "../common/device_open.h"

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

namespace ostrum::slot {

namespace {

constexpr int kControllerSlot = 0;
constexpr int kRotarySlot = 8; // GetRotaryID type 2
constexpr int kRotaryTypeSlot8 = 2;
constexpr int kRegRotarySwitch = 0;

// System registers of the controller (on the system device).
constexpr int kRegBackplaneId = 0;
constexpr int kRegDipSwitch = 1;
constexpr int kRegTicks = 20; // 20 to 23, lowest byte first
constexpr int kRegSlotCount = 35;
constexpr uint32_t kMaxRawSlotCount = 4;
constexpr int kAnySlotCount = 8;

// System register of each LED, LED 1 first.
constexpr int kLedRegister[] = {14, 19, 50, 51, 84};
constexpr int kLedCount = sizeof kLedRegister / sizeof kLedRegister[0];

int controller_fd() { return fd_of(kControllerSlot); }

// count system registers from first, assembled as a port is. The system
// device is opened for the call only.
uint32_t read_system(int first, int count) {
    const int fd = ostrum::open_device(SLOT_SYSTEM_DEVICE, O_RDWR);
    if (fd < 0)
        return 0;
    const uint32_t value = read_registers(fd, kReqReadReg, first, count);
    close(fd);
    return value;
}

// Word 1 of a system register read.
uint32_t read_system_word(int reg) {
    const int fd = ostrum::open_device(SLOT_SYSTEM_DEVICE, O_RDWR);
    if (fd < 0)
        return 0;
    const uint32_t value = read_register(fd, reg).value;
    close(fd);
    return value;
}

// A request on the controller device with word 1 (and word 6) as given.
int controller_request(uint8_t nr, uint32_t w1 = 0, uint32_t w6 = 0) {
    SlotRequest req;
    req.w[1] = w1;
    req.w[6] = w6;
    return slot_request(controller_fd(), nr, req);
}

// Word 1 after a request on the controller device.
uint32_t controller_read(uint8_t nr, uint32_t w6 = 0) {
    SlotRequest req;
    req.w[6] = w6;
    slot_request(controller_fd(), nr, req);
    return req.w[1];
}

// The EEPROM address goes whole in word 6 and split in words 4 and 5.
SlotRequest eeprom_request(int address) {
    SlotRequest req;
    const uint32_t a = static_cast<uint32_t>(address);
    uint8_t split[2];
    ostrum::store_be16(split, static_cast<uint16_t>(a));
    req.w[6] = a;
    req.w[4] = split[0];
    req.w[5] = split[1];
    req.w[2] = 0;
    return req;
}

} // namespace

} // namespace ostrum::slot

using namespace ostrum::slot;

extern "C" int GetTimeTicks_ms(void) {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    // Unsigned arithmetic: the count wraps in 32 bits instead of overflowing.
    const uint32_t ms =
        static_cast<uint32_t>(tv.tv_sec) * 1000u + static_cast<uint32_t>(tv.tv_usec / 1000);
    return static_cast<int>(ms);
}

extern "C" int GetTimeTicks(void) { return static_cast<int>(read_system(kRegTicks, 4)); }

extern "C" int SetLED(int led, int state) {
    if (led < 1 || led > kLedCount)
        return -1;
    // The LED lights when its register holds 0.
    return controller_request(kReqWriteSysReg, static_cast<uint32_t>(state) ^ 1u,
                              static_cast<uint32_t>(kLedRegister[led - 1]));
}

extern "C" int GetBackPlaneID(void) { return static_cast<int>(read_system_word(kRegBackplaneId)); }

extern "C" int GetSlotCount(void) {
    const uint32_t raw = read_system_word(kRegSlotCount);
    return raw <= kMaxRawSlotCount ? static_cast<int>(raw) : kAnySlotCount;
}

extern "C" int GetDIPswitch(void) { return static_cast<int>(read_system_word(kRegDipSwitch)); }

extern "C" int GetRotaryID(int type, int *id) {
    const int slot = type == kRotaryTypeSlot8 ? kRotarySlot : kControllerSlot;
    const RegisterRead r = read_register(fd_of(slot), kRegRotarySwitch);
    *id = static_cast<int>(r.value);
    return r.result;
}

extern "C" float GetSDKversion(void) { return 2.1f; }

extern "C" int getSystemStatus(void) {
    uint8_t record[kStatusRecordSize] = {};
    slot_ioctl(controller_fd(), kReqSystemStatus, record);
    return static_cast<int>(ostrum::load_le32(record + kStatusWordOffset));
}

extern "C" unsigned char Read_SRAM(int address) {
    return static_cast<unsigned char>(
        controller_read(kReqReadSram, static_cast<uint32_t>(address)));
}

extern "C" int Write_SRAM(int address, unsigned char value) {
    return controller_request(kReqWriteSram, value, static_cast<uint32_t>(address));
}

extern "C" int EnableWDT(int value) {
    return controller_request(kReqWdtOn, static_cast<uint32_t>(value));
}

extern "C" int DisableWDT(void) { return controller_request(kReqWdtOff); }

extern "C" int RefreshWDT(void) { return controller_request(kReqWdtRefresh, 0); }

extern "C" int WatchDogSWEven(void) { return static_cast<int>(controller_read(kReqWdtEvent)); }

extern "C" int ClearWDTSWEven(int value) {
    return controller_request(kReqWdtClearEvent, static_cast<uint32_t>(value));
}

extern "C" int EnableTimer(int value) {
    return controller_request(kReqTimerOn, static_cast<uint32_t>(value));
}

extern "C" int DisableTimer(void) { return controller_request(kReqTimerOff); }

extern "C" int setSignal(int slot, int first, int second) {
    if (!slot_in_range(slot))
        return -1;
    SlotRequest req;
    req.w[0] = static_cast<uint32_t>(first);
    req.w[1] = static_cast<uint32_t>(second);
    req.w[3] = 1;
    req.w[5] = 1;
    return slot_request(fd_of(slot), kReqSignal, req);
}

extern "C" int ChangeToSlot(int slot) {
    // 1 << slot for a slot past 8 would name no slot (or overflow).
    if (!slot_in_range(slot))
        return -1;
    return controller_request(kReqSelectSlots, 1u << slot, 0);
}

extern "C" unsigned char Read_EEP(int, int address) {
    SlotRequest req = eeprom_request(address);
    slot_request(controller_fd(), kReqReadEep, req);
    return static_cast<unsigned char>(req.w[1]);
}

extern "C" int Write_EEP(int, int address, unsigned char value) {
    SlotRequest req = eeprom_request(address);
    req.w[1] = value;
    return slot_request(controller_fd(), kReqWriteEep, req);
}

extern "C" int Enable_EEP(void) { return controller_request(kReqEepOn); }

extern "C" int Disable_EEP(void) { return controller_request(kReqEepOff); }

extern "C" int Read_SN(unsigned char sn[8]) {
    SlotRequest req;
    const int result = slot_request(controller_fd(), kReqSerialNumber, req);
    ostrum::store_be32(sn, req.w[4]);
    ostrum::store_be32(sn + 4, req.w[5]);
    return result;
}
