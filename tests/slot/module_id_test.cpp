// SPDX-License-Identifier: MIT
// Identification of slot modules and expansion boards, and the entries of
// the three identification tables that the modules are known by.
#include "slot_fixture.h"

#include "slot_internal.h"

namespace ostrum::test {
namespace {

// The entries the controller's modules and boards are known by: class codes
// by ID, and the IDs that name the same module.
TEST(IdTables, EntriesTheModulesAreKnownBy) {
    // The same ID means different things in different tables: 7 is class 0xA0 in IdTable but 0xC2
    // in IdTable_qx, so a case must name its table as well as its ID.
    const struct {
        const char *name;
        ModuleIdEntry entry;
        uint32_t class_code;
    } cases[] = {
        {"ADCQ", slot::lookup(slot::IdTable, 3), 0xA0},
        {"ADCQ revision 7", slot::lookup(slot::IdTable, 7), 0xA0},
        {"ADCQ revision 9", slot::lookup(slot::IdTable, 9), 0xA0},
        {"ENCX", slot::lookup(slot::IdTable, 13), 0xE2},
        {"STPX", slot::lookup(slot::IdTable, 14), 0xE2},
        {"QXO16", slot::lookup(slot::IdTable_qx, 7), 0xC2},
        {"QXI16", slot::lookup(slot::IdTable_qx, 6), 0xB1},
        {"QXI16B", slot::lookup(slot::IdTable_qx, 16), 0xB1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.entry.class_code, c.class_code) << c.name;
        // A model code below MODEL_CODE_NONE marks an entry as used, so a matching class code
        // alone is not enough to pass.
        EXPECT_LT(c.entry.model_code, uint32_t(MODEL_CODE_NONE)) << c.name;
    }
    // IDs 7 and 9 must share the model code of 3, since the name lookups below add that code to a
    // family base. IDs 13 and 14 share class 0xE2, so only their model codes tell them apart.
    EXPECT_EQ(slot::lookup(slot::IdTable, 7).model_code, slot::lookup(slot::IdTable, 3).model_code);
    EXPECT_EQ(slot::lookup(slot::IdTable, 9).model_code, slot::lookup(slot::IdTable, 3).model_code);
    EXPECT_NE(slot::lookup(slot::IdTable, 13).model_code,
              slot::lookup(slot::IdTable, 14).model_code);
    EXPECT_EQ(slot::lookup(slot::IdTable_qx, 16).model_code,
              slot::lookup(slot::IdTable_qx, 6).model_code);
}

// Board IDs 1 to 18 name boards, with codes below QX_NOT_INSTALLED; every
// other board ID, and every ID past a table's end, is an empty entry.
TEST(IdTables, UsedAndEmptyEntries) {
    // 0 to 255 covers every value of the low byte, which is the part of a register that carries
    // the ID.
    for (uint32_t id = 0; id < 256; ++id) {
        SCOPED_TRACE(id);
        const ModuleIdEntry board = slot::lookup(slot::IdTable_qx, id);
        if (id >= 1 && id <= 18) {
            // The bound is QX_NOT_INSTALLED because GetNameOfModule_qx returns the bare model
            // code; a board code equal to it would read as no board.
            EXPECT_LT(board.model_code, uint32_t(QX_NOT_INSTALLED));
        } else {
            EXPECT_EQ(board.model_code, uint32_t(MODEL_CODE_NONE));
            EXPECT_EQ(board.class_code, 0u);
        }
        // For these two tables the check runs one way: an empty entry must have class code 0, but
        // a used entry with class code 0 also passes.
        for (const ModuleIdEntry e :
             {slot::lookup(slot::IdTable, id), slot::lookup(slot::InvTable, id)}) {
            EXPECT_LE(e.model_code, uint32_t(MODEL_CODE_NONE));
            if (e.model_code == MODEL_CODE_NONE) {
                EXPECT_EQ(e.class_code, 0u);
            }
        }
    }
    // The loop accepts used and empty entries alike in these tables, so these lines pin one ID in
    // each that must be empty.
    EXPECT_EQ(slot::lookup(slot::IdTable, 116).model_code, uint32_t(MODEL_CODE_NONE));
    EXPECT_EQ(slot::lookup(slot::InvTable, 104).model_code, uint32_t(MODEL_CODE_NONE));
}

// The emulator's named modules carry the rules their names promise.
TEST(IdTables, InputRulesOfTheEmulatedModules) {
    namespace id = sim::slotid;
    // InvTable's class code serves as the input rule. In these cases an inverted module has its
    // plain counterpart's rule plus 0x10, for example 0x02 and 0x12 for 16 inputs.
    const struct {
        uint8_t id;
        uint32_t rule;
    } cases[] = {{id::kDi8, 0x01},          {id::kDi16, 0x02},
                 {id::kDi32, 0x04},         {id::kDi8Inverted, 0x11},
                 {id::kDi16Inverted, 0x12}, {id::kDi32Inverted, 0x14},
                 {id::kDio16, 0x02},        {id::kDo16, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(slot::lookup(slot::InvTable, c.id).class_code, c.rule) << int(c.id);
}

// No module is placed in these tests; they set the driver's registers directly and then count the
// requests.
class Identification : public SlotTest {};

TEST_F(Identification, ModuleLookups) {
    const struct {
        const char *name;
        uint32_t reg0; // what register 0 reads
        int type;
        // An empty entry adds nothing to the family base: MODEL_CODE_NONE must not leak into the
        // returned name.
        int name_code; // model code, or -1 for the base alone
    } cases[] = {
        {"ADCQ", 3, 0xA0, int(slot::IdTable[3].model_code)},
        {"ADCQ revision 9", 9, 0xA0, int(slot::IdTable[3].model_code)},
        {"ENCX", 13, 0xE2, int(slot::IdTable[13].model_code)},
        {"STPX", 14, 0xE2, int(slot::IdTable[14].model_code)},
        {"digital input", 2, 0xB0, int(slot::IdTable[2].model_code)},
        {"only the low byte is the ID", 0x302, 0xB0, int(slot::IdTable[2].model_code)},
        {"empty entry", 0, 0, -1},
        {"empty entry above the used ones", 100, 0, -1},
        {"past the table's end", 200, 0, -1},
        {"0xFF", 0xFF, 0, -1},
    };
    install_and_open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        driver().set_reg(5, 0, c.reg0);
        clear_log();
        EXPECT_EQ(GetModuleType(5), c.type);
        const int model = c.name_code < 0 ? 0 : c.name_code;
        EXPECT_EQ(GetNameOfModule(5), SLOT_FAMILY_BASE + model);
        EXPECT_EQ(GetNameOfModule_HX(5), HX_FAMILY_BASE + model);
        // Each of the three calls reads register 0 afresh, so a changed ID takes effect at the
        // next call.
        EXPECT_EQ(requests(), (Log{rd(5, 0), rd(5, 0), rd(5, 0)}));
    }
    // A failed read is ID 0: no module.
    driver().set_reg(5, 0, 3);
    // Register 0 still holds 3, which would give type 0xA0, so a result of 0 shows that the failed
    // read's ID is not used.
    driver().fail_request(5, 2);
    EXPECT_EQ(GetModuleType(5), 0);
    EXPECT_EQ(GetNameOfModule(5), SLOT_FAMILY_BASE);
}

// An out-of-range slot gives plain 0 from the name lookups, whereas a valid slot without a module
// gives the family base. Slot 9 is the first past the nine slots, 0 to 8.
TEST_F(Identification, OutOfRangeSlotsReadZeroWithoutARequest) {
    install_and_open();
    for (int s : {-1, 9, 1000}) {
        EXPECT_EQ(GetModuleType(s), 0);
        EXPECT_EQ(GetNameOfModule(s), 0);
        EXPECT_EQ(GetNameOfModule_HX(s), 0);
    }
    EXPECT_EQ(requests(), Log{});
}

// The board ID is read from register 0x81 of slot 1, and the result is the model code with no
// family base added. ID 0x16 is 22, above the last board ID 18, so it must not be taken for board
// 16; 0x107 keeps only its low byte and finds board 7.
TEST_F(Identification, BoardLookup) {
    install_and_open();
    const struct {
        uint32_t id;
        int result;
    } cases[] = {
        {7, int(slot::IdTable_qx[7].model_code)},
        {6, int(slot::IdTable_qx[6].model_code)},
        {16, int(slot::IdTable_qx[6].model_code)},
        {1, int(slot::IdTable_qx[1].model_code)},
        {18, int(slot::IdTable_qx[18].model_code)},
        {0, QX_NOT_INSTALLED},
        {19, QX_NOT_INSTALLED},
        {0x16, QX_NOT_INSTALLED},
        {200, QX_NOT_INSTALLED},
        {0x107, int(slot::IdTable_qx[7].model_code)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        driver().set_reg(1, 0x81, c.id);
        clear_log();
        EXPECT_EQ(GetNameOfModule_qx(), c.result);
        EXPECT_EQ(requests(), Log{rd(1, 0x81)});
    }
}

} // namespace
} // namespace ostrum::test
