// The record a sheet starts from and the help file of a language.
#include <cstring>

#include "context.h"
#include "defaults.h"
#include "utils.h"
#include "winspool.h"

namespace {

// Entry of mrHelpFiles for a language code; -1 for the Japanese file and -2
// for a code without a help file.
int HelpFileIndex(DWORD code) {
    if (code == 0xF000) return -1;
    if (code == 0xE000) return 14;
    if (code == 0xE100) return 15;
    if (code <= 0xD000 && (code & 0x0FFF) == 0) return static_cast<int>(code >> 12);
    return -2;
}

// Appends at most chars characters of a field that may lack a terminator.
void AppendField(LPWSTR path, const WCHAR* field, int chars) {
    int length = 0;
    while (length < chars && field[length]) ++length;
    int at = WStrLen(path);
    if (at + length >= UC_PATH_CHARS) return;
    std::memcpy(path + at, field, length * sizeof(WCHAR));
    path[at + length] = 0;
}

// The printer's stored record when it is one of the driver's.
bool ReadStoredRecord(HANDLE printer, PDRVDEVMODE out) {
    DWORD needed = 0;
    if (!printer || GetPrinterW(printer, 2, nullptr, 0, &needed) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed < sizeof(PRINTER_INFO_2W))
        return false;
    auto* info = static_cast<PRINTER_INFO_2W*>(GlobalAlloc(GPTR, needed));
    if (!info) return false;
    const auto* stored = GetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(info), needed, &needed)
                             ? reinterpret_cast<const DRVDEVMODE*>(info->pDevMode)
                             : nullptr;
    // The size fields are checked first, so a foreign record is never read
    // past its end.
    bool ours = DmIsDriverDevMode(stored) != 0;
    if (ours) {
        std::memcpy(out, stored, sizeof *out);
        out->dm.dmDeviceName[CCHDEVICENAME - 1] = 0;
        out->pd.pdSummaryValid = 0;
    }
    GlobalFree(info);
    return ours;
}

}  // namespace

int GetPrinterDefaultDevMode(PDRVGLOBALS core, PDRVDEVMODE out, LPCWSTR printerName,
                             HANDLE printer) {
    std::memset(out->dm.dmDeviceName, 0, sizeof out->dm.dmDeviceName);
    if (printerName) WStrNCpy(out->dm.dmDeviceName, printerName, CCHDEVICENAME - 1);
    if (!ReadStoredRecord(printer, out)) DmBuildDefaultDevMode(core, out);
    return 1;
}

void AppendHelpFileName(PDRVGLOBALS core, DWORD langCode, LPWSTR path) {
    const MODELREC* model = core->pModelRec;
    int index = HelpFileIndex(langCode);
    if (index == -1) AppendField(path, model->mrHelpFileJpn, MR_FILECHARS);
    if (index >= 0) AppendField(path, model->mrHelpFiles[index], MR_HELPCHARS);
}
