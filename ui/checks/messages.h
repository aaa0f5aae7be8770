// What every check of the user interface shares: the model of the sheet, the
// three message forms and the tray-name question, and the finishing fix-up.
#pragma once

#include <windows.h>

#include "langformat.h"
#include "uicontext.h"

// The model of the sheet (MODEL_*), MODEL_NONE without a model record.
int SheetModel(PUICONTEXT context);
inline bool IsOxbrinModel(int model) {
    return model == MODEL_K10 || model == MODEL_K20 || model == MODEL_K30;
}
// mrModelFlags bit 0: an export model.
bool IsExportModel(PUICONTEXT context);

// Notice: the exclamation icon and OK.
void ShowNotice(PUICONTEXT context, HWND owner, UINT number);
// Question: OK and Cancel, Cancel the default; true for OK.
bool AskQuestion(PUICONTEXT context, HWND owner, UINT number);
// Formatted notice: the text of number as a format of the arguments, shown
// with the warning icon. FormattedQuestion asks it with OK and Cancel.
void FormattedNotice(PUICONTEXT context, HWND owner, UINT number, const LANGARG* args, int count);
bool FormattedQuestion(PUICONTEXT context, HWND owner, UINT number, const LANGARG* args, int count);

// Tray names of the tray-name question.
#define TRAYNAME_TRAY1 1067
#define TRAYNAME_BYPASS 1072
// Whether the source should change to the named tray: the text of number
// formatted with the tray's name twice (an empty name on an export model).
bool AskTrayQuestion(PUICONTEXT context, HWND owner, UINT number, UINT trayName);
// The formatted notice of the same form, which names no tray (3008).
void TrayNotice(PUICONTEXT context, HWND owner, UINT number);

// The finishing fix-up: on K30 the asking feed check, its result; on the
// other models DmCheckFinishing with the kind and position flips. Returns
// 0, 1, 3, 4 or 17 (1 after a position flip).
int FinishingFixup(HWND owner, PUICONTEXT context);

// Finishing off: pdFinishOn, pdFinishKind and pdFinishPosition 0.
void FinishingOff(PDRVDEVMODE record);
// "Sort and finishing off": bit 7 of pdSortStack cleared as well.
void SortAndFinishingOff(PDRVDEVMODE record);
// The output paper: fit-to page, N-up, poster paper, else dmPaperSize.
int OutputPaperOf(const DRVDEVMODE* record);
