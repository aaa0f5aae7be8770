// Stand-in for the colour-management dialog until it is built: the shared
// dialog placeholder answers.
#include "imagepages.h"
#include "pagetable.h"

INT_PTR CALLBACK IcmDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DialogPlaceholderProc(hwnd, message, wParam, lParam);
}
