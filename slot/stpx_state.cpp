// SPDX-License-Identifier: MIT
// The state the STPX queue and commands keep: the sequence number and the
// queue-full flag of the frames, and the interpolation job's record and
// flags, which every command but the segment one writes. Here, apart from
// the job, so that the commands link without the job's generators.
#include "stpx_internal.h"

extern "C" {
uint8_t workno;
uint8_t fifo_full;

StpxJobRecord sys;
uint8_t state = ostrum::slot::kStateSetUp;
uint8_t WorkFlag;
uint32_t High_Speed = ostrum::slot::kDefaultHighSpeed;
}
