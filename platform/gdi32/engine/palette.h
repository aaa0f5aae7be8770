// Palettes of the graphics engine and the colour arithmetic between them.
// Colours in between are COLORREF values (0x00BBGGRR).
#pragma once

#include "winddi.h"

namespace winplat::engine {

struct Palette {
    ULONG mode = 0;  // PAL_INDEXED, PAL_BITFIELDS, PAL_RGB or PAL_BGR
    ULONG count = 0;
    ULONG* entries = nullptr;  // PAL_INDEXED: count COLORREF values
    ULONG masks[3] = {};       // PAL_BITFIELDS: red, green, blue
};

// The palette behind a handle, or nullptr.
const Palette* FindPalette(HPALETTE hpal);
// A copy whose entries are its own; false (ERROR_NOT_ENOUGH_MEMORY) on failure.
bool CopyPalette(const Palette& from, Palette* to);
void ReleasePalette(Palette* p);
size_t LivePalettes();

// A pixel value of the palette as a COLORREF, and back (the nearest entry
// of an indexed palette, the first of equals).
ULONG PaletteColor(const Palette& p, ULONG value);
ULONG PaletteValue(const Palette& p, ULONG color);

}  // namespace winplat::engine
