// The Quality page's exported procedure and the dispatch between its two
// variants.
#include <prsht.h>

#include "pageprocs.h"
#include "qualitypage.h"
#include "qualitypresets.h"

namespace {

// The commands that mark the page changed; 167 and 172 do so only when the
// sub-sheet applied something.
const CHANGEMARK kQualityMarks[] = {{157, 0}, {158, 0}, {159, 0}, {160, 0}, {164, 0},
                                    {165, 0}, {166, 0}, {170, 0}, {174, 0}, {175, 0},
                                    {176, 0}, {177, 0}, {178, 0}, {179, 0}, {180, 0},
                                    {181, 0}, {184, 0}, {185, 0}, {0, 0}};

constexpr UINT kSubSheetButton = 167;
constexpr UINT kStorePresetButton = 172;
constexpr UINT kSimpleFirst = 174, kSimpleLast = 184;

// The simple page's pictures and the bitmaps they show.
const struct {
    int id;
    const WCHAR* name;
} kSimplePictures[] = {{178, TEXT("oldqty_mode1")},
                       {180, TEXT("oldqty_mode2")},
                       {179, TEXT("oldqty_mode3")},
                       {181, TEXT("oldqty_mode4")}};

bool IsSimplePage(PUICONTEXT context) {
    const MODELREC* model = context->ucGlobals ? context->ucGlobals->pModelRec : nullptr;
    return model && (model->mrQualityFlags & MRQF_SIMPLEPAGE);
}

void ShowSimpleControls(HWND hwnd, bool simple) {
    for (UINT id = kSimpleFirst; id <= kSimpleLast; ++id) {
        HWND control = GetDlgItem(hwnd, static_cast<int>(id));
        if (!control) continue;
        ShowWindow(control, simple ? SW_SHOW : SW_HIDE);
        if (!simple) EnableWindow(control, FALSE);
    }
    if (!simple) return;
    for (const auto& p : kSimplePictures) SetDlgItemTextW(hwnd, p.id, p.name);
}

// Commands 167 and 172 run the sub-sheet before the page's own work.
INT_PTR QualityFrameHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                            LPARAM lParam) {
    if (message == WM_COMMAND &&
        (LOWORD(wParam) == kSubSheetButton || LOWORD(wParam) == kStorePresetButton)) {
        ShowQualitySubSheet(hwnd, context);
        if (context->ucFlags & UCF_CHANGED)
            SendMessageW(GetParent(hwnd), PSM_CHANGED, reinterpret_cast<WPARAM>(hwnd), 0);
    }
    return QualityPageDispatch(context, hwnd, message, wParam, lParam);
}

// The frame of both variants: the context, ucGlobals and the change marks.
const PAGEDEF kQualityFrame = {QUALITY_TEMPLATE, QualityFrameHandler, kQualityMarks, 0, 0, 0};

}  // namespace

INT_PTR QualityPageDispatch(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                            LPARAM lParam) {
    if (!context) return FALSE;
    bool simple = IsSimplePage(context);
    if (message == WM_INITDIALOG) ShowSimpleControls(hwnd, simple);
    if (simple) return SimpleQualityPageHandler(context, hwnd, message, wParam, lParam);
    return QualityPageHandler(context, hwnd, message, wParam, lParam);
}

INT_PTR CALLBACK QualityDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return PageFrameProc(&kQualityFrame, hwnd, message, wParam, lParam);
}
