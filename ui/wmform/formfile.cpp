// The watermark form: one page printed through the printer's own driver
// with the settings switched to recording a form, into a file of the work
// folder that later jobs place on their pages.
#include <winspool.h>

#include "statefiles.h"
#include "utils.h"
#include "wmform.h"
#include "wmlist.h"

namespace {

constexpr WCHAR kCounterSection[] = TEXT("Watermark File");
constexpr WCHAR kCounterKey[] = TEXT("NEXT");
constexpr int kCounterChars = 16;   // the value read: at most 15 characters
constexpr int kLastNumber = 99;     // three digits; the counter then starts again at 1
constexpr int kFormatChars = 1025;  // wsprintfW writes at most 1,024 characters
constexpr DWORD kStateBytes = 2;    // form counter and form-used flag of the state file

// Keeps the first failure's error across the clean-up after it.
template <typename F>
void KeepError(F undo) {
    DWORD error = GetLastError();
    undo();
    SetLastError(error);
}

// The watermark INI file's path; false when it does not fit.
bool CounterIni(const MODELREC& model, LPCWSTR folder, LPWSTR ini) {
    if (WStrLen(folder) + WStrLen(model.mrWatermarkIni) >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    WStrCat(WStrCpy(ini, folder), model.mrWatermarkIni);
    return true;
}

// The counter of the numbered form files as read (default 1).
int ReadCounter(LPCWSTR ini) {
    WCHAR text[kCounterChars];
    GetPrivateProfileStringW(kCounterSection, kCounterKey, TEXT("1"), text, kCounterChars, ini);
    return WStrToInt(text);
}

// The counter after n: n + 1, or 1 past three digits (never overflowing).
bool WriteCounter(LPCWSTR ini, int n) {
    WCHAR next[kCounterChars];
    IntToWStr(n >= kLastNumber ? 1 : n + 1, next);
    return WritePrivateProfileStringW(kCounterSection, kCounterKey, next, ini) != FALSE;
}

// The printer's name from its PRINTER_INFO_2, in a block the caller frees;
// NULL with the last error.
PRINTER_INFO_2W* PrinterInfo(HANDLE printer) {
    DWORD needed = 0;
    if (GetPrinterW(printer, 2, nullptr, 0, &needed) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    auto* info = static_cast<PRINTER_INFO_2W*>(GlobalAlloc(GPTR, needed));
    if (!info) return nullptr;
    if (!GetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(info), needed, &needed) ||
        !info->pPrinterName) {
        KeepError([&] { GlobalFree(info); });
        if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return info;
}

// Step 5: the page printed on a DC of the printer with the working record.
bool PrintForm(PUICONTEXT context) {
    PRINTER_INFO_2W* info = PrinterInfo(context->ucPrinter);
    if (!info) return false;
    HDC dc = CreateDCW(info->pPrinterName, info->pPrinterName, nullptr, &context->ucDevMode->dm);
    bool ok = dc != nullptr;
    if (ok) {
        DWORD drawn = 0;
        ok = PrintWatermarkPage(context->ucGlobals, dc, context, &drawn) != FALSE;
        KeepError([&] { ok = DeleteDC(dc) && ok; });
    }
    KeepError([&] { GlobalFree(info); });
    return ok;
}

// Step 4: the state file asks the next job to record the form. saved gets
// the first two bytes as they were, and *read tells that it did.
bool MarkStateFile(const DRVGLOBALS* globals, BYTE (&saved)[kStateBytes], bool* read) {
    BYTE record[kStateBytes] = {'2', '0'};
    if (!DmStoreSessionFlag(globals) || !DmAccessSynFile(globals, saved, kStateBytes, 0))
        return false;
    *read = true;
    return DmAccessSynFile(globals, record, kStateBytes, 1) != 0;
}

// Steps 2 to 5 on the working record, whose overlay fields step 7 restores.
bool RecordForm(PUICONTEXT context, BYTE (&savedState)[kStateBytes], bool* stateRead) {
    PRIVDEVMODE& pd = context->ucDevMode->pd;
    pd.pdOverlayOn = 1;
    pd.pdOverlayMode = DRVOVL_RECORD;
    BOOL fixed = (context->ucMode & DM_UPDATE) != 0;
    if (!MakeFormFileName(context, context->ucPrinter, pd.pdOverlayFile, WMF_NAME_CHARS, fixed))
        return false;
    return MarkStateFile(context->ucGlobals, savedState, stateRead) && PrintForm(context);
}

}  // namespace

LPWSTR MakeFormFileName(PUICONTEXT context, HANDLE, LPWSTR destination, DWORD size, BOOL fixed) {
    const MODELREC& model = *context->ucGlobals->pModelRec;
    WCHAR folder[MAX_PATH], ini[MAX_PATH];
    GetWorkFolder(nullptr, folder, MAX_PATH);
    if (!folder[0]) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return nullptr;
    }
    WCHAR name[kFormatChars];
    int n = 0;
    if (fixed) {
        WStrCpy(name, model.mrFormFileFixed);
    } else {
        if (!CounterIni(model, folder, ini)) return nullptr;
        n = ReadCounter(ini);
        wsprintfW(name, model.mrFormFileFormat, n);
    }
    // The counter moves on only for a name that is used.
    if (static_cast<DWORD>(WStrLen(folder) + WStrLen(name)) >= size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nullptr;
    }
    if (!fixed && !WriteCounter(ini, n)) return nullptr;
    return WStrCat(WStrCpy(destination, folder), name);
}

BOOL PrintWatermarkPage(PDRVGLOBALS globals, HDC dc, PUICONTEXT context, DWORD* drawn) {
    const auto* module = globals ? static_cast<const WMFUNCTIONS*>(globals->pAuxTable) : nullptr;
    if (!module) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    DOCINFOW doc{sizeof(DOCINFOW), TEXT("MyDoc"), nullptr, nullptr, 0};
    if (StartDocW(dc, &doc) <= 0) return FALSE;
    if (StartPage(dc) <= 0) {
        KeepError([&] { AbortDoc(dc); });
        return FALSE;
    }
    LONG m[WM_MEASUREMENTS] = {};
    *drawn = module->pfnWmDraw(dc, nullptr, m);
    PRIVDEVMODE& pd = context->ucDevMode->pd;
    pd.pdWatermarkXPx = static_cast<SHORT>(m[0]);
    pd.pdWatermarkYPx = static_cast<SHORT>(m[1]);
    pd.pdWatermarkWidth = static_cast<SHORT>(LOWORD(*drawn));
    pd.pdWatermarkHeight = static_cast<SHORT>(HIWORD(*drawn));
    if (EndPage(dc) <= 0) {
        KeepError([&] { AbortDoc(dc); });
        return FALSE;
    }
    // A document that cannot end leaves no job behind.
    return EndDoc(dc) > 0;
}

BOOL RenderWatermarkForm(PUICONTEXT context) {
    PWATERMARKREC entry = SelectedWatermark(context);
    if (!entry) {
        SetLastError(ERROR_NOT_FOUND);
        return FALSE;
    }
    DRVDEVMODE* record = context->ucDevMode;
    const DRVDEVMODE before = *record;
    if (BuildWatermarkDraw(context->ucGlobals, context, entry, 1, 1) != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    BYTE state[kStateBytes] = {};
    bool stateRead = false;
    bool ok = RecordForm(context, state, &stateRead);
    KeepError([&] {
        RefreshWatermarkPreview(context, entry, record->pd.pdWatermarkOn);
        record->pd.pdOverlayOn = before.pd.pdOverlayOn;
        record->pd.pdOverlayMode = before.pd.pdOverlayMode;
        if (ok) return;
        // No form was made: nothing may name it or ask a job to record it.
        *record = before;
        if (stateRead) DmAccessSynFile(context->ucGlobals, state, kStateBytes, 1);
    });
    return ok ? TRUE : FALSE;
}
