// Pens, brushes and palettes.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

#include "gdi32/draw/blits.h"
#include "gdi32/gdiobj/gdiobj.h"

using namespace winplat;
using namespace winplat::gdi;

namespace {

// T must derive from Object. The result belongs to the caller until AddObject takes it, and on
// nullptr the last error is already set, by CreationFails or here.
template <class T>
T* Make(DWORD type) {
    if (CreationFails()) return nullptr;
    T* o = new (std::nothrow) T;
    if (!o) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    o->type = type;
    return o;
}

// The plain styles run from 0 to PS_INSIDEFRAME. PS_USERSTYLE and PS_ALTERNATE lie above it, so
// they are left to ExtCreatePen.
bool ValidPenStyle(UINT style) { return (style & PS_STYLE_MASK) <= PS_INSIDEFRAME; }

}  // namespace

WINBASEAPI HPEN WINAPI CreatePenIndirect(const LOGPEN* plpen) {
    if (!plpen || !ValidPenStyle(plpen->lopnStyle)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Guard guard(Lock());
    Pen* p = Make<Pen>(OBJ_PEN);
    if (!p) return nullptr;
    p->log = *plpen;
    // A negative width counts as 0, which is drawn as pixels like width 1.
    p->log.lopnWidth.x = std::max<LONG>(p->log.lopnWidth.x, 0);
    p->log.lopnWidth.y = 0;
    // Styled lines are cosmetic: one pixel wide.
    UINT style = p->log.lopnStyle & PS_STYLE_MASK;
    if (style >= PS_DASH && style <= PS_DASHDOTDOT) p->log.lopnWidth.x = 1;
    // Read after the widths are settled: PS_SOLID at width 5 is geometric, but PS_DASH at width 5
    // has just become 1 and is not.
    p->geometric = p->log.lopnWidth.x > 1;
    return static_cast<HPEN>(AddObject(p));
}

// A cosmetic pen is one pixel wide in a solid colour; a geometric one has
// a width, end caps and joins. User styles take 1 to 16 lengths, not all
// zero.
WINBASEAPI HPEN WINAPI ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush,
                                    DWORD cStyle, const DWORD* pstyle) {
    DWORD type = iPenStyle & PS_TYPE_MASK, style = iPenStyle & PS_STYLE_MASK;
    bool geometric = type == PS_GEOMETRIC;
    bool user = style == PS_USERSTYLE;
    // The count and pointer are tested before any_of reads the lengths, so at most 16 are read.
    // PS_ALTERNATE is taken for cosmetic pens only.
    bool styleOk = style <= PS_INSIDEFRAME ||
                   (user && cStyle >= 1 && cStyle <= 16 && pstyle &&
                    std::any_of(pstyle, pstyle + cStyle, [](DWORD v) { return v != 0; })) ||
                   (style == PS_ALTERNATE && !geometric);
    // Lengths given with a style other than PS_USERSTYLE are refused, as are a cosmetic width
    // other than 1, brushes other than solid or null, and bits outside the four masks.
    if (!plbrush || (type != PS_COSMETIC && !geometric) || !styleOk || (!user && cStyle) ||
        (!geometric && cWidth != 1) ||
        (plbrush->lbStyle != BS_SOLID && plbrush->lbStyle != BS_NULL) ||
        (iPenStyle & ~(PS_TYPE_MASK | PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK)) ||
        (iPenStyle & PS_ENDCAP_MASK) > PS_ENDCAP_FLAT ||
        (iPenStyle & PS_JOIN_MASK) > PS_JOIN_MITER) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Guard guard(Lock());
    Pen* p = Make<Pen>(OBJ_PEN);
    if (!p) return nullptr;
    try {
        // The lengths are copied, so the caller's array need not outlive the call.
        if (user) p->userStyle.assign(pstyle, pstyle + cStyle);
    } catch (const std::bad_alloc&) {
        delete p;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // A null brush replaces the whole style, so type, caps and joins vanish from the log;
    // geometric still follows the type that was asked for.
    p->log.lopnStyle = plbrush->lbStyle == BS_NULL ? PS_NULL : iPenStyle;
    // Capped before the pen keeps it as a signed LONG: 0xFFFFFFFF becomes 32767 and not -1.
    p->log.lopnWidth = {static_cast<LONG>(std::min<DWORD>(cWidth, 0x7FFF)), 0};
    p->log.lopnColor = plbrush->lbColor & 0xFFFFFF;
    p->geometric = geometric;
    return static_cast<HPEN>(AddObject(p));
}

WINBASEAPI HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color) {
    LOGPEN lp{static_cast<UINT>(iStyle), {cWidth, 0}, color};
    return CreatePenIndirect(&lp);
}

WINBASEAPI HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush) {
    // Both pattern styles lie above BS_HATCHED, so they must branch off before the range test
    // below. lbHatch then carries the bitmap handle or the DIB pointer, and for a DIB lbColor
    // carries the usage.
    if (plbrush && plbrush->lbStyle == BS_PATTERN)
        return CreatePatternBrush(reinterpret_cast<HBITMAP>(plbrush->lbHatch));
    if (plbrush && plbrush->lbStyle == BS_DIBPATTERNPT)
        return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(plbrush->lbHatch),
                                       plbrush->lbColor);
    if (!plbrush || plbrush->lbStyle > BS_HATCHED ||
        (plbrush->lbStyle == BS_HATCHED && plbrush->lbHatch > HS_DIAGCROSS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Guard guard(Lock());
    Brush* b = Make<Brush>(OBJ_BRUSH);
    if (!b) return nullptr;
    b->log = *plbrush;
    return static_cast<HBRUSH>(AddObject(b));
}

WINBASEAPI HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    LOGBRUSH lb{BS_SOLID, color, 0};
    return CreateBrushIndirect(&lb);
}

WINBASEAPI HBRUSH WINAPI CreateHatchBrush(int iHatch, COLORREF color) {
    // A negative iHatch turns into a huge unsigned value, so the HS_DIAGCROSS test in
    // CreateBrushIndirect refuses it as well.
    LOGBRUSH lb{BS_HATCHED, color, static_cast<ULONG_PTR>(iHatch)};
    return CreateBrushIndirect(&lb);
}

// One brush per system colour, kept for the life of the process; it paints
// in the colour the system colour has when it is used.
WINBASEAPI HBRUSH WINAPI GetSysColorBrush(int nIndex) {
    static HBRUSH brushes[31] = {};
    // A bad index returns nullptr without setting the last error.
    if (nIndex < 0 || nIndex >= 31) return nullptr;
    Guard guard(Lock());
    if (!brushes[nIndex]) {
        Brush* b = new (std::nothrow) Brush;
        if (!b) return nullptr;
        b->type = OBJ_BRUSH;
        // Keeps the shared brush out of the live count and makes DeleteObject leave it alone.
        b->stock = true;
        b->sysColor = nIndex;
        // This colour is only a snapshot; GetObjectW looks it up again through sysColor.
        b->log = {BS_SOLID, GetSysColor(nIndex), 0};
        brushes[nIndex] = static_cast<HBRUSH>(AddObject(b));
    }
    return brushes[nIndex];
}

WINBASEAPI HPALETTE WINAPI CreatePalette(const LOGPALETTE* plpal) {
    if (!plpal || plpal->palVersion != 0x300 || plpal->palNumEntries == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Guard guard(Lock());
    Palette* p = Make<Palette>(OBJ_PAL);
    if (!p) return nullptr;
    try {
        // palPalEntry is the start of a variable-length array, so the caller must supply
        // palNumEntries entries behind the header.
        p->entries.assign(plpal->palPalEntry, plpal->palPalEntry + plpal->palNumEntries);
    } catch (const std::bad_alloc&) {
        delete p;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return static_cast<HPALETTE>(AddObject(p));
}

WINBASEAPI UINT WINAPI GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries,
                                         LPPALETTEENTRY pPalEntries) {
    Guard guard(Lock());
    Palette* p = Find<Palette>(hpal, OBJ_PAL);
    if (!p) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    UINT n = static_cast<UINT>(p->entries.size());
    // Without a buffer the answer is the size of the whole palette, whatever iStart says.
    if (!pPalEntries) return n;
    if (iStart >= n) return 0;
    // iStart is below n here, so the subtraction cannot wrap. With 20 entries, iStart 18 and
    // cEntries 5 give 2.
    UINT count = std::min(cEntries, n - iStart);
    std::copy_n(p->entries.begin() + iStart, count, pPalEntries);
    return count;
}

namespace winplat::gdi {

raster::View BrushPattern::View() const {
    // The view wants a mutable pointer, but brushes share the pattern as const, so it is for
    // reading only. It points into rows and is valid only while the pattern lives.
    return {const_cast<BYTE*>(rows.data()), stride, cx, cy, format};
}

}  // namespace winplat::gdi

namespace {

// Tiles larger than this are refused, as the engine refuses them.
constexpr LONG kMaxTile = 0x10000;

// A copy of the view's pixels, top-down.
std::shared_ptr<BrushPattern> Tile(const raster::View& v, const RGBQUAD* colors, size_t count) {
    auto p = std::make_shared<BrushPattern>();
    LONG used = raster::MinStride(v.format, v.cx);
    p->format = v.format;
    p->cx = v.cx;
    p->cy = v.cy;
    // Rounds up to whole DWORDs: 5 used bytes give a stride of 8. The padding stays zero from the
    // resize.
    p->stride = (used + 3) / 4 * 4;
    p->rows.resize(size_t(p->stride) * size_t(v.cy));
    // scan0 is the top row and delta may be negative, so a bottom-up source comes out top-down.
    for (LONG y = 0; y < v.cy; ++y)
        std::copy_n(v.scan0 + static_cast<ptrdiff_t>(y) * v.delta, used,
                    p->rows.data() + size_t(y) * size_t(p->stride));
    p->colors.assign(colors, colors + count);
    return p;
}

// The caller holds the lock. If no brush can be made, the pattern is freed with the last reference
// to it.
HBRUSH AddPatternBrush(const LOGBRUSH& log, std::shared_ptr<const BrushPattern> pattern) {
    Brush* b = Make<Brush>(OBJ_BRUSH);
    if (!b) return nullptr;
    b->log = log;
    b->pattern = std::move(pattern);
    return static_cast<HBRUSH>(AddObject(b));
}

// Sets the last error itself, so callers just return.
bool TileFits(LONG cx, LONG cy) {
    if (cx > 0 && cy > 0 && cx <= kMaxTile && cy <= kMaxTile) return true;
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

}  // namespace

// The bitmap is copied: the brush keeps its pattern after the bitmap goes.
WINBASEAPI HBRUSH WINAPI CreatePatternBrush(HBITMAP hbm) {
    Guard guard(Lock());
    const Bitmap* bm = Find<Bitmap>(hbm, OBJ_BITMAP);
    if (!bm) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // NewBitmap allows sides up to 0x100000, so a valid bitmap can still be too large for a tile.
    if (!TileFits(bm->cx, bm->cy)) return nullptr;
    try {
        std::shared_ptr<BrushPattern> p = Tile(bm->View(), bm->colors.data(), bm->colors.size());
        // Set for any 1-bpp bitmap, DIB sections included. CreateDIBPatternBrushPt leaves it
        // false, so a 1-bpp DIB brush is not marked for the DC's colours.
        p->monochrome = bm->bpp == 1;
        // The handle is only recorded for GetObjectW; the bitmap is not retained.
        return AddPatternBrush({BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(hbm)}, std::move(p));
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

// A packed DIB: its header, its colour table, then its rows. Colours given
// as palette indexes (DIB_PAL_COLORS) are not supported.
WINBASEAPI HBRUSH WINAPI CreateDIBPatternBrushPt(const VOID* lpPackedDIB, UINT iUsage) {
    const auto* bmi = static_cast<const BITMAPINFO*>(lpPackedDIB);
    if (!bmi || iUsage != DIB_RGB_COLORS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    size_t entries = 0;
    if (h.biBitCount >= 1 && h.biBitCount <= 8)
        entries = h.biClrUsed ? std::min<size_t>(h.biClrUsed, size_t(1) << h.biBitCount)
                              : size_t(1) << h.biBitCount;
    // The rows start after the colour table: a 40-byte header at 4 bpp with biClrUsed 0 has 16
    // entries of 4 bytes, so they begin at byte 104.
    const BYTE* bits = reinterpret_cast<const BYTE*>(bmi) + h.biSize + entries * sizeof(RGBQUAD);
    // The range is tested before abs, which cannot negate the smallest LONG. A height out of range
    // becomes 0, which TileFits refuses.
    LONG lines = h.biHeight < -kMaxTile || h.biHeight > kMaxTile ? 0 : std::abs(h.biHeight);
    Guard guard(Lock());
    try {
        Dib d;
        if (!TileFits(h.biWidth, lines) || !DibOf(bmi, bits, lines, &d)) return nullptr;
        // Tile copies the rows and colours, so the brush does not depend on the caller's DIB.
        return AddPatternBrush({BS_DIBPATTERN, DIB_RGB_COLORS, 0},
                               Tile(d.surface.view, d.colors.data(), d.colors.size()));
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}
