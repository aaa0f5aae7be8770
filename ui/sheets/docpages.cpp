// The document sheet's builder: the page descriptions of the document list,
// the watermark list and the pages handed to the property-sheet library.
#include <commctrl.h>

#include "frame.h"
#include "records.h"
#include "sheets.h"
#include "utils.h"
#include "wmlist.h"

namespace {

// Models whose Duplex page needs the duplex unit.
constexpr int kDuplexUnitModels[] = {MODEL_K10, MODEL_K20, MODEL_K30, MODEL_A30};
constexpr DWORD kDuplexTemplate = 28;
constexpr DWORD kLayoutTemplate = 64;
constexpr DWORD kLayoutAltTemplate = 68;
constexpr DWORD kBasicTemplate = 16;
constexpr DWORD kBasicP90Template = 129;

// The title buffer of page i of a list, filled in the sheet's language and
// cut to its buffer.
LPWSTR FillPageTitle(PUICONTEXT c, PAGELIST* list, int i) {
    LPCWSTR text = LoadLangText(c->ucLangModule, list->plTitleIds[i] | c->ucLangCode);
    LPWSTR title = list->plTitles[i];
    WStrNCpy(title, text, SHEET_TITLE_CHARS);
    title[SHEET_TITLE_CHARS] = 0;
    return title;
}

}  // namespace

bool NeedsDuplexUnit(int model) {
    for (int m : kDuplexUnitModels)
        if (m == model) return true;
    return false;
}

void DescribePage(PUICONTEXT c, PAGELIST* list, int i, DWORD flags, DWORD dlgId,
                  PROPSHEETPAGEW* page) {
    page->dwSize = PROPSHEETPAGEW_V1_SIZE;
    page->dwFlags = flags;
    page->hInstance = c->ucGlobals->hCtlModule;
    page->pszTemplate = MAKEINTRESOURCEW(dlgId);
    page->pszTitle = FillPageTitle(c, list, i);
    page->pfnDlgProc = list->plProcs[i];
    page->lParam = reinterpret_cast<LPARAM>(c);
}

namespace {

// Step 2: the descriptions of the pages kept, in list order; their count.
int DescribeDocumentPages(PUICONTEXT c, PAGETABLE* table, PROPSHEETPAGEW* pages) {
    const int model = DmGetModelIndex(c->ucGlobals);
    const bool p90 = model == MODEL_P90;
    const bool noDuplexUnit = NeedsDuplexUnit(model) && !(c->ucDevMode->pd.pdSourceOption & 1);
    const bool layoutAlt = c->ucGlobals->pModelRec->mrLayoutFlags & 1;
    const DWORD flags = p90 ? PSP_USETITLE : PSP_USETITLE | PSP_HASHELP;
    PAGELIST* list = &table->ptDoc;
    int kept = 0;
    for (int i = 0; i < table->ptDocCount; ++i) {
        DWORD dlgId = list->plDlgIds[i];
        if (dlgId == kDuplexTemplate && noDuplexUnit) continue;
        if (dlgId == kLayoutTemplate && layoutAlt) list->plDlgIds[i] = dlgId = kLayoutAltTemplate;
        if (dlgId == kBasicTemplate && p90) dlgId = kBasicP90Template;
        DescribePage(c, list, i, flags, dlgId, &pages[kept++]);
    }
    return kept;
}

// Steps 6 to 8: the start page gets the callback; every page is added.
LONG AddDocumentPages(PUICONTEXT c, const SHEETREQUEST* r, PROPSHEETPAGEW* pages, int kept) {
    PPROPSHEETUI_INFO info = r->srInfo;
    int start = r->srPages->ptDocStart < kept ? r->srPages->ptDocStart : 0;
    pages[start].pfnCallback = r->srCallback;
    pages[start].dwFlags |= PSP_USECALLBACK;
    LPARAM startHandle = 0;
    for (int i = 0; i < kept; ++i) {
        LONG_PTR handle = info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW,
                                                reinterpret_cast<LPARAM>(&pages[i]), 0);
        if (!handle) {
            c->ucFlags &= ~UCF_USABLE;
            return -1;
        }
        if (i == start) startHandle = handle;
    }
    info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_HSTARTPAGE, startHandle, 1);
    info->Result = 0;
    return 1;
}

}  // namespace

PWATERMARKREC ChosenWatermark(PUICONTEXT c) {
    if (!c->ucWatermarkList) return nullptr;
    BYTE index = c->ucDevMode->pd.pdWatermarkIndex;
    if (index >= c->ucWatermarkCount || index >= SHEET_WATERMARK_ENTRIES) return c->ucWatermarkList;
    return c->ucWatermarkList + index;
}

void LoadSheetWatermarks(PUICONTEXT c) {
    if (c->ucWatermarkBlock) return;
    WCHAR path[UC_PATH_CHARS];
    GetWorkFolder(nullptr, path, UC_PATH_CHARS);
    const WCHAR* ini = c->ucGlobals->pModelRec->mrWatermarkIni;
    if (WStrLen(path) + WStrLen(ini) < UC_PATH_CHARS)
        WStrCat(path, ini);
    else
        path[0] = 0;
    WORD count = 0;
    PWATERMARKREC list = ReadWatermarkList(c, path, &count, SHEET_WATERMARK_ENTRIES);
    // Without a block the list is empty.
    c->ucWatermarkBlock = list;
    c->ucWatermarkList = list;
    c->ucWatermarkCount = list ? count : 0;
    c->ucWatermarkCountRef = &c->ucWatermarkCount;
    // Without a drawing record the previews draw no watermark.
    c->ucWatermarkDraw = static_cast<PWMDRAWREC>(GlobalAlloc(GPTR, sizeof(WMDRAWREC)));
    c->ucEditWatermark = ChosenWatermark(c);
}

LONG WINAPI DisplayDocumentPropSheets(PVOID context, PVOID request) {
    auto* c = static_cast<PUICONTEXT>(context);
    auto* r = static_cast<SHEETREQUEST*>(request);
    if (!r) return 0;
    if (r->srOwner) return ShowDocumentSheets(r->srOwner, r->srDocumentSheets, &r->srDocHeader);
    if (!c || !r->srPages || !r->srInfo || r->srPages->ptDocCount == 0) return 0;
    auto* pages = static_cast<PROPSHEETPAGEW*>(
        GlobalAlloc(GPTR, sizeof(PROPSHEETPAGEW) * r->srPages->ptDocCount));
    if (!pages) return 0;
    LONG result = 0;
    int kept = DescribeDocumentPages(c, r->srPages, pages);
    if (kept > 0) {
        InitCommonControls();
        LoadSheetWatermarks(c);
        if (r->srInfo->pfnComPropSheet) result = AddDocumentPages(c, r, pages, kept);
    }
    // The library keeps copies of the descriptions.
    GlobalFree(pages);
    return result;
}
