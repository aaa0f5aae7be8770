// Rectangle regions and their combinations.
#include <new>

#include "gdi32/gdiobj/gdiobj.h"

using namespace winplat::gdi;

namespace {

// Classifies a region by its rectangles, for the return values of CombineRgn and GetRgnBox.
int Complexity(const winplat::geometry::Region& r) {
    return r.Empty() ? NULLREGION : r.RectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

WINBASEAPI HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2) {
    Guard guard(Lock());
    if (CreationFails()) return nullptr;
    auto* r = new (std::nothrow) Region;
    if (!r) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    r->type = OBJ_REGION;
    // The corners may come in any order: (10, 20, 0, 5) becomes left 0, top 5, right 10, bottom
    // 20.
    RECTL rc{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    try {
        r->rgn = winplat::geometry::Region(rc);
    } catch (const std::bad_alloc&) {
        delete r;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return static_cast<HRGN>(AddObject(r));
}

WINBASEAPI HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect) {
    if (!lprect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

WINBASEAPI int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
    Guard guard(Lock());
    Region* dst = Find<Region>(hrgnDst, OBJ_REGION);
    Region* a = Find<Region>(hrgnSrc1, OBJ_REGION);
    // RGN_COPY ignores the second source; pointing b at a lets the null check below pass.
    Region* b = iMode == RGN_COPY ? a : Find<Region>(hrgnSrc2, OBJ_REGION);
    // The target must already be a region, since its contents are replaced and no handle is
    // created.
    if (!dst || !a || !b || iMode < RGN_AND || iMode > RGN_COPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    try {
        // Each result is worked out before it is assigned, so the target may also be one of the
        // sources.
        switch (iMode) {
        case RGN_AND: dst->rgn = a->rgn.Intersect(b->rgn); break;
        case RGN_OR: dst->rgn = a->rgn.Union(b->rgn); break;
        // What is in one region but not both: spans 0-10 and 5-15 leave 0-5 and 10-15.
        case RGN_XOR: dst->rgn = a->rgn.Subtract(b->rgn).Union(b->rgn.Subtract(a->rgn)); break;
        case RGN_DIFF: dst->rgn = a->rgn.Subtract(b->rgn); break;
        default: dst->rgn = a->rgn; break;
        }
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return ERROR;
    }
    return Complexity(dst->rgn);
}

WINBASEAPI int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc) {
    Guard guard(Lock());
    Region* r = Find<Region>(hrgn, OBJ_REGION);
    if (!r || !lprc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    RECTL b = r->rgn.Bounds();
    *lprc = {b.left, b.top, b.right, b.bottom};
    // An empty region is no failure: it gives NULLREGION, which differs from ERROR.
    return Complexity(r->rgn);
}

WINBASEAPI BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y) {
    Guard guard(Lock());
    Region* r = Find<Region>(hrgn, OBJ_REGION);
    // A bad handle gives FALSE like a point outside, and no last error is set here.
    return r && r->rgn.Contains(x, y);
}
