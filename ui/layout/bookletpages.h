// The Booklet page (template 65), the stamp dialog (template 66) and the
// Rotation page (template 67): their handlers, refreshes and what they share.
#pragma once

#include <windows.h>

#include "pagekit.h"
#include "uicontext.h"

// What each page or dialog gives the frame.
const PAGEDEF* BookletPageDef(void);
const PAGEDEF* StampDialogDef(void);
const PAGEDEF* RotatePageDef(void);

// Booklet page (bookletpage.cpp).
INT_PTR BookletPageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                           LPARAM lParam);
void FillBookletPage(HWND hwnd, PUICONTEXT context);
// The spin box's value change of the gutter edit marks the page changed,
// which the frame's marks cannot tell from the edit's own notifications.
BOOL IsGutterStep(WPARAM wParam, LPARAM lParam);

// The gutter of the Booklet page (bookletgutter.cpp): stored in
// millimetres in a byte, shown in millimetres or tenths of an inch
// (pdUnitFlags bit 2).
bool GutterInTenths(PUICONTEXT context);
// The stored gutter in the unit shown.
int ShownGutter(PUICONTEXT context);
// A value of the unit shown into pdBookletGutter. Only 0 to 255 millimetres
// fit the byte: anything else is left for the leave check to refuse, and
// false is returned.
bool StoreShownGutter(PUICONTEXT context, int shown);
// Spin box 1772, edit 1771 and range label 1773 from the record and unit.
void FillGutter(HWND hwnd, PUICONTEXT context);
// The spin box's parse of the edit, in the unit shown.
int ParsedGutter(HWND hwnd);
// The spin box's value, formatted, into the edit.
void WriteGutterEdit(HWND hwnd);
// The spin box and the edit back to the stored gutter.
void ResetGutterSpin(HWND hwnd, PUICONTEXT context);
// The edit's text (at most 7 characters) made the spin box's value and,
// when it differs from the stored value shown, stored. True when the
// record changed.
bool OnGutterTyped(HWND hwnd, PUICONTEXT context);

// Stamp dialog (stampdialog.cpp). The template shown as a page of a sheet
// (a child window, catalogue entry 11) works on the sheet's working record
// like any page: no snapshot level of its own, and OK and Cancel end nothing.
BOOL IsStampSheetPage(HWND hwnd);
INT_PTR StampDlgHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Rotation page (rotatepage.cpp).
INT_PTR RotatePageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                          LPARAM lParam);
void FillRotatePage(HWND hwnd, PUICONTEXT context);

// Shared by the three (bookletpages.cpp): the WM_HELP and WM_CONTEXTMENU
// table (the font-substitution dialogs' table), the PSN_HELP topic of both
// pages, and the output papers of scaling and N-up set before an Apply
// commits, in the order given.
const HELPIDPAIR* BookletHelpTable(PUICONTEXT context);
DWORD BookletHelpTopic(PUICONTEXT context);
void SetLayoutOutputPapers(PUICONTEXT context, bool scalingFirst);
