// Device-independent bitmaps: 1, 4, 8, 16, 24 and 32 bits, BI_RGB, with
// colour tables, bottom-up or top-down.
#include <algorithm>
#include <cstring>

#include "gdi32/draw/blits.h"

namespace winplat::gdi {

// Builds a view straight onto the caller's memory, so bits must stay valid as long as out is used.
// out->surface points at out->colors, so a copied Dib would still refer to the first one's table.
bool DibOf(const BITMAPINFO* bmi, const void* bits, LONG lines, Dib* out) {
    const BITMAPINFOHEADER* h = bmi ? &bmi->bmiHeader : nullptr;
    WORD bpp = h ? h->biBitCount : 0;
    // Longer headers are accepted by their biSize, and null bits are refused, so a caller asking
    // for header data alone must return before this call.
    if (!h || h->biSize < sizeof(BITMAPINFOHEADER) || h->biPlanes != 1 ||
        h->biCompression != BI_RGB || !FormatOf(bpp) || h->biHeight == 0 || !bits || lines < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    out->stride = DibStride(h->biWidth, bpp);
    if (out->stride < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    out->bottomUp = h->biHeight > 0;
    out->height = out->bottomUp ? h->biHeight : -h->biHeight;
    if (bpp <= 8) {
        // A zero biClrUsed means a full table, 16 entries at 4 bits, and a larger count is cut to
        // that: 300 at 8 bits reads 256.
        size_t n =
            h->biClrUsed ? std::min<size_t>(h->biClrUsed, size_t(1) << bpp) : size_t(1) << bpp;
        // The table starts after the header's stated size, not after a fixed structure, since a
        // longer header pushes it back.
        auto* table =
            reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(bmi) + h->biSize);
        out->colors.assign(table, table + n);
    }
    raster::View& v = out->surface.view;
    v.cx = h->biWidth;
    // The view has the rows handed over, while out->height keeps the height of the whole bitmap;
    // LineSpan needs that one to place the lines.
    v.cy = lines;
    v.format = FormatOf(bpp);
    BYTE* base = static_cast<BYTE*>(const_cast<void*>(bits));
    v.delta = out->bottomUp ? -out->stride : out->stride;
    // Row 0 of a view is the top one, which a bottom-up bitmap keeps last. With 3 lines and a
    // stride of 8, scan0 is base + 16 and the rows are at 16, 8 and 0. With no lines it stays at
    // base instead of pointing before the buffer.
    v.scan0 =
        out->bottomUp && lines ? base + static_cast<ptrdiff_t>(lines - 1) * out->stride : base;
    out->surface.colors = out->colors.data();
    out->surface.colorCount = static_cast<ULONG>(out->colors.size());
    return true;
}

namespace {

// Leaves t.dc null, which makes Transfer use no brush, text colour or printer. The view and
// colours are borrowed from the bitmap.
Target BitmapTarget(Bitmap& b) {
    Target t;
    t.surface.view = b.View();
    t.surface.colors = b.colors.data();
    t.surface.colorCount = static_cast<ULONG>(b.colors.size());
    t.drawable = geometry::Region(RECTL{0, 0, b.cx, b.cy});
    return t;
}

// The bitmap rows that DIB lines start .. start + count - 1 cover: the top
// one, or false when none does.
bool LineSpan(const Dib& d, LONG bitmapHeight, UINT start, UINT count, LONG* top, LONG* lines) {
    // Lines are counted within the smaller of the two heights, so rows beyond either bitmap are
    // not touched.
    LONG h = std::min(bitmapHeight, d.height);
    if (start >= static_cast<UINT>(h) || count == 0) return false;
    *lines = static_cast<LONG>(std::min<UINT>(count, static_cast<UINT>(h) - start));
    *top = d.bottomUp ? h - static_cast<LONG>(start) - *lines : static_cast<LONG>(start);
    return true;
}

}  // namespace

}  // namespace winplat::gdi

using namespace winplat;
using namespace winplat::gdi;

WINBASEAPI int WINAPI SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const VOID* lpBits,
                                const BITMAPINFO* lpbmi, UINT ColorUse) {
    return Guarded(hdc, 0, [&]() -> int {
        Bitmap* b = Find<Bitmap>(hbm, OBJ_BITMAP);
        Dib d;
        if (!b || ColorUse != DIB_RGB_COLORS) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // DibOf gets cLines as given; the lines beyond the bitmap are dropped afterwards by
        // LineSpan.
        if (!DibOf(lpbmi, lpBits, static_cast<LONG>(cLines), &d)) return 0;
        LONG top, lines;
        if (!LineSpan(d, b->cy, start, cLines, &top, &lines)) return 0;
        // The view's rows are the given lines, the first of them its top
        // row (top-down) or its bottom row (bottom-up).
        LONG firstRow = d.bottomUp ? static_cast<LONG>(cLines) - lines : 0;
        Target t = BitmapTarget(*b);
        LONG cx = std::min(b->cx, d.surface.view.cx);
        RECTL dst{0, top, cx, top + lines}, src{0, firstRow, cx, firstRow + lines};
        // 0xCC copies the source, and the null srcBk makes colours convert through the two colour
        // tables.
        return Transfer(t, dst, d.surface, src, 0xCC, nullptr) ? lines : 0;
    });
}

WINBASEAPI int WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits,
                                LPBITMAPINFO lpbmi, UINT usage) {
    return Guarded(hdc, 0, [&]() -> int {
        Bitmap* b = Find<Bitmap>(hbm, OBJ_BITMAP);
        if (!b || !lpbmi || usage != DIB_RGB_COLORS ||
            lpbmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        BITMAPINFOHEADER& h = lpbmi->bmiHeader;
        // A zero bit count asks for the bitmap's own format. Without a buffer the call ends here,
        // before any colour table is written; with one, it goes on using the header just filled
        // in.
        if (h.biBitCount == 0) {
            h = {sizeof(BITMAPINFOHEADER),
                 b->cx,
                 b->cy,
                 1,
                 b->bpp,
                 BI_RGB,
                 static_cast<DWORD>(b->stride * b->cy),
                 0,
                 0,
                 0,
                 0};
            if (!lpvBits) return b->cy;
        }
        if (!FormatOf(h.biBitCount) || h.biCompression != BI_RGB) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // At the bitmap's own depth its colours are handed out, so indices keep their meaning; at
        // another depth the default colours of that depth are used.
        std::vector<RGBQUAD> colors =
            h.biBitCount == b->bpp ? b->colors : DefaultColors(h.biBitCount);
        // Has to come before DibOf, which reads this table back as the colours Transfer matches
        // pixels against. The zero biClrUsed makes it read the full table.
        std::copy(colors.begin(), colors.end(), lpbmi->bmiColors);
        h.biClrUsed = 0;
        LONG stride = DibStride(h.biWidth, h.biBitCount);
        if (stride < 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // The size is that of the whole image the header describes, however few lines are asked
        // for.
        h.biSizeImage = static_cast<DWORD>(stride * (h.biHeight < 0 ? -h.biHeight : h.biHeight));
        // Without a buffer the header and colours are the answer; DibOf would refuse null bits.
        if (!lpvBits) return b->cy;
        Dib d;
        if (!DibOf(lpbmi, lpvBits, static_cast<LONG>(cLines), &d)) return 0;
        LONG top, lines;
        if (!LineSpan(d, b->cy, start, cLines, &top, &lines)) return 0;
        LONG firstRow = d.bottomUp ? static_cast<LONG>(cLines) - lines : 0;
        Target t;
        // The roles are swapped from SetDIBits: the caller's memory is the target and the bitmap
        // is the source. The surface still points into d, which must outlive t.
        t.surface = d.surface;
        LONG cx = std::min(b->cx, d.surface.view.cx);
        // Limits writing to the columns the bitmap has and the rows the caller asked for.
        t.drawable = geometry::Region(RECTL{0, 0, cx, d.surface.view.cy});
        Target src = BitmapTarget(*b);
        RECTL dst{0, firstRow, cx, firstRow + lines}, from{0, top, cx, top + lines};
        return Transfer(t, dst, src.surface, from, 0xCC, nullptr) ? lines : 0;
    });
}

// The source rectangle is in the DIB's own coordinates: from its bottom
// left corner for a bottom-up DIB, from its top left for a top-down one.
WINBASEAPI int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight,
                                    int xSrc, int ySrc, int SrcWidth, int SrcHeight,
                                    const VOID* lpBits, const BITMAPINFO* lpbmi, UINT iUsage,
                                    DWORD rop) {
    return Guarded(hdc, 0, [&]() -> int {
        Target t;
        Dib d;
        if (iUsage != DIB_RGB_COLORS) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        if (!Begin(hdc, &t)) return 0;
        // The caller hands over the whole bitmap, so the number of lines comes from the header. A
        // null header gives 0 here and is then refused by DibOf.
        LONG lines = lpbmi ? std::abs(lpbmi->bmiHeader.biHeight) : 0;
        if (!DibOf(lpbmi, lpBits, lines, &d)) return 0;
        // Turns the distance from the bottom into a row from the top: with height 100, ySrc 10 and
        // SrcHeight 20 the source is rows 70 to 89. A negative size gives a reversed rectangle,
        // which mirrors.
        LONG top = d.bottomUp ? d.height - ySrc - SrcHeight : ySrc;
        RECTL src{xSrc, top, xSrc + SrcWidth, top + SrcHeight};
        POINTL a = ToSurface(*t.dc, xDest, yDest);
        RECTL dst{a.x, a.y, a.x + DestWidth, a.y + DestHeight};
        if (!Transfer(t, dst, d.surface, src, static_cast<BYTE>(rop >> 16), nullptr)) return 0;
        return static_cast<int>(std::abs(SrcHeight));
    });
}

// Lines startScan .. startScan + cLines - 1 of the DIB (counted from the
// bottom of a bottom-up one) are in lpvBits; the part of the w x h block
// at (xSrc, ySrc) that they hold is copied unstretched. The count of lines
// given, or 0.
WINBASEAPI int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc,
                                        int ySrc, UINT StartScan, UINT cLines, const VOID* lpvBits,
                                        const BITMAPINFO* lpbmi, UINT ColorUse) {
    // These bounds let the unsigned arguments become LONG below without changing value.
    if (ColorUse != DIB_RGB_COLORS || w > 0x10000 || h > 0x10000 || cLines > 0x10000 ||
        StartScan > 0x10000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Guarded(hdc, 0, [&]() -> int {
        Target t;
        Dib d;
        if (!Begin(hdc, &t) || !DibOf(lpbmi, lpvBits, static_cast<LONG>(cLines), &d)) return 0;
        LONG W = static_cast<LONG>(w), H = static_cast<LONG>(h), start = LONG(StartScan);
        LONG top = d.bottomUp ? start + LONG(cLines) - ySrc - H : ySrc - start;
        RECTL src{xSrc, top, xSrc + W, top + H};
        POINTL a = ToSurface(*t.dc, xDest, yDest);
        RECTL dst{a.x, a.y, a.x + W, a.y + H};
        // Only what the given lines hold is copied.
        LONG cutL = std::max<LONG>(0, -src.left), cutT = std::max<LONG>(0, -src.top);
        LONG cutR = std::max<LONG>(0, src.right - d.surface.view.cx);
        // In that example the source ends at row 25 of 20, so cutB is 5. The same cut comes off
        // dst, leaving its upper 5 rows to be drawn.
        LONG cutB = std::max<LONG>(0, src.bottom - LONG(cLines));
        src = {src.left + cutL, src.top + cutT, src.right - cutR, src.bottom - cutB};
        dst = {dst.left + cutL, dst.top + cutT, dst.right - cutR, dst.bottom - cutB};
        // A block that misses the given lines draws nothing and still returns cLines, so a caller
        // sending an image in bands can go on to the next.
        if (src.left < src.right && src.top < src.bottom &&
            !Transfer(t, dst, d.surface, src, 0xCC, nullptr))
            return 0;
        return static_cast<int>(cLines);
    });
}
