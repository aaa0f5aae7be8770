/*
 * Keeps the life cycle and selected objects of device contexts and works out what surface each one
 * draws into. NewDc ties a Dc to a handle and retains the default objects; Select and
 * SelectPalette then swap one retained object for another, and FreeDc releases the last ones
 * before closing the handle destroys the Dc. Drawing code asks SurfaceOf for the pixels,
 * DrawableRegion for the part it may touch, and ValueOf and ColorOf to go between colours and
 * pixel values. SaveDC and RestoreDC stack the DcState part, whose handles carry no references of
 * their own. The exported calls take the GDI lock, while the internal helpers take a Dc or Surface
 * and rely on their caller to hold it.
 */
#include "gdi32/dc/dc.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "gdi32/printdc/journal.h"
#include "gdi32/screen/screen.h"
#include "kernel32/handles.h"

namespace winplat::gdi {
namespace {

// Runs as the close routine of the handle kind, so closing a DC's handle is what frees the Dc.
BOOL CloseDc(void* object) {
    delete static_cast<Dc*>(object);
    return TRUE;
}

const HandleKind kDcKind = {"dc", CloseDc, false};

// Needs dc.kind already set, since a memory DC alone gets a bitmap; for the others a null bitmap
// goes to Retain. Each Retain is matched by a Release in Select, SelectPalette or FreeDc.
void SelectDefaults(Dc& dc) {
    dc.pen = static_cast<HPEN>(Stock(BLACK_PEN));
    dc.brush = static_cast<HBRUSH>(Stock(WHITE_BRUSH));
    dc.font = static_cast<HFONT>(Stock(SYSTEM_FONT));
    dc.palette = static_cast<HPALETTE>(Stock(DEFAULT_PALETTE));
    if (dc.kind == DcKind::Memory) dc.bitmap = StockBitmap();
    for (HGDIOBJ h : {HGDIOBJ(dc.pen), HGDIOBJ(dc.brush), HGDIOBJ(dc.font), HGDIOBJ(dc.palette),
                      HGDIOBJ(dc.bitmap)})
        Retain(h);
}

// Gives the address of the member, so that callers can read or replace any selected object through
// one HGDIOBJ pointer. Types without a member, such as regions, give nullptr.
HGDIOBJ* SlotOf(Dc& dc, DWORD type) {
    switch (type) {
    case OBJ_PEN: return reinterpret_cast<HGDIOBJ*>(&dc.pen);
    case OBJ_BRUSH: return reinterpret_cast<HGDIOBJ*>(&dc.brush);
    case OBJ_FONT: return reinterpret_cast<HGDIOBJ*>(&dc.font);
    case OBJ_PAL: return reinterpret_cast<HGDIOBJ*>(&dc.palette);
    case OBJ_BITMAP: return reinterpret_cast<HGDIOBJ*>(&dc.bitmap);
    default: return nullptr;
    }
}

}  // namespace

Dc* FindDc(HDC h) { return h ? static_cast<Dc*>(HandleObject(h, &kDcKind)) : nullptr; }

Dc* NewDc(DcKind kind) {
    if (CreationFails()) return nullptr;
    Dc* dc = new (std::nothrow) Dc;
    if (!dc) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    dc->kind = kind;
    dc->handle = static_cast<HDC>(AddHandle(&kDcKind, dc));
    // No object has been retained or counted yet, so deleting the Dc is all the undoing needed.
    if (!dc->handle) {
        delete dc;
        return nullptr;
    }
    SelectDefaults(*dc);
    CountLive(OBJ_DC, 1);
    return dc;
}

void FreeDc(Dc* dc) {
    // Releases what is selected now and nothing from dc->saved, because SaveDC takes no
    // references. This must come before the handle is closed, which deletes dc.
    for (HGDIOBJ h : {HGDIOBJ(dc->pen), HGDIOBJ(dc->brush), HGDIOBJ(dc->font), HGDIOBJ(dc->palette),
                      HGDIOBJ(dc->bitmap)})
        Release(h);
    CountLive(OBJ_DC, -1);
    CloseHandleOf(dc->handle, &kDcKind);
}

bool SurfaceOf(const Dc& dc, Surface* out) {
    *out = Surface{};
    // The view was cleared above, so a caller that ignores a false result finds no stale pixels.
    if (dc.kind == DcKind::Window) return WindowSurface(dc.hwnd, &out->view);
    // A printer's surface has pixels here only when the driver made it a
    // bitmap; its drawing goes through the driver's surface.
    if (dc.kind == DcKind::Printer) {
        const SURFOBJ* pso = dc.printer->pso;
        if (!pso) return false;
        // A banding surface holds one band at a time; the DC draws on the
        // whole page.
        if (BandingSurface(*dc.printer)) {
            const GDIINFO& g = dc.printer->gdiInfo;
            // A null scan0 marks a surface with a size and format but no pixels here; Transfer and
            // Detach test for it. The unsigned resolutions are capped so that they fit a LONG.
            out->view =
                raster::View{nullptr, 0, LONG(std::min<ULONG>(g.ulHorzRes, INT32_MAX)),
                             LONG(std::min<ULONG>(g.ulVertRes, INT32_MAX)), pso->iBitmapFormat};
            return true;
        }
        if (pso->iType == STYPE_BITMAP && raster::ViewOf(dc.printer->pso, &out->view)) return true;
        out->view =
            raster::View{nullptr, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy, pso->iBitmapFormat};
        return true;
    }
    const Bitmap* b = Find<Bitmap>(dc.bitmap, OBJ_BITMAP);
    if (!b) return false;
    out->view = b->View();
    // The colours are borrowed from the bitmap, so the Surface is good only while the bitmap lives
    // and its table is not changed.
    out->colors = b->colors.data();
    out->colorCount = static_cast<ULONG>(b->colors.size());
    return true;
}

geometry::Region DrawableRegion(const Dc& dc, const Surface& s) {
    // Starts from the whole surface and narrows it. The flags matter because an empty visible or
    // clip region means nothing may be drawn, whereas a cleared flag means no such limit.
    geometry::Region r(RECTL{0, 0, s.view.cx, s.view.cy});
    if (dc.limited) r = r.Intersect(dc.visible);
    if (dc.clipped) r = r.Intersect(dc.clip);
    return r;
}

COLORREF ColorOfRgb(const RGBQUAD& q) { return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue); }

ULONG ValueOf(const Surface& s, COLORREF c) {
    ULONG r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    switch (s.view.format) {
    case BMF_24BPP:
    case BMF_32BPP: return r << 16 | g << 8 | b;
    // Five bits per component, the low three dropped: RGB(255, 128, 0) gives 31, 16 and 0, packed
    // as 0x7E00.
    case BMF_16BPP: return (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
    default: break;
    }
    // Indexed formats take the entry with the least squared distance; the first one wins a tie,
    // and an empty table gives 0. With black and white, grey 128 is 49152 from black and 48387
    // from white, so it becomes white.
    ULONG best = 0;
    long bestDist = -1;
    for (ULONG i = 0; i < s.colorCount; ++i) {
        long dr = long(s.colors[i].rgbRed) - long(r), dg = long(s.colors[i].rgbGreen) - long(g),
             db = long(s.colors[i].rgbBlue) - long(b);
        long d = dr * dr + dg * dg + db * db;
        if (bestDist < 0 || d < bestDist) best = i, bestDist = d;
    }
    return best;
}

COLORREF ColorOf(const Surface& s, ULONG v) {
    switch (s.view.format) {
    case BMF_24BPP:
    case BMF_32BPP: return RGB(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
    case BMF_16BPP: {
        // Scales 0..31 to 0..255 so that 31 is full brightness. The trip is not exact: 128 is
        // stored as 16 and comes back as 131.
        auto five = [](ULONG x) { return BYTE((x & 31) * 255 / 31); };
        return RGB(five(v >> 10), five(v >> 5), five(v));
    }
    // A value past the end of the colour table reads as black.
    default: return v < s.colorCount ? ColorOfRgb(s.colors[v]) : 0;
    }
}

HGDIOBJ Select(Dc& dc, HGDIOBJ h) {
    Object* o = FindObject(h);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // A region is copied into the clip and not held, so the result is the region's complexity code
    // cast to a handle, not a previous object.
    if (o->type == OBJ_REGION) {
        int kind = SelectClipRgn(dc.handle, static_cast<HRGN>(h));
        return reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(kind));
    }
    HGDIOBJ* slot = SlotOf(dc, o->type);
    // Palettes have a slot but must go through SelectPalette, and a bitmap can be put into a
    // memory DC alone.
    if (!slot || o->type == OBJ_PAL || (o->type == OBJ_BITMAP && dc.kind != DcKind::Memory)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Stock bitmaps are shared between DCs, and selecting the bitmap this DC already holds is
    // allowed.
    if (o->type == OBJ_BITMAP && o->selected && !o->stock && *slot != h) {
        SetLastError(ERROR_BUSY);  // a bitmap lives in one DC at a time
        return nullptr;
    }
    HGDIOBJ old = *slot;
    // Retaining first keeps the count from dropping in between when h is the object already
    // selected.
    Retain(h);
    Release(old);
    *slot = h;
    return old;
}

}  // namespace winplat::gdi

using namespace winplat::gdi;

WINBASEAPI HDC WINAPI CreateCompatibleDC(HDC hdc) {
    Guard guard(Lock());
    // A null hdc is accepted. A given one is checked but not otherwise used: the new DC starts
    // with the stock bitmap either way.
    if (hdc && !FindDc(hdc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    Dc* dc = NewDc(DcKind::Memory);
    return dc ? dc->handle : nullptr;
}

// A printer DC waits for its running call and is shut outside the GDI
// lock.
WINBASEAPI BOOL WINAPI DeleteDC(HDC hdc) {
    {
        Guard guard(Lock());
        Dc* dc = FindDc(hdc);
        if (!dc || dc->kind == DcKind::Window) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // The other kinds are freed under the lock; a printer DC leaves this block first, which
        // lets go of the guard before DeletePrinterDc.
        if (dc->kind != DcKind::Printer) {
            FreeDc(dc);
            return TRUE;
        }
    }
    return DeletePrinterDc(hdc);
}

WINBASEAPI int WINAPI SaveDC(HDC hdc) {
    Guard guard(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    try {
        // Copies the DcState part alone, so the origin, visible region and path are not saved. The
        // new stack size is returned as the level that RestoreDC accepts.
        dc->saved.push_back(static_cast<const DcState&>(*dc));
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    return static_cast<int>(dc->saved.size());
}

// Puts back saved state n (negative: counted back from the latest), with
// the objects it held where they still exist, and drops it and later ones.
WINBASEAPI BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC) {
    Guard guard(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    int count = static_cast<int>(dc->saved.size());
    // With three states saved, -1 gives 3 + 1 - 1 = 3, the latest, and -3 gives 1. Zero and
    // anything outside 1..count is refused before the DC changes.
    int n = nSavedDC < 0 ? count + 1 + nSavedDC : nSavedDC;
    if (n < 1 || n > count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DcState s = std::move(dc->saved[n - 1]);
    dc->saved.resize(n - 1);
    // Goes through Select so that the reference counts follow. An object that is gone, or a bitmap
    // now busy in another DC, leaves the current one selected.
    for (HGDIOBJ h : {HGDIOBJ(s.pen), HGDIOBJ(s.brush), HGDIOBJ(s.font), HGDIOBJ(s.bitmap)})
        if (h && FindObject(h)) Select(*dc, h);
    if (s.palette && FindObject(s.palette)) SelectPalette(hdc, s.palette, FALSE);
    // Remembers the handles the DC really holds after the reselection. The assignment below
    // overwrites them with the saved ones, some of which may not have been selected, and a later
    // Release would then hit an object this DC never retained.
    HPEN pen = dc->pen;
    HBRUSH brush = dc->brush;
    HFONT font = dc->font;
    HPALETTE palette = dc->palette;
    HBITMAP bitmap = dc->bitmap;
    static_cast<DcState&>(*dc) = std::move(s);
    dc->pen = pen, dc->brush = brush, dc->font = font, dc->palette = palette, dc->bitmap = bitmap;
    return TRUE;
}

WINBASEAPI HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
    Guard guard(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return Select(*dc, h);
}

WINBASEAPI HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
    Guard guard(Lock());
    Dc* dc = FindDc(hdc);
    HGDIOBJ* slot = dc ? SlotOf(*dc, type) : nullptr;
    return slot ? *slot : nullptr;
}

WINBASEAPI DWORD WINAPI GetObjectType(HGDIOBJ h) {
    Guard guard(Lock());
    // DC handles are looked up under their own handle kind before the GDI objects. Window and
    // printer DCs both report OBJ_DC.
    if (Dc* dc = FindDc(static_cast<HDC>(h)))
        return dc->kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
    Object* o = FindObject(h);
    if (!o) SetLastError(ERROR_INVALID_HANDLE);
    return o ? o->type : 0;
}

WINBASEAPI HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE hPal, BOOL bForceBkgd) {
    Guard guard(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc || !Find<Palette>(hPal, OBJ_PAL)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HPALETTE old = dc->palette;
    // Same order as in Select: the new palette is retained before the old one is released, in case
    // they are the same.
    Retain(hPal);
    Release(old);
    dc->palette = hPal;
    return old;
}

// The screen is true colour: nothing to map into a system palette.
WINBASEAPI UINT WINAPI RealizePalette(HDC hdc) {
    Guard guard(Lock());
    if (!FindDc(hdc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return GDI_ERROR;
    }
    return 0;
}
