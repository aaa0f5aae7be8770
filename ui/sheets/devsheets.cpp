// DrvDevicePropertySheets: the printer's properties, whose pages hold the
// context together until the last one lets go.
#include <commctrl.h>

#include "context.h"
#include "frame.h"
#include "sheets.h"

namespace {

// Templates the page table takes instead on a model.
struct TemplateSwap {
    int model;
    DWORD from;
    DWORD to;
};
// Each entry applies to one model only: template 61 becomes 81 on MODEL_K30 and stays 61
// elsewhere.
constexpr TemplateSwap kDeviceSwaps[] = {{MODEL_K30, 61, 81}, {MODEL_P90, 19, 130}};

DWORD DeviceTemplate(int model, DWORD dlgId) {
    for (const TemplateSwap& s : kDeviceSwaps)
        if (s.model == model && s.from == dlgId) return s.to;
    return dlgId;
}

void DescribeDevicePages(PUICONTEXT c, const SHEETREQUEST* r, PROPSHEETPAGEW* pages) {
    const int model = DmGetModelIndex(c->ucGlobals);
    DWORD flags = PSP_USETITLE | PSP_USECALLBACK;
    if (model != MODEL_P90) flags |= PSP_HASHELP;
    PAGELIST* list = &r->srPages->ptDevice;
    for (int i = 0; i < r->srPages->ptDeviceCount; ++i) {
        // The swapped number is stored back in the shared list. Repeating the pass is harmless,
        // since neither 81 nor 130 is itself swapped.
        list->plDlgIds[i] = DeviceTemplate(model, list->plDlgIds[i]);
        DescribePage(c, list, i, flags, list->plDlgIds[i], &pages[i]);
        // Each device page gets the callback, because each one holds a reference that has to be
        // released.
        pages[i].pfnCallback = r->srCallback;
    }
}

LONG AddDevicePages(PUICONTEXT c, const SHEETREQUEST* r, const PROPSHEETPAGEW* pages) {
    PPROPSHEETUI_INFO info = r->srInfo;
    for (int i = 0; i < r->srPages->ptDeviceCount; ++i) {
        LONG_PTR handle = info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW,
                                                reinterpret_cast<LPARAM>(&pages[i]), 0);
        if (!handle) {
            // Pages added before the failure keep their references, so the context must outlive
            // this return; the last release closes it.
            c->ucFlags &= ~UCF_USABLE;
            return -1;
        }
        // Counted only once the library has taken the page, so each count is matched by one
        // release in DevicePageCallback.
        ++c->ucPageRefs;
    }
    info->Result = 0;
    return 1;
}

// Creates the context and hands it over to the pages. Once a page holds it, DevicePageCallback
// closes it, not this function.
LONG InitDeviceSheet(const SHEETHOST* host, PPROPSHEETUI_INFO info, PDEVICEPROPERTYHEADER header) {
    PUICONTEXT c =
        CreateUiContext(host->shCore, header->hPrinter, header->pszPrinterName, nullptr, 0);
    if (!c) return -1;
    // Without permission the context is marked locked and changes are disallowed, but the sheet is
    // still built.
    if (header->Flags & DPS_NOPERMISSION) {
        c->ucFlags |= UCF_LOCKED;
        c->ucMayChange = 0;
    } else {
        c->ucMayChange = 1;
    }
    SHEETREQUEST request{};
    request.srCore = host->shCore;
    request.srInfo = info;
    request.srDevHeader = *header;
    request.srCallback = DevicePageCallback;
    request.srPages = host->shPages;
    LONG result = DisplayDevicePropSheets(c, &request);
    // A context no page holds is closed here, without saving.
    if (result <= 0 && c->ucPageRefs == 0) {
        c->ucFlags &= ~UCF_USABLE;
        CloseDeviceContext(c);
    }
    // A result of 0 means no pages were shown, which the caller must see as a failure.
    return result == 0 ? -1 : result;
}

}  // namespace

// Returns 1 when all pages were added, -1 when the library refused one, and 0 when nothing was
// tried: bad arguments, no pages, no memory or no library function.
LONG WINAPI DisplayDevicePropSheets(PVOID context, PVOID request) {
    auto* c = static_cast<PUICONTEXT>(context);
    auto* r = static_cast<SHEETREQUEST*>(request);
    if (!c || !r || !r->srPages || !r->srInfo || r->srPages->ptDeviceCount == 0) return 0;
    auto* pages = static_cast<PROPSHEETPAGEW*>(
        GlobalAlloc(GPTR, sizeof(PROPSHEETPAGEW) * r->srPages->ptDeviceCount));
    if (!pages) return 0;
    DescribeDevicePages(c, r, pages);
    InitCommonControls();
    LONG result = r->srInfo->pfnComPropSheet ? AddDevicePages(c, r, pages) : 0;
    // The library keeps copies of the descriptions.
    GlobalFree(pages);
    return result;
}

// The meaning of lParam depends on the reason: the info header for one, the result record for
// another. Unknown reasons give -1.
LONG HandleDevicePropertySheets(const SHEETHOST* host, PPROPSHEETUI_INFO info, LPARAM lParam) {
    if (!info || !host) return -1;
    auto* header = reinterpret_cast<PDEVICEPROPERTYHEADER>(info->lParamInit);
    if (!header) return -1;
    switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: return InitDeviceSheet(host, info, header);
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
        return FillSheetInfoHeader(header->pszPrinterName, lParam);
    // Nothing is freed here, since the context goes with its last page.
    case PROPSHEETUI_REASON_DESTROY: return 1;
    case PROPSHEETUI_REASON_SET_RESULT: {
        auto* sr = reinterpret_cast<PSETRESULT_INFO>(lParam);
        if (sr) info->Result = static_cast<ULONG_PTR>(sr->Result);
        return 1;
    }
    default: return -1;
    }
}

UINT CALLBACK DevicePageCallback(HWND, UINT message, PROPSHEETPAGEW* page) {
    // Returning 1 matters for the creation message, where 0 would keep the page from being
    // created.
    if (message != PSPCB_RELEASE || !page) return 1;
    auto* c = reinterpret_cast<PUICONTEXT>(page->lParam);
    // With three pages the count goes 3, 2, 1, 0 and the third release closes the context. The
    // test for more than 0 keeps the count from dropping below zero.
    if (c && c->ucPageRefs > 0 && --c->ucPageRefs == 0) CloseDeviceContext(c);
    return 1;
}
