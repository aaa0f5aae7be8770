// The Scaling page (template 29, older 120) and the N-up page (template 30,
// older 121) of the document sheet.
#pragma once

#include <windows.h>

#include "uicontext.h"

// Scaling page.
INT_PTR ScalingPageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                           LPARAM lParam);
void FillScalingPage(HWND hwnd, PUICONTEXT context);
// Controls 732 to 745 and the computer and printer pictures 733 and 736.
void EnableScalingBlock(HMODULE langModule, HWND hwnd, BOOL enable);

// N-up page.
INT_PTR NupPageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void FillNupPage(HWND hwnd, PUICONTEXT context);
// Controls 771 to 781 and the computer and printer pictures 772 and 775.
void EnableNupBlock(HMODULE langModule, HWND hwnd, BOOL enable);
// WM_DRAWITEM of list 769; FALSE for an action it does not paint.
BOOL DrawNupItem(const DRAWITEMSTRUCT* item, PUICONTEXT context);
