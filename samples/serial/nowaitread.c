/* SPDX-License-Identifier: MIT */
/*
 * Sends an rmx module command from ttyS2 to the wired ttyS3 and polls ttyS3
 * for it with reads that do not wait.
 */
#include <ostrum/sio.h>

#include <stdio.h>
#include <unistd.h>

int main(void) {
    int port_m, port_s;
    int k;

    port_m = sio_open("/dev/ttyS2", B9600, CS8, 0, 0);
    if (port_m == 0) {
        printf("open port_m failed!\n");
        return -1;
    }
    port_s = sio_open("/dev/ttyS3", B9600, CS8, 0, 0);
    if (port_s == 0) {
        printf("open port_s failed!\n");
        return -1;
    }
    sio_set_noncan(port_m);
    sio_set_noncan(port_s);
    sio_set_timer(port_m, 0, 0);
    sio_set_timer(port_s, 0, 0);

    if (write(port_m, "$01M", 4) < 0) {
        printf("Write error!\n");
        return -1;
    }
    for (k = 0; k < 4; ++k) {
        char c = '?'; /* shown when the read fails */
        int n;
        do {
            n = (int)read(port_s, &c, 1);
        } while (n == 0);
        printf("\n");
        printf("read %d byte --> ", n);
        printf("%c", c);
    }

    printf("\n");
    sio_close(port_m);
    sio_close(port_s);
    return 0;
}
