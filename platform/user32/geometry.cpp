/*
 * Computes window and client rectangles and carries out moves, sizing, showing and z-order
 * changes. A window's rect is stored relative to its parent's client area, so ScreenRect and
 * ClientOrigin call each other up the parent chain to reach screen coordinates, with Insets giving
 * the frame between window and client area. SetWindowPos lets the window edit the request, has
 * ApplyPos carry it out, then reports the outcome; MoveWindow goes the same way.
 */
#include <algorithm>

#include "user32/window.h"

namespace winplat::user {

// The first matching frame style wins and the edge styles add to it; the CX metrics serve all four
// sides. With a thick frame of 4, an edge of 2 and a caption of 19, a captioned WS_THICKFRAME
// window with WS_EX_CLIENTEDGE gets 6 on the left, right and bottom and 25 on top.
RECT Insets(const Window* w) {
    const int* m = S().metrics;
    int frame = 0;
    if (w->style & WS_THICKFRAME)
        frame = m[SM_CXFRAME];
    else if ((w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME))
        frame = m[SM_CXDLGFRAME];
    else if (w->style & WS_BORDER)
        frame = m[SM_CXBORDER];
    if (w->exStyle & WS_EX_CLIENTEDGE) frame += m[SM_CXEDGE];
    if (w->exStyle & WS_EX_STATICEDGE) frame += m[SM_CXBORDER];
    RECT in{frame, frame, frame, frame};
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; a plain mask
    // test would give a caption to a window with just a border.
    if ((w->style & WS_CAPTION) == WS_CAPTION) in.top += m[SM_CYCAPTION];
    if (w->style & WS_VSCROLL) in.right += m[SM_CXVSCROLL];
    if (w->style & WS_HSCROLL) in.bottom += m[SM_CYHSCROLL];
    return in;
}

RECT ScreenRect(const Window* w) {
    RECT r = w->rect;
    // A child at (10, 10) whose parent starts at (100, 50) on the screen, with insets of 4 left
    // and 23 on top, lies at (114, 83).
    if (w->parent && !IsDesktop(w->parent)) {
        POINT o = ClientOrigin(w->parent);
        OffsetRect(&r, o.x, o.y);
    }
    return r;
}

POINT ClientOrigin(const Window* w) {
    if (IsDesktop(w)) return {0, 0};
    RECT r = ScreenRect(w);
    RECT in = Insets(w);
    return {r.left + in.left, r.top + in.top};
}

RECT ClientSize(const Window* w) {
    RECT in = Insets(w);
    LONG cx = w->rect.right - w->rect.left - in.left - in.right;
    LONG cy = w->rect.bottom - w->rect.top - in.top - in.bottom;
    // A window smaller than its frame gets an empty client area: a width of 5 with insets of 4 on
    // both sides gives -3, raised to 0.
    return {0, 0, std::max<LONG>(cx, 0), std::max<LONG>(cy, 0)};
}

namespace {

// The origin of a window's client area, or of the screen for NULL.
bool OriginOf(HWND hwnd, POINT* o) {
    if (!hwnd) {
        *o = {0, 0};
        return true;
    }
    Window* w = Check(hwnd);
    if (!w) return false;
    *o = ClientOrigin(w);
    return true;
}

void Reorder(Window* w, HWND after) {
    auto& list = Siblings(w);
    // w must be in its sibling list, since erase needs a real position. Iterators are taken only
    // after this, as erase invalidates them.
    list.erase(std::find(list.begin(), list.end(), w));
    Window* a = (after == HWND_TOP || after == HWND_BOTTOM || after == HWND_TOPMOST ||
                 after == HWND_NOTOPMOST)
                    ? nullptr
                    : Find(after);
    // The front of the list is the top of the z-order. HWND_TOP, the two topmost values, w itself
    // and a window that is no sibling all end up here.
    auto at = list.begin();
    if (after == HWND_BOTTOM) at = list.end();
    if (a && a != w) {
        auto it = std::find(list.begin(), list.end(), a);
        // With P, Q, R and P to go after R, the erase leaves Q, R and the insert gives Q, R, P.
        if (it != list.end()) at = it + 1;
    }
    list.insert(at, w);
}

// Moves, sizes, shows or hides; the parent's area under the old place and
// the whole window are repainted unless SWP_NOREDRAW.
void ApplyPos(Window* w, WINDOWPOS& wp) {
    RECT old = w->rect;
    bool wasVisible = Visible(w);
    // OffsetRect keeps the size, and the size step below works from the new left and top, so the
    // move has to come first.
    if (!(wp.flags & SWP_NOMOVE)) OffsetRect(&w->rect, wp.x - old.left, wp.y - old.top);
    if (!(wp.flags & SWP_NOSIZE)) {
        w->rect.right = w->rect.left + std::max(wp.cx, 0);
        w->rect.bottom = w->rect.top + std::max(wp.cy, 0);
    }
    if (!(wp.flags & SWP_NOZORDER)) Reorder(w, wp.hwndInsertAfter);
    if (wp.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (wp.flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
    bool moved = old.left != w->rect.left || old.top != w->rect.top;
    bool sized = old.right - old.left != w->rect.right - w->rect.left ||
                 old.bottom - old.top != w->rect.bottom - w->rect.top;
    // wp is the caller's structure, so WM_WINDOWPOSCHANGED tells what really changed: a move to
    // the same place arrives with SWP_NOMOVE. This comes before the SWP_NOREDRAW return so that
    // those calls report it too.
    if (!moved) wp.flags |= SWP_NOMOVE;
    if (!sized) wp.flags |= SWP_NOSIZE;
    if (wp.flags & SWP_NOREDRAW) return;
    bool changed = moved || sized || wasVisible != Visible(w);
    // old is in the parent's client coordinates, as w->rect is, so it can be passed on
    // unconverted.
    if (changed && w->parent && wasVisible) Invalidate(w->parent, &old, true);
    if (changed) Invalidate(w, nullptr, true);
}

}  // namespace

}  // namespace winplat::user

using namespace winplat::user;

WINBASEAPI BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
    Window* w = Check(hWnd);
    if (!w) return FALSE;
    if (!lpRect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpRect = ScreenRect(w);
    return TRUE;
}

WINBASEAPI BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
    Window* w = Check(hWnd);
    if (!w) return FALSE;
    if (!lpRect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpRect = IsDesktop(w) ? w->rect : ClientSize(w);
    return TRUE;
}

WINBASEAPI int WINAPI MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
    POINT from, to;
    if (!OriginOf(hWndFrom, &from) || !OriginOf(hWndTo, &to)) return 0;
    // From an origin of (100, 50) to one of (30, 20) the offset is (70, 30), so the point (5, 5)
    // becomes (75, 35).
    LONG dx = from.x - to.x, dy = from.y - to.y;
    for (UINT i = 0; lpPoints && i < cPoints; ++i) {
        lpPoints[i].x += dx;
        lpPoints[i].y += dy;
    }
    // Two windows with the same origin also give 0, the failure value; the cleared error lets a
    // caller tell the two apart.
    SetLastError(ERROR_SUCCESS);
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

WINBASEAPI BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
    Window* w = Check(hWnd);
    if (!w || !lpPoint) return FALSE;
    POINT o = ClientOrigin(w);
    lpPoint->x += o.x;
    lpPoint->y += o.y;
    return TRUE;
}

WINBASEAPI BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
    Window* w = Check(hWnd);
    if (!w || !lpPoint) return FALSE;
    POINT o = ClientOrigin(w);
    lpPoint->x -= o.x;
    lpPoint->y -= o.y;
    return TRUE;
}

WINBASEAPI BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy,
                                    UINT uFlags) {
    Window* w = Check(hWnd);
    if (!w) return FALSE;
    if (IsDesktop(w)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    Hold hold(w);
    WINDOWPOS wp{hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags};
    // The handler may change wp, and ApplyPos works from the changed values.
    Send(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (w->dead) return FALSE;
    ApplyPos(w, wp);
    // Filled in from the result, since the request may hold unused values: ShowWindow passes zeros
    // with SWP_NOMOVE and SWP_NOSIZE.
    wp.x = w->rect.left;
    wp.y = w->rect.top;
    wp.cx = w->rect.right - w->rect.left;
    wp.cy = w->rect.bottom - w->rect.top;
    Send(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    if (!w->dead && !w->parent && !(uFlags & SWP_NOACTIVATE) && (w->style & WS_VISIBLE))
        Activate(w, WA_ACTIVE);
    return TRUE;
}

WINBASEAPI BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
    // SWP_NOZORDER makes the null insert-after handle below count for nothing.
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW);
    return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight, flags);
}

WINBASEAPI HWND WINAPI WindowFromPoint(POINT Point) {
    int code;
    // HitTest sends WM_NCHITTEST, so this call can run window procedures.
    Window* w = HitTest(Point, &code);
    return w ? w->handle : nullptr;
}

WINBASEAPI int WINAPI GetSystemMetrics(int nIndex) {
    if (nIndex < 0 || nIndex >= SM_CMETRICS) return 0;
    return S().metrics[nIndex];
}

WINBASEAPI DWORD WINAPI GetSysColor(int nIndex) {
    if (nIndex < 0 || nIndex > 30) return 0;
    return S().colours[nIndex];
}
