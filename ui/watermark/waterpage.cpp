// The Watermark page and its edit dialogs. Not built yet: the shared placeholders answer.
#include "pageprocs.h"
#include "pagetable.h"

INT_PTR CALLBACK WaterDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return PagePlaceholderProc(hwnd, message, wParam, lParam);
}

INT_PTR CALLBACK WMSetDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DialogPlaceholderProc(hwnd, message, wParam, lParam);
}
