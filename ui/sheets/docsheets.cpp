// DrvDocumentPropertySheets: the document sheet function, by the reasons of
// the property-sheet host, and the start page that holds the context.
#include <cstring>

#include "context.h"
#include "frame.h"
#include "sheets.h"

namespace {

PUICONTEXT SheetContext(PPROPSHEETUI_INFO info) {
    return reinterpret_cast<PUICONTEXT>(info->UserData);
}

// Closes a context no page holds any more (the sheet never showed it), so
// that nothing of it is saved or copied out.
void DropSheetContext(PPROPSHEETUI_INFO info) {
    PUICONTEXT c = SheetContext(info);
    if (!c) return;
    info->UserData = 0;
    c->ucSheetInfo = nullptr;
    c->ucFlags &= ~UCF_USABLE;
    CloseDocContext(c);
}

LONG InitSheet(const SHEETHOST* host, PPROPSHEETUI_INFO info, PDOCUMENTPROPERTYHEADER header) {
    PUICONTEXT c = SheetContext(info);
    if (!c) return -1;
    c->ucSheetInfo = info;
    c->ucMayChange = (header->fMode & DM_NOPERMISSION) ? 0 : 1;
    if (c->ucMode & DM_COPY) {
        c->ucOutDevMode = reinterpret_cast<PDRVDEVMODE>(header->pdmOut);
        c->ucOutSize = header->cbOut;
    }
    SHEETREQUEST request{};
    request.srCore = host->shCore;
    request.srInfo = info;
    request.srDocHeader = *header;
    request.srCallback = StartPageCallback;
    request.srPages = host->shPages;
    request.srDocumentSheets = host->shDocumentSheets;
    LONG result = DisplayDocumentPropSheets(c, &request);
    return result == 0 ? -1 : result;
}

// Whether the output record is a current record of this size.
bool IsCurrentRecord(const DEVMODEW* record, DWORD size) {
    if (size != 0 && size < offsetof(DEVMODEW, dmDriverExtra) + sizeof record->dmDriverExtra)
        return false;
    return record->dmSpecVersion == DRVDM_SPECVERSION && record->dmSize == DRVDM_PUBLICSIZE &&
           record->dmDriverExtra == DRVDM_EXTRASIZE;
}

// The printer's defaults into an output record that is not a current one,
// never past the caller's size when it gives one.
void FillStaleOutput(const SHEETHOST* host, PDOCUMENTPROPERTYHEADER header) {
    if (!header->pdmOut || IsCurrentRecord(header->pdmOut, header->cbOut)) return;
    auto* out = reinterpret_cast<PDRVDEVMODE>(header->pdmOut);
    if (header->cbOut == 0 || header->cbOut >= sizeof(DRVDEVMODE)) {
        GetPrinterDefaultDevMode(host->shCore, out, header->pszPrinterName, header->hPrinter);
        return;
    }
    auto* defaults = static_cast<PDRVDEVMODE>(GlobalAlloc(GPTR, sizeof(DRVDEVMODE)));
    if (!defaults) return;
    GetPrinterDefaultDevMode(host->shCore, defaults, header->pszPrinterName, header->hPrinter);
    std::memcpy(out, defaults, header->cbOut);
    GlobalFree(defaults);
}

LONG DestroySheet(const SHEETHOST* host, PPROPSHEETUI_INFO info, PDOCUMENTPROPERTYHEADER header) {
    DropSheetContext(info);
    FillStaleOutput(host, header);
    if (info->pfnComPropSheet)
        info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT, 0, CPSUI_OK);
    return 1;
}

// The sheet's outcome; the record goes out while the context is open
// (closing has copied it otherwise).
LONG SetSheetResult(PPROPSHEETUI_INFO info, PDOCUMENTPROPERTYHEADER header, LPARAM lParam) {
    PUICONTEXT c = SheetContext(info);
    auto* sr = reinterpret_cast<PSETRESULT_INFO>(lParam);
    if (!c || !sr) return 1;
    if (sr->Result == CPSUI_OK && (header->fMode & (DM_UPDATE | DM_COPY)) && header->pdmOut)
        CopyDevModeOut(c->ucDevMode, header->pdmIn, header->pdmOut, header->cbOut);
    info->Result = static_cast<ULONG_PTR>(sr->Result);
    return 1;
}

}  // namespace

LONG FillSheetInfoHeader(LPWSTR title, LPARAM lParam) {
    auto* h = reinterpret_cast<PPROPSHEETUI_INFO_HEADER>(lParam);
    if (!h) return -1;
    h->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
    h->pTitle = title;
    h->hInst = nullptr;
    h->IconID = IDI_CPSUI_PRINTER;
    return 1;
}

LONG HandleDocumentPropertySheets(const SHEETHOST* host, PPROPSHEETUI_INFO info, LPARAM lParam) {
    auto* header = reinterpret_cast<PDOCUMENTPROPERTYHEADER>(info ? info->lParamInit : lParam);
    if (!header || !host) return -1;
    if (!info) return FillDocumentNoUi(host->shCore, header);
    if (info->Reason == PROPSHEETUI_REASON_INIT) {
        PUICONTEXT c = CreateUiContext(host->shCore, header->hPrinter, header->pszPrinterName,
                                       reinterpret_cast<PDRVDEVMODE>(header->pdmIn), header->fMode);
        info->UserData = reinterpret_cast<ULONG_PTR>(c);
    }
    PUICONTEXT c = SheetContext(info);
    if (c && !(header->fMode & DM_USER_DEFAULT)) c->ucFlags |= UCF_LOCKED;
    switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: return InitSheet(host, info, header);
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
        return FillSheetInfoHeader(header->pszPrinterName, lParam);
    case PROPSHEETUI_REASON_DESTROY: return DestroySheet(host, info, header);
    case PROPSHEETUI_REASON_SET_RESULT: return SetSheetResult(info, header, lParam);
    default: return -1;
    }
}

UINT CALLBACK StartPageCallback(HWND, UINT message, PROPSHEETPAGEW* page) {
    if (message != PSPCB_RELEASE || !page) return 1;
    auto* c = reinterpret_cast<PUICONTEXT>(page->lParam);
    if (!c) return 1;
    if (c->ucSheetInfo) c->ucSheetInfo->UserData = 0;
    c->ucSheetInfo = nullptr;
    CloseDocContext(c);
    return 1;
}
