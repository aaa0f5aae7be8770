// The user-code page of the device sheet: whether jobs carry a user code,
// the code itself and whether it is compulsory.
#pragma once

#include <windows.h>

#include "uicontext.h"

INT_PTR UserCodePageProc(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void UserCodePageInit(HWND hwnd, PUICONTEXT context);
// One character of ANSI text at text: 0 at the end (or a lead byte without
// its trail byte), 1 single-byte, 2 double-byte; pair receives its bytes.
int SplitDbcsChar(LPCSTR text, BYTE pair[2]);
