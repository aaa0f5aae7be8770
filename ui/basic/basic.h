// The Basic page and the dialogs it opens: the paper dialog, the user-size
// dialog and the paper-orientation dialog of the Etc page.
#pragma once

#include <windows.h>

#include "uicontext.h"

// Templates, which are also the validator's groups.
#define BASIC_TEMPLATE 16
#define BASIC_LEGACY_TEMPLATE 117
#define PAPER_TEMPLATE 17
#define USERSIZE_TEMPLATE 18
#define PAPERORIENT_TEMPLATE 41

// Sent by the page and the paper dialog to themselves when the user size is
// chosen: the user-size dialog.
#define BASIC_CMD_USERSIZE 141
// The user-size paper code.
#define PAPER_USERSIZE 256

// The paper dialog (template 17), opened by the Basic page's button 119.
INT_PTR CALLBACK PaperDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The Basic page (basicpage.cpp, basicfill.cpp, basicsheets.cpp).
INT_PTR BasicPageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void FillBasicPage(HWND hwnd, PUICONTEXT context);
void ShowBasicSubSheet(HWND hwnd, PUICONTEXT context);
// 1 when a settings-file action was carried out, else 0.
int ImportSettingsButton(HWND hwnd, PUICONTEXT context);
// The page's work on the Apply road: the watermark list of a settings file
// in use, the watermark form, the feed-edge cache.
void BasicApplyWork(PUICONTEXT context, HWND hwnd);
// mrBasicFlags bit 31: the older layout of the page.
bool IsLegacyBasic(PUICONTEXT context);

// The paper, user-size and paper-orientation dialogs (paperdialogs.cpp,
// usersize.cpp).
INT_PTR PaperDlgHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void FillPaperDialog(HWND hwnd, PUICONTEXT context);
INT_PTR UserSizeDlgHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                           LPARAM lParam);
void FillUserSizeDialog(HWND hwnd, PUICONTEXT context);
// With the inch display: the user size moved in 0.2 mm steps until its inch
// values lie within the limits.
void ClampUserSize(PUICONTEXT context);
INT_PTR PaperOrientDlgHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                              LPARAM lParam);
void FillPaperOrientDialog(HWND hwnd, PUICONTEXT context);

// Unit conversions of the user size (units.cpp): 0.1 mm to 0.01 inch rounds
// the magnitude up and keeps the sign; 0.01 inch to 0.1 mm truncates.
LONG TenthMmToHundredthInch(LONG value);
LONG HundredthInchToTenthMm(LONG value);
// pdUnitFlags bit 7: the user size shown in inches.
bool UserSizeInInches(PUICONTEXT context);

// Shared lists and paper steps (basiclists.cpp).
// Item text characters of the paper and source lists, terminator included.
#define BASIC_ITEM_CHARS 160
// The paper list from mrPapers (item data the code), the record's paper
// selected; skip is a code left out (0 for none); exportCard: the export
// models' index card by its own name (the page's list).
void FillPaperList(HWND list, PUICONTEXT context, int skip, bool exportCard);
// A chosen paper after the check accepted it: the user-size dialog (a
// WM_COMMAND 141 to hwnd) for 256, else DmSetPaperSize; then the user size
// of the extension record from the record.
void TakeChosenPaper(HWND hwnd, PUICONTEXT context, int code);
// The paper fields after an orientation change.
void RecomputeForOrientation(PUICONTEXT context);
// The extension record's user length and width from dmPaperLength and
// dmPaperWidth.
void CopyUserSizeFromRecord(PUICONTEXT context);
// The check of a chosen paper: group 17, the effective paper.
BOOL CheckChosenPaper(HWND hwnd, PUICONTEXT context, int ctrlId, int code);
// The copies spin box: buddy, range, value and its text in the edit.
void FillCopiesSpin(HWND hwnd, PUICONTEXT context, int editId, int spinId);
// A spin box's value (source 0: its own, 1: the buddy's text), its text
// written into the edit.
LONG TakeSpinValue(HWND hwnd, int spinId, int editId, int source);
// The user-size dialog over hwnd; 1 when it ended with OK, after which the
// record's paper is the user size.
INT_PTR OpenUserSizeDialog(HWND hwnd, PUICONTEXT context);
// Shows and enables the control, or hides and disables it.
void ShowAndEnable(HWND hwnd, int id, bool on);
// The list item text of the record's paper (legacy layout's label): the
// first entry of mrPapers with its code; "" when there is none.
void CurrentPaperText(PUICONTEXT context, LPWSTR text);
