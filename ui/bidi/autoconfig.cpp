// The printer query of the Option page: the page is disabled and a small
// wait dialog shown while the channel is opened, the request sent and the
// answers read; the channel is closed and the library freed on every way
// out.
#include "bidi.h"
#include "pagekit.h"

INT_PTR CALLBACK BidiWaitDlgProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    SetControlTexts(reinterpret_cast<PUICONTEXT>(lParam), hwnd, BIDI_WAIT_TEMPLATE);
    return TRUE;
}

int AutoConfigureOptions(HWND window, PUICONTEXT c) {
    EnableWindow(window, FALSE);
    HWND wait = CreateDialogParamW(c->ucGlobals->hCtlModule, MAKEINTRESOURCEW(BIDI_WAIT_TEMPLATE),
                                   window, BidiWaitDlgProc, reinterpret_cast<LPARAM>(c));
    int result = 0;
    if (c->ucBidiModule || ConnectBidiPrinter(c))
        result = SendBidiRequest(c) && ReadPrinterConfiguration(c) ? 1 : 0;
    CloseBidiChannel(c);
    if (wait) DestroyWindow(wait);
    EnableWindow(window, TRUE);
    return result;
}
