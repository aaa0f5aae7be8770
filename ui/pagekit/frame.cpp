// The dialog-procedure frames of the pages and modal dialogs, the cases
// every page handler shares, and the snapshot work of modal dialogs.
#include <prsht.h>

#include "context.h"
#include "ctlproto.h"
#include "pagekit.h"

namespace {

// The process's core, which every page message writes into ucGlobals.
PDRVGLOBALS g_pageCore = nullptr;
// The process's page table, for the sub-sheets.
struct _PAGETABLE* g_pageTable = nullptr;

// The owner-drawn lists the frame measures, and how: item height as a
// fraction of the client height, item width as a fraction of the client
// width plus a margin.
struct LISTMEASURE {
    UINT lmCtrlId;
    int lmHeightDivisor;
    int lmWidthDivisor;
    int lmWidthExtra;
};

const LISTMEASURE kListMeasures[] = {
    {614, 1, 4, 5},   // Output: finishing icons
    {769, 1, 4, 5},   // N-up
    {1959, 1, 4, 5},  // Layout
    {816, 4, 1, 0},   // Overlay
    {1152, 1, 1, 0},  // Mono
    {1203, 7, 1, 0},  // font substitution
};

void StoreContext(HWND hwnd, PUICONTEXT context) {
    SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
}

// The page's context at WM_INITDIALOG: the lParam member of the
// PROPSHEETPAGEW that lParam points to.
PUICONTEXT PageInitContext(LPARAM lParam) {
    const auto* sheetPage = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
    return sheetPage ? reinterpret_cast<PUICONTEXT>(sheetPage->lParam) : nullptr;
}

void MarkChanged(const PAGEDEF* page, HWND hwnd, WPARAM wParam) {
    if (!page->pgChangeMarks) return;
    UINT id = LOWORD(wParam), code = HIWORD(wParam);
    for (const CHANGEMARK* mark = page->pgChangeMarks; mark->cmCtrlId; ++mark) {
        if (mark->cmCtrlId != id || (mark->cmCode && mark->cmCode != code)) continue;
        SendMessageW(GetParent(hwnd), PSM_CHANGED, reinterpret_cast<WPARAM>(hwnd), 0);
        return;
    }
}

// WM_MEASUREITEM of the lists above, from the list's client rectangle;
// FALSE for any other control.
BOOL MeasureList(HWND hwnd, MEASUREITEMSTRUCT* item) {
    if (!item) return FALSE;
    for (const LISTMEASURE& m : kListMeasures) {
        if (m.lmCtrlId != item->CtlID) continue;
        RECT client;
        HWND list = GetDlgItem(hwnd, static_cast<int>(m.lmCtrlId));
        if (!list || !GetClientRect(list, &client)) return FALSE;
        item->itemHeight = static_cast<UINT>((client.bottom - client.top) / m.lmHeightDivisor);
        item->itemWidth =
            static_cast<UINT>((client.right - client.left) / m.lmWidthDivisor + m.lmWidthExtra);
        return TRUE;
    }
    return FALSE;
}

INT_PTR HandlerOf(const PAGEDEF* page, PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                  LPARAM lParam) {
    if (page->pgHandler) return page->pgHandler(context, hwnd, message, wParam, lParam);
    return PageCommonCases(page, context, hwnd, message, wParam, lParam);
}

void InitPage(const PAGEDEF* page, PUICONTEXT context, HWND hwnd) {
    SetControlTexts(context, hwnd, page->pgTemplateId);
    if (page->pgInit) page->pgInit(context, hwnd);
    if (page->pgPreviewCtrl)
        SendDlgItemMessageW(hwnd, static_cast<int>(page->pgPreviewCtrl), ZCM_SETCONTEXT, 0,
                            reinterpret_cast<LPARAM>(context));
    if (page->pgFill) page->pgFill(context, hwnd);
}

// The property-sheet notifications: 1 when handled, 0 for other codes.
INT_PTR PageNotify(const PAGEDEF* page, PUICONTEXT context, HWND hwnd, const NMHDR* header) {
    if (!header) return 0;
    switch (header->code) {
    case PSN_SETACTIVE:
        if (page->pgFill) page->pgFill(context, hwnd);
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
        return 1;
    case PSN_KILLACTIVE: {
        BOOL accepted = page->pgKillActive ? page->pgKillActive(context, hwnd) : TRUE;
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, accepted ? FALSE : TRUE);
        ApplyCheckDone = FALSE;
        return 1;
    }
    case PSN_APPLY: return RunApplyRoad(page, context, hwnd);
    case PSN_RESET: return 1;
    case PSN_HELP:
        if (page->pgHelpTopic) ShowTopicHelp(context, hwnd, page->pgHelpTopic(context));
        return 1;
    default: return 0;
    }
}

void ClearListFlags(PUICONTEXT context) {
    context->ucListInit614 = FALSE;
    context->ucListInit769 = FALSE;
    context->ucListInit1959 = FALSE;
    context->ucListInit816 = FALSE;
}

}  // namespace

void SetPageCore(PDRVGLOBALS core) { g_pageCore = core; }

PDRVGLOBALS PageCore(void) { return g_pageCore; }

void SetPageTable(struct _PAGETABLE* table) { g_pageTable = table; }

struct _PAGETABLE* PageTable(void) {
    return g_pageTable;
}

PUICONTEXT PageContext(HWND hwnd) {
    return reinterpret_cast<PUICONTEXT>(GetWindowLongPtrW(hwnd, DWLP_USER));
}

INT_PTR PageFrameProc(const PAGEDEF* page, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) StoreContext(hwnd, PageInitContext(lParam));
    PUICONTEXT context = PageContext(hwnd);
    if (!context || !page) return 0;
    if (!(page->pgFlags & PGF_KEEPGLOBALS) && g_pageCore) context->ucGlobals = g_pageCore;
    if (message == WM_COMMAND) MarkChanged(page, hwnd, wParam);
    if (message == WM_MEASUREITEM &&
        MeasureList(hwnd, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)))
        return 1;
    return HandlerOf(page, context, hwnd, message, wParam, lParam);
}

INT_PTR ModalFrameProc(const PAGEDEF* page, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) StoreContext(hwnd, reinterpret_cast<PUICONTEXT>(lParam));
    PUICONTEXT context = PageContext(hwnd);
    if (!context || !page) return 0;
    return HandlerOf(page, context, hwnd, message, wParam, lParam);
}

INT_PTR PageCommonCases(const PAGEDEF* page, PUICONTEXT context, HWND hwnd, UINT message,
                        WPARAM wParam, LPARAM lParam) {
    if (!page || !context) return 0;
    switch (message) {
    case WM_INITDIALOG: InitPage(page, context, hwnd); return 1;
    case WM_NOTIFY: return PageNotify(page, context, hwnd, reinterpret_cast<const NMHDR*>(lParam));
    case WM_HELP:
    case WM_CONTEXTMENU:
        if (!page->pgHelpTable) return 0;
        return ShowContextHelp(context, hwnd, message, wParam, lParam, page->pgHelpTable(context));
    case WM_SETCURSOR:
        if (page->pgDescCtrl)
            ShowControlDescription(hwnd, context,
                                   static_cast<UINT>(GetDlgCtrlID(reinterpret_cast<HWND>(wParam))),
                                   page->pgDescCtrl);
        return 0;
    case WM_MOUSEMOVE:
        if (page->pgDescCtrl) ShowPointDescription(hwnd, context, lParam, page->pgDescCtrl);
        return 0;
    case WM_ACTIVATE:
        if ((page->pgFlags & PGF_PICTURES) &&
            (LOWORD(wParam) == WA_ACTIVE || LOWORD(wParam) == WA_CLICKACTIVE)) {
            InvalidateRect(hwnd, nullptr, TRUE);
            UpdateWindow(hwnd);
        }
        return 0;
    case WM_DESTROY: ClearListFlags(context); return 0;
    case WM_COMMAND: return 0;
    default: return PageCtlColor(context, hwnd, message, wParam, lParam);
    }
}

void OpenDialogSnapshot(PUICONTEXT context, DIALOGSNAPSHOT* snapshot) {
    if (!snapshot) return;
    snapshot->dsPushed = context && PushSnapshot(context) ? TRUE : FALSE;
}

void EndSettingsDialog(PUICONTEXT context, DIALOGSNAPSHOT* snapshot, HWND hwnd, BOOL ok) {
    // Only a level this dialog pushed is confirmed or dropped: after a
    // failed push the dialog worked on the level below, which stays.
    if (context && snapshot && snapshot->dsPushed) {
        if (ok)
            ConfirmSnapshot(context);
        else
            PopSnapshot(context);
        snapshot->dsPushed = FALSE;
    }
    EndDialog(hwnd, ok ? 1 : 0);
}
