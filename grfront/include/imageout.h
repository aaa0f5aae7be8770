// Image output: the image writers and the pending strip that later strips
// of the same image may join.
#pragma once

#include <windows.h>

#include "dlapi.h"

struct DRVMODULES;
struct PDEV;

// The largest pattern a pending strip copies: 32 x 32 pixels of 24 bits.
#define PENDING_PATTERN_BYTES 3072
// A stack takes strips of at most 128 lines while it is at most 1,024
// lines high.
#define PENDING_STRIP_LINES 128
#define PENDING_STACK_LINES 1024

// The strip held back for the strips that may continue it, with copies of
// everything the call gave; memory of the driver's arenas.
struct PENDINGSTRIP {
    DWORD fScaled;  // 0 from EmitImage, 1 from EmitScaledImage
    DWORD dwRop;
    DL_ATTR* pAttr;  // &attr, or NULL when none was given
    DL_ATTR attr;
    DL_BRUSH* pBrush;  // &brush, or NULL when none was given
    DL_BRUSH brush;    // pBits is abPattern, or NULL without pattern bits
    BYTE abPattern[PENDING_PATTERN_BYTES];
    WORD cxSrc;
    WORD cySrc;  // the sum over the merged strips
    LONG xDst;
    LONG yDst;  // the top of the stack
    WORD cxDst;
    WORD cyDst;  // the sum over the merged strips
    DWORD cbHeader;
    BITMAPINFO* pbmi;  // header and colour table; biHeight grows with the stack
    DWORD cbBits;
    BYTE* pBits;  // the bits of the whole stack, bottom-up
    SHORT wImageRes, wDeviceRes;
    WORD cxFirstSrc, cyFirstSrc, cxFirstDst, cyFirstDst;
};

// Sends the device's pending strip, if any, and frees it. 0.
int FlushPendingStrip(DRVMODULES* m, PDEV* dev);
// Frees the device's pending strip without sending it, for a job whose
// writer is going away.
void DropPendingStrip(PDEV* dev);

// One image for one clip handle: the writer's result, 0 when nothing was
// sent (page skipped, empty cell rectangle, drawn as fills), -1 when the
// resampling into the cell fails.
LONG EmitStretchBlt(DRVMODULES* m, PDEV* dev, PVOID pvUser, LONG x, LONG y, LONG w, LONG h, LONG sx,
                    LONG sy, LONG sw, LONG sh, BITMAPINFO* pbmi, PVOID pvBits, DWORD dwRop,
                    DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP clip);
// The same with the resolution pair the writer resamples by.
LONG EmitStretchBltScaled(DRVMODULES* m, PDEV* dev, PVOID pvUser, LONG x, LONG y, LONG w, LONG h,
                          LONG sx, LONG sy, LONG sw, LONG sh, BITMAPINFO* pbmi, PVOID pvBits,
                          DWORD dwRop, DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP clip,
                          SHORT wImageRes, SHORT wDeviceRes);

// As EmitStretchBlt, but a whole-bitmap strip without clip may be kept
// pending or merged into the pending stack: 0 then.
LONG EmitImage(DRVMODULES* m, PDEV* dev, PVOID pvUser, LONG x, LONG y, LONG w, LONG h, LONG sx,
               LONG sy, LONG sw, LONG sh, BITMAPINFO* pbmi, PVOID pvBits, DWORD dwRop,
               DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP clip);
LONG EmitScaledImage(DRVMODULES* m, PDEV* dev, PVOID pvUser, LONG x, LONG y, LONG w, LONG h,
                     LONG sx, LONG sy, LONG sw, LONG sh, BITMAPINFO* pbmi, PVOID pvBits,
                     DWORD dwRop, DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP clip, SHORT wImageRes,
                     SHORT wDeviceRes);

// The bytes of the header with its colour table (and the three masks of a
// BI_BITFIELDS header), and of the bits; both 0 for a depth not known.
void GetDibSizes(const BITMAPINFO* pbmi, DWORD* pcbHeader, DWORD* pcbBits);
