/*
 * Provides the scroll bar functions for programs and the mouse handling of the bars a window
 * carries itself. SB_CTL requests travel as messages to a scroll bar control, while SB_HORZ and
 * SB_VERT work on the window's own bars through the same range and position rules. Setting a range
 * can show or hide a bar, which sends WM_SIZE and so runs the window's code in the middle of the
 * call. For the mouse, WindowBarHit names the bar under a point and WindowBarPress turns the press
 * into scroll messages.
 */
#include "user32/dialog.h"

namespace winplat::user {
namespace {

DWORD StyleOf(int bar) { return bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL; }

// A window's bar shows while its range is not empty; showing or hiding it
// resizes the client area.
void ShowBar(Window* w, int bar, bool show) {
    DWORD flag = StyleOf(bar);
    // Stopping when nothing changes also ends recursion: a WM_SIZE handler that sets the same
    // range again gets no second WM_SIZE.
    if (((w->style & flag) != 0) == show) return;
    w->style = show ? (w->style | flag) : (w->style & ~flag);
    // Read after the style change, so that WM_SIZE reports the new client area.
    RECT c = ClientSize(w);
    // Keeps the window's memory valid if its handler destroys it, so that dead can still be read
    // below.
    Hold hold(w);
    Send(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
    if (!w->dead) InvalidateRect(w->handle, nullptr, TRUE);
}

// Besides reporting errors, this keeps bar usable as an index into the window's bars. For a
// missing window Check has already set the error.
bool BadBar(Window* w, int bar) {
    if (!w) return true;
    if (bar == SB_HORZ || bar == SB_VERT) return false;
    SetLastError(ERROR_INVALID_PARAMETER);
    return true;
}

int SetInfo(HWND hwnd, int bar, const SCROLLINFO* si, BOOL redraw) {
    if (bar == SB_CTL)
        return static_cast<int>(
            SendMessageW(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(si)));
    Window* w = Check(hwnd);
    if (BadBar(w, bar) || !si) return 0;
    ScrollBar& b = w->bars[bar];
    int pos = SetBarInfo(w, b, si, redraw);
    // A range such as 0 to 0 hides the bar unless SIF_DISABLENOSCROLL is given. The result is
    // already in pos, because the messages sent from here may destroy the window.
    if (si->fMask & SIF_RANGE) ShowBar(w, bar, b.max > b.min || (si->fMask & SIF_DISABLENOSCROLL));
    return pos;
}

BOOL GetInfo(HWND hwnd, int bar, SCROLLINFO* si) {
    if (bar == SB_CTL)
        return static_cast<BOOL>(
            SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(si)));
    Window* w = Check(hwnd);
    if (BadBar(w, bar) || !si) return FALSE;
    return GetBarInfo(w->bars[bar], si);
}

// The bar's length along the window and the point's place along it.
void Span(const Window* w, int bar, POINT screen, int* length, int* at) {
    POINT o = ClientOrigin(w);
    RECT c = ClientSize(w);
    *length = bar == SB_VERT ? c.bottom : c.right;
    *at = bar == SB_VERT ? screen.y - o.y : screen.x - o.x;
}

}  // namespace

// The bars lie outside the client area, the vertical one to its right and the horizontal one
// below. With a client area 100 wide at x 10 and a bar width of 16, the vertical bar takes x 110
// to 125. The corner between two bars belongs to neither.
int WindowBarHit(const Window* w, POINT screen) {
    POINT o = ClientOrigin(w);
    RECT c = ClientSize(w);
    OffsetRect(&c, o.x, o.y);
    const int* m = S().metrics;
    if ((w->style & WS_VSCROLL) && screen.x >= c.right && screen.x < c.right + m[SM_CXVSCROLL] &&
        screen.y >= c.top && screen.y < c.bottom)
        return HTVSCROLL;
    if ((w->style & WS_HSCROLL) && screen.y >= c.bottom && screen.y < c.bottom + m[SM_CYHSCROLL] &&
        screen.x >= c.left && screen.x < c.right)
        return HTHSCROLL;
    return HTNOWHERE;
}

// Arrows and pages of a window's own bar; the thumb is not dragged there.
void WindowBarPress(Window* w, int hit, POINT screen) {
    int bar = hit == HTVSCROLL ? SB_VERT : SB_HORZ;
    int length, at;
    Span(w, bar, screen, &length, &at);
    int arrow = bar == SB_VERT ? S().metrics[SM_CYVSCROLL] : S().metrics[SM_CXHSCROLL];
    // Limiting the arrow to half the length lets the two arrows share a bar too short for both.
    int part = ScrollPart(w->bars[bar], length, std::min(arrow, length / 2), at);
    if (part < 0 || part == SB_THUMBTRACK) return;
    UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    Hold hold(w);
    // The zero lParam tells the handler that the message comes from the window's own bar and not
    // from a control.
    Send(w, msg, static_cast<WPARAM>(part), 0);
    if (!w->dead) Send(w, msg, SB_ENDSCROLL, 0);
}

}  // namespace winplat::user

using namespace winplat::user;

WINBASEAPI int WINAPI SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw) {
    return SetInfo(hwnd, nBar, lpsi, redraw);
}

WINBASEAPI BOOL WINAPI GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi) {
    return GetInfo(hwnd, nBar, lpsi);
}

WINBASEAPI int WINAPI SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw) {
    SCROLLINFO old{sizeof old, SIF_POS, 0, 0, 0, 0, 0};
    // The old position must be read first, since SetInfo returns the new one.
    if (!GetInfo(hWnd, nBar, &old)) return 0;
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, nPos, 0};
    SetInfo(hWnd, nBar, &si, bRedraw);
    return old.nPos;
}

WINBASEAPI int WINAPI GetScrollPos(HWND hWnd, int nBar) {
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
    return GetInfo(hWnd, nBar, &si) ? si.nPos : 0;
}

WINBASEAPI BOOL WINAPI SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
    if (nMaxPos < nMinPos) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SCROLLINFO probe{sizeof probe, SIF_POS, 0, 0, 0, 0, 0};
    // Reading first checks the window and the bar, because a 0 from SetInfo could be either a
    // failure or a position.
    if (!GetInfo(hWnd, nBar, &probe)) return FALSE;
    SCROLLINFO si{sizeof si, SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
    SetInfo(hWnd, nBar, &si, bRedraw);
    return TRUE;
}

WINBASEAPI BOOL WINAPI GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos) {
    SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
    if (!lpMinPos || !lpMaxPos || !GetInfo(hWnd, nBar, &si)) return FALSE;
    *lpMinPos = si.nMin;
    *lpMaxPos = si.nMax;
    return TRUE;
}

WINBASEAPI BOOL WINAPI ShowScrollBar(HWND hWnd, int wBar, BOOL bShow) {
    // For a control, the window itself is shown or hidden, and the answer is TRUE whatever
    // ShowWindow returns.
    if (wBar == SB_CTL) return ShowWindow(hWnd, bShow ? SW_SHOW : SW_HIDE), TRUE;
    Window* w = Check(hWnd);
    if (!w) return FALSE;
    if (wBar == SB_HORZ || wBar == SB_BOTH) ShowBar(w, SB_HORZ, bShow != 0);
    if (!w->dead && (wBar == SB_VERT || wBar == SB_BOTH)) ShowBar(w, SB_VERT, bShow != 0);
    return TRUE;
}
