/* SPDX-License-Identifier: MIT */
/* Writes one coil or one register of a Modbus RTU slave with function code
 * 5, 6, 15 or 16.
 *   regwriter comport baudrate netid command addr count value timeout */
#include <ostrum/comlink.h>
#include <ostrum/modbus.h>

#include "tool_number.h"

#include <stdio.h>

#define VERSION 15

static void usage(void) {
    printf("KESTON nTool utility v%d\n", VERSION);
    printf("function : regwriter\n");
    printf("Send ASCII command and wait resopnse from a serial module\n");
    printf("Usage: regwriter comport baudrate netid command addr count value timeout\n");
    printf("Example 1:regwriter 1 115200 1 15 3 1 1 100\n");
    printf("Write 1 with FC15 to addr 3 of netid 1 at COM1 and wait response\n");
    printf("Example 2:regwriter 1 115200 1 16 3 1 1234 100\n");
    printf("Write 1234 with FC16 to addr 3 of netid 1 at COM1 and wait response\n");
}

int main(int argc, char *argv[]) {
    uint8_t data[80] = {0};
    uint16_t elapsed = 0;

    if (argc != 9) {
        usage();
        return -1;
    }
    long long comport, baudrate, netid, command, addr, count, value, timeout;
    if (!tool_number_in_range(argv[1], 1, COM_PORTS, &comport) ||
        !tool_number_in_range(argv[2], 0, 4294967295LL, &baudrate) ||
        !tool_number_in_range(argv[3], 0, 255, &netid) ||
        !tool_number_in_range(argv[4], 0, 255, &command) ||
        !tool_number_in_range(argv[5], 0, 65535, &addr) ||
        !tool_number_in_range(argv[6], 0, 65535, &count) ||
        !tool_number_in_range(argv[7], 0, 65535, &value) ||
        !tool_number_in_range(argv[8], 0, 65535, &timeout)) {
        usage();
        return -1;
    }

    /* One value on the command line: up to eight coils of its low byte, or
     * one register. Larger counts would send bytes nobody gave. */
    switch (command) {
    case 5:
    case 15:
        if (command == 15 && count > 8) {
            usage();
            return -1;
        }
        data[0] = (uint8_t)value;
        break;
    case 6:
    case 16:
        if (command == 16 && count > 1) {
            usage();
            return -1;
        }
        data[0] = (uint8_t)(value >> 8);
        data[1] = (uint8_t)value;
        break;
    default:
        usage();
        return -1;
    }

    if (Open_Com((uint8_t)comport, (uint32_t)baudrate, 8, 0, 0) != COM_OK) {
        printf("open COM%d failed!\n", (int)comport);
        return -1;
    }
    com_status r = modbusRequest((uint8_t)comport, (uint8_t)netid, (uint8_t)command, (uint16_t)addr,
                                 (uint16_t)count, data, sizeof data, (uint16_t)timeout, &elapsed);
    Close_Com((uint8_t)comport);

    if (r == COM_OK)
        return 0;
    if (r == COM_EXCEPTION)
        printf("Module at COM%d return error code %d !!!\n", (int)comport, data[0]);
    else
        printf("Module at COM%d error %d !!!\n", (int)comport, r);
    return -1;
}
