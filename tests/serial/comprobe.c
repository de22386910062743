/* SPDX-License-Identifier: MIT */
/*
 * Test program: one ASCII exchange on a COM port.
 *   comprobe COM COMMAND CHECKSUM TIMEOUT
 */
#include <ostrum/comlink.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv) {
    char reply[COM_REPLY_SIZE + 1];
    uint16_t elapsed = 0;
    uint8_t com;
    com_status s;
    if (argc != 5) {
        fprintf(stderr, "usage: comprobe COM COMMAND CHECKSUM TIMEOUT\n");
        return 2;
    }
    com = (uint8_t)atoi(argv[1]);
    s = Open_Com(com, 9600, 8, 0, 0);
    printf("open %u\n", s);
    if (s != COM_OK)
        return 1;
    s = Send_Receive_Cmd(com, argv[2], reply, (uint16_t)atoi(argv[4]), atoi(argv[3]), &elapsed);
    printf("status %u reply [%s]\n", s, reply);
    printf("close %u\n", Close_Com(com));
    return 0;
}
