// The function-level dialog (template 113): 32 check boxes that edit the
// flag word pdFunctionFlags of the working settings, bit n in box 1602 + n.
#include "devsettings.h"
#include "etcpage.h"
#include "output.h"
#include "pagekit.h"

namespace {

enum : UINT {
    kFirstBox = 1602,
    kLastBox = 1633,
    kWordText = 1635,
};

constexpr int kBits = 32;

const PAGEDEF kFunctionLevelDialog = {113, FunctionLevelDlgHandler};

// Reads the controls, not the settings: with only boxes 1602 and 1604 checked, bits 0 and 2 give
// 5.
DWORD WordOfBoxes(HWND hwnd) {
    DWORD word = 0;
    for (int n = 0; n < kBits; ++n)
        if (IsControlChecked(hwnd, kFirstBox + static_cast<UINT>(n))) word |= 1u << n;
    return word;
}

void ShowWord(HWND hwnd, DWORD word) {
    // At most 12 characters are needed, eight hex digits with the brackets and spaces, plus the
    // terminator.
    WCHAR text[32] = {};
    wsprintfW(text, TEXT("[ %lx ]"), word);
    SetDlgItemTextW(hwnd, kWordText, text);
}

void InitFunctionLevel(HWND hwnd, PUICONTEXT context) {
    WCHAR caption[UC_PATH_CHARS] = {};
    GetFunctionLevelText(context, caption);
    SetWindowTextW(hwnd, caption);
    SetControlTexts(context, hwnd, 113);
    DWORD word = context->ucDevMode->pd.pdFunctionFlags;
    ShowWord(hwnd, word);
    for (int n = 0; n < kBits; ++n)
        CheckControl(hwnd, kFirstBox + static_cast<UINT>(n), (word >> n) & 1);
    // A locked context still shows which bits are set, but the boxes cannot be changed.
    if (context->ucFlags & UCF_LOCKED) EnableControlRange(hwnd, kFirstBox, kLastBox, FALSE);
    ApplyLockdown(hwnd, context);
}

INT_PTR FunctionLevelCommand(HWND hwnd, PUICONTEXT context, UINT id) {
    if (id >= kFirstBox && id <= kLastBox) {
        // Only a preview: the shown word follows the boxes, while pdFunctionFlags stays as it was
        // until OK.
        ShowWord(hwnd, WordOfBoxes(hwnd));
        return 1;
    }
    if (id == IDOK) {
        DWORD word = WordOfBoxes(hwnd);
        ShowWord(hwnd, word);
        // Stored before the dialog ends, so that OnGesture finds the new word when its
        // SendMessageW returns. SaveEnvFile later writes it out.
        context->ucDevMode->pd.pdFunctionFlags = word;
        EndDialog(hwnd, IDOK);
        return 1;
    }
    if (id == IDCANCEL) {
        // The boxes were never copied to the settings, so there is nothing to restore.
        EndDialog(hwnd, IDCANCEL);
        return 1;
    }
    return 0;
}

}  // namespace

INT_PTR FunctionLevelDlgHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                                LPARAM) {
    // InitFunctionLevel and the OK branch use ucDevMode without a test of their own, so a context
    // without it is turned away here.
    if (!context->ucDevMode) return 0;
    switch (message) {
    case WM_INITDIALOG: InitFunctionLevel(hwnd, context); return 1;
    case WM_COMMAND: return FunctionLevelCommand(hwnd, context, LOWORD(wParam));
    default: return 0;
    }
}

INT_PTR CALLBACK FunctionLevelDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ModalFrameProc(&kFunctionLevelDialog, hwnd, message, wParam, lParam);
}
