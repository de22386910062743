// SPDX-License-Identifier: MIT
// Identification of slot modules and expansion boards by their ID bytes, and
// the three identification tables.
#include "slot_internal.h"

#include <array>

namespace ostrum::slot {

namespace {

// Class codes: high nibble the kind of module, low nibble its bus.
constexpr uint32_t kAnalogIn = 0xA0;
constexpr uint32_t kAnalogOut = 0xA1;
constexpr uint32_t kDigitalIn = 0xB0;
constexpr uint32_t kDigitalOut = 0xC0;
constexpr uint32_t kDigitalInOut = 0xD0;
constexpr uint32_t kCounterMotion = 0xE2;
constexpr uint32_t kComm = 0xF0;
constexpr uint32_t kPower = 0x90;
constexpr uint32_t kBoardIn = 0xB1;
constexpr uint32_t kBoardOut = 0xC2;
constexpr uint32_t kBoardInOut = 0xD2;
constexpr uint32_t kBoardAnalog = 0xA2;
constexpr uint32_t kBoardComm = 0xF2;

// Input rules: low nibble the width (1: 8, 2: 16, other: 32 inputs), a
// nonzero high nibble for inputs that read inverted.
constexpr uint32_t kIn8 = 0x01;
constexpr uint32_t kIn16 = 0x02;
constexpr uint32_t kIn32 = 0x04;
constexpr uint32_t kIn8Inv = 0x11;
constexpr uint32_t kIn16Inv = 0x12;
constexpr uint32_t kIn32Inv = 0x14;

struct Row {
    uint8_t id;
    uint32_t model_code;
    uint32_t second;
};

template <size_t N, size_t R>
constexpr std::array<ModuleIdEntry, N> make_table(const Row (&rows)[R]) {
    std::array<ModuleIdEntry, N> table{};
    for (auto &e : table)
        e = {MODEL_CODE_NONE, 0};
    for (const auto &r : rows)
        table[r.id] = {r.model_code, r.second};
    return table;
}

// Slot modules by the ID in their register 0. IDs 3, 7 and 9 are revisions of
// the ADCQ; 13 is the ENCX and 14 the STPX.
constexpr Row kModules[] = {
    {1, 10, kDigitalIn},       {2, 11, kDigitalIn},       {3, 40, kAnalogIn},
    {4, 12, kDigitalIn},       {5, 13, kDigitalIn},       {6, 14, kDigitalIn},
    {7, 40, kAnalogIn},        {8, 41, kAnalogIn},        {9, 40, kAnalogIn},
    {10, 15, kDigitalIn},      {11, 42, kAnalogIn},       {12, 43, kAnalogIn},
    {13, 100, kCounterMotion}, {14, 101, kCounterMotion}, {15, 45, kAnalogOut},
    {16, 46, kAnalogOut},      {17, 47, kAnalogOut},      {18, 16, kDigitalIn},
    {19, 17, kDigitalIn},      {20, 18, kDigitalIn},      {21, 19, kDigitalIn},
    {22, 20, kDigitalIn},      {23, 21, kDigitalIn},      {24, 22, kDigitalIn},
    {25, 23, kDigitalIn},      {26, 24, kDigitalIn},      {27, 25, kDigitalIn},
    {28, 26, kDigitalIn},      {29, 27, kDigitalIn},      {30, 60, kDigitalOut},
    {31, 61, kDigitalOut},     {32, 62, kDigitalOut},     {33, 63, kDigitalOut},
    {34, 64, kDigitalOut},     {35, 65, kDigitalOut},     {36, 66, kDigitalOut},
    {37, 67, kDigitalOut},     {38, 68, kDigitalOut},     {39, 69, kDigitalOut},
    {40, 70, kDigitalOut},     {41, 71, kDigitalOut},     {42, 80, kDigitalInOut},
    {43, 81, kDigitalInOut},   {44, 82, kDigitalInOut},   {45, 83, kDigitalInOut},
    {46, 84, kDigitalInOut},   {47, 85, kDigitalInOut},   {48, 86, kDigitalInOut},
    {49, 87, kDigitalInOut},   {50, 102, kCounterMotion}, {51, 103, kCounterMotion},
    {52, 104, kCounterMotion}, {53, 105, kCounterMotion}, {54, 106, kCounterMotion},
    {55, 107, kCounterMotion}, {56, 120, kComm},          {57, 121, kComm},
    {58, 122, kComm},          {59, 123, kComm},          {60, 124, kComm},
    {61, 125, kComm},          {62, 126, kComm},          {63, 127, kComm},
    {64, 140, kPower},         {65, 141, kPower},         {66, 142, kPower},
    {67, 143, kPower},         {68, 144, kPower},         {69, 145, kPower},
};

// Expansion boards by the ID in register 0x81 of slot 1. The model code is
// the board's number: hundreds the kind (1 inputs, 2 outputs, 3 both,
// 4 analog, 5 communication), the rest its channels. 7 is the QXO16; 6 and
// 16 are the QXI16 and its QXI16B variant.
constexpr Row kBoards[] = {
    {1, 108, kBoardIn},    {2, 208, kBoardOut},   {3, 308, kBoardInOut},  {4, 404, kBoardAnalog},
    {5, 316, kBoardInOut}, {6, 116, kBoardIn},    {7, 216, kBoardOut},    {8, 408, kBoardAnalog},
    {9, 204, kBoardOut},   {10, 104, kBoardIn},   {11, 304, kBoardInOut}, {12, 412, kBoardAnalog},
    {13, 501, kBoardComm}, {14, 502, kBoardComm}, {15, 503, kBoardComm},  {16, 116, kBoardIn},
    {17, 516, kBoardComm}, {18, 508, kBoardComm},
};

// Input rules of the modules with digital inputs, by module ID.
constexpr Row kInputs[] = {
    {1, 10, kIn8},      {2, 11, kIn16},     {4, 12, kIn32},     {5, 13, kIn16Inv},
    {6, 14, kIn8Inv},   {10, 15, kIn32Inv}, {18, 16, kIn8},     {19, 17, kIn16},
    {20, 18, kIn32},    {21, 19, kIn8Inv},  {22, 20, kIn16Inv}, {23, 21, kIn32Inv},
    {24, 22, kIn8},     {25, 23, kIn16},    {26, 24, kIn32},    {27, 25, kIn8Inv},
    {28, 26, kIn16Inv}, {29, 27, kIn32Inv}, {42, 80, kIn16},    {43, 81, kIn8},
    {44, 82, kIn16},    {45, 83, kIn16Inv}, {46, 84, kIn8},     {47, 85, kIn8Inv},
    {48, 86, kIn16},    {49, 87, kIn32},    {64, 140, kIn8},
};

constexpr int kBoardSlot = 1;
constexpr int kRegBoardId = 0x81;
constexpr uint32_t kMaxBoardModel = QX_NOT_INSTALLED - 1;

// The IdTable entry of the module in the slot (checked by the caller).
ModuleIdEntry module_entry(int slot) { return lookup(IdTable, module_id(slot)); }

int module_name(int slot, int base) {
    if (!slot_in_range(slot))
        return 0;
    const ModuleIdEntry e = module_entry(slot);
    // A code of 255 or more names no module.
    if (e.model_code >= MODEL_CODE_NONE)
        return base;
    return base + static_cast<int>(e.model_code);
}

} // namespace

uint32_t module_id(int slot) { return read_register(fd_of(slot), kRegModuleId).value & 0xFFu; }

extern const std::array<ModuleIdEntry, kIdTableSize> IdTable = make_table<kIdTableSize>(kModules);
extern const std::array<ModuleIdEntry, kIdTableQxSize> IdTable_qx =
    make_table<kIdTableQxSize>(kBoards);
extern const std::array<ModuleIdEntry, kInvTableSize> InvTable = make_table<kInvTableSize>(kInputs);

} // namespace ostrum::slot

using namespace ostrum::slot;

extern "C" int GetModuleType(int slot) {
    if (!slot_in_range(slot))
        return 0;
    return static_cast<int>(module_entry(slot).class_code);
}

extern "C" int GetNameOfModule(int slot) { return module_name(slot, SLOT_FAMILY_BASE); }

extern "C" int GetNameOfModule_HX(int slot) { return module_name(slot, HX_FAMILY_BASE); }

extern "C" int GetNameOfModule_qx(void) {
    const uint32_t id = read_register(fd_of(kBoardSlot), kRegBoardId).value & 0xFFu;
    const ModuleIdEntry e = lookup(IdTable_qx, id);
    if (e.model_code == MODEL_CODE_NONE || e.model_code > kMaxBoardModel)
        return QX_NOT_INSTALLED;
    return static_cast<int>(e.model_code);
}
