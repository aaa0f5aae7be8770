// The procedures of the Booklet page, the stamp dialog and the Rotation
// page, and what the three share.
#include <prsht.h>

#include "bookletpages.h"
#include "helptables.h"
#include "outputpapers.h"
#include "pageprocs.h"
#include "paper.h"

namespace {

// The help ids of the font-substitution dialogs, which these pages and the
// stamp dialog use for their own controls too.
constexpr HELPIDPAIR kBookletHelpIds[] = {{1201, 1202},
                                          {1202, 1202},
                                          {1203, 1202},
                                          {1204, 1202},
                                          {1205, 1202},
                                          {1206, 1202},
                                          {1207, 1202},
                                          {1208, 1202},
                                          {1209, 1202},
                                          {1210, 1202},
                                          {1211, 1202},
                                          {1212, HELP_TOPIC_DEFAULTS},
                                          {1215, HELP_TOPIC_HELP},
                                          {IDOK, HELP_TOPIC_OK},
                                          {IDCANCEL, HELP_TOPIC_CANCEL},
                                          {0, 0}};
static_assert(std::size(kBookletHelpIds) <= HELP_LONGEST_TABLE);

constexpr DWORD kCurrentTopic = 1075;
constexpr DWORD kOlderTopic = 2;

}  // namespace

const HELPIDPAIR* BookletHelpTable(PUICONTEXT context) {
    return MapHelpIds(context, kBookletHelpIds);
}

DWORD BookletHelpTopic(PUICONTEXT context) {
    return UsesCurrentPageTopics(context) ? kCurrentTopic : kOlderTopic;
}

void SetLayoutOutputPapers(PUICONTEXT context, bool scalingFirst) {
    DRVDEVMODE* r = context->ucDevMode;
    const PRIVDEVMODE& pd = r->pd;
    bool scaling = pd.pdScaleOn == 1, nup = pd.pdNupOn == 1;
    if (scalingFirst && scaling) DmSetOutputPaper(context->ucGlobals, r, pd.pdScalePaper);
    if (nup) DmSetOutputPaper(context->ucGlobals, r, pd.pdNupPaper);
    if (!scalingFirst && scaling) DmSetOutputPaper(context->ucGlobals, r, pd.pdScalePaper);
}

INT_PTR CALLBACK BookletDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && IsGutterStep(wParam, lParam) && PageContext(hwnd))
        SendMessageW(GetParent(hwnd), PSM_CHANGED, reinterpret_cast<WPARAM>(hwnd), 0);
    return PageFrameProc(BookletPageDef(), hwnd, message, wParam, lParam);
}

// A modal dialog of the Etc page with the context as its value, or the same
// template as a page of a sheet with the context in its PROPSHEETPAGEW.
INT_PTR CALLBACK StampDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsStampSheetPage(hwnd))
        return PageFrameProc(StampDialogDef(), hwnd, message, wParam, lParam);
    return ModalFrameProc(StampDialogDef(), hwnd, message, wParam, lParam);
}

INT_PTR CALLBACK RotateDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return PageFrameProc(RotatePageDef(), hwnd, message, wParam, lParam);
}
