// The watermark records that the user interface, the controls and the
// watermark drawing module (tqwmark.dll) share: one entry of the user's
// watermark list and the drawing record built from it, with the module's
// table. Units of the drawing record are described in ui/wmark/units.md.
#pragma once

#include <cstddef>

#include "windows.h"

// Text marks and bitmap marks; bit 7 of WMDRAWREC.bType marks an ANSI path.
#define WR_TYPE_TEXT 0
#define WR_TYPE_BITMAP 1
#define WM_TYPE_ANSI 0x80

// Anchors of wrAnchor / WMDRAWREC.bPosition.
#define WM_ANCHOR_CENTRE 0
#define WM_ANCHOR_TOP_LEFT 1
#define WM_ANCHOR_TOP_CENTRE 2
#define WM_ANCHOR_TOP_RIGHT 3
#define WM_ANCHOR_BOTTOM_LEFT 4
#define WM_ANCHOR_BOTTOM_CENTRE 5
#define WM_ANCHOR_BOTTOM_RIGHT 6
#define WM_ANCHOR_COUNT 7

#define WR_NAME_CHARS 64
#define WR_TEXT_CHARS 260
#define WR_FONT_CHARS 64
#define WM_TEXT_BYTES 520

// One watermark of the list (812 bytes).
typedef struct _WATERMARKREC {
    BYTE wrType;  // WR_TYPE_TEXT or WR_TYPE_BITMAP
    WCHAR wrName[WR_NAME_CHARS];
    WCHAR wrText[WR_TEXT_CHARS];  // the text, or the bitmap file's path; empty: no mark
    WCHAR wrFontName[WR_FONT_CHARS];
    BYTE wrStyle;    // 0 to 3
    BYTE wrFrame;    // 0 to 3
    BYTE wrColor;    // index into kWatermarkColors
    BYTE wrDensity;  // 255 full colour down to 0 white
    WORD wrSize;     // text: points; bitmap: percent
    WORD wrSizeMax;
    WORD wrSizeMin;
    WORD wrAngle;  // degrees, counter-clockwise
    LONG wrPosX;   // offset from the anchor, mm
    LONG wrPosY;
    LONG wrTileGapX;  // gap between tiles, mm
    LONG wrTileGapY;
    BYTE wrAnchor;  // WM_ANCHOR_*
    BYTE wrTile;    // 1: repeated over the page
    BYTE wrExtra;
    BYTE wrPages;  // 1 every page, 3 first page only
} WATERMARKREC, *PWATERMARKREC;

// What the drawing module draws (648 bytes); unnamed bytes are 0.
typedef struct _WMDRAWREC {
    BYTE bMode;  // 0: draw nothing
    BYTE bType;  // wrType, WM_TYPE_ANSI for a bitmap's path
    BYTE bOpt1;  // wrExtra
    BYTE bOpt2;  // wrPages
    LONG lX;     // offset from the anchor in 1/scale inch (WmPositionFromMm)
    LONG lY;
    DWORD dwReserved1;
    WORD wAngle;
    WORD wReserved2;
    WORD wStyle;
    WORD wSize;
    COLORREF crColor;  // the colour with 255 - density ORed into each channel
    BYTE bColor;
    BYTE bDensity;
    BYTE bTile;
    BYTE bOpt3;      // wrFrame
    BYTE bPosition;  // wrAnchor
    BYTE bReserved3[3];
    LOGFONTW lfFont;
    union {
        WCHAR szText[WR_TEXT_CHARS];  // text mark
        CHAR szTextA[WM_TEXT_BYTES];  // bitmap mark: the path as ANSI text
    };
} WMDRAWREC, *PWMDRAWREC;

// Twelve measurements of WmDraw, see ui/wmark/units.md.
#define WM_MEASUREMENTS 12

// WmSelect(record, scale) and WmSelect(NULL, dc): the kept scale in the
// high word. WmDraw(dc, rectangle or NULL, measurements or NULL): width in
// the low word, height in the high word.
typedef DWORD(WINAPI* PFN_WMSELECT)(const WMDRAWREC* record, ULONG_PTR scaleOrDc);
typedef DWORD(WINAPI* PFN_WMDRAW)(HDC hdc, const RECT* place, LONG* measurements);

#define WMF_SLOT_SELECT 0
#define WMF_SLOT_DRAW 1
#define WMF_SLOT_COUNT 2

typedef struct _WMFUNCTIONS {
    PFN_WMSELECT pfnWmSelect;
    PFN_WMDRAW pfnWmDraw;
} WMFUNCTIONS, *PWMFUNCTIONS;

// Colours of wrColor 0 to 6: black, red, green, blue, cyan, magenta, yellow.
inline constexpr COLORREF kWatermarkColors[] = {
    RGB(0, 0, 0),     RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),
    RGB(0, 255, 255), RGB(255, 0, 255), RGB(255, 255, 0),
};

// WMDRAWREC.lX from wrPosX: mm * 100 / 254 * scale / 10, in integer steps
// in that order (tenths of an inch first).
inline LONG WmPositionFromMm(LONG mm, WORD scale) {
    return static_cast<LONG>(static_cast<long long>(mm) * 100 / 254 * scale / 10);
}

static_assert(sizeof(WATERMARKREC) == 812);
static_assert(offsetof(WATERMARKREC, wrName) == 2);
static_assert(offsetof(WATERMARKREC, wrText) == 130);
static_assert(offsetof(WATERMARKREC, wrFontName) == 650);
static_assert(offsetof(WATERMARKREC, wrStyle) == 778);
static_assert(offsetof(WATERMARKREC, wrSize) == 782);
static_assert(offsetof(WATERMARKREC, wrAngle) == 788);
static_assert(offsetof(WATERMARKREC, wrPosX) == 792);
static_assert(offsetof(WATERMARKREC, wrTileGapY) == 804);
static_assert(offsetof(WATERMARKREC, wrAnchor) == 808);
static_assert(offsetof(WATERMARKREC, wrPages) == 811);

static_assert(sizeof(WMDRAWREC) == 648);
static_assert(offsetof(WMDRAWREC, bMode) == 0x00);
static_assert(offsetof(WMDRAWREC, bType) == 0x01);
static_assert(offsetof(WMDRAWREC, bOpt1) == 0x02);
static_assert(offsetof(WMDRAWREC, bOpt2) == 0x03);
static_assert(offsetof(WMDRAWREC, lX) == 0x04);
static_assert(offsetof(WMDRAWREC, lY) == 0x08);
static_assert(offsetof(WMDRAWREC, wAngle) == 0x10);
static_assert(offsetof(WMDRAWREC, wStyle) == 0x14);
static_assert(offsetof(WMDRAWREC, wSize) == 0x16);
static_assert(offsetof(WMDRAWREC, crColor) == 0x18);
static_assert(offsetof(WMDRAWREC, bColor) == 0x1C);
static_assert(offsetof(WMDRAWREC, bDensity) == 0x1D);
static_assert(offsetof(WMDRAWREC, bTile) == 0x1E);
static_assert(offsetof(WMDRAWREC, bOpt3) == 0x1F);
static_assert(offsetof(WMDRAWREC, bPosition) == 0x20);
static_assert(offsetof(WMDRAWREC, lfFont) == 0x24);
static_assert(offsetof(WMDRAWREC, szText) == 0x80);
static_assert(offsetof(WMDRAWREC, szTextA) == 0x80);
