// The colour-matching dialog (template 54: the method for text, graphics
// and images) and the colour-management dialog (template 71: the system's
// method and intent), both opened from the Colour page with the sheet
// context, each on a snapshot level of its own.
#pragma once

#include <windows.h>

#include "pagekit.h"
#include "uicontext.h"

#define COLORMATCH_TEMPLATE 54
#define ICM_TEMPLATE 71

// Context help of the Colour page and of the colour-matching dialog.
inline constexpr HELPIDPAIR ColorPageHelpIds[] = {
    {1103, 1053}, {1104, 1053}, {1105, 1054}, {1106, 1054}, {1107, 1072}, {1108, 1072},
    {1110, 1055}, {1109, 1055}, {1112, 1056}, {1113, 1056}, {1115, 1057}, {1116, 1057},
    {1118, 1058}, {1119, 1058}, {1121, 1059}, {1130, 1059}, {1137, 1020}, {0, 0}};
// The table above for the sheet's model (renumbered where its help files
// use the older topics).
const HELPIDPAIR* ColorPageHelpTable(PUICONTEXT context);

// Refills the dialogs' lists from the working record.
void FillColorMatchingDlg(HWND hwnd, PUICONTEXT context);
void FillIcmDlg(HWND hwnd, PUICONTEXT context);

INT_PTR ColorMatchingHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                             LPARAM lParam);
INT_PTR IcmDlgHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The colour-management dialog's procedure (the colour-matching dialog's,
// ColorMatchingDlgProc, is exported: pageprocs.h). Run with DialogBoxParamW
// and the context; the result is 1 for OK, 0 for Cancel.
INT_PTR CALLBACK IcmDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
