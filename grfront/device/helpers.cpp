// The small device helpers: technology name, port name, work folder and the
// font-substitution table.
#include <winspool.h>

#include <cstring>

#include "arena.h"
#include "device.h"
#include "pdev.h"

// Supplies the technology name and three independent helpers that read the printer's port name,
// compose the work folder path and load a font substitution table from the printer's stored data.
// MakeWorkFolder needs dvWorkDir allocated and pdDriverDir filled in beforehand. The table from
// ReadFontSubstTable belongs to the caller, who releases it with DrvFree.
LPCSTR GetTechnologyName(int which) { return which ? "MLC" : nullptr; }

void GetPortName(HANDLE hPrinter, LPWSTR port) {
    port[0] = 0;
    DWORD needed = 0;
    // This call only asks for the size and is expected to fail; on an early return the port name
    // stays empty.
    if (GetPrinterW(hPrinter, 2, nullptr, 0, &needed) || needed < sizeof(PRINTER_INFO_2W)) return;
    auto* info = static_cast<BYTE*>(DrvAlloc(needed));
    if (!info) return;
    if (GetPrinterW(hPrinter, 2, info, needed, &needed)) {
        LPCWSTR name = reinterpret_cast<PRINTER_INFO_2W*>(info)->pPortName;
        int n = 0;
        while (name && n < DV_PORT_CHARS - 1 && name[n]) port[n] = name[n], n++;
        port[n] = 0;
    }
    DrvFree(info);
}

// Builds the path text only and creates no folder on disk.
BOOL MakeWorkFolder(PDEV* dev) {
    static const WCHAR kTail[] = TEXT("_keslc\\");
    const WCHAR* dir = dev->dvDevmode.pd.pdDriverDir;
    if (!dev->dvWorkDir || !dir[0] || !dir[1] || !dir[2]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    static_assert(3 + sizeof kTail / sizeof kTail[0] <= DV_WORKDIR_CHARS);
    // Keeps just the first three characters, the root of a drive path: a directory on C: gives
    // C:\_keslc\.
    std::memcpy(dev->dvWorkDir, dir, 3 * sizeof(WCHAR));
    dev->dvWorkDir[3] = 0;
    DrvWStrAppend(dev->dvWorkDir, kTail);
    return TRUE;
}

BYTE* ReadFontSubstTable(HANDLE hPrinter, DWORD* count, BOOL fUser) {
    *count = 0;
    DWORD stored = 0, type = 0, needed = 0;
    LPWSTR countName = const_cast<LPWSTR>(fUser ? TEXT("SubFonts") : TEXT("DefaultSubFonts"));
    LPWSTR tableName =
        const_cast<LPWSTR>(fUser ? TEXT("SubFontsTable") : TEXT("DefaultSubFontsTable"));
    // The upper bound on the count keeps the multiplication below from overflowing 32 bits.
    if (GetPrinterDataW(hPrinter, countName, &type, reinterpret_cast<BYTE*>(&stored), sizeof stored,
                        &needed) != ERROR_SUCCESS ||
        needed != sizeof stored || stored == 0 || stored > 0xFFFFFFFFu / DV_SUBST_ENTRY_SIZE)
        return nullptr;
    DWORD cb = stored * DV_SUBST_ENTRY_SIZE;
    auto* table = static_cast<BYTE*>(DrvAlloc(cb));
    if (!table) return nullptr;
    // A stored table shorter than its count gives only its whole entries.
    if (GetPrinterDataW(hPrinter, tableName, &type, table, cb, &needed) != ERROR_SUCCESS ||
        needed < DV_SUBST_ENTRY_SIZE) {
        DrvFree(table);
        return nullptr;
    }
    *count = (needed < cb ? needed : cb) / DV_SUBST_ENTRY_SIZE;
    return table;
}
