// Colour adjustment: brightness, contrast, saturation and the colour
// levels of the settings, the true-grey rule, colour management through
// the driver's own engine or the system's, and the per-device caches of
// adjusted colours. Colours are COLORREF values (red in the low byte).
#pragma once

#include <windows.h>
#include <winddi.h>

#include "dlapi.h"

struct DRVMODULES;
struct PDEV;
struct DL_ATTR;
struct DL_BRUSH;
struct DL_PEN;

// Object types of AdjustSolidColor and IcmOneColor.
#define COLOROBJ_TEXT 1
#define COLOROBJ_PATH 2
#define COLOROBJ_BRUSH 3
#define COLOROBJ_IMAGE 4

// pdFunctionFlags bits of the adjustment.
#define DRVFUNC_NO_NEUTRAL_SHORTCUT 0x400
#define DRVFUNC_NEUTRAL_MANAGED_GREYS 0x4000

// The palette form's count word: entries in the low 16 bits, this bit for
// 4-byte output entries.
#define COLORCB_QUAD_OUTPUT 0x10000

// A direct-mapped table: the slot of a colour is colour mod 6007.
#define COLORCACHE_ENTRIES 6007

struct COLORCACHEENTRY {
    DWORD fUsed;
    DWORD crKey;    // the colour before adjustment
    DWORD crValue;  // after
};

struct COLORCACHE {
    COLORCACHEENTRY aEntries[COLORCACHE_ENTRIES];
};

// A new zero-filled cache, or NULL. C linkage: the user interface's preview
// cache has a constructor of the same name and no arguments, and the tools
// link both libraries.
extern "C" COLORCACHE* CreateColorCache();
// Both accept NULL.
void ClearColorCache(COLORCACHE* cache);
void FreeColorCache(COLORCACHE* cache);
// 1 with the stored value when the colour's slot holds that colour, else 0
// (also for a NULL cache).
int LookupColorCache(const COLORCACHE* cache, COLORREF color, COLORREF* out);
// 1, the slot overwritten; 0 for a NULL cache.
int StoreColorCache(COLORCACHE* cache, COLORREF color, COLORREF value);

// The arithmetic: brightness B, contrast K, saturation S and the levels
// Rl, Gl, Bl, each 0..100 with 50 neutral. Black and white stay as they are.
COLORREF AdjustColor(int b, int k, int s, int rl, int gl, int bl, COLORREF color);
COLORREF AdjustMonoColor(int b, int k, COLORREF color);

// Solid colours of text, paths and brushes, cached per object type.
COLORREF AdjustSolidColor(const DRVMODULES* m, PDEV* dev, COLORREF color, int type);
// The colours of drawing records, in place, as brush colours; each record
// may be NULL.
void AdjustRecordColors(const DRVMODULES* m, PDEV* dev, DL_ATTR* attr, DL_BRUSH* brush,
                        DL_PEN* pen);
// One colour through the device's colour management; unchanged when there
// is none or the translation fails.
COLORREF IcmOneColor(const DRVMODULES* m, PDEV* dev, COLORREF color, int type);

// The image colour callbacks (PFN_DLCOLORCB), the device as the user value.
// Palette form: count | COLORCB_QUAD_OUTPUT, 4-byte entries in (blue,
// green, red, reserved), entries out; returns the entry count.
LONG ConvertPaletteColors(PVOID pvUser, LONG_PTR count, LONG_PTR in, LONG_PTR out, WORD fsImage);
// Line form: a line of blue, green, red pixels converted in place; other
// depths are left alone. Returns 0.
LONG ConvertRgbScanline(PVOID pvUser, LONG_PTR line, LONG_PTR pixels, LONG_PTR bits, WORD fsImage);

// Grey of a colour: (5 R + 9 G + 2 B) / 16, truncating.
inline BYTE GreyOfRgb(BYTE r, BYTE g, BYTE b) {
    return static_cast<BYTE>((5 * r + 9 * g + 2 * b) / 16);
}
// One row: count pixels of blue, green, red bytes into count grey bytes.
void GreyScale24To8(const BYTE* bgr, BYTE* grey, ULONG count);
// The source's pixels as greys in the 8-bit destination, and the header
// and grey palette of the result in *info (room for 256 entries): 0, or -1
// when a surface is missing, the source is not 24-bit, or the destination
// is not 8-bit or is smaller than the source.
int ConvertToGrey8(const DRVMODULES* m, PDEV* dev, SURFOBJ* dst, SURFOBJ* src, BITMAPINFO* info);
