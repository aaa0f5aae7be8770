// Glyph sources: where the engine's font objects take their metrics and
// glyph bitmaps from. A source stands for one face; it renders a glyph at a
// font transform, the simulations the font object asks for applied.
//
// Allocation failures throw std::bad_alloc; the engine's entry points turn
// them into their own failure.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "windows.h"

namespace winplat::fonts {

// Simulations, with the values of FO_SIM_BOLD and FO_SIM_ITALIC.
constexpr ULONG kSimBold = 0x00002000;
constexpr ULONG kSimItalic = 0x00004000;

// The font transform: notional space (font units, y down: the ascent is
// negative y) to device pixels (y down), on row vectors:
// x' = x m11 + y m21, y' = x m12 + y m22.
struct Transform {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1;
};

// A face's metrics in font units, from its tables.
struct FaceMetrics {
    std::u16string family, style, face, unique;
    bool truetype = false;  // else a bitmap face of the engine's own
    USHORT unitsPerEm = 0;
    USHORT weight = 400;  // 100..900
    bool italic = false, bold = false, fixedPitch = false;
    BYTE charSet = 0;         // ANSI_CHARSET 0, SYMBOL_CHARSET 2
    BYTE pitchAndFamily = 0;  // low bits: FIXED_PITCH 1, VARIABLE_PITCH 2; family in 0xF0
    USHORT embedding = 0;     // OS/2 fsType
    SHORT winAscender = 0, winDescender = 0;  // both positive
    SHORT macAscender = 0, macDescender = 0, macLineGap = 0;
    SHORT typoAscender = 0, typoDescender = 0, typoLineGap = 0;
    SHORT aveCharWidth = 0, maxCharInc = 0, capHeight = 0, xHeight = 0;
    SHORT subscriptXSize = 0, subscriptYSize = 0, subscriptXOffset = 0, subscriptYOffset = 0;
    SHORT superscriptXSize = 0, superscriptYSize = 0, superscriptXOffset = 0,
          superscriptYOffset = 0;
    SHORT underscoreSize = 0, underscorePosition = 0, strikeoutSize = 0, strikeoutPosition = 0;
    LONG italicAngle = 0;  // tenths of a degree
    char16_t firstChar = 0x20, lastChar = 0xFF, defaultChar = 0x20, breakChar = 0x20;
    RECTL fontBox{};  // xMin, yMax, xMax, yMin: y up, as in the face's tables
    BYTE vendor[4]{};
    BYTE panose[10]{};
};

// One rendered glyph: a 1-bpp bitmap, rows of (cx + 7) / 8 bytes top to
// bottom, bit 7 the leftmost pixel, set bits inked; originX and originY
// place its top-left pixel relative to the glyph's origin on the baseline.
struct GlyphImage {
    LONG originX = 0, originY = 0;
    LONG cx = 0, cy = 0;
    std::vector<BYTE> rows;
    // The advance to the next glyph's origin, in 28.4 device units.
    LONG advanceX = 0, advanceY = 0;
};

class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    virtual const FaceMetrics& Metrics() const = 0;
    // The glyph handle of a character; the default character's glyph for
    // one the face lacks.
    virtual ULONG GlyphOf(char16_t c) const = 0;
    // Renders glyph hg; FALSE when the face has no such glyph or the
    // transform is degenerate.
    virtual bool Render(ULONG hg, const Transform& t, ULONG simulations, GlyphImage* out) = 0;
};

// The synthetic face of unit tests, with glyphs derived from the handle
// (see synthetic.cpp).
std::unique_ptr<GlyphSource> MakeSyntheticSource(const std::u16string& family);

// A TrueType face from the bytes of its file (the first face of a
// collection); nullptr when FreeType does not take it.
std::unique_ptr<GlyphSource> MakeTrueTypeSource(std::vector<BYTE> file);

}  // namespace winplat::fonts
