// The end of a page on a banding surface: the page journal played into
// each band the driver asks for; and the whole page drawn from the journal
// by the engine alone.
#include "gdi32/engine/palette.h"
#include "gdi32/engine/surface.h"
#include "gdi32/printdc/journal.h"

namespace winplat::gdi {
namespace {

// More bands than any page needs: a driver that never ends its page.
constexpr ULONG kMaxBands = 1u << 16;

bool LastBand(const POINTL& band) { return band.x == -1 && band.y == -1; }

bool PlayBands(PrinterDevice& p) {
    POINTL band{0, 0};
    if (!DdiStartBanding(p, &band)) return false;
    for (ULONG n = 0; !LastBand(band); ++n) {
        if (n == kMaxBands) {
            SetLastError(ERROR_INVALID_DATA);
            return false;
        }
        if (!PlayJournal(p, p.pso, band, false) || !DdiNextBand(p, &band)) return false;
    }
    return true;
}

struct PageBitmap {
    HSURF h = nullptr;
    SURFOBJ* so = nullptr;
    ~PageBitmap() {
        if (so) EngUnlockSurface(so);
        if (h) EngDeleteSurface(h);
    }
};

}  // namespace

BOOL FinishPage(PrinterDevice& p) {
    if (!BandingSurface(p)) return DdiSendPage(p);
    BOOL ok = PlayBands(p);
    DropJournal(p);
    return ok;
}

HSURF RenderJournal(PrinterDevice& p) {
    if (!BandingSurface(p)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const GDIINFO& g = p.gdiInfo;
    SIZEL size{LONG(g.ulHorzRes), LONG(g.ulVertRes)};
    if (size.cx <= 0 || size.cy <= 0) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    PageBitmap page;
    page.h = reinterpret_cast<HSURF>(
        EngCreateBitmap(size, 0, p.pso->iBitmapFormat, BMF_TOPDOWN, nullptr));
    page.so = page.h ? EngLockSurface(page.h) : nullptr;
    if (!page.so) return nullptr;
    const engine::Palette* palette = engine::FindPalette(p.devInfo.hpalDefault);
    ULONG white = palette ? engine::PaletteValue(*palette, 0xFFFFFF) : 0xFFFFFF;
    RECTL whole{0, 0, size.cx, size.cy};
    if (!EngEraseSurface(page.so, &whole, white) || !PlayJournal(p, page.so, {0, 0}, true))
        return nullptr;
    HSURF out = page.h;
    page.h = nullptr;
    // The page's pixels are in the device palette's order.
    engine::SetSurfacePalette(out, p.devInfo.hpalDefault);
    return out;
}

}  // namespace winplat::gdi
