// The Image, Colour and Mono pages of the quality sub-sheet: their handlers
// and refresh routines, and what the three share (list filling from the
// model record's lists, row hiding, the per-model string changes).
#pragma once

#include <windows.h>

#include "modelrec.h"
#include "pagekit.h"
#include "uicontext.h"

// Templates of the three pages and of the dialogs they open.
#define IMAGE_TEMPLATE 49
#define COLOR_TEMPLATE 50
#define MONO_TEMPLATE 51
#define FONT_SUBST_TEMPLATE 52
#define FONT_SUBST_P90_TEMPLATE 131

// The Colour page's command that opens the colour-matching dialog, and the
// colour-matching mode that asks for it.
#define IDC_OPEN_COLOR_MATCHING 1134
#define COLOR_MATCH_CUSTOM 128

// pdFunctionFlags bits the pages read.
#define DRVFUNC_COLORMGMT 0x00800000    // the system colour-management controls
#define DRVFUNC_K30MATCHING 0x08000000  // K30 may open the colour-matching dialog

// pdUserPreset bit 7: the standard-settings button of the Image page.
#define PRESET_STANDARD_BUTTON 0x0080

// What each page gives the page kit's frame.
extern const PAGEDEF ImagePage;
extern const PAGEDEF ColorPage;
extern const PAGEDEF MonoPage;

// The Image page (template 49).
INT_PTR ImagePageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void FillImagePage(HWND hwnd, PUICONTEXT context);

// The Colour page (template 50).
INT_PTR ColorPageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void FillColorPage(HWND hwnd, PUICONTEXT context);

// The Mono page (template 51).
INT_PTR MonoPageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void FillMonoPage(HWND hwnd, PUICONTEXT context);

// ---------------------------------------------------------------------------
// Shared by the three pages (pagelists.cpp)

// The pages' state while one page is refreshed: the index chosen for the
// list filled last (-1: none yet).
typedef struct _LISTFILL {
    int lfIndex;
} LISTFILL;

// Whether an item goes into a list (NULL: every item), and the string it
// shows (NULL: its own).
typedef bool (*ITEMFILTER)(PUICONTEXT context, const MODELITEM* item);
typedef DWORD (*ITEMTEXT)(PUICONTEXT context, const MODELITEM* item);

// Empties list ctrlId and fills it with the items in order (language text
// of the item's string, item data its value); selects the first item whose
// value equals *value (NULL: none matches), else the index fill holds from
// the list before. Returns the index selected (-1 for none).
int FillModelList(HWND hwnd, PUICONTEXT context, int ctrlId, const MODELITEM* items, int count,
                  const DWORD* value, LISTFILL* fill, ITEMFILTER filter, ITEMTEXT text);
// The item data of the list's selection; false without one.
bool SelectedItemValue(HWND hwnd, int ctrlId, DWORD* value);

// Rows of label and list: hides and disables the rows of the mask's bits 0
// to 3 and moves the visible rows up into the template's row places.
typedef struct _PAGEROW {
    int prLabel;
    int prList;
} PAGEROW;
#define PAGE_ROWS 4
void HidePageRows(HWND hwnd, const PAGEROW rows[PAGE_ROWS], DWORD mask);

// Shows or hides and enables or disables one control.
void ShowControl(HWND hwnd, int id, bool show);
void EnablePageControl(HWND hwnd, int id, bool enable);
// A control's text from the language library.
void SetLangControlText(PUICONTEXT context, HWND hwnd, int id, UINT number);

// In every item of the list with string from[i], string to[i].
void RenameModelItems(MODELITEM* items, int count, const DWORD* from, const DWORD* to, int pairs);

// The value of slider id (-50 to 50) + 50 as a setting; the channel of the
// three-channel slider (1 to 3), or 0 for a single slider.
BYTE SliderSetting(HWND hwnd, int id, WPARAM channel);
// Range -50 to 50 and the setting - 50 as the value.
void SetSliderSetting(HWND hwnd, int id, WPARAM channel, BYTE setting);
// Empties a preview list box and gives it one empty item.
void ResetPreviewList(HWND hwnd, int id);
// The preview of the picture into the control, the cache cleared first.
void RedrawPreview(HWND hwnd, PUICONTEXT context, int ctrlId, int resourceId);
// PSN_SETACTIVE of a page with a preview: a redraw posted (WM_COMMAND of
// the preview control) and the page repainted. TRUE.
INT_PTR ActivatePreviewPage(HWND hwnd, int ctrlId);
// WM_DRAWITEM: for the preview control the list box paints first, then
// the preview is redrawn (TRUE); FALSE for any other control.
INT_PTR DrawPreviewItem(HWND hwnd, PUICONTEXT context, WPARAM item, int ctrlId, int resourceId);
