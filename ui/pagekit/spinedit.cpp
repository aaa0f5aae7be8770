// The edit fields beside spin boxes: Up and Down step the spin box.
#include "pagekit.h"

int SubclassSpinEdit(PUICONTEXT, HWND, UINT) { return 0; }

LRESULT CALLBACK SpinEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
