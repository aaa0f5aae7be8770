// The application's clip of a DC, kept in surface pixels.
#include <new>

#include "gdi32/dc/dc.h"

using namespace winplat;
using namespace winplat::gdi;

namespace {

// An empty region reports NULLREGION even though the DC stays clipped; a clip that shuts
// everything out is not the same as no clip.
int Complexity(const geometry::Region& r) {
    return r.Empty() ? NULLREGION : r.RectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The region in DC coordinates moved into surface pixels.
bool ToSurface(const Dc& dc, geometry::Region& r) { return r.Offset(dc.origin.x, dc.origin.y); }

}  // namespace

// Select calls this with the GDI lock already held, so Lock() has to allow the same thread to
// enter again.
WINBASEAPI int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn) {
    Guard guard(Lock());
    Dc* dc = FindDc(hdc);
    Region* r = hrgn ? Find<Region>(hrgn, OBJ_REGION) : nullptr;
    if (!dc || (hrgn && !r)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    if (!r) {
        // The flag is what lifts the clip: an empty region with clipped still true would leave
        // nothing drawable.
        dc->clipped = false;
        dc->clip = {};
        return SIMPLEREGION;
    }
    try {
        // The DC gets its own copy, shifted before it is stored, so a failed shift leaves the old
        // clip in place and the region object keeps its DC coordinates.
        geometry::Region clip = r->rgn;
        if (!ToSurface(*dc, clip)) return ERROR;
        dc->clip = std::move(clip);
        dc->clipped = true;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return ERROR;
    }
    return Complexity(dc->clip);
}

WINBASEAPI int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    Guard guard(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    try {
        geometry::Region rect(RECTL{left, top, right, bottom});
        if (!ToSurface(*dc, rect)) return ERROR;
        // Without a clip, dc->clip is empty and intersecting with it would give nothing, so the
        // rectangle itself becomes the clip. With origin (10, 20), (0, 0, 5, 5) is stored as (10,
        // 20, 15, 25).
        dc->clip = dc->clipped ? dc->clip.Intersect(rect) : std::move(rect);
        dc->clipped = true;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return ERROR;
    }
    return Complexity(dc->clip);
}

WINBASEAPI int WINAPI GetClipBox(HDC hdc, LPRECT lprect) {
    Guard guard(Lock());
    Dc* dc = FindDc(hdc);
    Surface s;
    if (!dc || !lprect || !SurfaceOf(*dc, &s)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    try {
        geometry::Region r = DrawableRegion(*dc, s);
        RECTL b = r.Bounds();
        // An empty region gives a zero rectangle, not one shifted by the origin.
        if (r.Empty())
            *lprect = {};
        else
            *lprect = {b.left - dc->origin.x, b.top - dc->origin.y, b.right - dc->origin.x,
                       b.bottom - dc->origin.y};
        return Complexity(r);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return ERROR;
    }
}
