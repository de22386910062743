/* SPDX-License-Identifier: MIT */
/* Writes one coil or one register of a Modbus RTU slave with function code
 * 5, 6, 15 or 16.
 *   regwriter comport baudrate netid command addr count value timeout */
#include <ostrum/comlink.h>
#include <ostrum/modbus.h>

#include <stdio.h>
#include <stdlib.h>

#define VERSION 15

static void usage(void)
{
    printf("KESTON nTool utility v%d\n", VERSION);
    printf("function : regwriter\n");
    printf("Send ASCII command and wait resopnse from a serial module\n");
    printf("Usage: regwriter comport baudrate netid command addr count value timeout\n");
    printf("Example 1:regwriter 1 115200 1 15 3 1 1 100\n");
    printf("Write 1 with FC15 to addr 3 of netid 1 at COM1 and wait response\n");
    printf("Example 2:regwriter 1 115200 1 16 3 1 1234 100\n");
    printf("Write 1234 with FC16 to addr 3 of netid 1 at COM1 and wait response\n");
}

int main(int argc, char *argv[])
{
    uint8_t data[80] = {0};
    uint16_t elapsed = 0;

    if (argc != 9) {
        usage();
        return -1;
    }
    int comport = atoi(argv[1]);
    long baudrate = atol(argv[2]);
    int netid = atoi(argv[3]);
    int command = atoi(argv[4]);
    int addr = atoi(argv[5]);
    uint16_t count = (uint16_t)atoi(argv[6]);
    uint16_t value = (uint16_t)atol(argv[7]);
    int timeout = atoi(argv[8]);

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
        printf("open COM%d failed!\n", comport);
        return -1;
    }
    com_status r = modbusRequest((uint8_t)comport, (uint8_t)netid, (uint8_t)command,
                                 (uint16_t)addr, count, data, sizeof data, (uint16_t)timeout,
                                 &elapsed);
    Close_Com((uint8_t)comport);

    if (r == COM_OK)
        return 0;
    if (r == COM_EXCEPTION)
        printf("Module at COM%d return error code %d !!!\n", comport, data[0]);
    else
        printf("Module at COM%d error %d !!!\n", comport, r);
    return -1;
}
