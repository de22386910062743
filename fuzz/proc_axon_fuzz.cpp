// SPDX-License-Identifier: MIT
// The "/proc/axon" text: whatever the driver's entry holds, the scan reads at
// most 80 bytes into a terminated buffer and parses it.
#include "axon_internal.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    char text[81] = {};
    memcpy(text, data, size < 80 ? size : 80);
    uint32_t values[8];
    memset(values, 0xA5, sizeof values);
    ostrum::axon::parse_proc_axon(text, values);
    return 0;
}
