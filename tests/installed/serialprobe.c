/* SPDX-License-Identifier: MIT */
/* The serial library: one rmx exchange on COM4. */
#include <ostrum/comlink.h>
#include <stdio.h>

int main(void) {
    char reply[256];
    uint16_t elapsed = 0;
    com_status r;
    if (Open_Com(4, 9600, 8, 0, 0) != COM_OK)
        return 1;
    r = Send_Receive_Cmd(4, "$01M", reply, 1000, 0, &elapsed);
    printf("%d %s\n", (int)r, reply);
    Close_Com(4);
    return 0;
}
