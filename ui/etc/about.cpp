// The About dialog. Not built yet: the shared placeholders answer.
#include "pageprocs.h"
#include "pagetable.h"

INT_PTR CALLBACK AboutDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DialogPlaceholderProc(hwnd, message, wParam, lParam);
}
