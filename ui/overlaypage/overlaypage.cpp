// The Overlay page and its details dialog. Not built yet: the shared placeholders answer.
#include "pageprocs.h"
#include "pagetable.h"

INT_PTR CALLBACK OverlayDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return PagePlaceholderProc(hwnd, message, wParam, lParam);
}

INT_PTR CALLBACK ExOverlayDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DialogPlaceholderProc(hwnd, message, wParam, lParam);
}
