// Per-window fields of the spin box, in its window's extra bytes: the
// fields in order, handles at their native width.
#pragma once

#include <windows.h>

namespace ctls {

constexpr int kSpinState = 0;         // 16 bits: 0x8000 disabled
constexpr int kSpinFormat = 2;        // 32 bits: ZSF_ format, the style until a buddy is set
constexpr int kSpinButtonHeight = 6;  // 16 bits
constexpr int kSpinBuddy = 8;         // 16 bits: the buddy edit's control id
constexpr int kSpinValue = 10;        // signed 32 bits
constexpr int kSpinMaximum = 14;
constexpr int kSpinMinimum = 18;
constexpr int kSpinUp = 22;  // the up button's handle
constexpr int kSpinDown = kSpinUp + static_cast<int>(sizeof(HWND));
constexpr int kSpinBytes = kSpinDown + static_cast<int>(sizeof(HWND));

constexpr int kSpinUpId = 1001;
constexpr int kSpinDownId = 1002;

// The buddy text is read with room for this many characters, terminator
// included; the caller of ZCM_FORMATVALUE gives the same room.
constexpr int kSpinText = 32;

// The number in the buddy's text in the spin box's format; -1 when it is
// not a number or the buddy id names no window.
int ReadBuddyValue(HWND spin);
// ZCM_FORMATVALUE: the value of the buddy (source 1) or the stored one,
// written with decimals and unit into out (room for kSpinText characters).
int FormatSpinValue(HWND spin, WPARAM source, LPWSTR out);

}  // namespace ctls
