// The engine's records behind CLIPOBJ and BRUSHOBJ. Each public object is
// the first member of its record; the engine recognises its own records
// through a registry, so a foreign pointer is refused rather than trusted.
#pragma once

#include "winddi.h"

namespace winplat::engine {

struct ClipRecord {
    CLIPOBJ co;
    RECTL* rects;  // non-overlapping, for DC_COMPLEX
    ULONG count;
    // Enumeration state: the rectangles in the order asked for.
    ULONG enumNext;
    ULONG enumDirection;
    // The last batch with rectangles reports more to come, and an empty
    // batch ends the enumeration, as the engine may do.
    bool emptyLastBatch;
    // A path CLIPOBJ_ppoGetPath hands out copies of instead of the
    // rectangles' (set by the test control; not owned).
    PATHOBJ* pathModel;
};

enum class BrushKind { Solid, Pattern, Hatch };

struct BrushRecord {
    BRUSHOBJ bo;
    BrushKind kind;
    // Pattern: destination pixel values, row 0 at the top.
    LONG cx, cy;
    ULONG* pixels;
    // Hatch: iHatch and its colours (0 the gaps, 1 the lines).
    ULONG iHatch;
    ULONG colors[2];
    // What DrvRealizeBrush is given: the pattern surface in its own format
    // (none for a hatch) and the translation of its values (a table for an
    // indexed pattern and a hatch, trivial otherwise).
    HSURF patternSurface;
    SURFOBJ* pattern;
    XLATEOBJ xlo;
    ULONG* table;
    // The driver's realisation, made once by realize for target.
    PFN_DrvRealizeBrush realize;
    SURFOBJ* target;
    bool realizeTried;
    void* rbrush;
};

// A clip of the rectangles (non-overlapping, empty ones dropped): DC_RECT
// for one, DC_COMPLEX for more; DC_TRIVIAL when trivial is set. nullptr
// with the last error for overlapping rectangles or no memory.
CLIPOBJ* CreateClip(const RECTL* rects, ULONG count, bool trivial);
void DeleteClip(CLIPOBJ* pco);
const ClipRecord* FindClip(const CLIPOBJ* pco);
size_t LiveClips();

BRUSHOBJ* CreateSolidBrush(ULONG color);
BRUSHOBJ* CreatePatternBrush(LONG cx, LONG cy, const ULONG* pixels);
// A pattern of cx by cy pixels of a bitmap format (BMF_1BPP to
// BMF_32BPP), rows top to bottom at the format's DWORD-aligned stride, kept
// in a bottom-up surface unless topDown. An indexed pattern's value v is
// table[v] on the device (count entries); a 1-bpp pattern's table is the
// text and the background colour. Direct formats hold device values.
struct PatternBits {
    ULONG format;
    LONG cx, cy;
    bool topDown;
    const BYTE* rows;
    const ULONG* table;
    ULONG count;
};
BRUSHOBJ* CreateBitmapPatternBrush(const PatternBits& bits);
BRUSHOBJ* CreateHatchBrush(ULONG iHatch, ULONG lineColor, ULONG gapColor);
void DeleteBrush(BRUSHOBJ* pbo);
const BrushRecord* FindBrush(const BRUSHOBJ* pbo);
BrushRecord* FindBrushRecord(BRUSHOBJ* pbo);
size_t LiveBrushes();
// The driver's DrvRealizeBrush and the surface it realises for; a brush
// already realised keeps its realisation.
bool SetBrushRealizer(BRUSHOBJ* pbo, PFN_DrvRealizeBrush realize, SURFOBJ* target);
// Brushes that hold a realisation.
size_t LiveRealizedBrushes();
void CountRealization(int delta);

// The 8 x 8 hatch patterns, one byte per row from the top, bit 7 leftmost,
// set bits on the hatch lines.
extern const BYTE kHatchRows[6][8];

}  // namespace winplat::engine
