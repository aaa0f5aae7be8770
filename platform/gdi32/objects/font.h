// The engine's record behind FONTOBJ: a face from a glyph source, or one of
// the driver's device fonts answered by its DrvQueryFont, DrvQueryFontTree
// and DrvQueryFontData, at one font transform.
#pragma once

#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "gdi32/fonts/glyph_source.h"
#include "windows.h"
#include "winddi.h"

namespace winplat::objects {

// The driver's font hooks and its device record.
struct DeviceFontHooks {
    PFN_DrvQueryFont queryFont = nullptr;
    PFN_DrvQueryFontTree queryTree = nullptr;
    PFN_DrvQueryFontData queryData = nullptr;
    DHPDEV dhpdev = nullptr;
};

// What a font object is made with besides its face.
struct FontParams {
    fonts::Transform transform;  // notional (y down) to device
    ULONG iFace = 1;
    SIZE resolution = {600, 600};
    ULONG simulations = 0;  // FO_SIM_BOLD, FO_SIM_ITALIC
    FLONG flags = 0;        // further FO_ flags (FO_EM_HEIGHT ...)
    bool noXform = false;   // FONTOBJ_pxoGetXform answers NULL
};

struct FontRecord {
    FONTOBJ fo;
    std::unique_ptr<fonts::GlyphSource> source;  // none for a device font
    fonts::Transform transform;
    XFORMOBJ* xform = nullptr;
    bool noXform = false;
    std::vector<ULONG> ifi;  // the source's IFIMETRICS and its names
    IFIMETRICS* pifi = nullptr;
    DeviceFontHooks device;
    const FD_GLYPHSET* glyphSet = nullptr;
    // Glyph results, the newest last; all but the newest are poisoned.
    std::deque<void*> results;
    // The glyphs of the source rendered so far, by handle.
    std::unordered_map<HGLYPH, fonts::GlyphImage> rendered;
};

// nullptr with the last error (ERROR_NOT_ENOUGH_MEMORY, or
// ERROR_INVALID_PARAMETER when the driver gives no metrics).
FONTOBJ* CreateFont(std::unique_ptr<fonts::GlyphSource> source, const FontParams& params);
FONTOBJ* CreateDeviceFont(const DeviceFontHooks& hooks, ULONG_PTR iFile, const FontParams& params);
FontRecord* FindFont(FONTOBJ* pfo);
void DeleteFont(FONTOBJ* pfo);
size_t LiveFonts();

// The GLYPHDATA and GLYPHBITS of one glyph, valid until the next call on
// the font (earlier results are poisoned); nullptr with the last error.
GLYPHDATA* GlyphResult(FontRecord& font, HGLYPH hg);

// FONTOBJ_cGetGlyphs calls so far, and the nth call from now made to fail
// (1 = the next one; 0 turns off).
unsigned long GlyphFetches();
void FailGlyphFetchAt(unsigned long nth);

// The glyph handle of a character.
HGLYPH GlyphOfChar(const FontRecord& font, WCHAR c);
// A glyph's advance (28.4 device units) and its ink box relative to its
// origin; false when the glyph cannot be measured.
bool MeasureGlyph(FontRecord& font, HGLYPH hg, POINTL* advance, RECTL* box);

// The IFIMETRICS of a face: the record, then its names; dp fields are
// offsets from the record's start.
std::vector<ULONG> BuildIfiMetrics(const fonts::FaceMetrics& m);

}  // namespace winplat::objects
