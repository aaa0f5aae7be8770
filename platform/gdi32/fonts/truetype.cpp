// TrueType faces through FreeType. A glyph is loaded without embedded
// bitmaps, transformed, simulated and rendered in FreeType's mono mode:
// the font transform is split into a size (the square root of its
// determinant, in pixels per font unit) and the remaining matrix, so that a
// rotation or mirror of an upright font renders as FreeType renders that
// rotation at that size.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

#include "gdi32/fonts/glyph_source.h"

namespace winplat::fonts {
namespace {

// The slant of a simulated italic: x grows by a fifth of the height.
constexpr double kItalicShear = 0.2;

// Going through unsigned char keeps high bytes from being sign-extended: 0xE9 becomes U+00E9, not
// U+FFE9. A null name gives an empty string.
std::u16string Latin1(const char* s) {
    std::u16string out;
    for (; s && *s; ++s) out += static_cast<char16_t>(static_cast<unsigned char>(*s));
    return out;
}

// To FreeType's 16.16 fixed point: 0.2 becomes 13107.
FT_Fixed Fixed(double v) { return static_cast<FT_Fixed>(std::lround(v * 65536.0)); }

// One face with its own FreeType library. Size, transform and glyph slot are state of the face, so
// GlyphOf and Render hold lock_ while using it; Metrics needs no lock, because m_ is written only
// in Open. Open must have succeeded before the other methods are called.
class TrueTypeSource : public GlyphSource {
public:
    ~TrueTypeSource() override {
        // The face goes before the library that owns it. file_ is destroyed after this body has
        // run, so the bytes are still there while the face closes.
        if (face_) FT_Done_Face(face_);
        if (lib_) FT_Done_FreeType(lib_);
    }

    bool Open(std::vector<BYTE> file) {
        // FreeType reads a memory face from the caller's buffer without copying it, so the bytes
        // must live in file_, unchanged, as long as face_ does.
        file_ = std::move(file);
        if (FT_Init_FreeType(&lib_) != 0) return false;
        if (FT_New_Memory_Face(lib_, file_.data(), static_cast<FT_Long>(file_.size()), 0, &face_) !=
            0)
            return false;
        // Render and the size arithmetic divide by units_per_EM, so a zero is refused here. On any
        // failure the destructor releases what was opened.
        if (!FT_IS_SFNT(face_) || !FT_IS_SCALABLE(face_) || face_->units_per_EM == 0) return false;
        ReadMetrics();
        return true;
    }

    const FaceMetrics& Metrics() const override { return m_; }

    ULONG GlyphOf(char16_t c) const override {
        std::lock_guard<std::mutex> guard(lock_);
        FT_UInt g = FT_Get_Char_Index(face_, c);
        // Glyph 0 means the character is not mapped. It is still the result when the default
        // character is missing too.
        if (!g) g = FT_Get_Char_Index(face_, m_.defaultChar);
        return g;
    }

    bool Render(ULONG hg, const Transform& t, ULONG simulations, GlyphImage* out) override {
        std::lock_guard<std::mutex> guard(lock_);
        if (hg >= static_cast<ULONG>(face_->num_glyphs)) return false;
        double det = t.m11 * t.m22 - t.m12 * t.m21;
        if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
        // The pixel size in 1/64 pixels. A plain scale of 16/2048 on a 2048-unit em gives
        // 0.0078125 * 2048 * 64 = 1024, which is 16 pixels.
        FT_F26Dot6 height = std::lround(std::sqrt(std::fabs(det)) * face_->units_per_EM * 64);
        if (height < 1 || height > (0x7FFF << 6)) return false;
        // At 72 dpi a point is a pixel, so height can be passed as it is; the zero width means the
        // same as the height.
        if (FT_Set_Char_Size(face_, 0, height, 72, 72) != 0) return false;
        // Taken back from the rounded height, so the matrix below makes up for what rounding lost.
        // In the 16-pixel example it is 16/2048 again and the matrix is the identity.
        double k = height / 64.0 / face_->units_per_EM;
        // FreeType works y up on both sides.
        double xx = t.m11 / k, xy = -t.m21 / k, yx = -t.m12 / k, yy = t.m22 / k;
        // The shear is applied before the rest of the matrix, so a rotated glyph slants along its
        // own baseline. Upright, a point 10 units high moves 2 to the right.
        if (simulations & kSimItalic) {
            xy += xx * kItalicShear;
            yy += yx * kItalicShear;
        }
        FT_Matrix matrix = {Fixed(xx), Fixed(xy), Fixed(yx), Fixed(yy)};
        FT_Set_Transform(face_, &matrix, nullptr);
        FT_Error e = FT_Load_Glyph(face_, hg, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP);
        // The transform stays set on the face until replaced, so it is cleared before the error is
        // looked at, and no return path leaves it behind.
        FT_Set_Transform(face_, nullptr, nullptr);
        if (e != 0 || face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
        FT_GlyphSlot slot = face_->glyph;
        FT_Pos bold = 0;
        if (simulations & kSimBold) {
            // A 24th of the size but at least one pixel: 1024 / 24 is 42 and becomes 64, while a
            // 48-pixel font gets 3072 / 24 = 128, two pixels.
            bold = std::max<FT_Pos>(64, height / 24);
            if (FT_Outline_EmboldenXY(&slot->outline, bold, 0) != 0) return false;
        }
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return false;
        CopyBitmap(slot, out);
        // Emboldening widens along the device x axis; the advance grows
        // by the same amount in the advance's direction.
        double ax = slot->advance.x, ay = slot->advance.y;
        double len = std::hypot(ax, ay);
        // A glyph without an advance has no direction to grow in, and the test also avoids
        // dividing by zero.
        if (bold && len > 0) {
            ax += bold * ax / len;
            ay += bold * ay / len;
        }
        // From 26.6 to 28.4 units: an advance of 640 with 64 of bold is 704, and 704 / 4 = 176 is
        // 11 pixels. y changes sign because device y runs down.
        out->advanceX = static_cast<LONG>(std::lround(ax / 4));
        out->advanceY = static_cast<LONG>(std::lround(-ay / 4));
        return true;
    }

private:
    static void CopyBitmap(FT_GlyphSlot slot, GlyphImage* out) {
        const FT_Bitmap& b = slot->bitmap;
        out->cx = static_cast<LONG>(b.width);
        out->cy = static_cast<LONG>(b.rows);
        out->originX = slot->bitmap_left;
        // bitmap_top counts up from the baseline, so a glyph whose top is 12 pixels above it gets
        // -12.
        out->originY = -slot->bitmap_top;
        // Rows are packed to whole bytes, 10 pixels taking 2. FreeType's pitch may be wider, so
        // each row is copied by itself.
        size_t stride = (b.width + 7) / 8;
        out->rows.assign(stride * b.rows, 0);
        for (unsigned r = 0; r < b.rows; ++r) {
            // A negative pitch means the bottom row comes first in memory, so the rows are read
            // from the last one backwards to come out top to bottom.
            const unsigned char* src =
                b.pitch >= 0 ? b.buffer + r * static_cast<size_t>(b.pitch)
                             : b.buffer + (b.rows - 1 - r) * static_cast<size_t>(-b.pitch);
            std::memcpy(out->rows.data() + r * stride, src, stride);
        }
    }

    // Order matters: the style flags and the hhea table give fallback values, which ReadOs2 then
    // overwrites when the face has an OS/2 table.
    void ReadMetrics() {
        m_.truetype = true;
        m_.family = Latin1(face_->family_name);
        m_.style = Latin1(face_->style_name);
        // A plain style is left out of the full name: family Sample with style Bold gives "Sample
        // Bold", with Regular just "Sample".
        m_.face = m_.style == u"Regular" || m_.style == u"Book" || m_.style.empty()
                      ? m_.family
                      : m_.family + u" " + m_.style;
        m_.unique = m_.family + u":" + m_.style;
        m_.unitsPerEm = face_->units_per_EM;
        m_.italic = face_->style_flags & FT_STYLE_FLAG_ITALIC;
        m_.bold = face_->style_flags & FT_STYLE_FLAG_BOLD;
        m_.fixedPitch = FT_IS_FIXED_WIDTH(face_);
        m_.weight = m_.bold ? 700 : 400;
        m_.pitchAndFamily = m_.fixedPitch ? 1 : 2;
        m_.fontBox = {static_cast<LONG>(face_->bbox.xMin), static_cast<LONG>(face_->bbox.yMax),
                      static_cast<LONG>(face_->bbox.xMax), static_cast<LONG>(face_->bbox.yMin)};
        m_.maxCharInc = static_cast<SHORT>(face_->max_advance_width);
        m_.underscorePosition = face_->underline_position;
        m_.underscoreSize = face_->underline_thickness;
        if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA))) {
            m_.macAscender = hhea->Ascender;
            m_.macDescender = hhea->Descender;
            m_.macLineGap = hhea->Line_Gap;
        }
        // The table holds degrees in 16.16 fixed point; -12.5 degrees becomes -125.
        if (auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face_, FT_SFNT_POST)))
            m_.italicAngle = static_cast<LONG>(std::lround(post->italicAngle / 65536.0 * 10));
        m_.winAscender = m_.macAscender;
        // hhea stores the descender as a negative number, while winDescender is positive: -400
        // becomes 400.
        m_.winDescender = static_cast<SHORT>(-m_.macDescender);
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
        // FreeType marks a missing OS/2 table with version 0xFFFF.
        if (os2 && os2->version != 0xFFFF) ReadOs2(*os2);
        FT_UInt g = 0;
        FT_ULong first = FT_Get_First_Char(face_, &g), last = first;
        // Characters come in ascending order and g turns 0 after the last one. Stopping above
        // 0xFFFF keeps last within a char16_t.
        for (FT_ULong c = first; g && c <= 0xFFFF; c = FT_Get_Next_Char(face_, c, &g)) last = c;
        m_.firstChar = static_cast<char16_t>(first);
        m_.lastChar = static_cast<char16_t>(last);
        m_.defaultChar = FT_Get_Char_Index(face_, 0x25A1) ? 0x25A1 : u'?';
        m_.breakChar = 0x20;
    }

    void ReadOs2(const TT_OS2& os2) {
        m_.weight = os2.usWeightClass;
        m_.embedding = os2.fsType;
        m_.winAscender = static_cast<SHORT>(os2.usWinAscent);
        m_.winDescender = static_cast<SHORT>(os2.usWinDescent);
        m_.typoAscender = os2.sTypoAscender;
        m_.typoDescender = os2.sTypoDescender;
        m_.typoLineGap = os2.sTypoLineGap;
        m_.aveCharWidth = os2.xAvgCharWidth;
        // These two fields exist only from version 2 of the table; older ones report 0.
        m_.capHeight = os2.version >= 2 ? os2.sCapHeight : 0;
        m_.xHeight = os2.version >= 2 ? os2.sxHeight : 0;
        m_.subscriptXSize = os2.ySubscriptXSize;
        m_.subscriptYSize = os2.ySubscriptYSize;
        m_.subscriptXOffset = os2.ySubscriptXOffset;
        m_.subscriptYOffset = os2.ySubscriptYOffset;
        m_.superscriptXSize = os2.ySuperscriptXSize;
        m_.superscriptYSize = os2.ySuperscriptYSize;
        m_.superscriptXOffset = os2.ySuperscriptXOffset;
        m_.superscriptYOffset = os2.ySuperscriptYOffset;
        m_.strikeoutSize = os2.yStrikeoutSize;
        m_.strikeoutPosition = os2.yStrikeoutPosition;
        std::memcpy(m_.vendor, os2.achVendID, 4);
        std::memcpy(m_.panose, os2.panose, 10);
        // Replaces the value set in ReadMetrics and needs fixedPitch from there: a proportional
        // sans serif face gives 2 | 0x20 = 0x22.
        m_.pitchAndFamily = static_cast<BYTE>((m_.fixedPitch ? 1 : 2) | FamilyOf(os2.panose));
        // Code-page range bit 31: a symbol font.
        if (os2.ulCodePageRange1 & 0x80000000u) m_.charSet = 2;
    }

    // FF_ROMAN 0x10, FF_SWISS 0x20, FF_MODERN 0x30, FF_SCRIPT 0x40 from
    // the PANOSE family kind and serif style.
    static BYTE FamilyOf(const BYTE panose[10]) {
        // The order decides: script wins over monospaced, and monospaced over the serif style, so
        // a fixed-pitch sans serif face reports 0x30 and not 0x20.
        if (panose[0] == 3) return 0x40;
        if (panose[3] == 9) return 0x30;  // monospaced proportion
        if (panose[0] == 2) return panose[1] >= 11 && panose[1] <= 13 ? 0x20 : 0x10;
        return 0;
    }

    std::vector<BYTE> file_;
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
    // Mutable so that the const GlyphOf can take it.
    mutable std::mutex lock_;
    FaceMetrics m_;
};

}  // namespace

std::unique_ptr<GlyphSource> MakeTrueTypeSource(std::vector<BYTE> file) {
    auto source = std::make_unique<TrueTypeSource>();
    // A failed Open destroys the source on return, which closes whatever it had opened.
    if (!source->Open(std::move(file))) return nullptr;
    return source;
}

}  // namespace winplat::fonts
