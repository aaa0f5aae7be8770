/*
 * Builds the names and paths of temporary files and wraps the Win32 file calls so that failure
 * shows as -1, FALSE or INVALID_HANDLE_VALUE. TempOpen and TempDelete both go through TempPath, so
 * the same folder and name reach the same file.
 */
#include "tempfile.h"

void TempName(WCHAR out[DL_TEMPNAME], const char* prefix, DWORD dwJobId) {
    static const char kHex[] = "0123456789ABCDEF";
    for (int i = 0; i < 3; i++) out[i] = static_cast<WCHAR>(prefix[i]);
    // The highest digit comes first: job id 0x12345678 gives 45678. Ids that differ only above bit
    // 19 get the same name.
    for (int i = 0; i < 5; i++)
        out[3 + i] = static_cast<WCHAR>(kHex[(dwJobId >> (16 - 4 * i)) & 0xF]);
    out[8] = 0;
}

DWORD WideLength(LPCWSTR s) {
    DWORD n = 0;
    if (s)
        while (s[n]) n++;
    return n;
}

BOOL TempPath(WCHAR out[MAX_PATH], LPCWSTR folder, LPCWSTR name) {
    static const WCHAR kExt[] = TEXT(".tmp");
    DWORD nf = WideLength(folder), nn = WideLength(name), ne = WideLength(kExt);
    // Equality fails too, because the NUL needs the last place. Nothing is inserted between folder
    // and name, so the folder must bring its own trailing separator.
    if (nf + nn + ne >= MAX_PATH) return FALSE;
    DWORD k = 0;
    for (DWORD i = 0; i < nf; i++) out[k++] = folder[i];
    for (DWORD i = 0; i < nn; i++) out[k++] = name[i];
    for (DWORD i = 0; i < ne; i++) out[k++] = kExt[i];
    out[k] = 0;
    return TRUE;
}

HANDLE TempOpen(LPCWSTR folder, LPCWSTR name) {
    WCHAR path[MAX_PATH];
    DbgPrint("%s", "_open>>\n");
    if (!TempPath(path, folder, name)) return INVALID_HANDLE_VALUE;
    DbgPrint("  * file : %ls\n", path);
    // CREATE_ALWAYS empties a file left under the same name.
    return CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

int TempDelete(LPCWSTR folder, LPCWSTR name) {
    WCHAR path[MAX_PATH];
    DbgPrint("_unlink>>\n");
    if (!TempPath(path, folder, name)) return -1;
    return DeleteFileW(path) ? 0 : -1;
}

int FileSeek(HANDLE h, DWORD offset) {
    LONG high = 0;
    // Passing the high half makes the offset count as unsigned; without it, 0x80000000 and up
    // would be taken as negative.
    DWORD at = SetFilePointer(h, static_cast<LONG>(offset), &high, FILE_BEGIN);
    return at == INVALID_SET_FILE_POINTER || at != offset ? -1 : 0;
}

LONG FileWrite(HANDLE h, const void* p, DWORD cb) {
    DWORD done = 0;
    if (!WriteFile(h, p, cb, &done, nullptr)) return -1;
    return static_cast<LONG>(done);
}

LONG FileRead(HANDLE h, void* p, DWORD cb) {
    DWORD done = 0;
    // Reading at the end of the file succeeds with a short count or 0, so callers must compare it
    // with cb.
    if (!ReadFile(h, p, cb, &done, nullptr)) return -1;
    return static_cast<LONG>(done);
}

int FileClose(HANDLE h) { return CloseHandle(h) ? 0 : -1; }
