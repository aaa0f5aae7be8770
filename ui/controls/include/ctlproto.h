// The protocol between the custom controls of tqctls.dll and the dialogs
// that hold them: private messages (ZCM_), notifications (ZCN_), the glyph
// button's glyph bits (ZBS_), the picture styles (ZSS_, also the flags of
// DrawBitmap) and the spin box's number formats (ZSF_). Values travel as
// signed 32-bit integers in the smallest unit of their format.
#pragma once

#include <windows.h>

// Private messages and notifications (WM_USER + n).
#define ZCM_GETVALUE (WM_USER + 0x04)        // wParam: RGB channel 1-3; result: the value
#define ZCM_SETVALUE (WM_USER + 0x05)        // stored unchanged, no notification
#define ZCN_VALUECHANGED (WM_USER + 0x06)    // posted: wParam sender's id, lParam value
#define ZCM_STEPVALUE (WM_USER + 0x07)       // wParam signed step; result: clamped value
#define ZCM_SETRANGE (WM_USER + 0x08)        // spin: (min, max); sliders: (max, min)
#define ZCM_SETBUDDY (WM_USER + 0x09)        // wParam buddy edit id, lParam ZSF_ format
#define ZCM_FORMATVALUE (WM_USER + 0x0A)     // wParam 1: from the buddy; lParam WCHAR[32]
#define ZCM_ADDTAB (WM_USER + 0x0C)          // lParam tab text (31 characters kept)
#define ZCM_GETTABCOUNT (WM_USER + 0x0D)     // result: number of tabs
#define ZCM_SETREPAINTLIST (WM_USER + 0x0E)  // wParam count, lParam HWND array
#define ZCM_SETCURTAB (WM_USER + 0x0F)       // wParam tab index; no notification
#define ZCM_LAYOUTTABS (WM_USER + 0x10)      // result: estimated number of rows
#define ZCM_SETCONTEXT (WM_USER + 0x11)      // lParam the sheet's UICONTEXT*
#define ZCN_WATERMARKMOVED (WM_USER + 0x12)  // posted: wParam sender's id

// Glyphs of the glyph button; with several bits the first of plus or
// minus, right, left, up, down decides.
#define ZBS_PLUS 0x0001
#define ZBS_MINUS 0x0002
#define ZBS_RIGHT 0x0004
#define ZBS_LEFT 0x0008
#define ZBS_UP 0x0010
#define ZBS_DOWN 0x0020

// Picture styles; the low three of them are DrawBitmap's flags too.
#define ZSS_FRAME 0x0010      // sunken 3-D frame, picture inset
#define ZSS_CLICK 0x0020      // a left click posts WM_COMMAND
#define ZSS_KEYCOLOR 0x0040   // the key colour shows as COLOR_BTNFACE
#define ZSS_NOSTRETCH 0x0080  // copied one to one to the top-left corner
#define ZSS_DISABLED 0x0100   // disabled at creation

// The key colour of the pictures: where the dialog's face shows through.
#define ZML_KEYCOLOR RGB(204, 0, 51)

// Number formats of the spin box; any other value reads as ZSF_INTEGER.
#define ZSF_INTEGER 1
#define ZSF_MM1 2      // tenths of a millimetre, " mm"
#define ZSF_INCH2 4    // hundredths of an inch, " inch"
#define ZSF_PERCENT 8  // " %"
#define ZSF_MM 16      // whole millimetres, " mm"
#define ZSF_DEC1 32    // tenths
#define ZSF_DEC2 64    // hundredths
