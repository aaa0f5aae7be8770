// The edit fields beside spin boxes: on export models the Up and Down keys
// of the field step its spin box, as the box's own buttons do.
#include "pagekit.h"

namespace {

// The edit class's procedure, saved from the first field subclassed; every
// subclassed field hands its messages on to it.
WNDPROC SavedEditProc = nullptr;

// The spin box's up and down buttons.
constexpr WPARAM kSpinUp = 1001;
constexpr WPARAM kSpinDown = 1002;

}  // namespace

int SubclassSpinEdit(PUICONTEXT context, HWND hwnd, UINT editId) {
    if (!context || !IsExportModel(context)) return 0;
    HWND edit = GetDlgItem(hwnd, static_cast<int>(editId));
    if (!edit) return 0;
    auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(edit, GWLP_WNDPROC));
    if (!current || current == SpinEditProc) return 0;
    if (!SavedEditProc) SavedEditProc = current;
    SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SpinEditProc));
    return 0;
}

LRESULT CALLBACK SpinEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN)) {
        HWND spin = GetDlgItem(GetParent(hwnd), GetDlgCtrlID(hwnd) + 1);
        if (spin) PostMessageW(spin, WM_COMMAND, wParam == VK_UP ? kSpinUp : kSpinDown, 0);
    }
    if (!SavedEditProc) return DefWindowProcW(hwnd, message, wParam, lParam);
    return CallWindowProcW(SavedEditProc, hwnd, message, wParam, lParam);
}
