// Printer data by name or string number, the spooler's printer name and the
// tray values of the K models.
#include "devdata.h"

#include <cstring>

#include "utils.h"
#include "winspool.h"

// Fills the last three members of a row from the field itself, so offset and size follow any
// change to the layout of PRIVDEVMODE.
#define TRAY_FIELD(field, type)                               \
    type, static_cast<DWORD>(offsetof(DRVDEVMODE, pd.field)), \
        static_cast<DWORD>(sizeof(PRIVDEVMODE::field))

// The order is relied on: DefaultTrayValue switches on the row index, and LoadTrays expects
// "SourceOption" in the row before the last.
const TRAYVALUE kTrayValues[TRAYVALUE_COUNT] = {
    {TEXT("TrayField"), TRAY_FIELD(pdTrayField, REG_BINARY)},
    {TEXT("TrayFeed"), TRAY_FIELD(pdTrayFeed, REG_BINARY)},
    {TEXT("BaseTrayPaper"), TRAY_FIELD(pdBaseTrayPaper, REG_BINARY)},
    {TEXT("OptionTrayPaper"), TRAY_FIELD(pdOptionTrayPaper, REG_BINARY)},
    {TEXT("SpecialTrayPaper"), TRAY_FIELD(pdSpecialTrayPaper, REG_BINARY)},
    {TEXT("BaseTrayMediaType"), TRAY_FIELD(pdBaseTrayMedia, REG_BINARY)},
    {TEXT("OptionTrayMediaType"), TRAY_FIELD(pdOptionTrayMedia, REG_BINARY)},
    {TEXT("SpecialTrayMediaType"), TRAY_FIELD(pdSpecialTrayMedia, REG_BINARY)},
    {TEXT("SourceOption"), TRAY_FIELD(pdSourceOption, REG_DWORD)},
    {TEXT("OutputOption"), TRAY_FIELD(pdOutputOption, REG_DWORD)},
};

bool DataName(PUICONTEXT context, UINT number, LPWSTR name) {
    name[0] = 0;
    LPCWSTR text = LoadLangText(context->ucLangModule, number);
    // A name of 63 characters still fits with its terminator; one of 64 is refused, not cut, since
    // a cut name would address another value.
    if (!text || !text[0] || WStrLen(text) >= DS_NAME_CHARS) return false;
    WStrCpy(name, text);
    return true;
}

bool ReadData(PUICONTEXT context, LPCWSTR name, void* data, DWORD size) {
    // The spooler writes here first, so a failed call cannot leave half a value in data. Requests
    // above 64 bytes are refused.
    BYTE scratch[64] = {};
    if (size > sizeof scratch) return false;
    DWORD type = 0, needed = 0;
    DWORD status = GetPrinterDataW(context->ucPrinter, const_cast<LPWSTR>(name), &type, scratch,
                                   size, &needed);
    // A stored value longer than size ends here too, because the spooler then reports
    // ERROR_MORE_DATA.
    if (status != ERROR_SUCCESS) return false;
    std::memcpy(data, scratch, size);
    return true;
}

bool ReadNumberedData(PUICONTEXT context, UINT number, void* data, DWORD size) {
    WCHAR name[DS_NAME_CHARS];
    return DataName(context, number, name) && ReadData(context, name, data, size);
}

DWORD WriteData(PUICONTEXT context, LPCWSTR name, DWORD type, const void* data, DWORD size) {
    return SetPrinterDataW(context->ucPrinter, const_cast<LPWSTR>(name), type,
                           static_cast<LPBYTE>(const_cast<void*>(data)), size);
}

DWORD WriteNumberedData(PUICONTEXT context, UINT number, DWORD type, const void* data, DWORD size) {
    WCHAR name[DS_NAME_CHARS];
    if (!DataName(context, number, name)) return ERROR_RESOURCE_NAME_NOT_FOUND;
    return WriteData(context, name, type, data, size);
}

void ReadSpoolerName(HANDLE printer, LPWSTR name, DWORD capacity, BOOL* local) {
    name[0] = 0;
    *local = TRUE;
    DWORD needed = 0;
    // The call without a buffer is expected to fail and deliver the needed size. Any other outcome
    // leaves the empty name and the local flag set above.
    if (!printer || GetPrinterW(printer, 2, nullptr, 0, &needed) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed < sizeof(PRINTER_INFO_2W))
        return;
    auto* info = static_cast<PRINTER_INFO_2W*>(GlobalAlloc(GPTR, needed));
    if (!info) return;
    if (GetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(info), needed, &needed)) {
        *local = !info->pServerName || !info->pServerName[0];
        // A name that does not fit is left empty, while the local flag already holds the real
        // answer.
        if (info->pPrinterName && WStrLen(info->pPrinterName) < static_cast<int>(capacity))
            WStrCpy(name, info->pPrinterName);
    }
    GlobalFree(info);
}

bool UserCodeIniPath(PUICONTEXT context, LPWSTR path) {
    LPCWSTR tail = context->ucGlobals->pModelRec->mrUserCodeIni;
    UINT length = GetSystemDirectoryW(path, MAX_PATH);
    // When the buffer is too small, GetSystemDirectoryW returns the size it needs, which is above
    // MAX_PATH - 1, so this one test catches that case as well. A total of 259 characters just
    // fits.
    if (length == 0 || length + WStrLen(tail) >= MAX_PATH) return false;
    WStrCat(path, tail);
    return true;
}

bool IsKModel(const DRVGLOBALS* core) {
    int model = DmGetModelIndex(core);
    return model == MODEL_K10 || model == MODEL_K20 || model == MODEL_K30;
}
