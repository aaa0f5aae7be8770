// What tqctls.dll offers its callers: the function table that EnableModule
// hands out, the exported routines and the ten window classes, which the
// library registers when it is loaded.
#pragma once

#include <windows.h>

#include "ctlproto.h"

// The table of EnableModule, in this slot order.
typedef int(WINAPI* PFN_ZMLCNTRLINIT)(void* globals);
typedef HPALETTE(WINAPI* PFN_CREATEZMLPALETTE)(void);
typedef int(WINAPI* PFN_DRAWBITMAP)(HDC dc, DWORD flags, LPCWSTR name, RECT* dst);
typedef struct _CTLFUNCTIONS {
    PFN_ZMLCNTRLINIT pfnZMLCntrlInit;
    PFN_CREATEZMLPALETTE pfnCreateZMLPalette;
    PFN_DRAWBITMAP pfnDrawBitmap;
} CTLFUNCTIONS;
#define CTLFUNCTIONS_COUNT 3

typedef HWND(WINAPI* PFN_ZMLCREATEWINDOW)(HWND parent, int id, DWORD style, LPCWSTR text,
                                          const RECT* box);

// The classes, in the order they are registered.
#define ZML_CLASS_BUTTON TEXT("ctlx50JPButton")
#define ZML_CLASS_BITMAP TEXT("ctlx50JPBitmap")
#define ZML_CLASS_SCROLL TEXT("ctlx50JPScroll")
#define ZML_CLASS_SCROLLEX TEXT("ctlx50JPScrollEx")
#define ZML_CLASS_SCROLLRGB TEXT("ctlx50JPScrollRGB")
#define ZML_CLASS_SPIN TEXT("ctlx50JPSpin")
#define ZML_CLASS_TABBTN TEXT("ctlx50JPTabBtn")
#define ZML_CLASS_STRING TEXT("ctlx50JPString")
#define ZML_CLASS_BMPBTN TEXT("ctlx50JPBmpBtn")
#define ZML_CLASS_EXTBMP TEXT("ctlx50JPExtBmp")

// Every class is registered with this style: CS_HREDRAW | CS_VREDRAW |
// CS_GLOBALCLASS.
#define ZML_CLASS_STYLE 0x4003

extern "C" {
DECLSPEC_EXPORT BOOL WINAPI LibMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
DECLSPEC_EXPORT int WINAPI ZMLCntrlInit(void* globals);
DECLSPEC_EXPORT HPALETTE WINAPI CreateZMLPalette(void);
DECLSPEC_EXPORT int WINAPI DrawBitmap(HDC dc, DWORD flags, LPCWSTR name, RECT* dst);
DECLSPEC_EXPORT LRESULT WINAPI DefControlProc(HWND hwnd, UINT message, WPARAM wParam,
                                              LPARAM lParam);

DECLSPEC_EXPORT HWND WINAPI ZmlCreateStringWindow(HWND parent, int id, DWORD style, LPCWSTR text,
                                                  const RECT* box);
DECLSPEC_EXPORT LRESULT CALLBACK ZmlStringWndProc(HWND, UINT, WPARAM, LPARAM);
DECLSPEC_EXPORT LRESULT CALLBACK ZmlBitmapWndProc(HWND, UINT, WPARAM, LPARAM);
DECLSPEC_EXPORT LRESULT CALLBACK ZmlBmpBtnWndProc(HWND, UINT, WPARAM, LPARAM);

DECLSPEC_EXPORT HWND WINAPI ZmlCreateButtonWindow(HWND parent, int id, DWORD style, LPCWSTR text,
                                                  const RECT* box);
DECLSPEC_EXPORT LRESULT CALLBACK ZmlButtonWndProc(HWND, UINT, WPARAM, LPARAM);

DECLSPEC_EXPORT LRESULT CALLBACK ZmlSpinWndProc(HWND, UINT, WPARAM, LPARAM);

DECLSPEC_EXPORT HWND WINAPI ZmlCreateScrollWindow(HWND parent, int id, DWORD style, LPCWSTR text,
                                                  const RECT* box);
DECLSPEC_EXPORT LRESULT CALLBACK ZmlScrollWndProc(HWND, UINT, WPARAM, LPARAM);
DECLSPEC_EXPORT LRESULT CALLBACK ZmlScrollExWndProc(HWND, UINT, WPARAM, LPARAM);
DECLSPEC_EXPORT LRESULT CALLBACK ZmlScrollRGBWndProc(HWND, UINT, WPARAM, LPARAM);
// The basic slider's thumb position (x of its left edge) of a value, and
// the value of a position.
DECLSPEC_EXPORT int WINAPI ZmlScrollPosToValue(HWND slider, int x);
DECLSPEC_EXPORT int WINAPI ZmlScrollValueToPos(HWND slider, int value);

DECLSPEC_EXPORT LRESULT CALLBACK ZmlExtBmpWndProc(HWND, UINT, WPARAM, LPARAM);

DECLSPEC_EXPORT HWND WINAPI ZmlCreateTabBtnWindow(HWND parent, int id, DWORD style, LPCWSTR text,
                                                  const RECT* box);
DECLSPEC_EXPORT LRESULT CALLBACK ZmlTabBtnWndProc(HWND, UINT, WPARAM, LPARAM);
}
