// The Watermark page and its edit dialogs: what their files share.
#pragma once

#include <windows.h>

#include "pagekit.h"
#include "uicontext.h"

// ucWatermarkMode.
#define WMMODE_TEXT 0x01
#define WMMODE_BITMAP 0x02
#define WMMODE_NEW 0x04
#define WMMODE_EDIT 0x08
#define WMMODE_OK 0x80

// pdUnitFlags: the offsets of the alternate dialogs shown in inches.
#define WM_UNIT_INCH 0x20

// Dialog templates of the edit dialogs; the alternate forms lie 31 above.
#define WMEDIT_TEXT_TEMPLATE 38
#define WMEDIT_BITMAP_TEMPLATE 39
#define WMEDIT_ALTERNATE_STEP 31

// The page's handler: its commands, then the cases every page shares.
INT_PTR WaterPageProc(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Buttons, list and preview of the page from the list and the working record.
void RefreshWatermarkPage(PUICONTEXT context, HWND hwnd);

// The edit dialog's handler.
INT_PTR WatermarkEditProc(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                          LPARAM lParam);
// Every control of the edit dialog from the edited entry.
void FillWatermarkDialog(PUICONTEXT context, HWND hwnd);
// The anchor list and the angle slider enabled as the entry allows.
void EnableAnchorControls(PUICONTEXT context, HWND hwnd);
// The edit dialog's preview measured for the edited entry, and its summary.
void RefreshEditPreview(PUICONTEXT context, HWND hwnd);
// The alternate dialogs' unit buttons, limits and spin boxes.
void FillUnitControls(PUICONTEXT context, HWND hwnd);
// The size range of the edited entry and the size slider that shows it.
void RenewSizeBounds(PUICONTEXT context, HWND hwnd);
// The offsets of the entry's anchor at its frame, in mm (in the inch mode
// of the alternate dialogs scaled by 254 / 100).
void DefaultAnchorOffsets(PUICONTEXT context, const WATERMARKREC* entry, LONG* x, LONG* y);
// The values the offsets or tile gaps of the alternate dialogs show: tenths
// of an inch rounded away from zero in inch mode, else mm.
LONG ShownOffset(PUICONTEXT context, LONG mm);
// The alternate dialogs' unit buttons, spin boxes and the preview's drag;
// TRUE when the message was theirs (its dialog result in *result).
BOOL UnitsCommand(PUICONTEXT context, HWND hwnd, WORD id, WORD code, LPARAM lParam,
                  INT_PTR* result);
void ShowDraggedMark(PUICONTEXT context, HWND hwnd);
// Whether the model record asks for templates 69 and 70.
bool AlternateTemplates(PUICONTEXT context);

// The page's, the edit dialogs' (by ucWatermarkMode) and the help topics.
DWORD WatermarkPageHelpTopic(PUICONTEXT context);
const HELPIDPAIR* WatermarkPageHelpTable(PUICONTEXT context);
DWORD WatermarkHelpContext(PUICONTEXT context);
const HELPIDPAIR* WatermarkHelpTable(PUICONTEXT context);
