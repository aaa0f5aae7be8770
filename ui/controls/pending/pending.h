// Window procedures of the classes whose controls are not built yet: the
// sliders, the spin box, the tab strip and the page-layout preview. Each is
// the default procedure until its control lands.
#pragma once

#include <windows.h>

LRESULT CALLBACK ZmlScrollWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ZmlScrollExWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ZmlScrollRGBWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ZmlSpinWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ZmlTabBtnWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ZmlExtBmpWndProc(HWND, UINT, WPARAM, LPARAM);
