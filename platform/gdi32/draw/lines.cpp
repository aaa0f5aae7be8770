// Lines with the DC's pen: the last pixel of each line is left out.
#include "gdi32/draw/figures.h"

using namespace winplat::gdi;

WINBASEAPI BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
    return Guarded(hdc, FALSE, [&]() -> BOOL {
        Dc* dc = FindDc(hdc);
        if (!dc) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // The old position must be written out before the next line replaces it.
        if (lppt) *lppt = dc->pos;
        dc->pos = {x, y};
        if (Recording(*dc)) dc->path.MoveTo(FixPoint(*dc, dc->pos));
        return TRUE;
    });
}

WINBASEAPI BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT lppt) {
    // The GDI lock is enough here: a field is read and no driver hook runs, so no DrawingCall is
    // made.
    Guard guard(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc || !lppt) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lppt = dc->pos;
    return TRUE;
}

WINBASEAPI BOOL WINAPI LineTo(HDC hdc, int x, int y) {
    return Guarded(hdc, FALSE, [&]() -> BOOL {
        Target t;
        if (!Begin(hdc, &t)) return FALSE;
        POINT pts[2] = {t.dc->pos, {x, y}};
        // The position moves before stroking, so it stays at the new point even if the stroke
        // fails; pts[0] keeps the old one.
        t.dc->pos = {x, y};
        if (!Recording(*t.dc)) return StrokeLines(t, pts, 2, false);
        // A line continues the path's open figure, or starts one.
        if (!t.dc->path.LineTo(FixPoint(*t.dc, pts[1]))) {
            // LineTo has refused for want of an open figure, so one is started at the old position
            // and the line is added again.
            t.dc->path.MoveTo(FixPoint(*t.dc, pts[0]));
            t.dc->path.LineTo(FixPoint(*t.dc, pts[1]));
        }
        return TRUE;
    });
}

WINBASEAPI BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt) {
    if (!apt || cpt < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Guarded(hdc, FALSE, [&]() -> BOOL {
        Target t;
        if (!Begin(hdc, &t)) return FALSE;
        if (!Recording(*t.dc)) return StrokeLines(t, apt, static_cast<size_t>(cpt), false);
        // Starts a figure of its own from apt[0]; the current position is neither used nor moved.
        t.dc->path.MoveTo(FixPoint(*t.dc, apt[0]));
        for (int i = 1; i < cpt; ++i) t.dc->path.LineTo(FixPoint(*t.dc, apt[i]));
        return TRUE;
    });
}
