// What the spooler tells of the printer: its information records, whether
// its port is bidirectional and whether its tray configuration came from
// the printer.
#include "bidi.h"
#include "utils.h"

// Calls GetPrinterW twice: first with no buffer, only to learn the size, then with a block of that
// size. The first call normally fails with ERROR_INSUFFICIENT_BUFFER, so another error, or a size
// of 0, ends the read. The block is released here when the second call fails, so a caller frees
// only what it received.
PVOID GetPrinterInfo(HANDLE printer, DWORD level) {
    DWORD needed = 0;
    if (!GetPrinterW(printer, level, nullptr, 0, &needed) &&
        GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return nullptr;
    if (needed == 0) return nullptr;
    PVOID info = GlobalAlloc(GPTR, needed);
    if (!info) return nullptr;
    if (GetPrinterW(printer, level, static_cast<LPBYTE>(info), needed, &needed)) return info;
    GlobalFree(info);
    return nullptr;
}

int IsBidiEnabled(HANDLE printer) {
    if (!printer) return 0;
    auto* info = static_cast<PRINTER_INFO_2W*>(GetPrinterInfo(printer, 2));
    if (!info) return 0;
    int enabled = (info->Attributes & PRINTER_ATTRIBUTE_ENABLE_BIDI) ? 1 : 0;
    GlobalFree(info);
    return enabled;
}

int HasBidiInfo(PUICONTEXT context) {
    if (IsBidiEnabled(context->ucPrinter) != 1) return 0;
    DWORD value = 0, type = 0, needed = 0;
    DWORD status = GetPrinterDataW(context->ucPrinter, const_cast<LPWSTR>(BIDI_INFO_VALUE), &type,
                                   reinterpret_cast<LPBYTE>(&value), sizeof value, &needed);
    // The size test keeps out data that is shorter than a DWORD, which would fill value only in
    // part.
    return status == ERROR_SUCCESS && needed == sizeof value && value != 0 ? 1 : 0;
}

int SetBidiInfoExist(const BIDIINFOARG* arg) {
    // The argument is const while SetPrinterDataW takes a writable byte pointer, so the value goes
    // through a local.
    DWORD value = arg->biValue;
    DWORD status = SetPrinterDataW(arg->biContext->ucPrinter, const_cast<LPWSTR>(BIDI_INFO_VALUE),
                                   REG_DWORD, reinterpret_cast<LPBYTE>(&value), sizeof value);
    return status == ERROR_SUCCESS ? 1 : 0;
}

int GetPrinterName(HANDLE printer, LPWSTR text, DWORD chars) {
    if (!printer || !text || chars == 0) return 0;
    auto* info = static_cast<PRINTER_INFO_2W*>(GetPrinterInfo(printer, 2));
    if (!info) return 0;
    // Strictly less, to leave room for the terminator: with chars 260 a name of 259 characters
    // fits and one of 260 is refused, not cut.
    int ok = info->pPrinterName && static_cast<DWORD>(WStrLen(info->pPrinterName)) < chars;
    if (ok) WStrCpy(text, info->pPrinterName);
    GlobalFree(info);
    return ok;
}

BOOL QueryPrinterReady(PDRVGLOBALS, PDEVQUERYPRINT_INFO) { return TRUE; }
