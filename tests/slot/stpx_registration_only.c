/* SPDX-License-Identifier: MIT */
/* Calls only STPX_REGISTRATION: linked against the static library, it must
 * not pull in the interpolation job. */
#include <ostrum/stpx.h>

int main(void) { return STPX_REGISTRATION(1, 0); }
