// Paper geometry and paper rules: sizes, printable areas and offsets from the
// model's geometry tables, the page and output paper of a settings record,
// fit-to-page and poster percentages, feed codes, page rotation and the
// per-model paper lists. Sizes are in 0.1 mm, pixels at the record's
// resolution. No function keeps state between calls.
#pragma once

#include <windows.h>

#include "devmode.h"
#include "modelrec.h"

// What DmGetPaperMetrics looks up.
#define DMPM_SIZE 1       // paper size, 0.1 mm
#define DMPM_PAGE 2       // whole page, pixels
#define DMPM_PRINTABLE 3  // printable area, pixels
#define DMPM_OFFSET 4     // left and top offset of the printable area, pixels

// Rotation-table index: two-up layouts add this.
#define DM_ROTATION_TWOUP 4

typedef struct _PAPERPAIR {
    LONG x;  // width, or left offset
    LONG y;  // length, or top offset
} PAPERPAIR;

// The pair of one kind for a paper, from mrGeom600 at 600 dpi and from
// mrGeom300 at any other resolution; bits & 3 == 2 selects the alternate
// columns. Sizes and page pixels are swapped for orientation 2. A paper with
// no geometry entry, or missing globals, gives (0, 0); an unknown kind gives
// (orientation, orientation).
PAPERPAIR DmGetPaperMetrics(const DRVGLOBALS* globals, int paper, int kind, int bits,
                            int orientation, int resolution);
// Size in 0.1 mm (300-dpi table, normal columns); the record is not read.
PAPERPAIR DmGetPaperSize(const DRVGLOBALS* globals, const DRVDEVMODE* record, int paper,
                         int orientation);
// With the record's pdPaperBits and dmPrintQuality.
PAPERPAIR DmGetPagePixels(const DRVGLOBALS* globals, const DRVDEVMODE* record, int paper,
                          int orientation);
PAPERPAIR DmGetPrintablePixels(const DRVGLOBALS* globals, const DRVDEVMODE* record, int paper,
                               int orientation);
PAPERPAIR DmGetPrintableOffset(const DRVGLOBALS* globals, const DRVDEVMODE* record, int paper,
                               int orientation);

// Sets dmPaperSize (9 for a code outside mrPapers), the page size and pixel
// fields for the code, dmPaperLength, dmPaperWidth and their dmFields bits.
// The user size is kept within the model's limits.
void DmSetPaperSize(const DRVGLOBALS* globals, DRVDEVMODE* record, int paper);
// Sets pdOutputPaper and the output size and pixel fields; a code outside
// mrOutputPapers (but 256) becomes Letter or A4 by mrUnitFlags.
void DmSetOutputPaper(const DRVGLOBALS* globals, DRVDEVMODE* record, int paper);

// Fit-to-page percentage of the page on the output paper: pdScalePercent
// gets the truncated value, the result is rounded to the nearest. A page or
// target without geometry gives 100 for both.
int DmComputeScale(const DRVGLOBALS* globals, DRVDEVMODE* record, int paper);
// Poster enlargement: stores the target size (clamped to 0 ... 32767, the
// range of its fields) in pdTargetLengthPx and pdTargetWidthPx and returns
// the percentage of the page that fits it; 100 for a page without size.
int DmComputePosterScale(DRVDEVMODE* record);

// Feed code 0 or 1 in the low 16 bits.
DWORD DmGetFeedCode(const DRVGLOBALS* globals, const DRVDEVMODE* record, int paper);
// Page angle 0, 90 or 270; 0 for an orientation other than 1 and 2 or a
// feed code other than 0 and 1 (low byte).
int DmGetRotation(const DRVGLOBALS* globals, const DRVDEVMODE* record, DWORD feedCode,
                  int orientation);

// 1 when the model prints the paper on both sides (lists of C20, C20D, K10,
// K20 and K30; 0 for every other model).
int DmIsDuplexPaper(const DRVGLOBALS* globals, int paper);
int DmIsBypassPaperK10(int paper);
int DmIsBypassPaperK30(int paper);
// 1 when the optional output function takes the paper; always 1 but on K30.
int DmIsK30OutputPaper(const DRVGLOBALS* globals, int paper);

// 1 when N-up is on with columns x rows = 2: such pages are turned.
int DmIsTwoUp(const DRVDEVMODE* record);
// dmOrientation, turned over (1 and 2 swapped) for two-up layouts.
int DmTwoUpOrientation(const DRVDEVMODE* record);

// The trays of a settings record: tray 1, option trays 1 to 4, bypass.
#define DMTRAY_TRAY1 0
#define DMTRAY_OPTION1 1
#define DMTRAY_OPTION4 4
#define DMTRAY_BYPASS 5
#define DMTRAY_COUNT 6

typedef struct _DMTRAY {
    BOOL installed;  // its pdTrayField bit
    BOOL feedBit;    // its pdTrayFeed bit: set feeds with feed code 1 (edge 2)
    WORD paper;      // papers compare as unsigned 16-bit values
    DWORD media;
} DMTRAY;

// Tray 0 to 5 of the record; an index outside gives a tray not installed.
DMTRAY DmGetTray(const DRVDEVMODE* record, int tray);
// The one tray a dmDefaultSource selects; -1 for the automatic source and
// any unknown source.
int DmSourceTray(int source);
// 1 for the sources of tray 1 and option trays 1 to 4 (257, 273 to 276).
int DmIsTraySource(int source);

// Place of a code in the first count entries of a model list, -1 when absent.
int DmFindListItem(const MODELITEM* list, int count, int code);
