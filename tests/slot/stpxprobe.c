/* SPDX-License-Identifier: MIT */
/*
 * Test program of the emulated STPX module: frames built here byte by byte
 * from the module's wire format and written through raw register access.
 *   stpxprobe SLOT SEGMENTS [bad]
 * Sends SEGMENTS segments of (100, -50), after a frame whose second copy
 * does not check when "bad" is given, then waits for both axes to stop.
 * Every wait is bounded, so a module that never frees its queue or never
 * stops ends the program with status 3.
 */
#include <ostrum/slot.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { POLLS = 5000, ROOM = 0x40, BUSY = 0xC0 };

static int slot;
static int found_full;

static int put(uint8_t byte) {
    int polls = 0;
    while (!(inb(slot, 1) & ROOM)) {
        found_full = 1;
        if (++polls == POLLS)
            return -1;
    }
    return outb(slot, 1, byte);
}

/* Header, code, p1..p8, check byte, sequence number, twice; the second
 * copy's check byte is the complement, or not when broken is set. */
static int send_frame(uint8_t code, const uint8_t p[8], uint8_t seq, int broken) {
    uint8_t x = code;
    for (int i = 0; i < 8; ++i)
        x ^= p[i];
    for (int copy = 0; copy < 2; ++copy) {
        const uint8_t head[4] = {0x00, 0x55, 0xAA, code};
        for (int i = 0; i < 4; ++i)
            if (put(head[i]) != 0)
                return -1;
        for (int i = 0; i < 8; ++i)
            if (put(p[i]) != 0)
                return -1;
        if (put(copy == 0 ? x : (uint8_t)(broken ? x : 0xFF - x)) != 0 || put(seq) != 0)
            return -1;
    }
    return 0;
}

int main(int argc, char **argv) {
    /* (100, -50): 16-bit sign and magnitude, big-endian */
    const uint8_t segment[8] = {0x00, 100, 0x80, 50, 0, 0, 0, 0};
    int polls = 0;
    uint8_t seq = 0;
    if (argc < 3 || argc > 4 || (argc == 4 && strcmp(argv[3], "bad") != 0)) {
        fprintf(stderr, "usage: stpxprobe SLOT SEGMENTS [bad]\n");
        return 2;
    }
    slot = atoi(argv[1]);
    if (Open_Slot(slot) != 0) {
        printf("open failed\n");
        return 1;
    }
    printf("id %d\n", inb(slot, 0));
    if (argc == 4 && send_frame(0x10, segment, ++seq, 1) != 0)
        goto stuck;
    for (int n = atoi(argv[2]); n > 0; --n) {
        seq = (uint8_t)(seq % 80 + 1);
        if (send_frame(0x10, segment, seq, 0) != 0)
            goto stuck;
    }
    while (inb(slot, 2) & BUSY)
        if (++polls == POLLS)
            goto stuck;
    printf("queue found full: %s\n", found_full ? "yes" : "no");
    Close_Slot(slot);
    return 0;
stuck:
    printf("the module does not free its queue\n");
    Close_Slot(slot);
    return 3;
}
