/*
 * Basic arithmetic on RECT values, in which left and top belong to the rectangle and right and
 * bottom lie just outside it. IntersectRect and UnionRect rely on IsRectEmpty to settle the cases
 * where plain minimum and maximum would mislead. Both finish reading their sources before they
 * write, so the destination may be one of the sources.
 */
#include <algorithm>

#include "windows.h"

WINBASEAPI BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
    if (!lprc) return FALSE;
    *lprc = {xLeft, yTop, xRight, yBottom};
    return TRUE;
}

WINBASEAPI BOOL WINAPI SetRectEmpty(LPRECT lprc) { return SetRect(lprc, 0, 0, 0, 0); }

// Edges that meet or cross make a rectangle empty, so {5, 0, 5, 10} is empty, and so is a null
// pointer.
WINBASEAPI BOOL WINAPI IsRectEmpty(const RECT* lprc) {
    return !lprc || lprc->right <= lprc->left || lprc->bottom <= lprc->top;
}

WINBASEAPI BOOL WINAPI PtInRect(const RECT* lprc, POINT pt) {
    return lprc && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top &&
           pt.y < lprc->bottom;
}

WINBASEAPI BOOL WINAPI OffsetRect(LPRECT lprc, int dx, int dy) {
    if (!lprc) return FALSE;
    lprc->left += dx;
    lprc->right += dx;
    lprc->top += dy;
    lprc->bottom += dy;
    return TRUE;
}

// The width changes by twice dx. Shrinking too far crosses the edges: {0, 0, 10, 10} with dx -6
// gets left 6 and right 4, which IsRectEmpty reports as empty.
WINBASEAPI BOOL WINAPI InflateRect(LPRECT lprc, int dx, int dy) {
    if (!lprc) return FALSE;
    lprc->left -= dx;
    lprc->right += dx;
    lprc->top -= dy;
    lprc->bottom += dy;
    return TRUE;
}

WINBASEAPI BOOL WINAPI IntersectRect(LPRECT lprcDst, const RECT* a, const RECT* b) {
    if (!lprcDst || !a || !b) return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    // Rectangles that merely touch do not intersect: {0, 0, 10, 10} and {10, 0, 20, 10} give left
    // 10 and right 10.
    if (IsRectEmpty(&r)) {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    *lprcDst = r;
    return TRUE;
}

WINBASEAPI BOOL WINAPI UnionRect(LPRECT lprcDst, const RECT* a, const RECT* b) {
    if (!lprcDst || !a || !b) return FALSE;
    if (IsRectEmpty(a) && IsRectEmpty(b)) {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    // An empty source must not stretch the union, whatever its coordinates.
    if (IsRectEmpty(a)) return CopyRect(lprcDst, b);
    if (IsRectEmpty(b)) return CopyRect(lprcDst, a);
    *lprcDst = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
    return TRUE;
}

WINBASEAPI BOOL WINAPI EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}

WINBASEAPI BOOL WINAPI CopyRect(LPRECT lprcDst, const RECT* lprcSrc) {
    if (!lprcDst || !lprcSrc) return FALSE;
    *lprcDst = *lprcSrc;
    return TRUE;
}
