// Brushes, pens and mixes: the realised brush of the engine's brush objects
// and the writer's pen, brush and attribute records of a drawing call.
#pragma once

#include <cstddef>

#include <windows.h>
#include <winddi.h>

#include "dlapi.h"

struct DRVMODULES;
struct PDEV;

// Every realised pattern is 32 x 32 pixels, rows top to bottom.
#define RBRUSH_EDGE 32
#define RBRUSH_MONO_BYTES 128    // 4 bytes a row
#define RBRUSH_COLOR_BYTES 3072  // 96 bytes a row
#define RBRUSH_HATCH_BYTES 1024  // reserved for a hatch; the first 128 used

// The realised brush the engine keeps with a brush object: the header,
// whose pBits points at the pattern that follows it.
struct RBRUSH {
    DL_BRUSH hdr;
    BYTE ajPattern[1];
};
#define RBRUSH_HEADER_SIZE offsetof(RBRUSH, ajPattern)

// pdFunctionFlags bits read here.
#define DRVFUNC_NO_ZERO_DASHES 0x08  // a zero style entry cannot be expressed
#define DRVFUNC_THIN_HATCH 0x20      // hatch lines about 1/150 inch below 600 dpi

// The 8 x 8 hatches HS_HORIZONTAL to HS_DIAGCROSS: a byte a row from the
// top, bit 7 leftmost, set bits on the lines.
#define HATCH_STYLES 6
extern const BYTE g_ajHatchRows[HATCH_STYLES][8];

// DrvRealizeBrush (hooks.h) realises a pattern or hatch brush into memory
// of the brush object. Besides the engine's failures it refuses a pattern
// surface it cannot read (ERROR_INVALID_PARAMETER). A pattern of any size
// is read within its surface and tiled from its top-left pixel: sizes that
// divide 32 repeat exactly.

// 1 when the 64 pixels of an 8 x 8 24-bpp pattern (3 bytes each, one after
// another) hold at most two colours, given as p0 << 16 | p1 << 8 | p2 in
// the order met (the second 0 for one colour); 0 otherwise and for any
// other format.
int IsTwoColorPattern(const BYTE* pjBits, ULONG iFormat, ULONG aulColors[2]);

// The device's brush record for this call's brush, its origin taken from
// pptlOrg (NULL: 0, 0); NULL when a pattern brush cannot be realised.
DL_BRUSH* RealizeBrushForBackEnd(PDEV* dev, SURFOBJ* pso, BRUSHOBJ* pbo, POINTL* pptlOrg);

// The pen of the line attributes (NULL: a cosmetic solid pen of width 1);
// pfWide, when given, gets 1 for a geometric or wide styled pen. 1, or 0
// when the style cannot be expressed or its work array cannot be
// allocated (the pen is then solid).
int RealizePen(PDEV* dev, LINEATTRS* pla, DWORD crColor, XFORMOBJ* pxo, DL_PEN* pen, SHORT* pfWide);

// The width in device units as 28.4 fixed point, or -1 under the identity
// (or without a transform).
LONG TransformPenWidth(XFORMOBJ* pxo, LONG lWidth);

// Fills attr's wRop2, wBkMode and crColorB from the mix.
void MixToRop2(PDEV* dev, MIX mix, DL_ATTR* attr);

// 1 with the rectangle when the 4 points (or 5, the last repeating the
// first) are an axis-aligned rectangle, zero width or height included; 0
// otherwise or when fEnable is 0.
int GetAxisRect(const POINTL* pts, LONG cPoints, RECTL* prcl, int fEnable);
