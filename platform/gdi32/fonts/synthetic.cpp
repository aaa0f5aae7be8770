// The synthetic face: a 16-unit em whose glyph hg is a bitmap of
// cx = 1 + hg % 8 by cy = 1 + (hg / 8) % 8 pixels standing on the baseline
// (origin (0, -cy)), row r holding the byte (hg * 29 + r * 17) | 0x80 cut
// to cx bits. Bitmaps are the same at every transform; the advance is the
// transformed notional vector (cx + 1, 0). Character c is glyph c; glyph 0
// is the default character's.
#include <cmath>

#include "gdi32/fonts/glyph_source.h"

namespace winplat::fonts {
namespace {

class SyntheticSource : public GlyphSource {
public:
    explicit SyntheticSource(const std::u16string& family) {
        m_.family = m_.face = m_.unique = family;
        m_.style = u"Regular";
        m_.unitsPerEm = 16;
        m_.pitchAndFamily = 2;  // VARIABLE_PITCH
        m_.winAscender = m_.macAscender = m_.typoAscender = 12;
        m_.winDescender = 4;
        m_.macDescender = m_.typoDescender = -4;
        m_.aveCharWidth = 5;
        m_.maxCharInc = 9;
        m_.capHeight = 8;
        m_.xHeight = 6;
        m_.underscoreSize = m_.strikeoutSize = 1;
        m_.underscorePosition = -2;
        m_.strikeoutPosition = 4;
        m_.firstChar = 0x20;
        m_.lastChar = 0xFFFD;
        m_.defaultChar = 0;
        m_.fontBox = {0, 12, 9, -4};
    }

    const FaceMetrics& Metrics() const override { return m_; }
    ULONG GlyphOf(char16_t c) const override { return c; }

    bool Render(ULONG hg, const Transform& t, ULONG, GlyphImage* out) override {
        if (hg > 0xFFFF) return false;
        out->cx = static_cast<LONG>(1 + hg % 8);
        out->cy = static_cast<LONG>(1 + hg / 8 % 8);
        out->originX = 0;
        out->originY = -out->cy;
        out->rows.assign(static_cast<size_t>(out->cy), 0);
        BYTE keep = static_cast<BYTE>(0xFF00 >> out->cx);
        for (LONG r = 0; r < out->cy; ++r)
            out->rows[static_cast<size_t>(r)] =
                static_cast<BYTE>(((hg * 29 + static_cast<ULONG>(r) * 17) | 0x80) & keep);
        double units = out->cx + 1;
        out->advanceX = static_cast<LONG>(std::lround(units * t.m11 * 16));
        out->advanceY = static_cast<LONG>(std::lround(units * t.m12 * 16));
        return true;
    }

private:
    FaceMetrics m_;
};

}  // namespace

std::unique_ptr<GlyphSource> MakeSyntheticSource(const std::u16string& family) {
    return std::make_unique<SyntheticSource>(family);
}

}  // namespace winplat::fonts
