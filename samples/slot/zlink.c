/* SPDX-License-Identifier: MIT */
/* Zbus through the zlink module: writes walking-one patterns to a Zbus
 * address and reads the inputs back, without end. zlink [slot port address]
 * (slot 1, port 0, address 0 unless all three are given; then each is a
 * decimal number, and the slot an I/O slot, 1 to 8). */
#include <ostrum/slot.h>

#include <stdio.h>
#include <unistd.h>

#include "tool_args.h"

/* The low byte of an address's 16 bits: port 0's group from 0x20, the other
 * port's from 0x30, two registers per address (0 to 15); the high byte is
 * the next register. */
static int zbus_register(int port, int address) {
    return (port == 0 ? 0x20 : 0x30) + 2 * (address & 0xF);
}

static void setZBUS(int slot, int port, int address, unsigned short value) {
    int reg = zbus_register(port, address);
    outb(slot, reg, value & 0xFF);
    outb(slot, reg + 1, value >> 8);
}

static unsigned short getZBUS(int slot, int port, int address) {
    int reg = zbus_register(port, address);
    int low = inb(slot, reg) & 0xFF;
    int high = inb(slot, reg + 1) & 0xFF;
    return (unsigned short)(high << 8 | low);
}

int main(int argc, char **argv) {
    int slot = 1, port = 0, address = 0;
    if (argc == 4) {
        if (!tool_decimal(argv[1], &slot) || !tool_decimal(argv[2], &port) ||
            !tool_decimal(argv[3], &address)) {
            printf("Usage: zlink [slot port address]\n");
            return -1;
        }
        /* Slot 0 is the controller's own device, not a module. */
        if (slot < 1 || slot > 8) {
            printf("Slot %d is not an I/O slot (1~8)!\n", slot);
            return -1;
        }
    }
    if (Open_Slot(slot) > 0) {
        printf("open Slot failed!\n");
        return -1;
    }
    for (;;) {
        /* 0x0001 up to 0x8000, then 0x8000 down to 0x0001. */
        for (int step = 0; step < 32; ++step) {
            unsigned short value = (unsigned short)(1u << (step < 16 ? step : 31 - step));
            setZBUS(slot, port, address, value);
            usleep(500000);
            unsigned short input = getZBUS(slot, port, address);
            printf("ZBus Slot %d Port %d Address %d Output value = %04X Input value = %04X\n", slot,
                   port, address, value, input);
            /* The loop ends only by a signal: each line goes out as it is
             * made, not lost in the buffer. */
            fflush(stdout);
        }
    }
}
