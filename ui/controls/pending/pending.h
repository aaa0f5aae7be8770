// Window procedures of the classes whose controls are not built yet: the
// tab strip and the page-layout preview. Each is
// the default procedure until its control lands.
#pragma once

#include <windows.h>

LRESULT CALLBACK ZmlTabBtnWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ZmlExtBmpWndProc(HWND, UINT, WPARAM, LPARAM);
