// The dialog-procedure frames of the pages and modal dialogs.
#include "pagekit.h"

PUICONTEXT PageContext(HWND hwnd) {
    return reinterpret_cast<PUICONTEXT>(GetWindowLongPtrW(hwnd, DWLP_USER));
}

INT_PTR PageFrameProc(const PAGEDEF*, HWND, UINT, WPARAM, LPARAM) { return 0; }

INT_PTR ModalFrameProc(const PAGEDEF*, HWND, UINT, WPARAM, LPARAM) { return 0; }

INT_PTR PageCommonCases(const PAGEDEF*, PUICONTEXT, HWND, UINT, WPARAM, LPARAM) { return 0; }

void OpenDialogSnapshot(PUICONTEXT, DIALOGSNAPSHOT* snapshot) { snapshot->dsPushed = FALSE; }

void EndSettingsDialog(PUICONTEXT, DIALOGSNAPSHOT*, HWND hwnd, BOOL ok) {
    EndDialog(hwnd, ok ? 1 : 0);
}
