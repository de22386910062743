// SPDX-License-Identifier: MIT
// The controller's services: the requests each makes, on which device, and
// what it returns; the system device; the models' state after writes.
#include "slot_fixture.h"

#include <fcntl.h>
#include <functional>
#include <sys/time.h>
#include <unistd.h>

namespace ostrum::test {
namespace {

// Runs the controller calls against the fixture's simulated driver and compares return values,
// logged requests and the state of the models. Most tests walk a table whose rows hold a call and
// what it should send; clearing the log before a call leaves that call's requests alone in it.
// Readers of board-wide values go to kSys, while most other calls go to slot 0. Faults set on the
// driver stay until cleared, so their order against the calls matters.
constexpr int kSys = kSystemDevice;

// Starts each test with the driver installed and the slots open. Tests that must change the driver
// before it is installed use SlotTest directly.
class Services : public SlotTest {
  protected:
    void SetUp() override { install_and_open(); }
};

// Every writer: its requests and its result, then the same with the
// driver refusing the request.
TEST_F(Services, WritersMakeTheirRequests) {
    // Each pair is a record word and its value. SetLED sends the state with its lowest bit
    // flipped: 1 goes out as 0, 0 as 1 and 2 as 3. ChangeToSlot sends a mask with bit n set, so
    // slot 8 gives 0x100. setSignal is the one writer here whose request goes to the slot it is
    // given. Negative arguments keep their bit pattern: -2 is sent as 0xFFFFFFFE.
    const struct {
        const char *name;
        std::function<int()> call;
        SlotSent sent;
    } cases[] = {
        {"SetLED 3 on", [] { return SetLED(3, 1); }, req(0, 36, {{1, 0}, {6, 50}})},
        {"SetLED 1 off", [] { return SetLED(1, 0); }, req(0, 36, {{1, 1}, {6, 14}})},
        {"SetLED 2", [] { return SetLED(2, 1); }, req(0, 36, {{1, 0}, {6, 19}})},
        {"SetLED 4", [] { return SetLED(4, 0); }, req(0, 36, {{1, 1}, {6, 51}})},
        {"SetLED 5 state 2", [] { return SetLED(5, 2); }, req(0, 36, {{1, 3}, {6, 84}})},
        {"Write_SRAM", [] { return Write_SRAM(0x1234, 0xAB); },
         req(0, 27, {{1, 0xAB}, {6, 0x1234}})},
        {"EnableWDT", [] { return EnableWDT(0x55AA); }, req(0, 28, {{1, 0x55AA}})},
        {"DisableWDT", [] { return DisableWDT(); }, req(0, 29)},
        {"RefreshWDT", [] { return RefreshWDT(); }, req(0, 40)},
        {"ClearWDTSWEven", [] { return ClearWDTSWEven(3); }, req(0, 31, {{1, 3}})},
        {"EnableTimer", [] { return EnableTimer(-1); }, req(0, 32, {{1, 0xFFFFFFFF}})},
        {"DisableTimer", [] { return DisableTimer(); }, req(0, 33)},
        {"setSignal", [] { return setSignal(5, 7, -2); },
         req(5, 1, {{0, 7}, {1, 0xFFFFFFFE}, {3, 1}, {5, 1}})},
        {"ChangeToSlot 0", [] { return ChangeToSlot(0); }, req(0, 4, {{1, 1}})},
        {"ChangeToSlot 8", [] { return ChangeToSlot(8); }, req(0, 4, {{1, 0x100}})},
        {"Enable_EEP", [] { return Enable_EEP(); }, req(0, 7)},
        {"Disable_EEP", [] { return Disable_EEP(); }, req(0, 8)},
        // The block argument is not used.
        {"Write_EEP", [] { return Write_EEP(99, 0x0123, 0x5A); },
         req(0, 6, {{1, 0x5A}, {4, 0x01}, {5, 0x23}, {6, 0x0123}})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row left its own request refused. That has to be lifted first, because
        // after the Enable_EEP row it is the very request the next line needs.
        driver().clear_faults();
        // Write_EEP succeeds only while writing is enabled, and the Disable_EEP row comes before
        // it. The log is cleared afterwards, so this request does not count.
        Enable_EEP();
        clear_log();
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(requests(), Log{c.sent});
        // Refuses just the request this row makes. The log must then match again: the call sends
        // it once, does not retry, and returns -1.
        driver().fail_request(c.sent.slot, c.sent.nr);
        clear_log();
        EXPECT_EQ(c.call(), -1);
        EXPECT_EQ(requests(), Log{c.sent});
    }
}

// Values just outside the accepted ranges, LEDs 1 to 5 and slots 0 to 8. Slot 40 also needs the
// range check to come before the mask is built, since shifting a 32-bit 1 by 40 is undefined.
TEST_F(Services, RefusedWithoutARequest) {
    const struct {
        const char *name;
        std::function<int()> call;
    } cases[] = {
        {"SetLED 0", [] { return SetLED(0, 1); }},
        {"SetLED 6", [] { return SetLED(6, 1); }},
        {"SetLED -1", [] { return SetLED(-1, 0); }},
        {"setSignal 9", [] { return setSignal(9, 1, 1); }},
        {"setSignal -1", [] { return setSignal(-1, 1, 1); }},
        {"ChangeToSlot 9", [] { return ChangeToSlot(9); }},
        {"ChangeToSlot 40", [] { return ChangeToSlot(40); }},
        {"ChangeToSlot -1", [] { return ChangeToSlot(-1); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), -1);
    }
    // The log is not cleared between rows, so one check here covers them all.
    EXPECT_EQ(requests(), Log{});
}

TEST_F(Services, ModelsFollowTheWriters) {
    EXPECT_EQ(SetLED(3, 1), 0);
    EXPECT_TRUE(controller().led_lit(3));
    EXPECT_EQ(SetLED(3, 0), 0);
    EXPECT_FALSE(controller().led_lit(3));

    EXPECT_EQ(Write_SRAM(0x100, 0x77), 0);
    EXPECT_EQ(Read_SRAM(0x100), 0x77);

    // EEPROM writes need writing enabled.
    EXPECT_EQ(Write_EEP(0, 0x1FF, 0x42), -1);
    EXPECT_EQ(Enable_EEP(), 0);
    EXPECT_EQ(Write_EEP(0, 0x1FF, 0x42), 0);
    EXPECT_EQ(Disable_EEP(), 0);
    // Refused again once writing is disabled; the read below still finds 0x42, so the refused
    // write left the byte alone.
    EXPECT_EQ(Write_EEP(0, 0x1FF, 0x43), -1);
    EXPECT_EQ(Read_EEP(0, 0x1FF), 0x42);

    EXPECT_EQ(EnableWDT(30), 0);
    EXPECT_TRUE(controller().watchdog_on);
    EXPECT_EQ(controller().watchdog_value, 30u);
    EXPECT_EQ(RefreshWDT(), 0);
    EXPECT_EQ(controller().watchdog_refreshes, 1u);
    EXPECT_EQ(DisableWDT(), 0);
    EXPECT_FALSE(controller().watchdog_on);
    EXPECT_EQ(EnableTimer(5), 0);
    EXPECT_TRUE(controller().timer_on);
    EXPECT_EQ(DisableTimer(), 0);
    EXPECT_FALSE(controller().timer_on);
    EXPECT_EQ(ChangeToSlot(4), 0);
    // Slot 4 is bit 4 of the mask, 0x10.
    EXPECT_EQ(controller().selected_slots, 0x10u);
}

// Readers: requests and values, and what a refused request reads.
TEST_F(Services, ReadersReturnTheWordRead) {
    // Several values are wider than a byte or 16 bits, so a reader that cut its word short would
    // fail: 0x1F3 would come back as 0xF3.
    controller().sram[0x2345] = 0x9C;
    controller().eeprom[0x1234] = 0xE1;
    controller().watchdog_event = 0x10005;
    controller().status_word = 0x80000001;
    system().backplane_id = 0x1F3;
    system().dip_switch = 0xA5;
    system().raw_slot_count = 3;
    system().ticks = 0x12345678;
    const std::vector<ReadCase> cases = {
        {"Read_SRAM", [] { return int(Read_SRAM(0x2345)); }, {req(0, 26, {{6, 0x2345}})}, 0x9C},
        // Word 6 holds the address, words 4 and 5 its high and low byte.
        {"Read_EEP",
         [] { return int(Read_EEP(7, 0x1234)); },
         {req(0, 5, {{4, 0x12}, {5, 0x34}, {6, 0x1234}})},
         0xE1},
        {"WatchDogSWEven", [] { return WatchDogSWEven(); }, {req(0, 30)}, 0x10005},
        {"getSystemStatus", [] { return getSystemStatus(); }, {req(0, 0)}, 0x80000001},
        {"GetBackPlaneID", [] { return GetBackPlaneID(); }, {rd(kSys, 0)}, 0x1F3},
        {"GetDIPswitch", [] { return GetDIPswitch(); }, {rd(kSys, 1)}, 0xA5},
        {"GetSlotCount", [] { return GetSlotCount(); }, {rd(kSys, 35)}, 3},
        {"GetTimeTicks",
         [] { return GetTimeTicks(); },
         {rd(kSys, 20), rd(kSys, 21), rd(kSys, 22), rd(kSys, 23)},
         0x12345678},
    };
    expect_reads(cases);
    // Every request refused: the same requests, and 0 read.
    for (const auto &c : cases)
        driver().fail_request(-1, c.sent[0].nr);
    // GetTimeTicks is the row to watch: refusing its first read must not cut the sequence short,
    // so all four requests are still expected.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clear_log();
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(requests(), c.sent);
    }
}

TEST_F(Services, SlotCount) {
    const struct {
        uint32_t raw;
        int count;
    } cases[] = {{0, 0}, {1, 1}, {3, 3}, {4, 4}, {5, 8}, {7, 8}, {200, 8}, {0xFFFFFFFF, 8}};
    // Counts up to 4 are returned as they are and larger ones become 8. The row 0xFFFFFFFF needs
    // an unsigned comparison, since as a signed number it is -1 and would pass as small.
    for (const auto &c : cases) {
        system().raw_slot_count = c.raw;
        EXPECT_EQ(GetSlotCount(), c.count) << c.raw;
    }
}

TEST_F(SlotTest, TimeTicksTakeTheLowByteOfEachRegister) {
    struct Raw : sim::SlotModule {
        int request(sim::SlotDriver &, int, uint8_t, sim::SlotRecord &rec) override {
            // Only the low bytes 0x78, 0x56, 0x34 and 0x12 may count, lowest register first,
            // giving 0x12345678. The bits above them are there to spoil the result if they are not
            // masked off.
            const uint32_t words[] = {0xFF78, 0x156, 0x34, 0xAB12};
            // Word 6 carries the register number, 20 to 23 for the tick count, so subtracting 20
            // gives an index from 0 to 3.
            rec.w[1] = words[rec.w[6] - 20];
            return 0;
        }
    };
    driver().set_module(kSys, std::make_unique<Raw>());
    // No slot is opened here: the call reaches the system device without an Open_Slot before it.
    install();
    EXPECT_EQ(static_cast<uint32_t>(GetTimeTicks()), 0x12345678u);
}

// Type 2 reads register 0 of slot 8; the other types tried read register 0 of slot 0. The value
// 0x1A5 shows that the whole word is returned.
TEST_F(Services, RotarySwitch) {
    driver().set_reg(0, 0, 0x0C);
    driver().set_reg(8, 0, 0x1A5);
    const struct {
        int type;
        int slot;
        int value;
    } cases[] = {{2, 8, 0x1A5}, {1, 0, 0x0C}, {3, 0, 0x0C}, {7, 0, 0x0C}, {0, 0, 0x0C}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        clear_log();
        int id = -1;
        EXPECT_EQ(GetRotaryID(c.type, &id), 0);
        EXPECT_EQ(id, c.value);
        EXPECT_EQ(requests(), Log{rd(c.slot, 0)});
    }
    driver().fail_request(8, 2);
    // Starting from -1 shows that the failing call stores 0 through the pointer instead of leaving
    // the variable alone.
    int id = -1;
    EXPECT_EQ(GetRotaryID(2, &id), -1);
    EXPECT_EQ(id, 0);
}

TEST_F(Services, SerialNumberMostSignificantByteFirst) {
    controller().serial_number = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    unsigned char sn[8] = {};
    EXPECT_EQ(Read_SN(sn), 0);
    EXPECT_EQ(requests(), Log{req(0, 9)});
    // All eight bytes differ, so any swap in their order would show.
    const unsigned char expected[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    EXPECT_TRUE(std::equal(sn, sn + 8, expected));
    driver().fail_request(0, 9);
    EXPECT_EQ(Read_SN(sn), -1);
}

// With no node to open, the readers return 0 and the log stays empty: the failure comes before any
// request.
TEST_F(SlotTest, SystemDeviceMissingReadsZero) {
    driver().omit_node(kSys);
    install();
    EXPECT_EQ(GetBackPlaneID(), 0);
    EXPECT_EQ(GetTimeTicks(), 0);
    EXPECT_EQ(GetSlotCount(), 0);
    EXPECT_EQ(GetDIPswitch(), 0);
    EXPECT_EQ(requests(), Log{});
}

TEST(ServicesWithoutDriver, VersionAndTimeOfDay) {
    EXPECT_EQ(GetSDKversion(), 2.1f);
    // 2.1 has no exact binary form, so the float widened to double differs from the double 2.1.
    // Callers have to compare with 2.1f.
    EXPECT_NE(static_cast<double>(GetSDKversion()), 2.1);
    struct timeval before, after;
    gettimeofday(&before, nullptr);
    const uint32_t ms = static_cast<uint32_t>(GetTimeTicks_ms());
    gettimeofday(&after, nullptr);
    // Milliseconds since the epoch do not fit in 32 bits, so the product wraps modulo 2^32, which
    // is well defined for unsigned values.
    const auto as_ms = [](const timeval &tv) {
        return static_cast<uint32_t>(tv.tv_sec) * 1000u + static_cast<uint32_t>(tv.tv_usec / 1000);
    };
    // Wrapping arithmetic: ms lies between the two readings.
    EXPECT_LE(ms - as_ms(before), as_ms(after) - as_ms(before));
}

} // namespace
} // namespace ostrum::test
