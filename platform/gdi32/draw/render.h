// The fixed sequence of every drawing call on a DC: find its surface, turn
// the figure into surface pixels, cut them to what the DC may draw on, and
// paint them through the one rasteriser with a colour or brush and a raster
// operation.
#pragma once

#include <new>
#include <optional>
#include <vector>

#include "gdi32/dc/dc.h"
#include "gdi32/printdc/printdc.h"
#include "gdi32/raster/blit.h"

namespace winplat::gdi {

struct Target {
    Dc* dc = nullptr;
    Surface surface;
    geometry::Region drawable;
    // Set while a printer page's journal is played: the pen, brush and font
    // the calls were made with stand for the DC's selected ones, and pso,
    // when given, for the printer's surface.
    bool playing = false;
    const Pen* pen = nullptr;
    const Brush* brush = nullptr;
    const LOGFONTW* font = nullptr;
    SURFOBJ* pso = nullptr;
};

// The DC's target; false with the last error set (no DC, no surface, a
// printer DC outside a DrawingCall of its own).
bool Begin(HDC hdc, Target* t);
// False, with ERROR_INVALID_HANDLE, for a printer DC whose device this
// thread's innermost call does not hold.
bool InItsCall(const Dc& dc);

// A point in DC coordinates as a surface pixel.
inline POINTL ToSurface(const Dc& dc, LONG x, LONG y) { return {x + dc.origin.x, y + dc.origin.y}; }

// The pen, brush and logical font the target draws with; nullptr for none.
const Pen* PenOf(const Target& t);
const Brush* BrushOf(const Target& t);
const LOGFONTW* FontOf(const Target& t);

// The colours of a pattern brush's tile, row by row from the top; a
// monochrome tile takes the DC's text and background colours.
std::vector<COLORREF> PatternColors(const BrushPattern& p, const Dc& dc);
// The brush's pixel values on the target's surface: a solid colour, or the
// tile of a pattern brush (in values) placed at the DC's brush origin.
void PatternOf(const Target& t, const Brush& b, raster::Pattern* out, std::vector<ULONG>* tile);

// The ROP3 that applies a ROP2 to a pattern and the destination.
BYTE Rop3OfRop2(int rop2);
COLORREF BrushColor(const Brush& b);

// Paints the pixels of region (surface pixels) cut to the target's
// drawable part: in one colour under a ROP2, or with a brush under a ROP3
// (a hatch brush's gaps in the background colour, or left alone when the
// background mode is TRANSPARENT). false only when memory runs short.
bool PaintSolid(Target& t, const geometry::Region& region, COLORREF color, int rop2);
bool PaintBrush(Target& t, const geometry::Region& region, HBRUSH brush, BYTE rop3);
bool PaintWithBrush(Target& t, const geometry::Region& region, const Brush* b, BYTE rop3);
// Paints with the DC's brush under its ROP2.
bool FillWithBrush(Target& t, const geometry::Region& region);

// The region of a set of pixels.
geometry::Region RegionOfPixels(std::vector<POINTL> pixels);
// The region of rectangle (l, t, r, b) of DC coordinates, ordered.
geometry::Region RectRegion(const Dc& dc, LONG l, LONG t, LONG r, LONG b);

// Strokes the DC coordinates' polyline with the DC's pen under its ROP2;
// closed adds the line back to the first point.
bool StrokeLines(Target& t, const POINT* pts, size_t count, bool closed);

}  // namespace winplat::gdi

namespace winplat::gdi {

// A drawing call's hold on its DC: on a printer DC its device's lock,
// taken before the GDI lock (see printdc.h), and, once the GDI lock is
// taken, the DC's pen, brush and font kept from deletion while a driver
// hook runs without the GDI lock.
class DrawingCall {
public:
    explicit DrawingCall(HDC hdc);
    ~DrawingCall();
    DrawingCall(const DrawingCall&) = delete;
    DrawingCall& operator=(const DrawingCall&) = delete;
    // false, with ERROR_INVALID_HANDLE, when a printer DC went meanwhile.
    bool ok() const { return !printer_ || printer_->get(); }
    // Under the GDI lock: pins the DC's objects until the call ends.
    void Pin();

private:
    HDC hdc_;
    std::optional<PrinterCall> printer_;
    HGDIOBJ pinned_[3] = {};
};

// Runs a drawing call on hdc under its DrawingCall and the GDI lock;
// memory running short inside it becomes fail with
// ERROR_NOT_ENOUGH_MEMORY.
template <class R, class F>
R Guarded(HDC hdc, R fail, F&& body) {
    DrawingCall call(hdc);
    if (!call.ok()) return fail;
    Guard guard(Lock());
    try {
        call.Pin();
        return body();
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return fail;
    }
}

// A driver hook called without the GDI lock; its arguments are made
// under it.
template <class Hook, class... Args>
auto CallHook(Hook hook, Args... args) {
    GdiUnlocked unlocked;
    return hook(args...);
}

}  // namespace winplat::gdi
