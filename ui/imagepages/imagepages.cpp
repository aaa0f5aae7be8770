// The procedures of the Image, Colour and Mono pages: the dialogs the Image
// and Colour pages open, then the page kit's frame.
#include "colormatching.h"
#include "imagepages.h"
#include "messages.h"
#include "pageprocs.h"

namespace {

INT_PTR OpenDialog(HWND hwnd, PUICONTEXT context, WORD templateId, DLGPROC proc) {
    return DialogBoxParamW(context->ucGlobals->hCtlModule, MAKEINTRESOURCEW(templateId), hwnd, proc,
                           reinterpret_cast<LPARAM>(context));
}

// The context of a page's command, with the core that opens its dialogs.
PUICONTEXT CommandContext(HWND hwnd, UINT message) {
    if (message != WM_COMMAND) return nullptr;
    PUICONTEXT context = PageContext(hwnd);
    if (context && PageCore()) context->ucGlobals = PageCore();
    return context && context->ucGlobals && context->ucDevMode ? context : nullptr;
}

}  // namespace

INT_PTR CALLBACK ImageDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    PUICONTEXT context = CommandContext(hwnd, message);
    if (context && LOWORD(wParam) == 1076) {
        bool p90 = SheetModel(context) == MODEL_P90;
        OpenDialog(hwnd, context, p90 ? FONT_SUBST_P90_TEMPLATE : FONT_SUBST_TEMPLATE, FontDlgProc);
    }
    return PageFrameProc(&ImagePage, hwnd, message, wParam, lParam);
}

INT_PTR CALLBACK ColorDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    PUICONTEXT context = CommandContext(hwnd, message);
    if (context && LOWORD(wParam) == IDC_OPEN_COLOR_MATCHING) {
        if (OpenDialog(hwnd, context, COLORMATCH_TEMPLATE, ColorMatchingDlgProc) == 1)
            context->ucDevMode->pd.pdColorMatchMode = COLOR_MATCH_CUSTOM;
    } else if (context && LOWORD(wParam) == 1136) {
        OpenDialog(hwnd, context, ICM_TEMPLATE, IcmDlgProc);
    }
    return PageFrameProc(&ColorPage, hwnd, message, wParam, lParam);
}

INT_PTR CALLBACK MonoDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The frame answers WM_MEASUREITEM of the preview list 1152 with its
    // client size.
    return PageFrameProc(&MonoPage, hwnd, message, wParam, lParam);
}
