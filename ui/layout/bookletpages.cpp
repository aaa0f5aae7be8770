// The Booklet page, the stamp dialog and the Rotation page. Not built yet: the shared placeholders
// answer.
#include "pageprocs.h"
#include "pagetable.h"

INT_PTR CALLBACK BookletDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return PagePlaceholderProc(hwnd, message, wParam, lParam);
}

INT_PTR CALLBACK StampDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return PagePlaceholderProc(hwnd, message, wParam, lParam);
}

INT_PTR CALLBACK RotateDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return PagePlaceholderProc(hwnd, message, wParam, lParam);
}
