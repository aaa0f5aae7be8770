// One bit-block transfer into a bitmap: destination, optional source
// (sampled at the nearest pixel when the rectangles differ in size),
// optional 1-bit mask, pattern, and a ROP3 for mask bits 1 (fg) and 0 (bg),
// clipped by a list of non-overlapping rectangles.
#pragma once

#include "gdi32/raster/pixels.h"
#include "gdi32/raster/rop.h"

namespace winplat::raster {

// Source values to destination values.
struct Translator {
    const ULONG* table = nullptr;  // indexed source: cEntries values
    ULONG entries = 0;
    ULONG (*convert)(const void* context, ULONG value) = nullptr;  // other sources
    const void* context = nullptr;

    ULONG Map(ULONG v) const {
        if (table) return v < entries ? table[v] : 0;
        return convert ? convert(context, v) : v;
    }
};

// Destination values of a brush, tiled from origin; solid when pixels is
// NULL.
struct Pattern {
    ULONG color = 0;
    const ULONG* pixels = nullptr;
    LONG cx = 0;
    LONG cy = 0;
    POINTL origin = {0, 0};
};

struct Blit {
    View dst;
    // A rectangle whose right edge is left of its left edge (or bottom above
    // its top) mirrors the source along that axis.
    RECTL dstRect = {};
    const View* src = nullptr;
    RECTL srcRect = {};
    const View* mask = nullptr;
    // The mask pixel of the source rectangle's top left corner, or of the
    // destination's without a source.
    POINTL maskOrg = {0, 0};
    Translator colors;
    const Pattern* pattern = nullptr;
    BYTE fg = 0xCC;
    BYTE bg = 0xCC;
    const RECTL* clip = nullptr;  // nullptr: the whole destination
    ULONG clipCount = 0;
};

// The source column (or row) that destination column x samples when
// destination edges d0, d1 map to source edges s0, s1: the pixel under
// the mapped centre of x.
LONG SampleOf(LONG x, LONG d0, LONG d1, LONG s0, LONG s1);

// false (ERROR_NOT_ENOUGH_MEMORY) when its row buffers cannot be had.
bool Run(const Blit& b);

}  // namespace winplat::raster
