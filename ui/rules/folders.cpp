/*
 * Builds two folder paths in the caller's buffers: the printer driver directory and a work folder
 * on the system drive. With a printer handle the driver directory is asked from the print server,
 * otherwise it is put together from the system directory. When the path does not fit,
 * GetDriverDirectory leaves the buffer as it was, while GetWorkFolder leaves an empty string if
 * there is room for one.
 */
#include "utils.h"
#include "winspool.h"

namespace {

const WCHAR kDriverSubfolder[] = TEXT("\\spool\\drivers\\w32x86");
const WCHAR kWorkSubfolder[] = TEXT("\\_keslc");
constexpr DWORD kDriverSubfolderChars = sizeof kDriverSubfolder / sizeof(WCHAR) - 1;
// Seven characters without the terminator, so GetWorkFolder needs room for 2 + 7 + 1 = 10.
constexpr DWORD kWorkSubfolderChars = sizeof kWorkSubfolder / sizeof(WCHAR) - 1;

// The system directory in a MAX_PATH buffer; its length, 0 on failure.
DWORD ReadSystemDirectory(WCHAR (&path)[MAX_PATH]) {
    // A buffer that is too small gives the needed size, which is at least MAX_PATH, so one test
    // covers that case and a plain failure stays 0.
    UINT length = GetSystemDirectoryW(path, MAX_PATH);
    return length < MAX_PATH ? length : 0;
}

void LocalDriverDirectory(LPWSTR dest, DWORD capacityChars) {
    WCHAR path[MAX_PATH];
    DWORD length = ReadSystemDirectory(path);
    if (length == 0 || length + kDriverSubfolderChars >= capacityChars) return;
    WStrCat(WStrCpy(dest, path), kDriverSubfolder);
}

// The driver directory of the server that holds the printer.
void ServerDriverDirectory(HANDLE printer, LPWSTR dest, DWORD capacityBytes) {
    DWORD needed = 0;
    if (GetPrinterW(printer, 2, nullptr, 0, &needed) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0)
        return;
    auto* info = static_cast<PRINTER_INFO_2W*>(LocalAlloc(LMEM_FIXED, needed));
    if (!info) return;
    DWORD dirNeeded = 0;
    // The first directory call only asks for the size in bytes. pServerName points into info, so
    // info is freed after its last use.
    if (GetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(info), needed, &needed) &&
        !GetPrinterDriverDirectoryW(info->pServerName, nullptr, 1, nullptr, 0, &dirNeeded) &&
        GetLastError() == ERROR_INSUFFICIENT_BUFFER && capacityBytes >= dirNeeded)
        GetPrinterDriverDirectoryW(info->pServerName, nullptr, 1, reinterpret_cast<LPBYTE>(dest),
                                   capacityBytes, &dirNeeded);
    LocalFree(info);
}

}  // namespace

LPWSTR GetDriverDirectory(HANDLE printer, LPWSTR dest, DWORD capacityBytes) {
    // The server path takes its capacity in bytes, the local one in characters.
    if (printer)
        ServerDriverDirectory(printer, dest, capacityBytes);
    else
        LocalDriverDirectory(dest, capacityBytes / sizeof(WCHAR));
    return dest;
}

void GetWorkFolder(HANDLE unused, LPWSTR dest, DWORD capacityChars) {
    if (capacityChars == 0) return;
    dest[0] = 0;
    WCHAR path[MAX_PATH];
    // The drive ("C:") of the system directory.
    if (ReadSystemDirectory(path) < 2 || capacityChars <= 2 + kWorkSubfolderChars) return;
    dest[0] = path[0];
    dest[1] = path[1];
    WStrCpy(dest + 2, kWorkSubfolder);
}
