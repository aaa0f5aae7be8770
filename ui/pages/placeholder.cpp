// The shared procedure of the pages whose own procedures are not built yet.
#include <prsht.h>

#include "pagetable.h"

INT_PTR CALLBACK PagePlaceholderProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        const auto* page = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
        SetWindowLongPtrW(hwnd, DWLP_USER, page ? page->lParam : 0);
        return TRUE;
    }
    case WM_NOTIFY: SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0); return TRUE;
    default: return FALSE;
    }
}

INT_PTR CALLBACK DialogPlaceholderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: SetWindowLongPtrW(hwnd, DWLP_USER, lParam); return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(hwnd, LOWORD(wParam) == IDOK);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}
