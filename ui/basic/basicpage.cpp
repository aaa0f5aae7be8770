// The Basic page. Not built yet: the shared placeholders answer.
#include "pageprocs.h"
#include "pagetable.h"

INT_PTR CALLBACK BasicDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return PagePlaceholderProc(hwnd, message, wParam, lParam);
}
