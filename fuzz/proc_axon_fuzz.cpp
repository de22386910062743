// SPDX-License-Identifier: MIT
// The "/proc/axon" text as the library's scan reads it: whatever the
// driver's entry holds, axon_scan reads it through its own descriptor and
// fills the card table, and what it reports agrees with the text.
//
// The link wraps open(), so that "/proc/axon" opens a memory file holding
// the fuzzer's bytes (an empty input: the entry cannot be opened); every
// other path opens as usual.
#include "axon_internal.h"

#include <ostrum/axon_dll.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

const uint8_t *entry = nullptr;
size_t entry_size = 0;

} // namespace

extern "C" int __real_open(const char *path, int flags, ...);

extern "C" int __wrap_open(const char *path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = static_cast<mode_t>(va_arg(ap, int));
        va_end(ap);
    }
    if (strcmp(path, "/proc/axon") != 0)
        return __real_open(path, flags, mode);
    if (entry_size == 0) {
        errno = ENOENT;
        return -1;
    }
    const int fd = memfd_create("proc-axon", MFD_CLOEXEC);
    if (fd < 0 || write(fd, entry, entry_size) != static_cast<ssize_t>(entry_size) ||
        lseek(fd, 0, SEEK_SET) != 0)
        abort();
    return fd;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace ostrum::axon;
    entry = data;
    entry_size = size;
    // A fresh process as far as the scan is concerned.
    gFindCards = 0;
    memset(AVAILABLE_MODULES, 0, sizeof AVAILABLE_MODULES);
    uint16_t count = 0xFFFF;
    uint8_t flags[kCardCount];
    memset(flags, 0xA5, sizeof flags);
    const int16_t result = axon_scan(&count, flags);
    if (size == 0) {
        if (result == 0 || count != 0xFFFF)
            abort();
        return 0;
    }
    // What the scan read: the first bytes of the entry, as parsed on their own.
    char text[81] = {};
    memcpy(text, data, size < 80 ? size : 80);
    uint32_t values[kCardCount] = {};
    parse_proc_axon(text, values);
    uint16_t expected = 0;
    for (int i = 0; i < kCardCount; ++i) {
        if (flags[i] != (values[i] != 0))
            abort();
        expected = static_cast<uint16_t>(expected + (values[i] != 0));
    }
    if (result != 0 || count != expected)
        abort();
    // Each card found is listed in order with its type; once one is found,
    // a second scan reports the first one's result without reading again.
    int32_t index = 0;
    for (uint8_t card = 0; card < kCardCount; ++card) {
        if (values[card] == 0)
            continue;
        uint8_t listed = 0xFF;
        uint16_t type = 0;
        if (axon_get_cardinfo(index++, &listed, &type) != 0 || listed != card ||
            type != static_cast<uint16_t>(values[card]))
            abort();
    }
    entry_size = 0;
    uint16_t again = 0;
    if (count != 0 && (axon_scan(&again, nullptr) != 0 || again != count))
        abort();
    return 0;
}
