/*
 * Derives all font measurements by arithmetic from a LOGFONTW, without reading a font file, and
 * lists the faces on offer. MetricsOf is the base: TextMetricsOf repackages its result, while
 * Advance and InkBox use it to size single characters. Each character is either half or full
 * width, so the width of text depends on the code units alone and not on the face name. The
 * catalogue is separate and can be replaced as a whole through ChooseCatalogue.
 */
#include <cstdlib>
#include <string_view>

#include "gdi32/text/font.h"

namespace winplat::gdi {

FontMetrics MetricsOf(const LOGFONTW& lf) {
    // Positive and negative heights are treated alike, and 0 means 16.
    LONG h = lf.lfHeight == 0 ? 16 : std::labs(lf.lfHeight);
    FontMetrics m{};
    m.height = h;
    // Seven eighths of the height, rounded to nearest: 16 gives 14, and 13 gives 95 / 8 = 11.
    m.ascent = (7 * h + 4) / 8;
    // Half the height rounded up unless a width is requested, so 13 gives 7 and a full-width
    // advance of 14.
    m.half = lf.lfWidth > 0 ? lf.lfWidth : (h + 1) / 2;
    m.full = 2 * m.half;
    m.weight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    m.italic = lf.lfItalic;
    m.underline = lf.lfUnderline;
    m.strikeOut = lf.lfStrikeOut;
    m.escapement = lf.lfEscapement;
    return m;
}

// Besides the codes below 0x100, the half-width katakana block 0xFF61 to 0xFF9F counts as narrow.
static bool HalfWidth(WCHAR c) { return c < 0x100 || (c >= 0xFF61 && c <= 0xFF9F); }

LONG Advance(const FontMetrics& m, WCHAR c) { return HalfWidth(c) ? m.half : m.full; }

// False for control codes up to the space, delete, the no-break and ideographic spaces and the
// byte order mark; they still advance.
bool HasInk(WCHAR c) { return c > 0x20 && c != 0x7F && c != 0xA0 && c != 0x3000 && c != 0xFEFF; }

RECT InkBox(const FontMetrics& m, WCHAR c) {
    if (!HasInk(c)) return {};
    LONG adv = Advance(m, c);
    // One pixel stays free on each side. At height 16 a narrow character gets (1, 3)-(7, 14) and a
    // wide one (1, 1)-(15, 14).
    RECT r{1, HalfWidth(c) ? m.ascent / 4 : 1, adv - 1, m.ascent};
    // Very small fonts leave no room between the margins: an advance of 1 gives right 0, hence an
    // empty box.
    if (r.right <= r.left || r.bottom <= r.top) return {};
    return r;
}

TEXTMETRICW TextMetricsOf(const LOGFONTW& lf) {
    FontMetrics m = MetricsOf(lf);
    TEXTMETRICW tm{};
    tm.tmHeight = m.height;
    tm.tmAscent = m.ascent;
    tm.tmDescent = m.height - m.ascent;
    tm.tmAveCharWidth = m.half;
    tm.tmMaxCharWidth = m.full;
    tm.tmWeight = m.weight;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x30FB;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = m.italic;
    tm.tmUnderlined = m.underline;
    tm.tmStruckOut = m.strikeOut;
    // In this field TMPF_FIXED_PITCH set means variable pitch, which suits a font with two widths.
    tm.tmPitchAndFamily = TMPF_TRUETYPE | TMPF_VECTOR | TMPF_FIXED_PITCH | FF_MODERN;
    tm.tmCharSet = lf.lfCharSet;
    return tm;
}

namespace {
const std::vector<CatalogueFace>* g_chosenCatalogue = nullptr;
}  // namespace

// Only the pointer is kept, so the vector must outlive its use here; nullptr brings back the
// built-in list.
void ChooseCatalogue(const std::vector<CatalogueFace>* chosen) { g_chosenCatalogue = chosen; }

// TrueType faces: the template font and its fixed-pitch sister, then the
// faces that the language libraries name for font substitution (strings
// 1570 to 1579, the same in every library); each with its vertical "@"
// twin; then the raster faces.
const std::vector<CatalogueFace>& Catalogue() {
    if (const std::vector<CatalogueFace>* chosen = g_chosenCatalogue) return *chosen;
    static const std::vector<CatalogueFace> faces = [] {
        static const WCHAR* const kTrueType[] = {
            u"ＭＳ Ｐゴシック", u"ＭＳ ゴシック", u"Arial",        u"Times New Roman",
            u"Courier New",     u"Arial Black",   u"Arial Narrow", u"Book Antiqua",
            u"Century Gothic",  u"Georgia",       u"Tahoma",       u"Verdana"};
        // Must match kTrueType in length and order, since one index reads both arrays.
        static const WCHAR* const kVertical[] = {
            u"@ＭＳ Ｐゴシック", u"@ＭＳ ゴシック", u"@Arial",        u"@Times New Roman",
            u"@Courier New",     u"@Arial Black",   u"@Arial Narrow", u"@Book Antiqua",
            u"@Century Gothic",  u"@Georgia",       u"@Tahoma",       u"@Verdana"};
        std::vector<CatalogueFace> v;
        for (size_t i = 0; i < std::size(kTrueType); ++i) {
            // The template faces are Japanese, the substitution faces Western.
            bool japanese = i < 2;
            bool fixed = i == 1 || kTrueType[i] == std::u16string_view(u"Courier New");
            BYTE pitch = (fixed ? FIXED_PITCH : VARIABLE_PITCH) | FF_MODERN;
            BYTE charSet = japanese ? SHIFTJIS_CHARSET : ANSI_CHARSET;
            // Each face is followed directly by its vertical twin with the same character set and
            // pitch.
            v.push_back({kTrueType[i], TRUETYPE_FONTTYPE, charSet, pitch});
            v.push_back({kVertical[i], TRUETYPE_FONTTYPE, charSet, pitch});
        }
        v.push_back({u"System", RASTER_FONTTYPE, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS});
        v.push_back({u"Fixedsys", RASTER_FONTTYPE, ANSI_CHARSET, FIXED_PITCH | FF_MODERN});
        v.push_back({u"Terminal", RASTER_FONTTYPE, OEM_CHARSET, FIXED_PITCH | FF_MODERN});
        return v;
    }();
    return faces;
}

}  // namespace winplat::gdi
