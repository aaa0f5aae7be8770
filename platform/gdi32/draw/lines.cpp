// Lines with the DC's pen: the last pixel of each line is left out.
#include "gdi32/draw/render.h"

using namespace winplat::gdi;

WINBASEAPI BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
    Guard guard(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (lppt) *lppt = dc->pos;
    dc->pos = {x, y};
    return TRUE;
}

WINBASEAPI BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT lppt) {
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
    return Guarded(FALSE, [&]() -> BOOL {
        Target t;
        if (!Begin(hdc, &t)) return FALSE;
        POINT pts[2] = {t.dc->pos, {x, y}};
        t.dc->pos = {x, y};
        return StrokeLines(t, pts, 2, false);
    });
}

WINBASEAPI BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt) {
    if (!apt || cpt < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Guarded(FALSE, [&]() -> BOOL {
        Target t;
        return Begin(hdc, &t) && StrokeLines(t, apt, static_cast<size_t>(cpt), false);
    });
}
