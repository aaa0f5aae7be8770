// The Option page and the option view dialog. Not built yet: the shared placeholders answer.
#include "pageprocs.h"
#include "pagetable.h"

INT_PTR CALLBACK OptionDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return PagePlaceholderProc(hwnd, message, wParam, lParam);
}

INT_PTR CALLBACK OptionViewDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DialogPlaceholderProc(hwnd, message, wParam, lParam);
}
