// The About dialog (template 112, or 132 on model P90): version, printer
// name, the user code in use (masked) and the function-level word; a right
// double-click on label 1535 with Ctrl and Shift opens the function-level
// dialog.
#include <iterator>

#include "etcpage.h"
#include "pagekit.h"
#include "pageprocs.h"
#include "utils.h"
#include "devsettings.h"

namespace {

enum : UINT {
    kIcon = 1531,
    kPrinterName = 1532,
    kVersion = 1534,
    kGestureLabel = 1535,
    kUserCode = 1536,
    kFlagWord = 1543,
    kFunctionLevel = 1601,
};

constexpr UINT kCaption = 1910;
constexpr UINT kVersionLead = 2701;
constexpr UINT kUserCodeLead = 2702;
constexpr BYTE kGestureBit = 0x80;
constexpr int kCodeChars = 16;

const PAGEDEF kAboutDialog = {112, AboutDlgHandler};

LPCWSTR Text(PUICONTEXT context, UINT number) {
    return LoadLangText(context->ucLangModule, number | context->ucLangCode);
}

// Text of number followed by tail.
void SetLeadText(HWND hwnd, PUICONTEXT context, UINT id, UINT number, LPCWSTR tail) {
    // Room for the lead and a tail of up to UC_PATH_CHARS. The loop stops one element short of the
    // end, so an overlong tail is cut and the terminator fits.
    WCHAR line[UC_PATH_CHARS + LANG_TEXT_CHARS] = {};
    WStrNCpy(line, Text(context, number), LANG_TEXT_CHARS - 1);
    int at = WStrLen(line);
    for (int i = 0; tail[i] && at < static_cast<int>(std::size(line)) - 1; ++i)
        line[at++] = tail[i];
    line[at] = 0;
    SetDlgItemTextW(hwnd, static_cast<int>(id), line);
}

// The code is a credential: one "*" per character.
void ShowUserCode(HWND hwnd, PUICONTEXT context) {
    const PRIVDEVMODE& pd = context->ucDevMode->pd;
    if (!pd.pdUseUserCode || !pd.pdUserCode[0]) return;
    // Zeroed and one element longer than the loop can fill, so the mask is terminated. A
    // four-character code gives "****".
    WCHAR masked[kCodeChars + 1] = {};
    for (int i = 0; i < kCodeChars && pd.pdUserCode[i]; ++i) masked[i] = u'*';
    SetLeadText(hwnd, context, kUserCode, kUserCodeLead, masked);
}

// Runs when the dialog opens and again from the message OnGesture posts, to show a changed flag
// word.
void InitAbout(HWND hwnd, PUICONTEXT context) {
    if (context->ucGlobals->pModelRec->mrModelFlags & MRMF_ALTFILTER)
        ShowWindow(GetDlgItem(hwnd, kIcon), SW_HIDE);
    SetWindowTextW(hwnd, Text(context, kCaption));
    SetControlTexts(context, hwnd, 112);
    WCHAR text[UC_PATH_CHARS] = {};
    GetDisplayVersion(context, text);
    SetLeadText(hwnd, context, kVersion, kVersionLead, text);
    ShowUserCode(hwnd, context);
    GetDisplayPrinterName(context, text);
    SetDlgItemTextW(hwnd, kPrinterName, text);
    WCHAR word[16] = {};
    DWORD flags = context->ucDevMode->pd.pdFunctionFlags;
    // Zero leaves the field empty; 0x02000000 shows as 2000000.
    if (flags) wsprintfW(word, TEXT("%lx"), flags);
    SetDlgItemTextW(hwnd, kFlagWord, word);
}

// Whether the client point of lParam lies on the label, edges included.
bool OnGestureLabel(HWND hwnd, LPARAM lParam) {
    // lParam holds client coordinates while GetWindowRect gives screen ones, so the point is
    // converted before the comparison.
    POINT pt{static_cast<WORD>(LOWORD(lParam)), static_cast<WORD>(HIWORD(lParam))};
    HWND label = GetDlgItem(hwnd, kGestureLabel);
    RECT r;
    if (!label || !GetWindowRect(label, &r) || !ClientToScreen(hwnd, &pt)) return false;
    return pt.x >= r.left && pt.x <= r.right && pt.y >= r.top && pt.y <= r.bottom;
}

void OnGesture(HWND hwnd, PUICONTEXT context, WPARAM keys, LPARAM lParam) {
    // Both keys must be held; one alone does nothing.
    if ((keys & (MK_CONTROL | MK_SHIFT)) != (MK_CONTROL | MK_SHIFT)) return;
    if (!OnGestureLabel(hwnd, lParam)) return;
    // SendMessageW returns only after AboutDlgProc has run the modal function-level dialog, so
    // pdFunctionFlags already has its new value when the refresh below is posted.
    SendMessageW(hwnd, WM_COMMAND, kFunctionLevel, 0);
    // Flipped on each accepted gesture, whether the dialog ended with OK or Cancel: a clear bit
    // becomes 0x80, and the next gesture clears it again.
    context->ucDevMode->pd.pdImageCorrect ^= kGestureBit;
    // Posted, so InitAbout runs after the current message is finished; lParam carries the context.
    PostMessageW(hwnd, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(context));
}

}  // namespace

INT_PTR AboutDlgHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!context->ucDevMode || !context->ucGlobals) return 0;
    switch (message) {
    case WM_INITDIALOG: InitAbout(hwnd, context); return 1;
    case WM_COMMAND:
        // The whole wParam is compared, so a command with a nonzero notification code in its high
        // word does not close the dialog.
        if (wParam != IDOK && wParam != IDCANCEL) return 0;
        EndDialog(hwnd, static_cast<INT_PTR>(wParam));
        return 1;
    case WM_RBUTTONDBLCLK: OnGesture(hwnd, context, wParam, lParam); return 1;
    default: return 0;
    }
}

INT_PTR CALLBACK AboutDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Caught ahead of the frame procedure, because AboutDlgHandler does not handle this command.
    if (message == WM_COMMAND && wParam == kFunctionLevel) {
        if (PUICONTEXT context = PageContext(hwnd))
            RunContextDialog(hwnd, context, 113, FunctionLevelDlgProc);
        return 1;
    }
    return ModalFrameProc(&kAboutDialog, hwnd, message, wParam, lParam);
}
