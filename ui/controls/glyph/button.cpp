// ctlx50JPButton: a small button that shows a glyph and repeats its command
// while it is held, at once, after 300 ms and then every 40 ms.
#include "frame/frame.h"
#include "glyph/glyph.h"

namespace ctls {
namespace {

// Process-wide: set while a glyph button is pressed; pointer moves over
// the pressed button are tracked only then.
bool g_tracking = false;

WORD State(HWND hwnd) { return GetWindowWord(hwnd, kButtonState); }
void SetState(HWND hwnd, WORD state) { SetWindowWord(hwnd, kButtonState, state); }

void OnCreate(HWND hwnd, const CREATESTRUCTW* cs) {
    g_tracking = false;
    SetState(hwnd, 0);
    SetWindowLongW(hwnd, kButtonStyle, static_cast<LONG>(cs->style));
    if (cs->style & WS_VSCROLL) SetScrollRange(hwnd, SB_VERT, 0, 0, TRUE);
    if (cs->style & WS_HSCROLL) SetScrollRange(hwnd, SB_HORZ, 0, 0, TRUE);
}

void OnPaint(HWND hwnd) {
    PAINTSTRUCT ps;
    if (HDC dc = BeginPaint(hwnd, &ps)) {
        ZmlPaintGlyphButton(hwnd, dc, static_cast<DWORD>(GetWindowLongW(hwnd, kButtonStyle)),
                            State(hwnd));
        EndPaint(hwnd, &ps);
    }
}

void OnPress(HWND hwnd) {
    SetFocus(hwnd);
    SetState(hwnd, State(hwnd) | kStateHeld | kStatePressed);
    PostControlCommand(hwnd);
    SetCapture(hwnd);
    g_tracking = true;
    SetTimer(hwnd, kTimerDelay, kDelayMs, nullptr);
    RepaintControl(hwnd);
}

void OnTimer(HWND hwnd, WPARAM id) {
    if (id == kTimerDelay) {
        KillTimer(hwnd, kTimerDelay);
        SetTimer(hwnd, kTimerRepeat, kRepeatMs, nullptr);
    }
    if (State(hwnd) & kStatePressed) PostControlCommand(hwnd);
}

// Pressed while held and the pointer (coordinates read unsigned) lies in
// the client area, right and bottom edges included.
void OnMove(HWND hwnd, LPARAM lParam) {
    RECT client;
    GetClientRect(hwnd, &client);
    LONG x = LOWORD(lParam), y = HIWORD(lParam);
    WORD state = State(hwnd);
    bool inside = x >= client.left && x <= client.right && y >= client.top && y <= client.bottom;
    WORD next =
        inside && (state & kStateHeld) ? WORD(state | kStatePressed) : WORD(state & ~kStatePressed);
    if (next == state) return;
    SetState(hwnd, next);
    RepaintControl(hwnd);
}

void OnRelease(HWND hwnd) {
    ReleaseCapture();
    g_tracking = false;
    KillTimer(hwnd, kTimerDelay);
    KillTimer(hwnd, kTimerRepeat);
    SetState(hwnd, State(hwnd) & ~(kStateHeld | kStatePressed));
    RepaintControl(hwnd);
}

}  // namespace
}  // namespace ctls

using namespace ctls;

HWND WINAPI ZmlCreateButtonWindow(HWND parent, int id, DWORD style, LPCWSTR text, const RECT* box) {
    return CreateControlWindow(ZML_CLASS_BUTTON, parent, id, style | WS_TABSTOP, text, box, 0);
}

LRESULT CALLBACK ZmlButtonWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: OnCreate(hwnd, reinterpret_cast<const CREATESTRUCTW*>(lParam)); return 0;
    case WM_ENABLE:
        SetState(hwnd,
                 wParam ? WORD(State(hwnd) & ~kStateDisabled) : WORD(State(hwnd) | kStateDisabled));
        RepaintControl(hwnd);
        return 0;
    case WM_PAINT: OnPaint(hwnd); return 0;
    case WM_LBUTTONDOWN: OnPress(hwnd); return 0;
    case WM_TIMER: OnTimer(hwnd, wParam); return 0;
    case WM_MOUSEMOVE:
        if (!g_tracking) break;
        OnMove(hwnd, lParam);
        return 0;
    case WM_LBUTTONUP: OnRelease(hwnd); return 0;
    case WM_RBUTTONDOWN: PostMessageW(hwnd, WM_LBUTTONUP, wParam, lParam); return 0;
    default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
