// Text in the built-in font: glyph outlines in the text colour, the cells
// behind them in the background colour when the mode is OPAQUE.
#include <cmath>

#include "gdi32/draw/render.h"
#include "gdi32/printdc/draw_text.h"
#include "gdi32/text/font.h"
#include "gdi32/text/text.h"

namespace winplat::gdi {
namespace {

// Maps text-space offsets (x along the baseline direction, y down) from a
// reference point in surface pixels, turned by the escapement.
struct Frame {
    POINTL ref;
    // Cosine and sine of the escapement; these defaults mean no turn.
    double c = 1, s = 0;

    Frame(POINTL r, LONG escapement) : ref(r) {
        // Whole turns skip the trigonometry, so c and s stay exactly 1 and 0 and Straight() can
        // compare them without a tolerance.
        if (escapement % 3600) {
            double a = escapement / 10.0 * 3.14159265358979323846 / 180.0;
            c = std::cos(a), s = std::sin(a);
        }
    }
    // Surface y grows downwards, so a counter-clockwise turn subtracts x * s: at escapement 900,
    // At(10, 0) lies 10 pixels above ref.
    POINT At(double x, double y) const {
        return {static_cast<LONG>(std::lround(ref.x + x * c + y * s)),
                static_cast<LONG>(std::lround(ref.y - x * s + y * c))};
    }
    bool Straight() const { return s == 0 && c == 1; }
};

// The area of box (text space) as surface pixels.
geometry::Region BoxRegion(const Frame& f, double l, double t, double r, double b) {
    // Zero-width runs and the inner box of a very thin glyph end here as an empty region.
    if (r <= l || b <= t) return {};
    if (f.Straight()) {
        POINT a = f.At(l, t), z = f.At(r, b);
        return geometry::Region(RECTL{a.x, a.y, z.x, z.y});
    }
    // A turned box is no longer a rectangle, so its four rounded corners become a closed polygon
    // that is filled.
    geometry::Path path;
    POINT p[4] = {f.At(l, t), f.At(r, t), f.At(r, b), f.At(l, b)};
    path.MoveTo({geometry::FixOf(p[0].x), geometry::FixOf(p[0].y)});
    for (int i = 1; i < 4; ++i) path.LineTo({geometry::FixOf(p[i].x), geometry::FixOf(p[i].y)});
    path.CloseFigure();
    return geometry::Region::FromPath(path, geometry::FillMode::Winding);
}

// The outline of a glyph whose cell has its top left corner at (x, y).
geometry::Region GlyphRegion(const Frame& f, const FontMetrics& m, double x, double y, WCHAR ch) {
    RECT k = InkBox(m, ch);
    if (IsRectEmpty(&k)) return {};
    geometry::Region outer = BoxRegion(f, x + k.left, y + k.top, x + k.right, y + k.bottom);
    // One pixel in on each side, which leaves a one-pixel outline. If the ink box is only 2 pixels
    // wide, this is empty and the whole box stays ink.
    geometry::Region inner =
        BoxRegion(f, x + k.left + 1, y + k.top + 1, x + k.right - 1, y + k.bottom - 1);
    return outer.Subtract(inner);
}

}  // namespace

// With dx the characters are not looked at; each entry is the full step to the next cell.
LONG RunWidth(const FontMetrics& m, const WCHAR* s, UINT n, const INT* dx) {
    LONG w = 0;
    for (UINT i = 0; i < n; ++i) w += dx ? dx[i] : Advance(m, s[i]);
    return w;
}

bool TextRun(Target& t, int x, int y, UINT options, const RECT* rc, const WCHAR* s, UINT n,
             const INT* dx, LONG underlineFrom, LONG underlineTo) {
    // Printer DCs leave here, before the built-in font's metrics and the DC's alignment are
    // applied.
    if (t.dc->printer) return DdiTextRun(t, x, y, options, rc, s, n, dx);
    Dc& dc = *t.dc;
    const Font* font = Find<Font>(dc.font, OBJ_FONT);
    if (!font) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    FontMetrics m = MetricsOf(font->log);
    LONG width = RunWidth(m, s, n, dx);
    // With TA_UPDATECP the x and y arguments are ignored.
    POINT ref = (dc.textAlign & TA_UPDATECP) ? dc.pos : POINT{x, y};
    double ox = 0, oy = 0;
    // TA_CENTER contains the TA_RIGHT bit, so the masked value has to be compared whole; testing
    // for TA_RIGHT alone would also catch centred text. TA_BASELINE and TA_BOTTOM below overlap in
    // the same way.
    switch (dc.textAlign & TA_CENTER) {
    case TA_RIGHT: ox = -width; break;
    // Integer division: a width of 15 shifts the run by -7.
    case TA_CENTER: ox = -width / 2; break;
    default: break;
    }
    switch (dc.textAlign & TA_BASELINE) {
    case TA_BASELINE: oy = -m.ascent; break;
    case TA_BOTTOM: oy = -m.height; break;
    default: break;
    }
    // Moves the position along the baseline direction: forward by the width for left-aligned text,
    // back by it for right-aligned, and not at all for centred. ref was copied earlier, so this
    // run still starts at the old position.
    if (dc.textAlign & TA_UPDATECP) {
        Frame step(POINTL{ref.x, ref.y}, m.escapement);
        POINT end = step.At((dc.textAlign & TA_CENTER) == TA_RIGHT ? -width : width, 0);
        if ((dc.textAlign & TA_CENTER) != TA_CENTER) dc.pos = end;
    }
    // Only the reference point is converted; the offsets below are added to it as surface pixels.
    Frame f(ToSurface(dc, ref.x, ref.y), m.escapement);
    // A copy, so that clipping to the rectangle narrows the text and its cells but leaves the
    // caller's target alone.
    Target cut = t;
    geometry::Region box;
    if (rc) box = RectRegion(dc, rc->left, rc->top, rc->right, rc->bottom);
    // Painted first, because the cells and then the ink must land on top of it.
    if (options & ETO_OPAQUE && rc && !PaintSolid(t, box, dc.bkColor, R2_COPYPEN)) return false;
    if (options & ETO_CLIPPED && rc) cut.drawable = t.drawable.Intersect(box);
    if (dc.bkMode == OPAQUE &&
        !PaintSolid(cut, BoxRegion(f, ox, oy, ox + width, oy + m.height), dc.bkColor, R2_COPYPEN))
        return false;
    // The whole run's ink is gathered into one region and painted once, after the backgrounds, so
    // no cell can cover a neighbouring glyph.
    geometry::Region ink;
    double pen = ox;
    for (UINT i = 0; i < n; ++i) {
        ink = ink.Union(GlyphRegion(f, m, pen, oy, s[i]));
        // Must step exactly as RunWidth does, or glyphs drift from the background and the lines,
        // which are sized by width.
        pen += dx ? dx[i] : Advance(m, s[i]);
    }
    double baseline = oy + m.ascent;
    // Fills the first row below the ascent.
    if (m.underline) ink = ink.Union(BoxRegion(f, ox, baseline, ox + width, baseline + 1));
    // A third of the ascent above the baseline: with height 16 the ascent is 14, 14 / 3 = 4, so
    // the line is row 10 of the cell.
    if (m.strikeOut)
        ink = ink.Union(
            BoxRegion(f, ox, baseline - m.ascent / 3, ox + width, baseline - m.ascent / 3 + 1));
    // The offsets count from the run's left edge; equal ones, as ExtTextOutW passes, draw nothing.
    if (underlineTo > underlineFrom)
        ink = ink.Union(BoxRegion(f, ox + underlineFrom, baseline, ox + underlineTo, baseline + 1));
    return PaintSolid(cut, ink, dc.textColor, R2_COPYPEN);
}

}  // namespace winplat::gdi

using namespace winplat::gdi;

// Glyph indexes of the built-in font are the characters themselves.
WINBASEAPI BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect,
                                   LPCWSTR lpString, UINT c, const INT* lpDx) {
    // A null string is accepted with a count of 0, which lets a caller just fill the rectangle
    // with ETO_OPAQUE.
    if (c && !lpString) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Guarded(hdc, FALSE, [&]() -> BOOL {
        Target t;
        return Begin(hdc, &t) && TextRun(t, x, y, options, lprect, lpString, c, lpDx, 0, 0);
    });
}

WINBASEAPI BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
    // Checked before the cast, which would turn -1 into a huge unsigned count.
    if (c < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ExtTextOutW(hdc, x, y, 0, nullptr, lpString, static_cast<UINT>(c), nullptr);
}

WINBASEAPI BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl) {
    return Guarded(hdc, FALSE, [&]() -> BOOL {
        Dc* dc = FindDc(hdc);
        const Font* f = dc ? Find<Font>(dc->font, OBJ_FONT) : nullptr;
        if (!f || !psizl || c < 0 || (c && !lpString)) {
            // A font that was found means the arguments were at fault; otherwise the handle was.
            SetLastError(f ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (!InItsCall(*dc)) return FALSE;
        if (dc->printer) return DdiTextExtent(*dc, lpString, static_cast<UINT>(c), psizl);
        // The extent is measured along the baseline; escapement does not change it.
        FontMetrics m = MetricsOf(f->log);
        *psizl = {RunWidth(m, lpString, static_cast<UINT>(c), nullptr), m.height};
        return TRUE;
    });
}

WINBASEAPI BOOL WINAPI GetCharWidth32W(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer) {
    Guard guard(Lock());
    Dc* dc = FindDc(hdc);
    const Font* f = dc ? Find<Font>(dc->font, OBJ_FONT) : nullptr;
    // The upper limit keeps each code within a WCHAR. The buffer needs iLast - iFirst + 1 entries,
    // so 'A' to 'C' fills 3.
    if (!f || !lpBuffer || iLast < iFirst || iLast > 0xFFFF) {
        SetLastError(f ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    FontMetrics m = MetricsOf(f->log);
    for (UINT ch = iFirst; ch <= iLast; ++ch)
        lpBuffer[ch - iFirst] = Advance(m, static_cast<WCHAR>(ch));
    return TRUE;
}
