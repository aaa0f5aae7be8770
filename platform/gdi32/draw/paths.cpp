// Paths of a DC (BeginPath to EndPath, then stroked, filled or made the
// clip) and the figure calls that have no pixel rules of their own:
// PolyBezier and PolyPolygon.
#include "gdi32/draw/figures.h"

using namespace winplat;
using namespace winplat::gdi;

namespace {

// Finds the DC without the surface and drawable region that Begin prepares, which bookkeeping on
// the path does not need.
Dc* PathDc(HDC hdc) {
    Dc* dc = FindDc(hdc);
    if (!dc) SetLastError(ERROR_INVALID_HANDLE);
    return dc;
}

// The finished path, taken out of the DC; false (ERROR_CAN_NOT_COMPLETE)
// when there is none.
bool TakePath(Dc& dc, geometry::Path* out) {
    // A path goes from None to Open in BeginPath, to Closed in EndPath, and back to None here, so
    // a path still being recorded is refused.
    if (dc.pathState != Dc::PathState::Closed) {
        SetLastError(ERROR_CAN_NOT_COMPLETE);
        return false;
    }
    *out = std::move(dc.path);
    // Resets the moved-from path to a known empty one; with the state at None, a path can be used
    // once.
    dc.path = {};
    dc.pathState = Dc::PathState::None;
    return true;
}

enum class Use { Stroke, Fill, Both };

BOOL UsePath(HDC hdc, Use use) {
    return Guarded(hdc, FALSE, [&]() -> BOOL {
        Target t;
        if (!Begin(hdc, &t)) return FALSE;
        geometry::Path path;
        // Taken after Begin, so a DC that cannot be drawn on keeps its path, but before drawing,
        // so a failed draw still uses it up.
        if (!TakePath(*t.dc, &path)) return FALSE;
        switch (use) {
        case Use::Stroke: return StrokeFigure(t, path);
        case Use::Fill: return FillFigure(t, path, FillModeOf(*t.dc), Paint{BrushOf(t), 0});
        default: return StrokeAndFillFigure(t, path);
        }
    });
}

// RGN_XOR is the union less the overlap: spans 0-10 and 5-15 leave 0-5 and 10-15. SelectClipPath
// has checked the mode's range, which leaves RGN_COPY for the default.
geometry::Region Combined(const geometry::Region& clip, const geometry::Region& r, int mode) {
    switch (mode) {
    case RGN_AND: return clip.Intersect(r);
    case RGN_OR: return clip.Union(r);
    case RGN_XOR: return clip.Union(r).Subtract(clip.Intersect(r));
    case RGN_DIFF: return clip.Subtract(r);
    default: return r;
    }
}

}  // namespace

WINBASEAPI BOOL WINAPI BeginPath(HDC hdc) {
    return Guarded(hdc, FALSE, [&]() -> BOOL {
        Dc* dc = PathDc(hdc);
        if (!dc) return FALSE;
        // Drops whatever path the DC held, whether unfinished or finished and not yet used.
        dc->path = {};
        dc->pathState = Dc::PathState::Open;
        return TRUE;
    });
}

WINBASEAPI BOOL WINAPI EndPath(HDC hdc) {
    return Guarded(hdc, FALSE, [&]() -> BOOL {
        Dc* dc = PathDc(hdc);
        if (!dc) return FALSE;
        if (!Recording(*dc)) {
            SetLastError(ERROR_CAN_NOT_COMPLETE);
            return FALSE;
        }
        // The points stay in the DC for a later use, while drawing calls paint again because
        // Recording is now false.
        dc->pathState = Dc::PathState::Closed;
        return TRUE;
    });
}

WINBASEAPI BOOL WINAPI AbortPath(HDC hdc) {
    return Guarded(hdc, FALSE, [&]() -> BOOL {
        Dc* dc = PathDc(hdc);
        if (!dc) return FALSE;
        // Accepted in each path state, including None, where it changes nothing.
        dc->path = {};
        dc->pathState = Dc::PathState::None;
        return TRUE;
    });
}

WINBASEAPI BOOL WINAPI CloseFigure(HDC hdc) {
    return Guarded(hdc, FALSE, [&]() -> BOOL {
        Dc* dc = PathDc(hdc);
        if (!dc) return FALSE;
        // Fails the same way whether no path is being recorded or the path has no figure it can
        // close.
        if (!Recording(*dc) || !dc->path.CloseFigure()) {
            SetLastError(ERROR_CAN_NOT_COMPLETE);
            return FALSE;
        }
        return TRUE;
    });
}

WINBASEAPI BOOL WINAPI StrokePath(HDC hdc) { return UsePath(hdc, Use::Stroke); }
WINBASEAPI BOOL WINAPI FillPath(HDC hdc) { return UsePath(hdc, Use::Fill); }
WINBASEAPI BOOL WINAPI StrokeAndFillPath(HDC hdc) { return UsePath(hdc, Use::Both); }

// The path's fill in the DC's fill mode, combined with the clip.
WINBASEAPI BOOL WINAPI SelectClipPath(HDC hdc, int mode) {
    // Checked before the path is taken, so a bad mode does not cost the DC its path.
    if (mode < RGN_AND || mode > RGN_COPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Guarded(hdc, FALSE, [&]() -> BOOL {
        Dc* dc = PathDc(hdc);
        if (!dc) return FALSE;
        geometry::Path path;
        if (!TakePath(*dc, &path)) return FALSE;
        geometry::Region r = geometry::Region::FromPath(path, FillModeOf(*dc));
        Surface s;
        // A DC without a clip is combined as if clipped to its whole surface, or to nothing when
        // it has no surface.
        geometry::Region all = SurfaceOf(*dc, &s)
                                   ? geometry::Region(RECTL{0, 0, s.view.cx, s.view.cy})
                                   : geometry::Region{};
        dc->clip = Combined(dc->clipped ? dc->clip : all, r, mode);
        // Set even when the result is empty, so that an empty clip is not mistaken for no clip.
        dc->clipped = true;
        return TRUE;
    });
}

// Beziers from the first point through groups of three; the current
// position is left alone.
WINBASEAPI BOOL WINAPI PolyBezier(HDC hdc, const POINT* apt, DWORD cpt) {
    // One start point plus three per curve: 4, 7 and 10 pass, while 5 leaves a remainder of 1 and
    // fails. Testing cpt < 4 first keeps cpt - 1 from wrapping at 0.
    if (!apt || cpt < 4 || (cpt - 1) % 3 || cpt > 0x100000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Guarded(hdc, FALSE, [&]() -> BOOL {
        Target t;
        if (!Begin(hdc, &t)) return FALSE;
        geometry::Path path;
        path.MoveTo(FixPoint(*t.dc, apt[0]));
        std::vector<POINTFIX> rest;
        for (DWORD i = 1; i < cpt; ++i) rest.push_back(FixPoint(*t.dc, apt[i]));
        path.BezierTo(rest.data(), rest.size());
        return DrawFigure(t, path, false);
    });
}

// Closed polygons of asz[i] points each, filled together in the fill mode.
WINBASEAPI BOOL WINAPI PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz) {
    if (!apt || !asz || csz <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    size_t total = 0;
    for (int i = 0; i < csz; ++i) {
        // The test for less than 2 comes first, since a negative count would turn huge as size_t.
        // All counts are checked before drawing starts.
        if (asz[i] < 2 || total + static_cast<size_t>(asz[i]) > 0x100000) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        total += static_cast<size_t>(asz[i]);
    }
    return Guarded(hdc, FALSE, [&]() -> BOOL {
        Target t;
        if (!Begin(hdc, &t)) return FALSE;
        geometry::Path path;
        const POINT* p = apt;
        // p must advance before i, as it steps over the polygon just added: counts {3, 4} put p at
        // 0, then 3, then 7. The other order would use the next polygon's count.
        for (int i = 0; i < csz; p += asz[i], ++i) {
            path.MoveTo(FixPoint(*t.dc, p[0]));
            for (int k = 1; k < asz[i]; ++k) path.LineTo(FixPoint(*t.dc, p[k]));
            path.CloseFigure();
        }
        return DrawFigure(t, path, true);
    });
}
