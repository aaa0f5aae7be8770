// The basic slider's pointer input: paging towards the pointer with
// repeats while the button is held, and dragging the thumb.
#include "frame/frame.h"
#include "sliders/sliders.h"

namespace ctls {
namespace {

// Process-wide: the pointer's distance from the thumb's left edge when it
// was grabbed; 0 while no thumb is dragged.
LONG g_dragOffset = 0;

WORD State(HWND hwnd) { return GetWindowWord(hwnd, kScrollState); }

// A page left or right: ten, or only up to the pointer when ten would carry
// the thumb past it; within the range.
int PageLeft(HWND hwnd, const ScrollGeometry& g, LONG x) {
    long long v = static_cast<long long>(g.value) - kPageStep;
    if (v < -0x80000000ll) v = -0x80000000ll;
    int next = static_cast<int>(v);
    if (x > ZmlScrollValueToPos(hwnd, next)) next = ZmlScrollPosToValue(hwnd, x);
    return next < g.minimum ? g.minimum : next;
}

int PageRight(HWND hwnd, const ScrollGeometry& g, LONG x) {
    long long v = static_cast<long long>(g.value) + kPageStep;
    if (v > 0x7FFFFFFFll) v = 0x7FFFFFFFll;
    int next = static_cast<int>(v);
    if (x < ZmlScrollValueToPos(hwnd, next)) next = ZmlScrollPosToValue(hwnd, x);
    return next > g.maximum ? g.maximum : next;
}

// The first page of a press starts the repeat and holds the pointer.
void StartPaging(HWND hwnd, WORD direction) {
    if (State(hwnd) & kScrollActive) return;
    SetTimer(hwnd, kTimerPageDelay, kPageDelayMs, nullptr);
    SetCapture(hwnd);
    SetStateBits(hwnd, direction, true);
}

void Page(HWND hwnd, int value, WORD direction) {
    StartPaging(hwnd, direction);
    SetStateBits(hwnd, kScrollActive, true);
    MoveScrollThumb(hwnd, value);
    NotifyScrollValue(hwnd);
}

void Grab(HWND hwnd, LONG x, LONG position) {
    SetStateBits(hwnd, kScrollFocus, true);
    SetCapture(hwnd);
    g_dragOffset = x - position;
}

}  // namespace

// Coordinates read unsigned: a pointer left of or above the client area
// lies far right or below it.
void ScrollButtonDown(HWND hwnd, LPARAM lParam) {
    SetFocus(hwnd);
    ScrollGeometry g = ReadScrollGeometry(hwnd);
    const RECT& c = g.client;
    LONG x = LOWORD(lParam), y = HIWORD(lParam), p = g.position;
    if (x == p || x < c.left + g.button || x >= c.right - g.button || y < c.top || y >= c.bottom)
        return;
    WORD state = State(hwnd);
    if (x < p && !(state & kScrollPagingRight))
        Page(hwnd, PageLeft(hwnd, g, x), kScrollPagingLeft);
    else if (x >= p + g.thumb && !(state & kScrollPagingLeft))
        Page(hwnd, PageRight(hwnd, g, x), kScrollPagingRight);
    else
        Grab(hwnd, x, p);
}

// Inside the client area, edges included, the thumb follows the pointer;
// outside it stays where it is.
void ScrollMouseMove(HWND hwnd, LPARAM lParam) {
    if (!g_dragOffset || (State(hwnd) & (kScrollPagingLeft | kScrollPagingRight))) return;
    ScrollGeometry g = ReadScrollGeometry(hwnd);
    LONG x = static_cast<SHORT>(LOWORD(lParam)), y = static_cast<SHORT>(HIWORD(lParam));
    const RECT& c = g.client;
    if (x < c.left || x > c.right || y < c.top || y > c.bottom) {
        SetStateBits(hwnd, kScrollActive, false);
        return;
    }
    int v = ZmlScrollPosToValue(hwnd, x - g_dragOffset);
    if (v < g.minimum) v = g.minimum;
    if (v > g.maximum) v = g.maximum;
    SetStateBits(hwnd, kScrollActive, true);
    if (v == g.value) return;
    MoveScrollThumb(hwnd, v);
    NotifyScrollValue(hwnd);
}

// The press repeats at the pointer's current place.
void ScrollTimer(HWND hwnd, WPARAM id) {
    if (id == kTimerPageDelay) {
        KillTimer(hwnd, kTimerPageDelay);
        SetTimer(hwnd, kTimerPageRepeat, kPageRepeatMs, nullptr);
    }
    if (!(State(hwnd) & kScrollActive)) return;
    POINT pt;
    if (!GetCursorPos(&pt) || !ScreenToClient(hwnd, &pt)) return;
    PostMessageW(hwnd, WM_LBUTTONDOWN, 0, MAKELPARAM(pt.x, pt.y));
}

void ScrollButtonUp(HWND hwnd) {
    KillTimer(hwnd, kTimerPageDelay);
    KillTimer(hwnd, kTimerPageRepeat);
    ReleaseCapture();
    g_dragOffset = 0;
    SetStateBits(hwnd, kScrollActive | kScrollPagingLeft | kScrollPagingRight, false);
    InvalidateScrollThumb(hwnd);
}

}  // namespace ctls
