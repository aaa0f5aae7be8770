/*
 * Supplies the default answer to window messages. DefWindowProcW checks the handle, holds the
 * window and hands over to Default, whose cases store the text, compute hit codes, or turn one
 * message into others, such as WM_WINDOWPOSCHANGED into WM_MOVE and WM_SIZE. Some messages travel
 * up through ToParent, and a parent that also ends in Default passes them further. Brushes and
 * background erasing come from the paint hooks when these are set.
 */
#include <algorithm>

#include "user32/dialog.h"
#include "user32/paint_hooks.h"

namespace winplat::user {
namespace {

POINT PointOf(LPARAM lp) {
    // The halves are signed: 0xFFFF means -1, not 65535, as for a point left of the primary
    // screen.
    return {static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
}

// Takes a screen point and tests from the outside in: outside the window, client area, scroll
// bars, caption, and the border for what is left.
LRESULT HitCode(Window* w, POINT pt) {
    RECT r = ScreenRect(w);
    if (!PtInRect(&r, pt)) return HTNOWHERE;
    RECT in = Insets(w);
    RECT client{r.left + in.left, r.top + in.top, r.right - in.right, r.bottom - in.bottom};
    if (PtInRect(&client, pt)) return HTCLIENT;
    if (int bar = WindowBarHit(w, pt)) return bar;
    // WS_CAPTION is made of two bits, one of them WS_BORDER, so both must be set; a plain border
    // is no caption.
    if ((w->style & WS_CAPTION) == WS_CAPTION && pt.y < client.top && pt.x >= client.left &&
        pt.x < client.right)
        return HTCAPTION;
    return HTBORDER;
}

LRESULT GetText(Window* w, WPARAM max, LPARAM lp) {
    auto* buf = reinterpret_cast<WCHAR*>(lp);
    if (!buf || max == 0) return 0;
    // max counts the terminating null. A text of 10 characters with max 5 copies 4, adds the null
    // and returns 4.
    size_t n = std::min<size_t>(w->text.size(), max - 1);
    std::copy_n(w->text.begin(), n, buf);
    buf[n] = 0;
    return static_cast<LRESULT>(n);
}

void SetText(Window* w, LPCWSTR text) {
    // A small integer in place of a pointer is a resource number and must not be read as a string;
    // the text becomes empty.
    w->text = text && !IS_INTRESOURCE(text) ? std::u16string(text) : std::u16string();
}

bool IsChildWindow(const Window* w) {
    return (w->style & WS_CHILD) && w->parent && !IsDesktop(w->parent);
}

// A child passes the message to its parent; the parent's answer is its own.
LRESULT ToParent(Window* w, UINT msg, WPARAM wp, LPARAM lp) {
    return IsChildWindow(w) ? Send(w->parent, msg, wp, lp) : 0;
}

LRESULT SetCursorDefault(Window* w, WPARAM wp, LPARAM lp) {
    // The parent has the first say, and a nonzero answer from it ends the matter. Its handler may
    // destroy this window, so dead is tested before the class cursor is used.
    if (ToParent(w, WM_SETCURSOR, wp, lp)) return TRUE;
    if (w->dead) return FALSE;
    if (LOWORD(lp) == HTCLIENT && w->cls && w->cls->cursor) {
        SetCursor(w->cls->cursor);
        return TRUE;
    }
    return FALSE;
}

LRESULT EraseDefault(Window* w, WPARAM wp) {
    if (!w->cls || !w->cls->background) return 0;
    const PaintHooks& h = GetPaintHooks();
    if (h.eraseBackground)
        h.eraseBackground(w->handle, reinterpret_cast<HDC>(wp), w->cls->background);
    return 1;
}

// F1 asks for help on the window with the focus.
void HelpOnKey(Window* w) {
    HELPINFO hi{sizeof(HELPINFO), HELPINFO_WINDOW, static_cast<int>(w->id), w->handle, 0, {}};
    GetCursorPos(&hi.MousePos);
    Send(w, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
}

void PosChanged(Window* w, const WINDOWPOS* wp) {
    // WM_MOVE comes before WM_SIZE, each only when its SWP_NO flag is clear. The WM_MOVE handler
    // may destroy the window, hence the test between them.
    if (!(wp->flags & SWP_NOMOVE)) {
        POINT at = ClientOrigin(w);
        if (w->parent) ScreenToClient(w->parent->handle, &at);
        Send(w, WM_MOVE, 0, MAKELPARAM(at.x, at.y));
    }
    if (!w->dead && !(wp->flags & SWP_NOSIZE)) {
        RECT c = ClientSize(w);
        Send(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
    }
}

LRESULT Default(Window* w, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_NCCREATE:
        if (lp) SetText(w, reinterpret_cast<CREATESTRUCTW*>(lp)->lpszName);
        return TRUE;
    case WM_SETTEXT: SetText(w, reinterpret_cast<LPCWSTR>(lp)); return TRUE;
    case WM_GETTEXT: return GetText(w, wp, lp);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_NCHITTEST: return HitCode(w, PointOf(lp));
    case WM_SETCURSOR: return SetCursorDefault(w, wp, lp);
    case WM_MOUSEACTIVATE: {
        LRESULT r = ToParent(w, msg, wp, lp);
        // Zero from the parent, or no parent to ask, means activate.
        return r ? r : MA_ACTIVATE;
    }
    case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE) SetFocus(w->handle);
        return 0;
    case WM_ERASEBKGND: return EraseDefault(w, wp);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The empty paint cycle validates the update region; without it WM_PAINT would keep coming
        // back.
        BeginPaint(w->handle, &ps);
        EndPaint(w->handle, &ps);
        return 0;
    }
    case WM_WINDOWPOSCHANGED: PosChanged(w, reinterpret_cast<const WINDOWPOS*>(lp)); return 0;
    case WM_KEYDOWN:
        if (wp == VK_F1) HelpOnKey(w);
        return 0;
    case WM_HELP:
    case WM_CONTEXTMENU: ToParent(w, msg, wp, lp); return 0;
    case WM_RBUTTONUP: {
        POINT pt = PointOf(lp);
        // The button message carries client coordinates, WM_CONTEXTMENU screen coordinates.
        ClientToScreen(w->handle, &pt);
        Send(w, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(w->handle), MAKELPARAM(pt.x, pt.y));
        return 0;
    }
    case WM_NCLBUTTONDOWN:
        if (wp == HTHSCROLL || wp == HTVSCROLL)
            WindowBarPress(w, static_cast<int>(wp), PointOf(lp));
        return 0;
    case WM_CLOSE: DestroyWindow(w->handle); return 0;
    case WM_CANCELMODE:
        // Capture held by another window is left alone.
        if (S().capture == w) ReleaseCapture();
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        const PaintHooks& h = GetPaintHooks();
        return h.ctlColor ? h.ctlColor(w->handle, reinterpret_cast<HDC>(wp), msg) : 0;
    }
    default: return 0;
    }
}

}  // namespace
}  // namespace winplat::user

using namespace winplat::user;

WINBASEAPI LRESULT WINAPI DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    Window* w = Check(hWnd);
    if (!w || w->dead) return 0;
    // Default reads the window after sending messages, so it must be held for the whole call.
    Hold hold(w);
    return Default(w, Msg, wParam, lParam);
}

WINBASEAPI LRESULT WINAPI CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam,
                                          LPARAM lParam) {
    if (!lpPrevWndFunc) return 0;
    Window* w = Find(hWnd);
    // A handle with no window behind it still reaches the procedure, only without a hold.
    if (!w) return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
    Hold hold(w);
    return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}
