// The Layout page: poster printing by a number of sheets or by a target
// size, with the paper of the poster sheets and their overlap. Template 64
// shows the poster modes as a picture list; models with bit 0 of
// mrLayoutFlags get template 68, with radio buttons and drop-down lists.
#pragma once

#include <windows.h>

#include "uicontext.h"

// Controls of templates 64 and 68.
enum : int {
    LY_OFF = 1700,
    LY_BYSHEETS = 1701,
    LY_BYSIZE = 1706,
    LY_SHEETSLABEL = 1708,
    LY_SHEETS = 1709,
    LY_SRCLABEL = 1710,
    LY_SRCPAPER = 1711,
    LY_MM = 1714,
    LY_INCH = 1715,
    LY_LENGTH = 1716,
    LY_LENGTHSPIN = 1717,
    LY_LENGTHCAPTION = 1718,
    LY_WIDTH = 1719,
    LY_WIDTHSPIN = 1720,
    LY_WIDTHCAPTION = 1721,
    LY_OVERLAP = 1722,
    LY_OVERLAPSPIN = 1723,
    LY_OVERLAPCAPTION = 1724,
    LY_OVERLAPRANGE = 1725,
    LY_OVERLAPX = 1726,
    LY_OVERLAPXSPIN = 1727,
    LY_OVERLAPXRANGE = 1729,
    LY_PERUSER = 1730,
    LY_BACKGROUND = 1953,
    LY_PREVIEW = 1954,
    LY_LEGACY = 1955,
    LY_SUMMARY = 1956,
    LY_POSTERS = 1959,
    LY_COMPUTER = 1962,
    LY_PAGEPAPER = 1964,
    LY_PRINTER = 1965,
    LY_PRINTLABEL = 1966,
    LY_POSTERPAPER = 1967,
    LY_DEFAULTS = 1971,
    LY_DESCRIPTION = 1973,
};

// pdPosterMode values.
#define POSTER_OFF 0
#define POSTER_BYSIZE 64
#define POSTER_FROMPAPER 128
// The user-defined paper code of a page paper.
#define POSTER_USERPAPER 256
// pdPerUserGroups bit of the mode-128 entry and the target-size controls.
#define POSTER_PERUSER 0x100

// The 16-bit fields hold what fits; larger values stop at the limit.
inline SHORT PosterField16(LONGLONG v) {
    return static_cast<SHORT>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

// Layout page (layoutpage.cpp).
INT_PTR LayoutPageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                          LPARAM lParam);

// Refresh (layoutfill.cpp): every control from the settings; the derived
// poster fields are rewritten on the way.
void FillLayoutPage(HWND hwnd, PUICONTEXT context);
// Enables the blocks of the current mode and page paper.
void EnableLayoutBlocks(HWND hwnd, PUICONTEXT context);
// Template 64 (picture list) rather than 68.
bool UsesPosterPictures(PUICONTEXT context);

// Geometry (layoutgeometry.cpp): poster orientation, page and poster-paper
// sizes, feed code and angle from the current choices.
void UpdatePosterGeometry(PUICONTEXT context);
// pdUnitFlags bit 3: sizes and overlap shown in inches.
bool PosterInInches(PUICONTEXT context);
// A stored value (0.1 mm or mm) in the unit shown (0.01 in or 0.1 in):
// rounded up away from zero, the sign kept; and a shown value stored.
int PosterShownValue(PUICONTEXT context, int stored);
int PosterStoredValue(PUICONTEXT context, int shown);

// Spin boxes (layoutspins.cpp). The three values the validator judges:
// target length, target width and overlap, in the unit shown.
enum { LV_LENGTH, LV_WIDTH, LV_OVERLAP, LV_COUNT };
void FillLayoutSpins(HWND hwnd, PUICONTEXT context);
void ParseLayoutValues(HWND hwnd, SHORT values[LV_COUNT]);
// The values stored (converted from the unit shown; the overlap into both
// overlap fields).
void StoreLayoutValues(PUICONTEXT context, const SHORT values[LV_COUNT]);
// Spin boxes and edits back to the stored values.
void ResetLayoutSpins(HWND hwnd, PUICONTEXT context);
// Every edit written from its spin box's value.
void RewriteLayoutEdits(HWND hwnd);
// A spin box's step of edit id (1716, 1719, 1722): the edit and the field.
void OnLayoutSpinStep(HWND hwnd, PUICONTEXT context, int editId);
// An edit's own change: its text parsed, clamped to 16 bits, made the spin
// box's value and stored.
void OnLayoutEditChange(HWND hwnd, PUICONTEXT context, int editId);

// Poster picture list, template 64 (posteritems.cpp).
// Rebuilds the list and selects the item of pdPosterMode; with poster
// paper 667 the nine-sheet item is left out and mode 9 becomes 8.
void FillPosterList(HWND hwnd, PUICONTEXT context);
// The mode of the list's current selection; -1 for none.
int SelectedPosterMode(HWND hwnd);
// WM_DRAWITEM of the list; the selected item's mode into *selected.
BOOL DrawPosterItem(const DRAWITEMSTRUCT* item, PUICONTEXT context, WORD* selected);
