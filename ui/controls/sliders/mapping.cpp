// The basic slider's mapping between thumb position and value, and the
// moving of its thumb. Products are taken in 64 bits: values set from
// outside may lie anywhere, also outside the range.
#include "frame/frame.h"
#include "sliders/sliders.h"

namespace ctls {
namespace {

int Saturated(long long v) {
    if (v > 0x7FFFFFFFll) return 0x7FFFFFFF;
    if (v < -0x80000000ll) return static_cast<int>(-0x80000000ll);
    return static_cast<int>(v);
}

// The track the thumb's left edge moves along; no wider than 0 when the
// client area leaves no room beside the buttons and the thumb.
LONG TrackWidth(const ScrollGeometry& g) {
    return g.client.right - g.client.left - 2 * g.button - g.thumb;
}

// The thumb from its left edge, one pixel wider, over the client height.
void InvalidateThumbAt(HWND slider, const ScrollGeometry& g, LONG position) {
    RECT r = {position, g.client.top, position + g.thumb + 1, g.client.bottom};
    InvalidateRect(slider, &r, TRUE);
}

// Positions further off the track than this count as this far: the
// product with any span stays within 64 bits, and pixel sums with a
// position within int.
constexpr long long kFarthest = 0x40000000;

LONG PixelSaturated(long long x) {
    return static_cast<LONG>(x < -kFarthest ? -kFarthest : x > kFarthest ? kFarthest : x);
}

}  // namespace

ScrollGeometry ReadScrollGeometry(HWND slider) {
    ScrollGeometry g{};
    GetClientRect(slider, &g.client);
    g.button = GetWindowWord(slider, kScrollButtonWidth);
    g.thumb = GetWindowWord(slider, kScrollThumbWidth);
    g.position = GetWindowLongW(slider, kScrollPosition);
    g.minimum = GetWindowLongW(slider, kScrollMinimum);
    g.maximum = GetWindowLongW(slider, kScrollMaximum);
    g.value = GetWindowLongW(slider, kScrollValue);
    return g;
}

void MoveScrollThumb(HWND slider, int value) {
    ScrollGeometry g = ReadScrollGeometry(slider);
    InvalidateThumbAt(slider, g, g.position);
    LONG position = ZmlScrollValueToPos(slider, value);
    InvalidateThumbAt(slider, g, position);
    SetWindowLongW(slider, kScrollPosition, position);
    SetWindowLongW(slider, kScrollValue, value);
}

void InvalidateScrollThumb(HWND slider) {
    ScrollGeometry g = ReadScrollGeometry(slider);
    InvalidateThumbAt(slider, g, g.position);
}

void NotifyScrollValue(HWND slider) {
    PostMessageW(GetParent(slider), ZCN_VALUECHANGED, static_cast<WPARAM>(GetDlgCtrlID(slider)),
                 static_cast<LPARAM>(GetWindowLongW(slider, kScrollValue)));
    UpdateWindow(slider);
}

}  // namespace ctls

using namespace ctls;

// An empty range or a track without width maps every position to the
// minimum.
int WINAPI ZmlScrollPosToValue(HWND slider, int x) {
    ScrollGeometry g = ReadScrollGeometry(slider);
    long long span = static_cast<long long>(g.maximum) - g.minimum;
    LONG w = TrackWidth(g);
    if (span == 0 || w <= 0) return g.minimum;
    long long offset = static_cast<long long>(x) - g.client.left - g.button;
    offset = PixelSaturated(offset);
    return Saturated(g.minimum + offset * span / w);
}

// ... and every value to the track's start.
int WINAPI ZmlScrollValueToPos(HWND slider, int value) {
    ScrollGeometry g = ReadScrollGeometry(slider);
    long long span = static_cast<long long>(g.maximum) - g.minimum;
    LONG w = TrackWidth(g);
    long long start = static_cast<long long>(g.client.left) + g.button;
    if (span == 0 || w <= 0) return PixelSaturated(start);
    long long along = static_cast<long long>(w) * (static_cast<long long>(value) - g.minimum);
    return PixelSaturated(along / span + start);
}
