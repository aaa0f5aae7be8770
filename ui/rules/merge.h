// The settings merge: every settings record passes through it before use. It
// takes what it may of a caller's record, checks every value against the
// model, reads the printer's installed options and recomputes the derived
// fields. Also the colour-management normalisation of the record.
#pragma once

#include <windows.h>

#include "devmode.h"
#include "modelrec.h"
#include "uicontext.h"

// What differs between the rules as the user interface links them and as the
// option-rules module links them: how the function-level flag word of the
// environment state file is read, and how the Terminal Services limits decide.
typedef struct _MERGEHOOKS {
    // Reads the 4 bytes of the environment state file; 1 when read, else 0.
    int (*pfnReadEnvFile)(DRVGLOBALS* globals, BYTE* buffer, DWORD count);
    // The record when the limits were applied, else NULL.
    DRVDEVMODE* (*pfnApplySessionLimits)(DRVDEVMODE* record);
} MERGEHOOKS;

// Merges source (or, when it is NULL or not a settings record, the
// destination itself) into the destination, a valid record of the driver,
// in place. printer is the spooler's handle of the printer whose data is
// read. Always 1.
int DmMergeDevMode(DRVGLOBALS* globals, DRVDEVMODE* dest, DRVDEVMODE* source, HANDLE printer);

// The same with the state-file and session hooks of the caller's module.
int DmMergeDevModeWith(const MERGEHOOKS* hooks, DRVGLOBALS* globals, DRVDEVMODE* dest,
                       DRVDEVMODE* source, HANDLE printer);

// dmDitherType 1; DM_ICMMETHOD and DM_ICMINTENT set when the record prints in
// colour through the system's colour management, else cleared. Returns the
// record.
DRVDEVMODE* DmSetIcmFields(DRVDEVMODE* record);

// Applies an answer of the finishing checks: 0x10 swaps the kind, a low
// nibble of 2 swaps the position, 0 and 4 switch finishing off.
void DmApplyFinishingAnswer(DRVDEVMODE* record, int answer);

// Does nothing; the user interface calls it where a sheet needs no merge.
void DmNoOp(PUICONTEXT context);

// Watermark choice tables, shared with the user interface: a value and the
// number of its text in the language library.
typedef struct _WMCHOICE {
    WORD wcValue;
    WORD wcText;
} WMCHOICE;

extern const WMCHOICE kWmPositions[7];
extern const WMCHOICE kWmStyles[4];
extern const WMCHOICE kWmColors[7];
extern const WMCHOICE kWmFrames[4];
extern const WMCHOICE kWmFonts[10];
// RGB value (red in the low byte) of each colour index.
extern const DWORD kWmColorValues[7];
