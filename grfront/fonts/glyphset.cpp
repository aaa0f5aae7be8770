// Glyph-set resources: the 32-bit image of a resource read field by field
// into a native FD_GLYPHSET whose runs point into the same block.
#include <cstddef>

#include "arena.h"
#include "devfont.h"
#include "fontbytes.h"

namespace {

// MeasureGlyphSet fills this once the resource has passed its checks; sizing and conversion both
// rely on it, so they repeat no bounds checks.
struct GlyphSetShape {
    ULONG cRuns;
    ULONGLONG cHandles;  // handles of all runs
};

// The runs and handle arrays must fit the resource.
bool MeasureGlyphSet(const BYTE* src, ULONG cb, GlyphSetShape* shape) {
    if (cb < GLYPHSETRES_HEADER) return false;
    ULONG cRuns = ResU32(src + 12);
    // Dividing the space left instead of multiplying cRuns keeps a huge run count from wrapping
    // past the check.
    if (cRuns > (cb - GLYPHSETRES_HEADER) / GLYPHSETRES_RUN) return false;
    ULONGLONG handles = 0;
    for (ULONG i = 0; i < cRuns; i++)
        handles += ResU16(src + GLYPHSETRES_HEADER + GLYPHSETRES_RUN * i + 2);
    // Cannot go below zero, because the run array was just shown to fit. Handles take four bytes
    // each in the resource, hence the division below.
    ULONGLONG room = cb - GLYPHSETRES_HEADER - ULONGLONG(GLYPHSETRES_RUN) * cRuns;
    if (handles > room / 4) return false;
    *shape = {cRuns, handles};
    return true;
}

// Room for one run is kept even when there are none, and ConvertGlyphSet places the handle array
// by the same rule, so the two must change together.
SIZE_T NativeSize(const GlyphSetShape& shape) {
    return offsetof(FD_GLYPHSET, awcrun) + sizeof(WCRUN) * (shape.cRuns ? shape.cRuns : 1) +
           sizeof(HGLYPH) * shape.cHandles;
}

// One output cursor and one input cursor run on through all runs, so each run's handles directly
// follow those of the run before. Nothing points back into src, and a single DrvFree releases
// header, runs and handles.
void ConvertGlyphSet(const BYTE* src, const GlyphSetShape& shape, SIZE_T cjThis, FD_GLYPHSET* gs) {
    gs->cjThis = static_cast<ULONG>(cjThis);
    gs->flAccel = ResU32(src + 4);
    gs->cGlyphsSupported = ResU32(src + 8);
    gs->cRuns = shape.cRuns;
    auto* phg = reinterpret_cast<HGLYPH*>(gs->awcrun + (shape.cRuns ? shape.cRuns : 1));
    const BYTE* handles = src + GLYPHSETRES_HEADER + GLYPHSETRES_RUN * shape.cRuns;
    for (ULONG i = 0; i < shape.cRuns; i++) {
        const BYTE* run = src + GLYPHSETRES_HEADER + GLYPHSETRES_RUN * i;
        WCRUN& r = gs->awcrun[i];
        r.wcLow = ResU16(run);
        r.cGlyphs = ResU16(run + 2);
        r.phg = phg;
        for (USHORT g = 0; g < r.cGlyphs; g++, handles += 4) *phg++ = ResU32(handles);
    }
}

}  // namespace

FD_GLYPHSET* LoadGlyphSetRes(HMODULE hModule, ULONG id) {
    ULONG cb = 0;
    const auto* src =
        static_cast<const BYTE*>(EngFindResource(hModule, int(id), GLYPHSET_RES_TYPE, &cb));
    GlyphSetShape shape{};
    if (!src || !MeasureGlyphSet(src, cb, &shape)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    SIZE_T size = NativeSize(shape);
    auto* gs = static_cast<FD_GLYPHSET*>(DrvAlloc(size));
    if (!gs) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    ConvertGlyphSet(src, shape, size, gs);
    return gs;
}
