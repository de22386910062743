// SPDX-License-Identifier: MIT
// The descriptor table, opening and closing slots, raw register access and
// the request pattern of values spread over several registers.
#include "closed_stdin.h"
#include "slot_fixture.h"

#include "slot_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace ostrum::test {
namespace {

using slot::slot_fd;

// The file a descriptor is open on, or nothing when it is not open.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId &o) const { return dev == o.dev && ino == o.ino; }
};
FileId file_id(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return {};
    return {st.st_dev, st.st_ino};
}

std::string node_path(int slot) { return "/dev/slot" + std::to_string(slot); }

TEST_F(SlotTest, OpenSlotAllOpensEveryNodeInOrder) {
    install();
    for (int s = 0; s < 9; ++s)
        EXPECT_EQ(slot_fd[s], 0) << s;
    ASSERT_EQ(Open_SlotAll(), 0);
    // Opening makes no driver request.
    EXPECT_EQ(requests(), Log{});
    // Every node is opened once, and a request on each entry reaches that
    // entry's node.
    Log each;
    for (int s = 0; s < 9; ++s) {
        EXPECT_EQ(descriptors_on(s), 1) << s;
        inb(s, 0x10);
        each.push_back(rd(s, 0x10));
    }
    EXPECT_EQ(requests(), each);
    Close_SlotAll();

    // In ascending order, stopping at the first node that fails: with node k
    // missing, the slots below it are open and those above it untouched.
    // Nodes go from the top down, so the ones below k are still there.
    for (int k = 8; k >= 0; --k) {
        SCOPED_TRACE(k);
        ctl.testbed.make_unopenable(node_path(k));
        EXPECT_EQ(Open_SlotAll(), SLOT_OPEN_ERROR);
        for (int s = 0; s < k; ++s) {
            EXPECT_TRUE(on_node(slot_fd[s], s)) << s;
            EXPECT_EQ(descriptors_on(s), 1) << s;
        }
        EXPECT_LT(slot_fd[k], 0);
        for (int s = k + 1; s < 9; ++s)
            EXPECT_EQ(slot_fd[s], 0) << s;
        Close_SlotAll();
    }
}

// With standard input closed the slot's descriptor would be 0, which the
// table reads as "not open", and the system device's reads would fail.
TEST_F(SlotTest, SlotsAndSystemDeviceNeverTakeAStandardDescriptor) {
    place(3, 2, 0x0102);
    install();
    system().raw_slot_count = 3;
    ClosedStdin closed;
    ASSERT_EQ(Open_Slot(3), 0);
    EXPECT_GT(slot_fd[3], 2);
    EXPECT_TRUE(close_on_exec(slot_fd[3]));
    EXPECT_EQ(ReadDI(3), 0x0102);
    EXPECT_EQ(GetSlotCount(), 3);
    Close_Slot(3);
    EXPECT_EQ(slot_fd[3], 0);
    EXPECT_EQ(descriptors_on(3), 0);
}

TEST_F(SlotTest, MissingNode) {
    driver().omit_node(3);
    install();
    EXPECT_EQ(Open_Slot(3), SLOT_OPEN_ERROR);
    EXPECT_LT(slot_fd[3], 0);
    Close_Slot(3);
    EXPECT_EQ(slot_fd[3], 0);

    // Open_SlotAll stops at slot 3: 0 to 2 stay open, 4 to 8 are untouched.
    EXPECT_EQ(Open_SlotAll(), SLOT_OPEN_ERROR);
    for (int s = 0; s < 3; ++s)
        EXPECT_TRUE(on_node(slot_fd[s], s)) << s;
    EXPECT_LT(slot_fd[3], 0);
    for (int s = 4; s < 9; ++s)
        EXPECT_EQ(slot_fd[s], 0) << s;

    // A slot that is not open gets no request: writers fail, readers read 0.
    clear_log();
    EXPECT_EQ(outb(3, 0, 1), -1);
    EXPECT_EQ(inb(3, 0), 0);
    EXPECT_EQ(DO_16(5, 0x1234), -1);
    EXPECT_EQ(DI_32(5), 0);
    EXPECT_EQ(requests(), Log{});

    Close_SlotAll();
    for (int s = 0; s < 9; ++s) {
        EXPECT_EQ(slot_fd[s], 0) << s;
        EXPECT_EQ(descriptors_on(s), 0) << s;
    }
}

TEST_F(SlotTest, CloseSlotAllClosesOnlyWhatIsOpen) {
    install();
    ASSERT_EQ(Open_Slot(1), 0);
    // A probe descriptor opened after slot 1 must survive the close.
    const int probe = open("/dev/null", O_RDONLY);
    ASSERT_GE(probe, 0);
    const FileId probe_file = file_id(probe);
    // Entries at 0 must not close descriptor 0.
    const FileId stdin_file = file_id(0);
    Close_SlotAll();
    EXPECT_EQ(descriptors_on(1), 0);
    EXPECT_EQ(file_id(probe), probe_file);
    if (stdin_file.ino != 0) {
        EXPECT_EQ(file_id(0), stdin_file);
    }
    close(probe);
    for (int s = 0; s < 9; ++s)
        EXPECT_EQ(slot_fd[s], 0) << s;
}

TEST_F(SlotTest, OpeningTwiceKeepsTheFirstDescriptorOpen) {
    install();
    ASSERT_EQ(Open_Slot(2), 0);
    const int first = slot_fd[2];
    ASSERT_EQ(Open_Slot(2), 0);
    EXPECT_NE(slot_fd[2], first);
    EXPECT_EQ(descriptors_on(2), 2);
    Close_Slot(2);
    EXPECT_EQ(descriptors_on(2), 1);
    EXPECT_TRUE(on_node(first, 2));
    close(first);
}

TEST_F(SlotTest, SlotNumbersOutsideTheTableAreRefused) {
    install_and_open();
    std::array<int32_t, 9> before;
    std::copy(std::begin(slot_fd), std::end(slot_fd), before.begin());
    for (int s : {-1, 9, 10, -2147483647 - 1, 2147483647}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(Open_Slot(s), SLOT_OPEN_ERROR);
        Close_Slot(s);
        EXPECT_EQ(outb(s, 0, 1), -1);
        EXPECT_EQ(inb(s, 0), 0);
    }
    EXPECT_TRUE(std::equal(before.begin(), before.end(), std::begin(slot_fd)));
    EXPECT_EQ(requests(), Log{});
}

TEST_F(SlotTest, RawRegisterAccessCarriesAll32Bits) {
    install_and_open();
    driver().set_reg(6, 0x42, 0xDEADBEEF);
    EXPECT_EQ(inb(6, 0x42), static_cast<int>(0xDEADBEEF));
    EXPECT_EQ(outb(7, 0x105, static_cast<int>(0x87654321)), 0);
    EXPECT_EQ(outb(7, -1, -1), 0);
    EXPECT_EQ(requests(),
              (Log{rd(6, 0x42), wr(7, 0x105, 0x87654321), wr(7, 0xFFFFFFFF, 0xFFFFFFFF)}));
    EXPECT_EQ(driver().reg(7, 0x05), 0x87654321u);

    // Failed requests: outb reports it; inb reads word 1 as sent, 0.
    driver().fail_request(6, 2);
    driver().fail_request(7, 3);
    EXPECT_EQ(inb(6, 0x42), 0);
    EXPECT_EQ(outb(7, 1, 2), -1);
}

// A multi-register write makes every request, lowest register first, and
// returns the result of the last one; a read makes every request too and
// reads a failed register as 0.
TEST_F(SlotTest, MultiRegisterAccessWithAFailedRequest) {
    place(4, sim::slotid::kDi32, 0x44332211);
    install_and_open();
    const Log writes{wr(4, 0, 0x78), wr(4, 1, 0x56), wr(4, 2, 0x34), wr(4, 3, 0x12)};
    const Log reads{rd(4, 1), rd(4, 2), rd(4, 3), rd(4, 4)};
    const struct {
        int failing; // register whose request fails
        int write_result;
        uint32_t read_value;
    } cases[] = {
        {-2, 0, 0x44332211}, // none fails
        {0, 0, 0x44332200},  {1, 0, 0x44330011}, {2, 0, 0x44002211}, {3, -1, 0x00332211},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failing);
        driver().clear_faults();
        if (c.failing >= 0) {
            driver().fail_request(4, 3, -1, c.failing);
            driver().fail_request(4, 2, -1, c.failing + 1);
        }
        clear_log();
        EXPECT_EQ(DO_32(4, 0x12345678), c.write_result);
        EXPECT_EQ(requests(), writes);
        clear_log();
        EXPECT_EQ(static_cast<uint32_t>(DI_32(4)), c.read_value);
        EXPECT_EQ(requests(), reads);
    }
    // A two-register write whose first request fails and whose second
    // succeeds reports success.
    driver().clear_faults();
    driver().fail_request(4, 3, 1);
    EXPECT_EQ(DO_16(4, 0x1234), 0);
}

} // namespace
} // namespace ostrum::test
