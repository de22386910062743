/* SPDX-License-Identifier: MIT */
/*
 * ADCQ analog input module of the slot I/O library: channel and gain
 * selection, conversion, calibration, scaling, blocks of readings, the
 * argument check, and the module's 93C46 serial EEPROM. Part of the slot
 * library (link with ostrum-slot); open the slot with Open_Slot first.
 *
 * Registers of the module: 0 read = module ID (3); 0 write = control (bit 7
 * start of conversion, bit 6 mode bit, bits 1-3 the EEPROM lines CS, SK, DI);
 * 1 write = selection (bits 0-2 channel bits 0-2, bits 3-4 gain code, bit 7
 * channel bit 3); 1 and 2 read = result low and high byte; 3 read = status
 * (bit 7 conversion done, bit 6 EEPROM data out).
 *
 * Calibration tables: the application fills GainADCQH, OffsetADCQH and
 * ADCQH_Input_Mode_SingleEnd; the library never writes them. Index of a
 * calibration pair: slot x 5 + gain code (slots 0 to 8, gain codes 0 to 4).
 * While the tables are zero every calibrated reading is 0.
 *
 * Gain codes and their full scale FS in volts (the value of 32768 counts):
 * 0 = 10, 1 = 5, 2 = 2.5, 3 = 1.25, 4 = 20. Gain code 4 is written to the
 * module as code 2; its calibration pair and full scale stay those of code 4.
 *
 * The scale, once: a conversion reads -8192..8191 counts; calibration
 * multiplies the reading by the gain G / 8192 (a gain of 8192 means 1.0) and
 * adds the offset O in counts; the float functions multiply the calibrated
 * value by FS / 32768. A reading of the full scale is 8192 counts (ostrum-sim
 * converts an input of VOLTS to VOLTS x 8192 / FS), so the pair G = 32768
 * (4.0), O = 0 gives the input in volts. Example: gain code 1 (FS 5 V), an
 * input of 1.25 V: the reading is 1.25 x 8192 / 5 = 2048, calibrated
 * (2048 x 32768) >> 13 = 8192, and 8192 x 5 / 32768 = 1.25 V. With G = 8192
 * the same reading gives 0.3125, a quarter of the input.
 *
 * Nothing here checks its arguments or the module ID, except as listed under
 * "Arguments outside the tables": BasicErrorCheck_ADCQ is for the
 * application to call first.
 *
 * Arguments outside the tables. No call reads or writes outside the
 * calibration tables, the EEPROM shadows or the caller's arrays, and a call
 * refused below makes no driver request and changes no library state:
 *  - ADCQ_SetChannelGainMode with a slot outside 0..8 or a gain outside 0..4
 *    returns -1; the active pair and ADCQH_CurGainMode stay as they were.
 *  - ADCQ_GetCurAdChannel_Hex, ADCQ_GetCurAdChannel_Hex_Cal and
 *    ADCQ_GetCurAdChannel_Float_Cal with a slot outside 0..8 return 0.
 *  - ADCQ_Hex_Cal_Slot_Gain with a slot outside 0..8 or a gain outside 0..4
 *    returns 0 and leaves the active pair as it was.
 *  - ADCQ_HEX_TO_FLOAT_Cal with a slot outside 0..8 returns 0.0 (a gain
 *    above 4 is gain 0, a negative gain gives 0.0, as for any slot).
 *  - ADCQ_ARRAY_HEX_TO_FLOAT_cal with a slot outside 0..8 writes nothing;
 *    with a gain outside 0..4 it calibrates with the slot's gain 0 pair
 *    (the pair of no other slot) and scales by 1.0.
 *  - The array functions with a count below 1 write nothing.
 *  - ADCQ_AD_POLLING and ADCQ_AD_POLLING_Cal with a slot outside 0..8 or a
 *    gain outside 0..4 return -1 and write nothing; otherwise 0.
 *  - The EEPROM line operations (ClrCS ... SetDI) with a slot outside 0..8
 *    return -1; GetDO, ADCQ_Read2Byte, ADCQ_ReadEnd, ADCQ_EE_Read,
 *    ADCQ_EE_Write and ADCQ_EE_Erease return 0; ADCQ_EE_WriteEnable and
 *    ADCQ_EE_WriteDisable return -1; SetClock, ADCQ_WrData8, ADCQ_WrData16
 *    and ADCQ_OPcode do nothing.
 *
 * Calibration: cal = ((raw x G) >> 13) + O, the shift arithmetic (rounding
 * toward minus infinity), clamped to -32768..32767. The product is formed
 * without overflow, so a raw value far outside the 14-bit range clamps
 * instead of wrapping around.
 *
 * Failed requests: a failed status read counts as "not done"; a failed read
 * of a result register contributes 0 for its byte; a failed EEPROM data-out
 * read samples 0. None of them is reported.
 *
 * The EEPROM: 64 words of 16 bits. Library address a (only its low six bits
 * count) names the chip word whose address is a with its six bits reversed,
 * because the library sends the address least significant bit first; every
 * operation uses the same mapping. Writes and erases take effect only
 * between ADCQ_EE_WriteEnable and ADCQ_EE_WriteDisable, which the library
 * never sends on its own. Every line change is one register write and every
 * data-out sample one register read, with no pause between them.
 *
 * A write or erase that timed out (0) may leave the chip programming, and a
 * programming chip ignores commands and holds data out at 0. So the next
 * EEPROM operation on that slot (read, write, erase, write enable or
 * disable) first waits for it as ADCQ_ReadEnd does (CS down, a clock, CS
 * up, up to 2550 data-out samples), then clears CS. If the chip still does
 * not show ready, the operation sends nothing and returns its failure value
 * (0; -1 for write enable and disable), and the next operation waits again.
 * Once the chip shows ready, operations go out exactly as without the wait.
 *
 * Register 0 is shared: a conversion writes it without the EEPROM lines, so
 * an EEPROM operation and a conversion on the same module must not
 * interleave.
 *
 * Thread safety: the active pair, the current gain code, the EEPROM shadows
 * and command bytes are process-global and unprotected; only one thread at a
 * time may call the library.
 */
#ifndef OSTRUM_ADCQ_H
#define OSTRUM_ADCQ_H

#include <ostrum/slot.h>

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Module ID in register 0. */
#define ADCQ_MODULE_ID 3
/* Slots x gain codes of the calibration tables. */
#define ADCQ_SLOTS 9
#define ADCQ_GAINS 5
/* Status polls of one conversion before it gives up with 0. */
#define ADCQ_STATUS_POLLS 20
/* The most readings one block call takes (a larger count is cut to it). */
#define ADCQ_POLLING_MAX 32786
/* Data-out samples of one wait for the end of an EEPROM write or erase. */
#define ADCQ_READY_SAMPLES 2550

/* Results of BasicErrorCheck_ADCQ, in the order it tests. */
#define ADCQ_ERR_SLOT (-2)    /* slot outside 0..8 (no register read) */
#define ADCQ_ERR_MODULE (-1)  /* register 0 (the whole word) is not ADCQ_MODULE_ID */
#define ADCQ_ERR_CHANNEL (-3) /* channel outside 0..15 single-ended, 0..7 differential */
#define ADCQ_ERR_GAIN (-4)    /* gain outside 0..4 */
#define ADCQ_ERR_MODE (-5)    /* mode outside 0..1 */

/* Calibration gains (8192 = 1.0) and offsets in counts, index slot x 5 +
 * gain code. Filled by the application. */
extern uint16_t GainADCQH[ADCQ_SLOTS * ADCQ_GAINS];
extern int16_t OffsetADCQH[ADCQ_SLOTS * ADCQ_GAINS];
/* The active pair, loaded by ADCQ_SetChannelGainMode and
 * ADCQ_Hex_Cal_Slot_Gain, for the whole process (not per slot). */
extern uint16_t ActGain;
extern int16_t ActOffset;
/* Gain code of the last ADCQ_SetChannelGainMode. */
extern int16_t ADCQH_CurGainMode;
/* Per slot: nonzero = single-ended inputs (channels 0..15), 0 = differential
 * (channels 0..7). Filled by the application; read only by the check. */
extern int32_t ADCQH_Input_Mode_SingleEnd[ADCQ_SLOTS];

/* ---- Conversion and calibration --------------------------------------- */

/* Loads the pair of slot and gain as the active pair, writes the selection
 * to register 1, pauses by a fixed 500-iteration busy loop, then writes
 * register 0 = 0x40 (mode nonzero) or 0x00. The result of that last write. */
int ADCQ_SetChannelGainMode(int slot, int channel, int gain, int mode);
/* One conversion: register 0 = 0x80 then 0x00 (clearing the mode bit and the
 * EEPROM lines), then up to 20 status polls without pause. The reading
 * -8192..8191; 0 when no poll saw "done". */
int16_t ADCQ_GetCurAdChannel_Hex(int slot);
/* A raw reading calibrated with the active pair. */
int ADCQ_Hex_Cal(int raw);
/* Makes the pair of slot and gain the active one (ADCQH_CurGainMode stays),
 * then calibrates raw with it. */
int ADCQ_Hex_Cal_Slot_Gain(int slot, int gain, int raw);
/* One conversion calibrated with the active pair. */
int ADCQ_GetCurAdChannel_Hex_Cal(int slot);
/* One conversion, calibrated with the table pair of the slot and
 * ADCQH_CurGainMode, and scaled by that gain's full scale. */
float ADCQ_GetCurAdChannel_Float_Cal(int slot);
/* raw calibrated with the table pair of slot and gain (the active pair is
 * neither used nor changed) and scaled. A gain above 4 is gain 0; a
 * negative gain gives 0.0. */
float ADCQ_HEX_TO_FLOAT_Cal(int raw, int slot, int gain);
/* A calibrated value, clamped to -32768..32767, scaled; 0.0 for a gain
 * outside 0..4. */
float ADCQ_CalHex_TO_FLOAT(int calibrated, int gain);
/* out[i] = in[i] calibrated with the pair of slot and gain, times
 * FS(gain) / 32768 (1.0 for a gain outside 0..4), in single precision. The
 * caller sizes both arrays for count elements. */
void ADCQ_ARRAY_HEX_TO_FLOAT_cal(const int *in, float *out, int slot, int gain, int count);
/* out[i] = (float)in[i] times FS(gain) / 32768 (1.0 for a gain outside
 * 0..4); the input is not clamped. */
void ADCQ_ARRAY_CalHex_TO_FLOAT(const int *in, float *out, int gain, int count);
/* Selects channel and gain with mode 0, then stores count readings (at most
 * ADCQ_POLLING_MAX; a time-out stores 0) into out. 0. */
int ADCQ_AD_POLLING(int slot, int channel, int gain, uint32_t count, int *out);
/* The same with every reading calibrated with the pair of slot and gain. */
int ADCQ_AD_POLLING_Cal(int slot, int channel, int gain, uint32_t count, int *out);
/* 0 when all arguments are valid, else the first ADCQ_ERR_ code of the tests
 * in the order listed above. */
int BasicErrorCheck_ADCQ(int slot, int channel, int gain, int mode);

/* ---- Serial EEPROM (93C46) -------------------------------------------- */
/*
 * Line operations: each changes one line in the slot's shadow of register 0
 * (CS 0x02, SK 0x04, DI 0x08; bit 0x10 always set; 0x12 at program start)
 * and writes the whole shadow to register reg (0 on the module): the result
 * of that write. GetDO reads register reg (3 on the module) and returns 0x40
 * when its bit 6 is 1, else 0.
 */
int ClrCS(int slot, int reg);
int SetCS(int slot, int reg);
int ClrSK(int slot, int reg);
int SetSK(int slot, int reg);
int ClrDI(int slot, int reg);
int SetDI(int slot, int reg);
int GetDO(int slot, int reg);
/* Per slot: the shadow of the EEPROM lines of register 0 (0x12 at program
 * start), which every line operation changes and writes whole, and the
 * command byte that ADCQ_OPcode and ADCQ_WrData8 shift out. The EEPROM
 * operations set the command byte themselves; a caller of ADCQ_OPcode or
 * ADCQ_WrData8 sets it first. */
extern uint8_t Data93C46[ADCQ_SLOTS];
extern uint8_t _OPcode[ADCQ_SLOTS];
/* One clock pulse: SetSK, then ClrSK. */
void SetClock(int slot, int reg);
/* Shifts out the slot's command byte, bit 0 first, one clock per bit. */
void ADCQ_WrData8(int slot);
/* Shifts out the 16 bits of data, bit 0 first. */
void ADCQ_WrData16(int slot, int data);
/* Command start: CS up, a 0 bit, the start bit 1, then the command byte. */
void ADCQ_OPcode(int slot);
/* 16 clocks, a data-out sample after each; the first sample is bit 0. */
int ADCQ_Read2Byte(int slot);
/* End of a programming cycle: CS down, one clock, CS up, then up to 2550
 * data-out samples: 1 at the first that reads 1, 0 after 2550 zeros. CS is
 * left set. */
int ADCQ_ReadEnd(int slot);
/* The word at address; 0 when the chip does not answer with its leading 0
 * (the same value as a stored 0) or is still busy after a write or erase
 * that timed out. */
int ADCQ_EE_Read(int slot, uint8_t address);
/* 1 when the chip signals the end of the write, 0 on a time-out or when the
 * chip is still busy after a write or erase that timed out. */
int ADCQ_EE_Write(int slot, uint8_t address, int data);
/* Erases the word at address (it reads 0xFFFF); unused is not used. 1 when
 * the chip signals the end, 0 as for ADCQ_EE_Write. */
int ADCQ_EE_Erease(int slot, int unused, uint8_t address);
/* Write enable and disable: the result of the last register write; -1 when
 * the chip is still busy after a write or erase that timed out. */
int ADCQ_EE_WriteEnable(int slot);
int ADCQ_EE_WriteDisable(int slot, int unused);

#ifdef __cplusplus
}
#endif

#endif /* OSTRUM_ADCQ_H */
