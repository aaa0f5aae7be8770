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
};

// The DC's target; false with the last error set (no DC, no surface, a
// printer DC outside a DrawingCall of its own).
bool Begin(HDC hdc, Target* t);
// False, with ERROR_INVALID_HANDLE, for a printer DC whose device this
// thread's innermost call does not hold.
bool InItsCall(const Dc& dc);

// A point in DC coordinates as a surface pixel.
inline POINTL ToSurface(const Dc& dc, LONG x, LONG y) { return {x + dc.origin.x, y + dc.origin.y}; }

// The ROP3 that applies a ROP2 to a pattern and the destination.
BYTE Rop3OfRop2(int rop2);
COLORREF BrushColor(const Brush& b);

// Paints the pixels of region (surface pixels) cut to the target's
// drawable part: in one colour under a ROP2, or with a brush under a ROP3
// (a hatch brush's gaps in the background colour, or left alone when the
// background mode is TRANSPARENT). false only when memory runs short.
bool PaintSolid(Target& t, const geometry::Region& region, COLORREF color, int rop2);
bool PaintBrush(Target& t, const geometry::Region& region, HBRUSH brush, BYTE rop3);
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
