// ctlx50JPScroll: the basic horizontal slider, a '-' button, a track
// picture with a thumb, and a '+' button.
#include "frame/frame.h"
#include "glyph/glyph.h"
#include "sliders/sliders.h"

namespace ctls {
namespace {

// Runs the basic slider as a window procedure whose per-window state lies in the window's extra
// bytes, so the handlers share it through the window handle. Creation builds the two end buttons
// and records the widths that the position and value mapping reads back. Button clicks arrive as
// WM_COMMAND, pointer and timer messages go to their own handlers, and later changes pass through
// MoveScrollThumb, which stores position and value together. Changes by the user are then posted
// to the parent; values set or stepped by message are not.
LONG Field(HWND hwnd, int offset) { return GetWindowLongW(hwnd, offset); }

// Square buttons at both ends, the thumb in the middle of the track.
LRESULT OnCreate(HWND hwnd, const CREATESTRUCTW* cs) {
    RECT c;
    GetClientRect(hwnd, &c);
    LONG h = c.bottom - c.top;
    DWORD style = static_cast<DWORD>(cs->style);
    SetWindowLongW(hwnd, kScrollStyle, static_cast<LONG>(style));
    const RECT plus = {c.right - h, c.top, c.right, c.bottom};
    const RECT minus = {c.left, c.top, c.left + h, c.bottom};
    HWND plusButton = ZmlCreateButtonWindow(hwnd, kScrollPlusId, style | ZBS_PLUS, TEXT(""), &plus);
    HWND minusButton =
        ZmlCreateButtonWindow(hwnd, kScrollMinusId, style | ZBS_MINUS, TEXT(""), &minus);
    SetWindowLongPtrW(hwnd, kScrollPlus, reinterpret_cast<LONG_PTR>(plusButton));
    SetWindowLongPtrW(hwnd, kScrollMinus, reinterpret_cast<LONG_PTR>(minusButton));
    SetWindowWord(hwnd, kScrollButtonWidth, static_cast<WORD>(h));
    SetWindowWord(hwnd, kScrollThumbWidth, static_cast<WORD>(2 * h / 3));
    // Centres the thumb in its free travel. A client area of 200 x 24 gives buttons of 24, a thumb
    // of 16 and a travel of 136, so the left edge starts at 24 + 68 = 92.
    LONG position = c.left + h + (c.right - c.left - 2 * h - 2 * h / 3) / 2;
    SetWindowLongW(hwnd, kScrollPosition, position);
    // Must follow the two width fields, which the mapping reads. The range is still the zeroed 0
    // to 0 here, so the starting value is 0.
    SetWindowLongW(hwnd, kScrollValue, ZmlScrollPosToValue(hwnd, position));
    SetWindowWord(hwnd, kScrollState, 0);
    // A -1 from WM_CREATE makes the creation of the whole slider fail.
    return plusButton && minusButton ? 0 : -1;
}

void OnPaint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    ScrollGeometry g = ReadScrollGeometry(hwnd);
    WCHAR name[kMaxControlText + 1];
    ControlText(hwnd, name);
    RECT track = {g.client.left + g.button, g.client.top, g.client.right - g.button,
                  g.client.bottom};
    DrawBitmap(dc, static_cast<DWORD>(Field(hwnd, kScrollStyle)), name, &track);
    // Drawn after the track picture, so the thumb lies on top of it.
    RECT thumb = {g.position, g.client.top, g.position + g.thumb, g.client.bottom};
    ZmlPaintThumb(hwnd, dc, GetWindowWord(hwnd, kScrollState), &thumb);
    EndPaint(hwnd, &ps);
}

// A step by the buttons, within the range, notified even when it is lost
// at an end.
void OnCommand(HWND hwnd, WPARAM wParam) {
    WORD id = LOWORD(wParam);
    if (id != kScrollPlusId && id != kScrollMinusId) return;
    ScrollGeometry g = ReadScrollGeometry(hwnd);
    // Taken in 64 bits so that a step from the largest or smallest int cannot overflow before it
    // is clamped.
    long long v = static_cast<long long>(g.value) + (id == kScrollPlusId ? 1 : -1);
    // Only the end being approached is checked. With a maximum of 100 and a value of 150 set from
    // outside, '+' gives 100 but '-' gives 149.
    if (id == kScrollPlusId && v > g.maximum) v = g.maximum;
    if (id == kScrollMinusId && v < g.minimum) v = g.minimum;
    MoveScrollThumb(hwnd, static_cast<int>(v));
    NotifyScrollValue(hwnd);
}

// Clamps at both ends, unlike the buttons, and returns the value reached so that the sender can
// store it. The parent gets no notification.
LRESULT OnStep(HWND hwnd, int step) {
    ScrollGeometry g = ReadScrollGeometry(hwnd);
    long long v = static_cast<long long>(g.value) + step;
    if (v > g.maximum) v = g.maximum;
    if (v < g.minimum) v = g.minimum;
    MoveScrollThumb(hwnd, static_cast<int>(v));
    UpdateWindow(hwnd);
    return static_cast<int>(v);
}

LRESULT OnFocus(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    SetStateBits(hwnd, kScrollFocus, message == WM_SETFOCUS);
    RepaintControl(hwnd);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace
}  // namespace ctls

using namespace ctls;

HWND WINAPI ZmlCreateScrollWindow(HWND parent, int id, DWORD style, LPCWSTR text, const RECT* box) {
    return CreateControlWindow(ZML_CLASS_SCROLL, parent, id, style, text, box, 0);
}

LRESULT CALLBACK ZmlScrollWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: return OnCreate(hwnd, reinterpret_cast<const CREATESTRUCTW*>(lParam));
    case WM_DESTROY:
        DestroyChildAt(hwnd, kScrollPlus);
        DestroyChildAt(hwnd, kScrollMinus);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return OnFocus(hwnd, message, wParam, lParam);
    case WM_ENABLE:
        // WM_ENABLE carries FALSE when the window is being disabled, hence the negation.
        SetStateBits(hwnd, kScrollDisabled, !wParam);
        RepaintControl(hwnd);
        return 0;
    case WM_PAINT: OnPaint(hwnd); return 0;
    case WM_COMMAND: OnCommand(hwnd, wParam); return 0;
    // Also reached by the messages ScrollTimer posts to repeat a held press.
    case WM_LBUTTONDOWN: ScrollButtonDown(hwnd, lParam); return 0;
    case WM_MOUSEMOVE: ScrollMouseMove(hwnd, lParam); return 0;
    case WM_TIMER: ScrollTimer(hwnd, wParam); return 0;
    case WM_LBUTTONUP: ScrollButtonUp(hwnd); return 0;
    // A right press ends a left press under way: the posted message stops the timers, the capture
    // and any drag.
    case WM_RBUTTONDOWN: PostMessageW(hwnd, WM_LBUTTONUP, wParam, lParam); return 0;
    case ZCM_GETVALUE: return Field(hwnd, kScrollValue);
    case ZCM_SETVALUE:
        // The value is stored as given, even outside the range, where the thumb may lie off the
        // track.
        MoveScrollThumb(hwnd, static_cast<int>(wParam));
        UpdateWindow(hwnd);
        return 0;
    case ZCM_STEPVALUE: return OnStep(hwnd, static_cast<int>(wParam));
    // The maximum comes in wParam, the minimum in lParam. Value and thumb position stay as they
    // were until the next value is set.
    case ZCM_SETRANGE:
        SetWindowLongW(hwnd, kScrollMaximum, static_cast<LONG>(wParam));
        SetWindowLongW(hwnd, kScrollMinimum, static_cast<LONG>(lParam));
        return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}
