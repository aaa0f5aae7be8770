// Device contexts. A DC draws into a surface: a top-level window's 24-bit
// surface (window and paint DCs), the bitmap selected into a memory DC, or
// a printer driver's surface. Coordinates are MM_TEXT: DC pixel (x, y) is
// surface pixel (x + origin.x, y + origin.y).
#pragma once

#include <vector>

#include "gdi32/gdiobj/gdiobj.h"
#include "gdi32/geometry/path.h"
#include "gdi32/raster/pixels.h"

namespace winplat::gdi {

enum class DcKind { Window, Memory, Printer };

struct PrinterDevice;

// What SaveDC keeps and RestoreDC puts back.
struct DcState {
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HPALETTE palette = nullptr;
    HBITMAP bitmap = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int fillMode = ALTERNATE;
    POINT pos{};
    POINT brushOrg{};
    // The application's clip in surface pixels, when it set one.
    bool clipped = false;
    geometry::Region clip;
};

struct Dc : DcState {
    HDC handle = nullptr;
    DcKind kind = DcKind::Memory;
    HWND hwnd = nullptr;               // window DCs
    PrinterDevice* printer = nullptr;  // printer DCs: the driver's device
    POINT origin{};
    // Surface pixels the DC may touch (window DCs: its client area within
    // its parents', and the paint box of a paint DC).
    bool limited = false;
    geometry::Region visible;
    std::vector<DcState> saved;
    // The path of BeginPath (surface pixels): recorded while open, then
    // kept for the call that uses it up.
    enum class PathState { None, Open, Closed } pathState = PathState::None;
    geometry::Path path;
};

// The pixels a DC draws into, and the colours of their values.
struct Surface {
    raster::View view;
    const RGBQUAD* colors = nullptr;  // indexed formats
    ULONG colorCount = 0;
};

Dc* FindDc(HDC h);
// A new DC with its defaults (stock pen, brush, font, palette; a memory DC
// holds the stock 1 x 1 bitmap); nullptr with the last error set.
Dc* NewDc(DcKind kind);
void FreeDc(Dc* dc);
// The surface the DC draws into now; false when it has none.
bool SurfaceOf(const Dc& dc, Surface* out);
// Surface pixels the DC may draw on: its surface, its visible part, its clip.
geometry::Region DrawableRegion(const Dc& dc, const Surface& s);

// Pixel values and colours of a surface.
ULONG ValueOf(const Surface& s, COLORREF color);
COLORREF ColorOf(const Surface& s, ULONG value);
COLORREF ColorOfRgb(const RGBQUAD& q);

// Selects an object into the DC; the previous one of its type, or nullptr
// with the last error set.
HGDIOBJ Select(Dc& dc, HGDIOBJ h);

// Bitmaps.
Bitmap* NewBitmap(LONG cx, LONG cy, WORD bpp);
std::vector<RGBQUAD> DefaultColors(WORD bpp);

}  // namespace winplat::gdi
