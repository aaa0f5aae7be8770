// The Etc page, its units and language dialog, the stamp dialog's refresh,
// and the About and function-level dialogs.
#pragma once

#include <windows.h>

#include "uicontext.h"

// Etc page (template 33 or 123).
INT_PTR EtcPageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void FillEtcPage(HWND hwnd, PUICONTEXT context);

// Units and language dialog (template 40), opened with the context.
INT_PTR CALLBACK UnitsLangDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR UnitsLangDlgHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                            LPARAM lParam);
void FillUnitsLangDialog(HWND hwnd, PUICONTEXT context);

// The stamp dialog's (template 66) controls from the working record.
void FillStampDialog(HWND hwnd, PUICONTEXT context);

// About dialog (template 112 or 132) and function-level dialog (template
// 113), both opened with the context.
INT_PTR AboutDlgHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK FunctionLevelDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR FunctionLevelDlgHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                                LPARAM lParam);

// A modal dialog of the controls library with the context as its value;
// -1 when it cannot be shown.
INT_PTR RunContextDialog(HWND owner, PUICONTEXT context, WORD templateId, DLGPROC proc);
