// Transfers of pixel blocks between DCs, and the rectangle helpers of the
// window system that paint with brushes.
#include <algorithm>
#include <cstdlib>

#include "gdi32/draw/blits.h"
#include "gdi32/printdc/draw_ddi.h"

namespace winplat::gdi {
namespace {

// A printer's surface has no pixels to read back.
bool HasPixels(const Target& t) {
    // Sets the last error itself, so GetPixel and SetPixel can simply return CLR_INVALID.
    if (t.dc->printer) SetLastError(ERROR_NOT_SUPPORTED);
    return !t.dc->printer;
}

// The two mono flags exclude each other. With both false, a value goes through the source's
// colours to the nearest value of the destination.
struct Convert {
    const Surface* src;
    const Surface* dst;
    bool monoToColor;  // 0 -> text colour, 1 -> background colour
    bool colorToMono;  // the source's background colour -> 1, else 0
    COLORREF text, bk, srcBk;
};

// Has the callback form the raster translator expects, with a Convert as context. Transfer also
// calls it directly to fill its table.
ULONG ConvertValue(const void* context, ULONG v) {
    const Convert& c = *static_cast<const Convert*>(context);
    if (c.monoToColor) return ValueOf(*c.dst, v ? c.bk : c.text);
    COLORREF color = ColorOf(*c.src, v);
    if (c.colorToMono) return color == c.srcBk ? 1 : 0;
    return ValueOf(*c.dst, color);
}

}  // namespace

bool Transfer(Target& t, const RECTL& dst, const Surface& src, const RECTL& srcRect, BYTE rop3,
              const COLORREF* srcBk) {
    if (t.dc && t.dc->printer) return DdiTransfer(t, dst, src, srcRect, rop3, srcBk);
    if (!src.view.scan0) {
        SetLastError(ERROR_INVALID_PARAMETER);  // a printer's page has no pixels to read
        return false;
    }
    const Dc* dc = t.dc;
    // The mono rules apply between two DCs alone; the device-independent bitmap calls pass a null
    // srcBk, so their 1-bit data converts through its colour table.
    bool mono = dc && srcBk;
    Convert c{&src,
              &t.surface,
              mono && src.view.format == BMF_1BPP && t.surface.view.format != BMF_1BPP,
              mono && src.view.format != BMF_1BPP && t.surface.view.format == BMF_1BPP,
              dc ? dc->textColor : 0,
              dc ? dc->bkColor : 0,
              srcBk ? *srcBk : 0};
    std::vector<ULONG> table;
    raster::Translator tr;
    // Up to 8 bits, every possible value is converted once, at most 256 of them, instead of
    // searching the destination's colours per pixel. Deeper formats convert as they are read. Both
    // table and c are pointed to by tr and must outlive the Run call.
    if (raster::BitsPerPixel(src.view.format) <= 8) {
        ULONG n = 1u << raster::BitsPerPixel(src.view.format);
        table.resize(n);
        for (ULONG i = 0; i < n; ++i) table[i] = ConvertValue(&c, i);
        tr.table = table.data();
        tr.entries = n;
    } else {
        tr.convert = ConvertValue;
        tr.context = &c;
    }
    // Clipping needs an ordered rectangle, while b.dstRect keeps the order it was given so that
    // the blit can mirror. A dst from 10 to 4 covers the area 4 to 10.
    geometry::Region area(RECTL{std::min(dst.left, dst.right), std::min(dst.top, dst.bottom),
                                std::max(dst.left, dst.right), std::max(dst.top, dst.bottom)});
    geometry::Region r = area.Intersect(t.drawable);
    // Nothing visible to draw counts as success.
    if (r.Empty()) return true;
    std::vector<RECTL> rects = r.Rects();
    // A bare bitmap has no DC and so no brush; its callers use 0xCC, a plain source copy that
    // ignores the pattern.
    const Brush* brush = dc ? BrushOf(t) : nullptr;
    raster::Pattern p;
    std::vector<ULONG> tile;
    if (brush) PatternOf(t, *brush, &p, &tile);
    raster::Blit b;
    b.dst = t.surface.view;
    b.dstRect = dst;
    b.src = &src.view;
    b.srcRect = srcRect;
    b.colors = tr;
    b.pattern = &p;
    b.fg = b.bg = rop3;
    b.clip = rects.data();
    b.clipCount = static_cast<ULONG>(rects.size());
    if (raster::Run(b)) return true;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
}

// A copy of the source surface when it is the destination's, so that the
// transfer reads pixels it has not yet written; and for a printer, whose
// hooks read the source without the GDI lock.
bool Detach(const Target& t, Surface& src, std::vector<BYTE>& copy) {
    // Equal scan0 pointers identify the same surface. t.dc must not be null here, which holds for
    // a target set up by Begin.
    if (src.view.scan0 != t.surface.view.scan0 && !t.dc->printer) return true;
    // There is nothing to copy; when the target is not a printer, Transfer then refuses such a
    // source.
    if (!src.view.scan0) return true;
    size_t rows = static_cast<size_t>(src.view.cy), stride = std::abs(src.view.delta);
    copy.resize(rows * stride);
    // Finds the lowest address of the pixels. For a bottom-up view scan0 is the last row in
    // memory: with a stride of 8 and 3 rows it lies at byte 16, and 16 - 8 * 2 leads back to 0.
    BYTE* top =
        src.view.delta < 0 ? src.view.scan0 + src.view.delta * (src.view.cy - 1) : src.view.scan0;
    std::copy_n(top, copy.size(), copy.data());
    // Delta is unchanged, so scan0 must sit on the matching row of the copy. src now points into
    // copy, which has to live until the transfer ends.
    src.view.scan0 = src.view.delta < 0 ? copy.data() + stride * (rows - 1) : copy.data();
    return true;
}

bool Blt(HDC hdc, int x, int y, int w, int h, HDC hdcSrc, int xs, int ys, int ws, int hs, DWORD rop,
         bool stretch) {
    Target t;
    if (!Begin(hdc, &t)) return false;
    // The ternary operation is in bits 16 to 23 of the code: SRCCOPY, 0x00CC0020, gives 0xCC.
    BYTE rop3 = static_cast<BYTE>(rop >> 16);
    POINTL a = ToSurface(*t.dc, x, y);
    RECTL dst{a.x, a.y, a.x + w, a.y + h};
    // Operations that need no source are painted with the brush before hdcSrc is looked at, so
    // PatBlt can pass a null source DC.
    if (!raster::Rop3UsesSource(rop3)) {
        geometry::Region r = RectRegion(*t.dc, x, y, x + w, y + h);
        return PaintBrush(t, r, t.dc->brush, rop3);
    }
    Dc* sdc = FindDc(hdcSrc);
    Surface src;
    if (!sdc || !SurfaceOf(*sdc, &src)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    POINTL s = ToSurface(*sdc, xs, ys);
    // Without a stretch the source takes the destination's size, and ws and hs are ignored.
    RECTL srcRect{s.x, s.y, s.x + (stretch ? ws : w), s.y + (stretch ? hs : h)};
    // Without a stretch, the parts outside the source are not copied.
    if (!stretch) {
        // The same amounts come off both rectangles, which keeps the copy one to one. Reading 50
        // pixels from x = -10 gives cutL = 10: the source becomes 0 to 40 and the destination
        // starts 10 pixels further right. A source wholly outside copies nothing and succeeds.
        LONG cutL = std::max<LONG>(0, -srcRect.left), cutT = std::max<LONG>(0, -srcRect.top);
        LONG cutR = std::max<LONG>(0, srcRect.right - src.view.cx);
        LONG cutB = std::max<LONG>(0, srcRect.bottom - src.view.cy);
        srcRect = {srcRect.left + cutL, srcRect.top + cutT, srcRect.right - cutR,
                   srcRect.bottom - cutB};
        dst = {dst.left + cutL, dst.top + cutT, dst.right - cutR, dst.bottom - cutB};
        if (srcRect.left >= srcRect.right || srcRect.top >= srcRect.bottom) return true;
    }
    std::vector<BYTE> copy;
    // The copy is declared out here because src may point into it during Transfer. Passing the
    // source's bkColor turns on the rules between mono and colour.
    Detach(t, src, copy);
    return Transfer(t, dst, src, srcRect, rop3, &sdc->bkColor);
}

}  // namespace winplat::gdi

using namespace winplat;
using namespace winplat::gdi;

WINBASEAPI BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
    return Guarded(hdc, FALSE, [&]() -> BOOL {
        // Refused here because Blt is given no source DC to read from.
        if (raster::Rop3UsesSource(static_cast<BYTE>(rop >> 16))) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        return Blt(hdc, x, y, w, h, nullptr, 0, 0, 0, 0, rop, false);
    });
}

WINBASEAPI BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1,
                              DWORD rop) {
    return Guarded(hdc, FALSE, [&]() -> BOOL {
        // Negative sizes are an error here, whereas StretchBlt lets them through to mirror.
        if (cx < 0 || cy < 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        return Blt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop, false);
    });
}

// Each destination pixel takes the source pixel under its mapped centre
// (COLORONCOLOR; the other modes sample the same way). Negative sizes mirror.
WINBASEAPI BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest,
                                  HDC hdcSrc, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) {
    return Guarded(hdcDest, FALSE, [&]() -> BOOL {
        return Blt(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, rop, true);
    });
}

WINBASEAPI COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
    return Guarded<COLORREF>(hdc, CLR_INVALID, [&]() -> COLORREF {
        Target t;
        if (!Begin(hdc, &t) || !HasPixels(t)) return CLR_INVALID;
        POINTL p = ToSurface(*t.dc, x, y);
        // The test uses the drawable part, so a pixel that is clipped away gives CLR_INVALID even
        // if it lies on the surface.
        if (!t.drawable.Contains(p.x, p.y)) return CLR_INVALID;
        ULONG v;
        raster::ReadRow(t.surface.view, p.x, p.y, 1, &v);
        return ColorOf(t.surface, v);
    });
}

WINBASEAPI COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
    return Guarded<COLORREF>(hdc, CLR_INVALID, [&]() -> COLORREF {
        Target t;
        if (!Begin(hdc, &t) || !HasPixels(t)) return CLR_INVALID;
        POINTL p = ToSurface(*t.dc, x, y);
        if (!t.drawable.Contains(p.x, p.y)) return CLR_INVALID;
        // Paints a region of one pixel, the same way larger solid areas are drawn.
        if (!PaintSolid(t, geometry::Region(RECTL{p.x, p.y, p.x + 1, p.y + 1}), color, R2_COPYPEN))
            return CLR_INVALID;
        ULONG v;
        // Reads the pixel back to return the colour that is really stored, which may differ from
        // the one asked for: on a 16-bit surface a stored component of 16 reads as 131.
        raster::ReadRow(t.surface.view, p.x, p.y, 1, &v);
        return ColorOf(t.surface, v);
    });
}

namespace {

// A brush argument of the window system: a handle, or a system colour
// index + 1.
HBRUSH BrushArg(HBRUSH hbr) {
    auto v = reinterpret_cast<ULONG_PTR>(hbr);
    // COLOR_WINDOW + 1 is 6 and gives the brush of colour 5. Zero is passed on as a null handle,
    // which the brush check then rejects.
    if (v >= 1 && v <= 31) return GetSysColorBrush(static_cast<int>(v - 1));
    return hbr;
}

// FillRect and FrameRect: the brush and rectangle checked, an empty
// rectangle drawn as nothing, then paint(target, rectangle, brush).
template <typename Paint>
int BrushRectCall(HDC hDC, const RECT* lprc, HBRUSH hbr, Paint paint) {
    return Guarded(hDC, 0, [&]() -> int {
        Target t;
        HBRUSH brush = BrushArg(hbr);
        if (!lprc || !Find<Brush>(brush, OBJ_BRUSH)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        if (!Begin(hDC, &t)) return 0;
        // Comes after Begin, so a bad DC still fails even when the rectangle is empty.
        if (lprc->right <= lprc->left || lprc->bottom <= lprc->top) return 1;
        return paint(t, *lprc, brush) ? 1 : 0;
    });
}

}  // namespace

WINBASEAPI int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    return BrushRectCall(hDC, lprc, hbr, [](Target& t, const RECT& r, HBRUSH brush) {
        // 0xF0 is the ternary code for a plain pattern copy: the brush replaces what was there.
        return PaintBrush(t, RectRegion(*t.dc, r.left, r.top, r.right, r.bottom), brush, 0xF0);
    });
}

WINBASEAPI int WINAPI FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    return BrushRectCall(hDC, lprc, hbr, [](Target& t, const RECT& r, HBRUSH brush) {
        geometry::Region outer = RectRegion(*t.dc, r.left, r.top, r.right, r.bottom);
        geometry::Region inner =
            RectRegion(*t.dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
        // At a width or height of 2 or less the border is the whole rectangle, and shrinking it
        // could even reverse the edges, so nothing is taken out. A 5 x 4 rectangle has an inner
        // part of 3 x 2, leaving 20 - 6 = 14 border pixels.
        if (r.right - r.left <= 2 || r.bottom - r.top <= 2) inner = {};
        return PaintBrush(t, outer.Subtract(inner), brush, 0xF0);
    });
}

// Inverts every other pixel of the rectangle's one-pixel border: those whose
// DC coordinates add up to an even number. Drawing it twice restores.
WINBASEAPI BOOL WINAPI DrawFocusRect(HDC hDC, const RECT* lprc) {
    return Guarded(hDC, FALSE, [&]() -> BOOL {
        Target t;
        if (!lprc) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        if (!Begin(hDC, &t)) return FALSE;
        const RECT& r = *lprc;
        if (r.right <= r.left || r.bottom <= r.top) return TRUE;
        std::vector<POINTL> dots;
        auto dot = [&](LONG x, LONG y) {
            // Parity is taken before the move to surface pixels, so the pattern does not depend on
            // the DC's origin.
            if (((x + y) & 1) == 0) dots.push_back(ToSurface(*t.dc, x, y));
        };
        for (LONG x = r.left; x < r.right; ++x) dot(x, r.top), dot(x, r.bottom - 1);
        // Leaves out the first and last rows, whose corner pixels the loop above has handled.
        for (LONG y = r.top + 1; y < r.bottom - 1; ++y) dot(r.left, y), dot(r.right - 1, y);
        // The dots are painted as one region; XOR with white inverts them.
        return PaintSolid(t, RegionOfPixels(std::move(dots)), 0xFFFFFF, R2_XORPEN);
    });
}
