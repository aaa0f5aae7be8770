// The colour-matching and colour-management dialogs. Not built yet: the shared
// placeholder answers.
#include "pageprocs.h"
#include "pagetable.h"

INT_PTR CALLBACK ColorMatchingDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DialogPlaceholderProc(hwnd, message, wParam, lParam);
}
