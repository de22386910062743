/* SPDX-License-Identifier: MIT */
/*
 * Slot I/O library of the Ostrum controller: the controller's own services and
 * the registers of the modules in its slots, reached through the slot kernel
 * driver ("/dev/slot0" to "/dev/slot8"), plus the digital I/O family.
 *
 * Slot numbers: 0 is the controller's own device, 1 to 8 the I/O slots; the
 * expansion board answers on slot 1 (its identification byte in register
 * 0x81, its inputs in registers 0 and 1).
 *
 * Results: a writer returns the driver's result of its last request, 0 for
 * success and -1 for failure (an earlier failure followed by a success is not
 * reported); a reader returns the value read and reports no failure. A value
 * wider than one register travels one register per request, lowest register
 * first, one byte each.
 *
 * Slot numbers outside 0 to 8 are refused without any request: readers return
 * 0, writers -1, Open_Slot returns SLOT_OPEN_ERROR and Close_Slot does
 * nothing. A slot whose descriptor is not open (never opened, closed, or a
 * failed open) is not sent any request either: its requests fail as if the
 * driver had refused them, so readers see 0.
 *
 * Nothing checks that a slot was opened before use: open first, then operate,
 * then close. The caller owns every buffer it passes; nothing is allocated.
 *
 * Thread safety: the descriptor table is process-global and unprotected; only
 * one thread at a time may call the library.
 *
 * outb and inb share their names with the C library's processor port-I/O
 * functions of <sys/io.h>, which take other arguments: do not include both.
 */
#ifndef OSTRUM_SLOT_H
#define OSTRUM_SLOT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Result of an open that failed. */
#define SLOT_OPEN_ERROR 2

/*
 * Node of the controller's system registers (backplane ID, DIP switch, tick
 * counter, slot count). It lies outside the nine slot nodes because register
 * 0 of slot 0 is the rotary switch. GetTimeTicks, GetBackPlaneID,
 * GetSlotCount and GetDIPswitch open it for their requests and close it
 * again, so they need no open call; when it cannot be opened they read 0.
 */
#define SLOT_SYSTEM_DEVICE "/dev/slotsys"

/* ---- Device access ---------------------------------------------------- */

/* Opens the slot's node. Its descriptor is never 0, 1 or 2, even when the
 * program's standard streams are closed (the table reads 0 as "not open"),
 * and is closed on exec; the system device is opened the same way. */
int Open_Slot(int slot);
/* Opens slots 0 to 8 in order; stops at the first failure (the slots before
 * it stay open). */
int Open_SlotAll(void);
void Close_Slot(int slot);
void Close_SlotAll(void);
/* Writes all 32 bits of value to register reg; the driver's result. */
int outb(int slot, int reg, int value);
/* Reads register reg: all 32 bits of the driver's word, unmasked. */
int inb(int slot, int reg);

/* ---- Controller services ---------------------------------------------- */

/* Milliseconds of the time of day (seconds x 1000 + microseconds / 1000),
 * wrapping in 32 bits. No request. */
int GetTimeTicks_ms(void);
/* The controller's 32-bit tick counter (system registers 20 to 23). */
int GetTimeTicks(void);
/* LED 1 to 5 on (state 1) or off (state 0). Any other LED number makes no
 * request and returns -1. */
int SetLED(int led, int state);
int GetBackPlaneID(void);
/* Raw slot count 0 to 4 as read; any other raw value means 8 slots. */
int GetSlotCount(void);
int GetDIPswitch(void);
/* Rotary switch: type 2 reads slot 8's switch, any other type slot 0's. The
 * driver's result; *id receives the word read. */
int GetRotaryID(int type, int *id);
/* The library version, 2.1 in single precision. */
float GetSDKversion(void);
/* The status word at byte 20 of the controller's system status record. */
int getSystemStatus(void);
unsigned char Read_SRAM(int address);
int Write_SRAM(int address, unsigned char value);
int EnableWDT(int value);
int DisableWDT(void);
int RefreshWDT(void);
/* The watchdog event word. */
int WatchDogSWEven(void);
int ClearWDTSWEven(int value);
int EnableTimer(int value);
int DisableTimer(void);
int setSignal(int slot, int first, int second);
int ChangeToSlot(int slot);
/* EEPROM byte access; block is not used. Writing needs Enable_EEP first. */
unsigned char Read_EEP(int block, int address);
int Write_EEP(int block, int address, unsigned char value);
int Enable_EEP(void);
int Disable_EEP(void);
/* The controller's eight serial number bytes into sn, most significant byte
 * of each driver word first. */
int Read_SN(unsigned char sn[8]);

/* ---- Module identification -------------------------------------------- */

/* One entry of an identification table, indexed by an identification byte. */
typedef struct {
    uint32_t model_code;
    uint32_t class_code; /* input rule in the input table */
} ModuleIdEntry;

/* model_code of an empty entry (its second word is 0). */
#define MODEL_CODE_NONE 255
/* Model-number bases of the two module families (base + model code). */
#define SLOT_FAMILY_BASE 8000
#define HX_FAMILY_BASE 9000
/* GetNameOfModule_qx when no known board answers. */
#define QX_NOT_INSTALLED 520

/* Class code of the module in the slot; 0 for an unknown module. */
int GetModuleType(int slot);
/* SLOT_FAMILY_BASE + model code; the base alone for an unknown module. */
int GetNameOfModule(int slot);
int GetNameOfModule_HX(int slot);
/* Model code of the expansion board on slot 1 (open slot 1 first), or
 * QX_NOT_INSTALLED. */
int GetNameOfModule_qx(void);

/* ---- Digital I/O ------------------------------------------------------ */
/*
 * Outputs are registers 0 to 3 (written by request 3, read back by request
 * 34), inputs registers 1 to 4; channel 8k+b is bit b of the k-th register.
 * The DIO_ names are the same operations as their DO_/DI_ twins, except that
 * DIO_DI_8 returns only the low byte where DI_8 returns the driver's word.
 * A bit number outside the port's width changes no channel (the one-channel
 * writers still read the port back and rewrite it) and reads as 0.
 */
int DO_8(int slot, unsigned char value);
int DIO_DO_8(int slot, unsigned char value);
int DO_16(int slot, int value);
int DIO_DO_16(int slot, int value);
int DO_32(int slot, unsigned int value);
unsigned char DO_8_RB(int slot);
unsigned char DIO_DO_8_RB(int slot);
int DO_16_RB(int slot);
int DIO_DO_16_RB(int slot);
int DO_32_RB(int slot);
int DO_8_BW(int slot, int bit, int on);
int DIO_DO_8_BW(int slot, int bit, int on);
int DO_16_BW(int slot, int bit, int on);
int DIO_DO_16_BW(int slot, int bit, int on);
int DO_32_BW(int slot, int bit, int on);
int DI_8(int slot);
int DIO_DI_8(int slot);
int DI_16(int slot);
int DIO_DI_16(int slot);
int DI_32(int slot);
int DI_8_BW(int slot, int bit);
int DI_16_BW(int slot, int bit);
int DI_32_BW(int slot, int bit);
/* Inputs with the width and polarity that the module's ID calls for. */
int ReadDI(int slot);
/* Inputs of an expansion board: type 16 reads 16 inputs, 0 to 15 reads 8; a
 * type above 16 prints "Out of range.\n" and returns 0. */
int getdi_qx(int slot, unsigned int type);

#ifdef __cplusplus
}
#endif

#endif /* OSTRUM_SLOT_H */
