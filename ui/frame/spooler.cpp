// The spooler's entry points of tqconf.dll: each hands the process's core and
// its own arguments to its handler.
#include "convert.h"
#include "devcaps.h"
#include "events.h"
#include "frame.h"
#include "sheets.h"

// Forwards each call of the print spooler to a handler, with the process state put in front of the
// caller's arguments and the handler's result returned unchanged. The conversion, query, event,
// capability and upgrade calls pass the core alone, while the property sheet and document property
// calls pass a SHEETHOST. The state is fetched anew on every call and not checked here, so
// handlers receive NULL when no core is attached.
BOOL WINAPI DrvConvertDevMode(LPWSTR printerName, PDEVMODEW input, PDEVMODEW output, PLONG size,
                              DWORD mode) {
    return HandleConvertDevMode(ConfCore(), printerName, input, output, size, mode);
}

BOOL WINAPI DevQueryPrint(HANDLE printer, PDEVMODEW record, LPDWORD messageId) {
    return HandleDevQueryPrint(ConfCore(), printer, record, messageId);
}

BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO query) {
    return HandleDevQueryPrintEx(ConfCore(), query);
}

INT WINAPI DrvDocumentEvent(HANDLE printer, HDC dc, INT event, ULONG inSize, PVOID input,
                            ULONG outSize, PVOID output) {
    return HandleDocumentEvent(ConfCore(), printer, dc, event, inSize, input, outSize, output);
}

DWORD WINAPI DrvDeviceCapabilities(HANDLE printer, LPWSTR deviceName, WORD capability, PVOID output,
                                   PDEVMODEW record) {
    return HandleDeviceCapabilities(ConfCore(), printer, deviceName, capability, output, record);
}

BOOL WINAPI DrvPrinterEvent(LPWSTR printerName, INT event, DWORD flags, LPARAM lParam) {
    return HandlePrinterEvent(ConfCore(), printerName, event, flags, lParam);
}

BOOL WINAPI DrvUpgradePrinter(DWORD level, LPBYTE info) {
    return HandleUpgradePrinter(ConfCore(), level, info);
}

namespace {

// Positional: core, page table, then the document sheet procedure, which is the exported function
// itself. Core and page table are set and cleared together, so a host has both or neither.
SHEETHOST Host() { return {ConfCore(), ConfPageTable(), DrvDocumentPropertySheets}; }

}  // namespace

LONG WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
    // The host sits on this call's stack, so the pointer is good only until the handler returns.
    SHEETHOST host = Host();
    return HandleDocumentPropertySheets(&host, info, lParam);
}

LONG WINAPI DrvDevicePropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
    // Device sheets get the same host, including the document sheet procedure.
    SHEETHOST host = Host();
    return HandleDevicePropertySheets(&host, info, lParam);
}

LONG WINAPI DrvDocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName, PDEVMODEW output,
                                  PDEVMODEW input, DWORD mode) {
    SHEETHOST host = Host();
    return HandleDocumentProperties(&host, owner, printer, deviceName, output, input, mode);
}

LONG WINAPI DrvAdvancedDocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName,
                                          PDEVMODEW output, PDEVMODEW input) {
    // This call has no mode argument, so it has a handler of its own instead of passing through
    // DrvDocumentProperties.
    SHEETHOST host = Host();
    return HandleAdvancedDocumentProperties(&host, owner, printer, deviceName, output, input);
}
