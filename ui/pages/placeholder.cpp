// A bare page procedure, for sheets shown without any page's own work.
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
