// ctlx50JPSpin: an up/down pair of glyph buttons that steps the number in a
// buddy edit control of the same dialog and tells the dialog, which then
// writes the formatted value back into the buddy.
#include "frame/frame.h"
#include "glyph/glyph.h"
#include "spin/spin.h"

namespace ctls {
namespace {

LONG Field(HWND hwnd, int offset) { return GetWindowLongW(hwnd, offset); }
void SetField(HWND hwnd, int offset, LONG value) { SetWindowLongW(hwnd, offset, value); }

// Two buttons of half the client height, rounded down, one above the other.
LRESULT OnCreate(HWND hwnd, const CREATESTRUCTW* cs) {
    RECT c;
    GetClientRect(hwnd, &c);
    LONG height = c.bottom - c.top;
    // An odd pixel stays uncovered at the bottom: a height of 21 gives 21 - 11 = 10 for each
    // button.
    LONG half = height - (height + 1) / 2;
    SetWindowWord(hwnd, kSpinButtonHeight, static_cast<WORD>(half));
    DWORD style = static_cast<DWORD>(cs->style);
    const RECT up = {c.left, c.top, c.right, c.top + half};
    const RECT down = {c.left, c.top + half, c.right, c.top + 2 * half};
    HWND upButton = ZmlCreateButtonWindow(hwnd, kSpinUpId, style | ZBS_UP, TEXT(""), &up);
    HWND downButton = ZmlCreateButtonWindow(hwnd, kSpinDownId, style | ZBS_DOWN, TEXT(""), &down);
    SetWindowLongPtrW(hwnd, kSpinUp, reinterpret_cast<LONG_PTR>(upButton));
    SetWindowLongPtrW(hwnd, kSpinDown, reinterpret_cast<LONG_PTR>(downButton));
    SetWindowWord(hwnd, kSpinState, 0);
    SetField(hwnd, kSpinFormat, static_cast<LONG>(style));
    // Returning -1 from WM_CREATE makes the window's creation fail, so no spin box is left with
    // just one of its buttons.
    return upButton && downButton ? 0 : -1;
}

// The up step clamps to the maximum first, then to the minimum, so that a
// minimum above the maximum wins.
int Stepped(int value, bool up, int maximum, int minimum) {
    // The sum is made in 64 bits because a step past the largest or smallest int would overflow
    // before the clamps. With a range of 1 to 99, 99 stepped up gives 100, then 99; the -1 of an
    // unreadable buddy gives 0, then 1.
    long long v = static_cast<long long>(value) + (up ? 1 : -1);
    if (v >= maximum) v = maximum;
    if (v <= minimum) v = minimum;
    return static_cast<int>(v);
}

// The step starts from the buddy's text, not from the stored value, so a number typed there
// counts. The result is stored before the message is posted, so the parent finds it when it
// handles the message.
void Step(HWND hwnd, bool up) {
    int v = Stepped(ReadBuddyValue(hwnd), up, Field(hwnd, kSpinMaximum), Field(hwnd, kSpinMinimum));
    SetField(hwnd, kSpinValue, v);
    WPARAM buddy = GetWindowWord(hwnd, kSpinBuddy);
    // Unlike in an ordinary WM_COMMAND, lParam is not a window handle: its low word holds the low
    // 16 bits of the spin box's handle, its high word the notification. wParam carries the buddy's
    // id.
    LPARAM from = MAKELPARAM(LOWORD(reinterpret_cast<ULONG_PTR>(hwnd)), ZCN_VALUECHANGED);
    PostMessageW(GetParent(hwnd), WM_COMMAND, buddy, from);
}

void OnCommand(HWND hwnd, WPARAM wParam) {
    WORD id = LOWORD(wParam);
    if (id != kSpinUpId && id != kSpinDownId) return;
    Step(hwnd, id == kSpinUpId);
    RepaintControl(hwnd);
}

// Nothing is drawn here, but BeginPaint clears the update region; without that Windows would keep
// sending WM_PAINT.
void Validate(HWND hwnd) {
    PAINTSTRUCT ps;
    if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
}

}  // namespace

int ReadBuddyValue(HWND spin) {
    WCHAR text[kSpinText] = {};
    if (HWND buddy = GetDlgItem(GetParent(spin), GetWindowWord(spin, kSpinBuddy)))
        SendMessageW(buddy, WM_GETTEXT, kSpinText, reinterpret_cast<LPARAM>(text));
    text[kSpinText - 1] = 0;
    return ZmlParseNumber(text, static_cast<DWORD>(GetWindowLongW(spin, kSpinFormat)));
}

}  // namespace ctls

using namespace ctls;

LRESULT CALLBACK ZmlSpinWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: return OnCreate(hwnd, reinterpret_cast<const CREATESTRUCTW*>(lParam));
    case WM_DESTROY:
        DestroyChildAt(hwnd, kSpinUp);
        DestroyChildAt(hwnd, kSpinDown);
        return 0;
    case WM_ENABLE:
        SetStateBits(hwnd, kStateDisabled, !wParam);
        RepaintControl(hwnd);
        return 0;
    case WM_PAINT: Validate(hwnd); return 0;
    case WM_SETCURSOR: PostSetCursorToParent(hwnd, lParam); return 0;
    case WM_HELP: return HelpAsControl(hwnd, wParam, lParam);
    case WM_COMMAND: OnCommand(hwnd, wParam); return 0;
    case ZCM_GETVALUE: return GetWindowLongW(hwnd, kSpinValue);
    case ZCM_SETVALUE:
        // Stored without clamping and without notifying the parent; the next step reads the buddy
        // again and overwrites it.
        SetField(hwnd, kSpinValue, static_cast<LONG>(wParam));
        RepaintControl(hwnd);
        return 0;
    case ZCM_SETRANGE:
        // The stored value is not clamped to the new range; the limits apply from the next step
        // on.
        SetField(hwnd, kSpinMinimum, static_cast<LONG>(wParam));
        SetField(hwnd, kSpinMaximum, static_cast<LONG>(lParam));
        return 0;
    case ZCM_SETBUDDY:
        SetWindowWord(hwnd, kSpinBuddy, static_cast<WORD>(wParam));
        SetField(hwnd, kSpinFormat, static_cast<LONG>(lParam));
        return 0;
    case ZCM_FORMATVALUE: return FormatSpinValue(hwnd, wParam, reinterpret_cast<LPWSTR>(lParam));
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}
