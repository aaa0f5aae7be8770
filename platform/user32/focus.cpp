/*
 * Keeps the active window, the focus and the mouse capture in one shared State and moves them
 * between windows, also when a window is shown, hidden, enabled or destroyed. Each of the three is
 * stored before its messages go out, so a handler that asks sees the new value. Handlers can
 * destroy windows or move the state again, so later steps test the State and dead once more.
 * SetFocus activates the top-level window first, and Activate drops the focus when no window is
 * left active.
 */
#include "user32/dialog.h"

namespace winplat::user {
namespace {

Window* TopOf(Window* w) {
    while (w && w->parent) w = w->parent;
    return w;
}

HWND HandleOf(const Window* w) { return w ? w->handle : nullptr; }

// The window that takes the activation when w goes: its owner, when usable.
Window* Successor(Window* w) {
    Window* o = w->owner;
    // A null result is passed on to Activate, which then leaves no window active and clears the
    // focus.
    return o && !o->dead && !o->destroying && Visible(o) && !(o->style & WS_DISABLED) ? o : nullptr;
}

// Focus, activation and capture leave a window that is hidden or destroyed.
void Leave(Window* w) {
    State& s = S();
    // The order matters less than the fresh reads: every step sends messages, and their handlers
    // may already have changed what the next one tests.
    if (s.capture && InTree(w, s.capture)) ReleaseCapture();
    if (s.focus && InTree(w, s.focus)) SetFocus(w->parent ? w->parent->handle : nullptr);
    if (s.active == w) Activate(Successor(w), WA_ACTIVE);
}

}  // namespace

void Activate(Window* w, WORD how) {
    State& s = S();
    if (w == s.active) return;
    Window* old = s.active;
    s.active = w;
    // Read before any message, so that w is still told which window it replaced after the old
    // one's handler has run.
    HWND oldHandle = HandleOf(old);
    if (old) {
        Hold hold(old);
        Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(HandleOf(w)));
    }
    // The WA_INACTIVE handler may have activated another window; s.active then differs from w, and
    // w gets no message.
    if (w && !w->dead && s.active == w) {
        Hold hold(w);
        Send(w, WM_ACTIVATE, MAKEWPARAM(how, 0), reinterpret_cast<LPARAM>(oldHandle));
    }
    // SetFocus(nullptr) goes straight to MoveFocus and not back into Activate, so this does not
    // recurse.
    if (!s.active && s.focus) SetFocus(nullptr);
}

void FocusOnDestroy(Window* w) {
    Hold hold(w);
    Leave(w);
}

}  // namespace winplat::user

using namespace winplat::user;

namespace {

// WM_KILLFOCUS to the old window once the focus has moved, then WM_SETFOCUS.
HWND MoveFocus(Window* w) {
    State& s = S();
    Window* old = s.focus;
    HWND oldHandle = HandleOf(old);
    s.focus = w;
    if (old) {
        Hold keep(old);
        Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(HandleOf(w)), 0);
    }
    if (w && !w->dead && s.focus == w) Send(w, WM_SETFOCUS, reinterpret_cast<WPARAM>(oldHandle), 0);
    // Tested again because the WM_SETFOCUS handler may have passed the focus on.
    if (w && !w->dead && s.focus == w) FocusMovedInDialog(w);
    return oldHandle;
}

}  // namespace

WINBASEAPI HWND WINAPI SetFocus(HWND hWnd) {
    State& s = S();
    if (!hWnd) return MoveFocus(nullptr);
    Window* w = Check(hWnd);
    if (!w || IsDesktop(w)) return nullptr;
    if (w == s.focus) return hWnd;
    Hold hold(w);
    // Read before Activate, whose handlers may call SetFocus themselves. If they already put the
    // focus on w, this is still the right result and no second WM_SETFOCUS is sent.
    HWND before = HandleOf(s.focus);
    if (TopOf(w) != s.active) {
        Activate(TopOf(w), WA_ACTIVE);
        if (w->dead) return nullptr;
        if (w == s.focus) return before;
    }
    return MoveFocus(w);
}

WINBASEAPI HWND WINAPI GetFocus(void) { return HandleOf(S().focus); }

WINBASEAPI HWND WINAPI SetActiveWindow(HWND hWnd) {
    Window* w = Check(hWnd);
    if (!w) return nullptr;
    HWND old = HandleOf(S().active);
    Activate(TopOf(w), WA_ACTIVE);
    return old;
}

WINBASEAPI HWND WINAPI GetActiveWindow(void) { return HandleOf(S().active); }

WINBASEAPI BOOL WINAPI SetForegroundWindow(HWND hWnd) {
    Window* w = Check(hWnd);
    if (!w) return FALSE;
    Activate(TopOf(w), WA_ACTIVE);
    return TRUE;
}

WINBASEAPI HWND WINAPI GetForegroundWindow(void) { return HandleOf(S().active); }

WINBASEAPI HWND WINAPI SetCapture(HWND hWnd) {
    State& s = S();
    Window* w = Check(hWnd);
    if (!w) return nullptr;
    Window* old = s.capture;
    s.capture = w;
    if (old && old != w) {
        Hold hold(old);
        Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    }
    return HandleOf(old);
}

WINBASEAPI BOOL WINAPI ReleaseCapture(void) {
    State& s = S();
    Window* old = s.capture;
    // Cleared before the message, so a handler that calls ReleaseCapture again finds no capture
    // and sends nothing more.
    s.capture = nullptr;
    if (old) {
        Hold hold(old);
        Send(old, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

WINBASEAPI HWND WINAPI GetCapture(void) { return HandleOf(S().capture); }

// WM_ENABLE only on a change; a window being disabled first drops its
// mouse mode (WM_CANCELMODE) and the focus.
WINBASEAPI BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
    Window* w = Check(hWnd);
    if (!w) return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
    if (bEnable ? !wasDisabled : wasDisabled) return wasDisabled;
    Hold hold(w);
    if (bEnable) {
        w->style &= ~WS_DISABLED;
    } else {
        Send(w, WM_CANCELMODE, 0, 0);
        if (w->dead) return wasDisabled;
        w->style |= WS_DISABLED;
        // Compares w alone: a focused child of w keeps the focus.
        if (S().focus == w) SetFocus(nullptr);
    }
    if (!w->dead) Send(w, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    return wasDisabled;
}

WINBASEAPI BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
    Window* w = Check(hWnd);
    if (!w) return FALSE;
    BOOL was = (w->style & WS_VISIBLE) != 0;
    bool show = nCmdShow != SW_HIDE;
    if (show == static_cast<bool>(was) || IsDesktop(w)) return was;
    Hold hold(w);
    Send(w, WM_SHOWWINDOW, show, 0);
    if (w->dead) return was;
    // Runs while w still has WS_VISIBLE; the style bit changes later, in SetWindowPos.
    if (!show) Leave(w);
    // SW_SHOW on a top-level window leaves SWP_NOACTIVATE out, so SetWindowPos activates it once
    // visible; SW_SHOWNA, or a child window, puts the flag in.
    bool activate = show && !w->parent && nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE &&
                    nCmdShow != SW_SHOWMINNOACTIVE;
    UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) |
                 (activate ? 0 : SWP_NOACTIVATE);
    if (!w->dead) SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, flags);
    return was;
}
