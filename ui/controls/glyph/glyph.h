// The glyph button's fields and painters, the slider thumb and the number
// texts of the spin box and the sliders.
#pragma once

#include <windows.h>

namespace ctls {

// Extra bytes of a glyph button: the state word, then the creation style.
constexpr int kButtonState = 0;
constexpr int kButtonStyle = 2;

constexpr WORD kStateDisabled = 0x8000;
constexpr WORD kStateHeld = 0x0100;     // the left button went down here
constexpr WORD kStatePressed = 0x0200;  // held and the pointer inside
constexpr WORD kStateFocus = 0x0010;    // of a slider thumb

// Repeat timers: the first delay, then the interval.
constexpr UINT_PTR kTimerDelay = 1;
constexpr UINT kDelayMs = 300;
constexpr UINT_PTR kTimerRepeat = 2;
constexpr UINT kRepeatMs = 40;

// The decimals and the unit suffix ("" for none) of a spin format (ZSF_).
int FormatDecimals(DWORD format);
LPCWSTR FormatSuffix(DWORD format);

}  // namespace ctls

// Paints a glyph button of this style and state into its client area.
void ZmlPaintGlyphButton(HWND hwnd, HDC dc, DWORD style, WORD state);
// Paints a slider thumb into box; with the focus bit set, box becomes the
// focus rectangle, 2 pixels inside.
void ZmlPaintThumb(HWND hwnd, HDC dc, WORD state, RECT* box);

// The number at the start of text in the format's smallest unit (ZSF_),
// held within the range of int; -1 when the text does not start with one.
int ZmlParseNumber(LPCWSTR text, DWORD format);
// The value's decimal digits after a '-' for a negative value, terminated;
// returns the number of characters written.
int ZmlFormatInt(int value, LPWSTR out);
