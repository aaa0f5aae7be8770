// Colour translations between two palettes: the engine's record behind an
// XLATEOBJ. An indexed source gives a table (XO_TABLE) of destination
// values; other sources convert each value through the two palettes.
#pragma once

#include "gdi32/engine/palette.h"
#include "winddi.h"

namespace winplat::engine {

struct Translation {
    XLATEOBJ xlo;  // first member: an XLATEOBJ* is the record
    Palette src;
    Palette dst;
    Translation* next;
    Translation* prev;
};

// nullptr with the last error set when a palette is missing or memory
// runs out.
XLATEOBJ* CreateTranslation(HPALETTE src, HPALETTE dst);
void DeleteTranslation(XLATEOBJ* pxlo);
// The record behind an XLATEOBJ the engine made, or nullptr.
const Translation* FindTranslation(const XLATEOBJ* pxlo);
size_t LiveTranslations();

// Source value to destination value; pxlo may be NULL (no translation).
ULONG Translate(const XLATEOBJ* pxlo, ULONG value);

}  // namespace winplat::engine
