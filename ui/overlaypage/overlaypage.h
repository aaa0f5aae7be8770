// The Overlay page: the page and its handler, the details dialog of the
// pages and side that get the form, the open and save dialog of the form
// file, the list of the five form files used last and the form-file
// information list.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include "uicontext.h"

// The page's template and controls.
#define OVERLAY_TEMPLATE 31
#define OVERLAY_DETAILS_TEMPLATE 36
#define OVERLAY_FILE_TEMPLATE 35
#define IDC_OVL_BACK 803
#define IDC_OVL_PREVIEW 804
#define IDC_OVL_LEGACY 805
#define IDC_OVL_SUMMARY 806
#define IDC_OVL_CAPTION 808
#define IDC_OVL_OFF 809
#define IDC_OVL_PRINT 810
#define IDC_OVL_RECORD 811
#define IDC_OVL_DETAILS 812
#define IDC_OVL_GROUP 813
#define IDC_OVL_RECENT 814
#define IDC_OVL_INFO 816
#define IDC_OVL_BROWSE 817
#define IDC_OVL_ONCE 818
#define IDC_OVL_LASTLINKED 819
#define IDC_OVL_DEFAULTS 820
#define IDC_OVL_DESC 822
// Rows of the information list.
#define OVERLAY_INFO_ROWS 8

// The page's handler (OverlayDlgProc hands every message on to it).
INT_PTR OverlayPageProc(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Sets every control of the page from the settings.
void RefreshOverlayPage(HWND hwnd, PUICONTEXT context);
// The details dialog's handler.
INT_PTR ExOverlayPageProc(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                          LPARAM lParam);

// The open (save 0) or save dialog of the form file: 1 when a file was
// chosen (then it is pdOverlayFile and in the recent list), else 0.
int BrowseOverlayFile(HWND hwnd, PUICONTEXT context, BOOL save);
UINT_PTR CALLBACK OverlayFileHookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The recent list of the extension record, entry 0 the most recent.
// Moves entries 0 to count - 1 down by one and puts path in front (and into
// pdOverlayFile while the overlay is on).
void PushRecentOverlay(PUICONTEXT context, int count, LPCWSTR path);
// index 1 to 4: that entry to the front. index 0: path selected where it
// is listed, else put in front with the fifth entry dropped.
void SelectRecentOverlay(PUICONTEXT context, int index, LPCWSTR path);
// znto40.ini of the work folder: one key per printer in each of the five
// sections. The save returns FALSE with the last error of the first write
// that failed.
void LoadOverlayHistory(PVOID ignored, PUICONTEXT context);
BOOL SaveOverlayHistory(PVOID ignored, PUICONTEXT context);

// One row of the information list (WM_DRAWITEM of list 816).
void DrawOverlayInfoItem(PUICONTEXT context, const DRAWITEMSTRUCT* item);
