// The Fonts page and the font-substitution dialog. Not built yet: the shared placeholders answer.
#include "pageprocs.h"
#include "pagetable.h"

INT_PTR CALLBACK FontsDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return PagePlaceholderProc(hwnd, message, wParam, lParam);
}

INT_PTR CALLBACK FontDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DialogPlaceholderProc(hwnd, message, wParam, lParam);
}
