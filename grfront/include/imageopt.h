// The image-to-fill optimiser: a one-bit image whose rows repeat every 64
// pixels goes out as a pattern fill, a 24-bit image of at most two colours
// as a one-bit mask (itself offered as a pattern fill).
#pragma once

#include <windows.h>

#include "dlapi.h"

struct DRVMODULES;
struct PDEV;

#define OPT_TILE 64  // the pattern: 64 x 64 pixels, 8 bytes a row
#define OPT_PATTERN_BYTES (OPT_TILE * OPT_TILE / 8)

// The per-device work buffer: one pattern, rows top to bottom, most
// significant bit first.
struct IMAGEOPTIMIZER {
    BYTE abPattern[OPT_PATTERN_BYTES];
};

// 1; without a buffer the optimiser is off for the device.
int CreateImageOptimizer(DRVMODULES* m, PDEV* dev);
void DestroyImageOptimizer(DRVMODULES* m, PDEV* dev);

// Non-NULL when the image (source size equal to the destination size, 1 or
// 24 bits per pixel, bottom-up) went out as fills or as a mask; NULL when
// declined, the caller then sends it as usual.
PVOID OptimizeImage(DRVMODULES* m, PDEV* dev, HDLCLIP clip, LONG x, LONG y, LONG w, LONG h, LONG sx,
                    LONG sy, LONG sw, LONG sh, DWORD dwRop, BITMAPINFO* pbmi, PVOID pvBits,
                    DL_BRUSH* brush, DL_ATTR* attr);
