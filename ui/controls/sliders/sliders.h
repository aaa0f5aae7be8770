// Per-window fields of the three sliders, in their windows' extra bytes:
// the fields in order, handles at their native width; and what the parts
// of the basic slider share.
#pragma once

#include <windows.h>

namespace ctls {

constexpr int kHandle = static_cast<int>(sizeof(HWND));

// ctlx50JPScroll.
constexpr int kScrollState = 0;  // 16 bits, the bits below
constexpr int kScrollStyle = 2;
constexpr int kScrollButtonWidth = 6;  // 16 bits, the client height
constexpr int kScrollThumbWidth = 8;   // 16 bits
constexpr int kScrollMaximum = 10;
constexpr int kScrollMinimum = 14;
constexpr int kScrollPosition = 18;  // x of the thumb's left edge
constexpr int kScrollValue = 22;
constexpr int kScrollPlus = 26;
constexpr int kScrollMinus = kScrollPlus + kHandle;
constexpr int kScrollBytes = kScrollMinus + kHandle;

constexpr WORD kScrollDisabled = 0x8000;
constexpr WORD kScrollFocus = 0x0010;
constexpr WORD kScrollActive = 0x0200;  // a button-down action is under way
constexpr WORD kScrollPagingRight = 0x0400;
constexpr WORD kScrollPagingLeft = 0x0800;

constexpr int kScrollPlusId = 1010;
constexpr int kScrollMinusId = 1011;

// Paging: the first repeat after 300 ms, then every 40 ms; a page is 10.
constexpr UINT_PTR kTimerPageDelay = 3;
constexpr UINT kPageDelayMs = 300;
constexpr UINT_PTR kTimerPageRepeat = 4;
constexpr UINT kPageRepeatMs = 40;
constexpr int kPageStep = 10;

// ctlx50JPScrollEx.
constexpr int kExState = 0;
constexpr int kExStyle = 2;
constexpr int kExField = 6;
constexpr int kExSlider = kExField + kHandle;
constexpr int kExValue = kExSlider + kHandle;
constexpr int kExFieldWidth = kExValue + 4;
constexpr int kExBytes = kExFieldWidth + 4;

constexpr int kExFieldId = 1015;
constexpr int kExSliderId = 1016;

// ctlx50JPScrollRGB: for red, green and blue in turn a value field, a
// slider and a value; then the two buttons and the field width.
constexpr int kRgbState = 0;
constexpr int kRgbStyle = 2;
constexpr int kRgbChannels = 6;
constexpr int kRgbChannelField = 0;
constexpr int kRgbChannelSlider = kHandle;
constexpr int kRgbChannelValue = 2 * kHandle;
constexpr int kRgbChannelBytes = 2 * kHandle + 4;
constexpr int kRgbMinus = kRgbChannels + 3 * kRgbChannelBytes;
constexpr int kRgbPlus = kRgbMinus + kHandle;
constexpr int kRgbFieldWidth = kRgbPlus + kHandle;
constexpr int kRgbBytes = kRgbFieldWidth + 4;

constexpr int kRgbFieldId = 1021;   // red; green and blue follow
constexpr int kRgbSliderId = 1024;  // red; green and blue follow
constexpr int kRgbMinusId = 1027;
constexpr int kRgbPlusId = 1028;

// The basic slider's geometry and mapping.
struct ScrollGeometry {
    RECT client;
    LONG button, thumb;  // widths
    LONG position;
    int minimum, maximum, value;
};
ScrollGeometry ReadScrollGeometry(HWND slider);

// Moves the thumb to a value: the old and the new thumb rectangles are
// invalidated with erase, the position and the value stored.
void MoveScrollThumb(HWND slider, int value);
// Invalidates the thumb rectangle at the stored position.
void InvalidateScrollThumb(HWND slider);
// Posts ZCN_VALUECHANGED (id, value) to the parent and updates the window.
void NotifyScrollValue(HWND slider);

// Pointer input of the basic slider.
void ScrollButtonDown(HWND slider, LPARAM lParam);
void ScrollMouseMove(HWND slider, LPARAM lParam);
void ScrollTimer(HWND slider, WPARAM id);
void ScrollButtonUp(HWND slider);

// Value fields of the composite sliders: 3 times the width of '0' in a
// DC's font; 0 when it cannot be measured.
LONG MeasureFieldWidth(HDC dc);
// The same in the control's own DC.
LONG ControlFieldWidth(HWND control);
// A right-aligned "static" child with the font of the control's parent.
HWND CreateValueField(HWND control, int id, LONG x, LONG y, LONG cx, LONG cy);
// The value's decimal digits as the field's text.
void ShowFieldValue(HWND field, int value);

}  // namespace ctls
