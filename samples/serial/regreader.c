/* SPDX-License-Identifier: MIT */
/* Reads coils, discrete inputs or registers of a Modbus RTU slave with
 * function code 1 to 4 and prints the first value.
 *   regreader comport baudrate netid command addr count timeout */
#include <ostrum/comlink.h>
#include <ostrum/modbus.h>

#include "tool_number.h"

#include <stdio.h>

#define VERSION 15

static void usage(void) {
    printf("KESTON nTool utility v%d\n", VERSION);
    printf("function : regreader\n");
    printf("Send MODBUS/RTU command and wait resopnse from a serial module\n");
    printf("Usage: regreader comport baudrate netid command addr count timeout\n");
    printf("Example 1:regreader 1 115200 1 1 1 2 100\n");
    printf("Send command FC01 to the module at COM1 and wait response\n");
    printf("Example 2:regreader 1 115200 1 3 1 2 100\n");
    printf("Send command FC03 to the module at COM1 and wait response\n");
}

int main(int argc, char *argv[]) {
    uint8_t data[80] = {0};
    uint16_t elapsed = 0;

    if (argc != 8) {
        usage();
        return -1;
    }
    long long comport, baudrate, netid, command, addr, count, timeout;
    if (!tool_number_in_range(argv[1], 1, COM_PORTS, &comport) ||
        !tool_number_in_range(argv[2], 0, 4294967295LL, &baudrate) ||
        !tool_number_in_range(argv[3], 0, 255, &netid) ||
        !tool_number_in_range(argv[4], 1, 4, &command) ||
        !tool_number_in_range(argv[5], 0, 65535, &addr) ||
        !tool_number_in_range(argv[6], 0, 65535, &count) ||
        !tool_number_in_range(argv[7], 0, 65535, &timeout)) {
        usage();
        return -1;
    }
    if (Open_Com((uint8_t)comport, (uint32_t)baudrate, 8, 0, 0) != COM_OK) {
        printf("open COM%d failed!\n", (int)comport);
        return -1;
    }
    /* A count whose reply would not fit in data is refused with
     * COM_BAD_LENGTH before anything is sent. */
    com_status r = modbusRequest((uint8_t)comport, (uint8_t)netid, (uint8_t)command, (uint16_t)addr,
                                 (uint16_t)count, data, sizeof data, (uint16_t)timeout, &elapsed);
    Close_Com((uint8_t)comport);

    if (r == COM_OK) {
        if (command <= 2)
            printf("%d", data[0]);
        else
            printf("%ld", (long)data[0] * 256 + data[1]);
        return 0;
    }
    if (r == COM_EXCEPTION)
        printf("Module at COM%d return error code %d !!!\n", (int)comport, data[0]);
    else
        printf("Module at COM%d error %d !!!\n", (int)comport, r);
    return -1;
}
