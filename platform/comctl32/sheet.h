// Records of property sheets and their pages, shared by the files of the
// sheet, the host and the test control.
#pragma once

#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A page handle points to one of these.
struct _PSP {
    // The sheet's copy of the caller's description: dwSize bytes, at least
    // a whole PROPSHEETPAGEW (zeros past what the caller gave).
    std::unique_ptr<BYTE[]> record;
    std::u16string title;   // the copied title, when the page has one
    HWND dialog = nullptr;  // made on first show
    bool changed = false;   // PSM_CHANGED without PSM_UNCHANGED since
    PROPSHEETPAGEW* psp() { return reinterpret_cast<PROPSHEETPAGEW*>(record.get()); }
};

namespace winplat::comctl {

// Registers the tab control (once).
void RegisterTabClass();

// True for a page handle that is live.
bool IsLivePage(HPROPSHEETPAGE page);
size_t LivePageCount();
// Sends PSPCB_RELEASE (callback pages) and frees the page.
void ReleasePage(HPROPSHEETPAGE page);
// Makes the page's dialog as a child of the sheet at the page box
// (PSPCB_CREATE first); false when it cannot be made or was refused.
bool CreatePageDialog(HPROPSHEETPAGE page, HWND sheet, const RECT& box);
// What the sheet reads of a page's template before the page is made: its
// size in dialog units, its font and its caption.
struct PageInfo {
    SIZE units{};
    bool hasFont = false;
    std::u16string face;
    WORD points = 0;
    std::u16string caption;
};
bool ReadPageInfo(HPROPSHEETPAGE page, PageInfo* info);
// The text of the page's tab: its title, else its template's caption.
std::u16string TabText(HPROPSHEETPAGE page);

struct Sheet {
    DWORD flags = 0;
    HWND hwnd = nullptr;
    HWND tab = nullptr;
    std::vector<HPROPSHEETPAGE> pages;
    int current = -1;
    RECT pageBox{};  // client coordinates of the sheet
    PFNPROPSHEETCALLBACK callback = nullptr;
};

// The sheet's dialog procedure; the sheet record comes with WM_INITDIALOG.
INT_PTR CALLBACK SheetDlgProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// The sheet of a sheet window, or null.
Sheet* SheetOf(HWND hwnd);

// PropertySheetW with a step between the end of the sheet and the release
// of its pages (the host reports the outcome there).
INT_PTR RunPropertySheet(LPCPROPSHEETHEADERW header, const std::function<void(INT_PTR)>& ended);

}  // namespace winplat::comctl
