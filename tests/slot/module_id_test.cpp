// SPDX-License-Identifier: MIT
// Identification of slot modules and expansion boards, and the shape of the
// three identification tables.
#include "slot_fixture.h"

#include "slot_internal.h"

namespace ostrum::test {
namespace {

template <size_t N> size_t used(const std::array<ModuleIdEntry, N> &table) {
    size_t n = 0;
    for (const auto &e : table) {
        if (e.model_code != MODEL_CODE_NONE)
            ++n;
        else
            EXPECT_EQ(e.class_code, 0u);
    }
    return n;
}

TEST(IdTables, SizesAndEntriesTheLibraryReliesOn) {
    EXPECT_EQ(slot::IdTable.size(), 116u);
    EXPECT_EQ(used(slot::IdTable), 69u);
    EXPECT_EQ(slot::IdTable_qx.size(), 136u);
    EXPECT_EQ(used(slot::IdTable_qx), 18u);
    for (uint32_t id = 1; id <= 18; ++id) {
        EXPECT_NE(slot::IdTable_qx[id].model_code, uint32_t(MODEL_CODE_NONE)) << id;
        EXPECT_LT(slot::IdTable_qx[id].model_code, uint32_t(QX_NOT_INSTALLED)) << id;
    }
    EXPECT_EQ(slot::InvTable.size(), 104u);
    EXPECT_EQ(used(slot::InvTable), 27u);
    // Used model codes stay below MODEL_CODE_NONE, which marks no module.
    for (const auto &e : slot::IdTable)
        EXPECT_LE(e.model_code, uint32_t(MODEL_CODE_NONE));

    // ADCQ revisions 3, 7 and 9; ENCX 13 and STPX 14.
    EXPECT_EQ(slot::IdTable[3].class_code, 0xA0u);
    for (int id : {7, 9}) {
        EXPECT_EQ(slot::IdTable[id].model_code, slot::IdTable[3].model_code);
        EXPECT_EQ(slot::IdTable[id].class_code, 0xA0u);
    }
    EXPECT_EQ(slot::IdTable[13].class_code, 0xE2u);
    EXPECT_EQ(slot::IdTable[14].class_code, 0xE2u);
    EXPECT_NE(slot::IdTable[13].model_code, slot::IdTable[14].model_code);
    // Boards: QXO16 on 7, QXI16 on 6 and 16; 0x16 is empty.
    EXPECT_EQ(slot::IdTable_qx[7].class_code, 0xC2u);
    EXPECT_EQ(slot::IdTable_qx[6].class_code, 0xB1u);
    EXPECT_EQ(slot::IdTable_qx[16].class_code, 0xB1u);
    EXPECT_EQ(slot::IdTable_qx[16].model_code, slot::IdTable_qx[6].model_code);
    EXPECT_EQ(slot::IdTable_qx[0x16].model_code, uint32_t(MODEL_CODE_NONE));
}

// The emulator's named modules carry the rules their names promise.
TEST(IdTables, InputRulesOfTheEmulatedModules) {
    namespace id = sim::slotid;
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

class Identification : public SlotTest {};

TEST_F(Identification, ModuleLookups) {
    const struct {
        const char *name;
        uint32_t reg0; // what register 0 reads
        int type;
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
        EXPECT_EQ(requests(), (Log{rd(5, 0), rd(5, 0), rd(5, 0)}));
    }
    // A failed read is ID 0: no module.
    driver().set_reg(5, 0, 3);
    driver().fail_request(5, 2);
    EXPECT_EQ(GetModuleType(5), 0);
    EXPECT_EQ(GetNameOfModule(5), SLOT_FAMILY_BASE);
}

TEST_F(Identification, OutOfRangeSlotsReadZeroWithoutARequest) {
    install_and_open();
    for (int s : {-1, 9, 1000}) {
        EXPECT_EQ(GetModuleType(s), 0);
        EXPECT_EQ(GetNameOfModule(s), 0);
        EXPECT_EQ(GetNameOfModule_HX(s), 0);
    }
    EXPECT_EQ(requests(), Log{});
}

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
