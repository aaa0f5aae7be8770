// The Output page (collation, finishing, output unit, reverse order) and the
// Duplex page (two-sided printing, binding edge and margins) of the
// document sheet.
#pragma once

#include <windows.h>

#include "uicontext.h"

// ---------------------------------------------------------------------------
// Output page (outputpage.cpp, finishitems.cpp)

// The finishing choices of a model: codes of kind << 8 | position, the
// list's item data being the index; the icon names' first string number
// and the steps to the disabled and the landscape families.
typedef struct _FINISHTABLE {
    const WORD* ftCodes;
    int ftCount;
    UINT ftIconBase;
    UINT ftDisabledStep;
    UINT ftLandscapeStep;
} FINISHTABLE;

// K30's table, or the one of every other model.
const FINISHTABLE* FinishTableOf(PUICONTEXT context);
// The caption's string number of a kind and position.
UINT FinishCaption(int kind, int position);
// Whether the icons show the sheet turned: portrait with 2-up, or landscape
// without it.
bool FinishIconsLandscape(const DRVDEVMODE* record);

INT_PTR OutputPageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                          LPARAM lParam);
void FillOutputPage(HWND hwnd, PUICONTEXT context);
// WM_DRAWITEM of the finishing list; a selected item's code goes to
// *selected. FALSE for item actions it does not draw.
BOOL DrawFinishItem(const DRAWITEMSTRUCT* item, PUICONTEXT context, WORD* selected);

// ---------------------------------------------------------------------------
// Duplex page (duplexpage.cpp, duplexmargins.cpp)

INT_PTR DuplexPageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                          LPARAM lParam);
void FillDuplexPage(HWND hwnd, PUICONTEXT context);
void ShowBindingPictures(HWND hwnd, BOOL enable, PUICONTEXT context);

// Margins are stored in millimetres; shown in tenths of an inch rounded up,
// entered in tenths of an inch truncated.
int MarginMmToTenths(int mm);
int MarginTenthsToMm(int tenths);

// ---------------------------------------------------------------------------
// Shared by both pages (pagebits.cpp)

// The background picture ("oldBasicBack" with the legacy bit) and the label
// shown only with it.
void SetPageBackground(HWND hwnd, UINT backId, UINT labelId, bool legacy);
// A picture's bitmap name, its stem and suffixes joined.
void SetPictureName(HWND hwnd, UINT id, LPCWSTR stem, LPCWSTR suffix1, LPCWSTR suffix2);
void CheckControl(HWND hwnd, UINT id, bool on);
bool IsControlChecked(HWND hwnd, UINT id);
void EnableControl(HWND hwnd, UINT id, bool enable);
void RepaintPageControl(HWND hwnd, UINT id);
