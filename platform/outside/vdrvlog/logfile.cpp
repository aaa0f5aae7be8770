// The log file: folder\file, appended to; a file that would pass the maximum
// size (in kilobytes, 0 for none) is renamed to file + ".old", replacing an
// older one, and a new file begun. The file name is a bare name: no folder
// part, drive or "..".
#include <cstring>

#include "logparts.h"

namespace vdrvlog {
namespace {

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

bool BareName(LPCSTR file) {
    if (!*file) return false;
    bool onlyDots = true;
    for (const char* p = file; *p; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':') return false;
        if (*p != '.') onlyDots = false;
    }
    return !onlyDots;
}

// ANSI text appended to out (MAX_PATH characters), from position *at.
bool Append(LPWSTR out, int* at, LPCSTR text) {
    if (!*text) return true;
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, out + *at, MAX_PATH - *at);
    if (n <= 0) return false;
    *at += n - 1;
    return true;
}

bool MakePaths(LPCSTR folder, LPCSTR file, LPWSTR path, LPWSTR old, int* folderEnd) {
    int at = 0;
    if (!Append(path, &at, folder) || at == 0) return false;
    *folderEnd = at;
    if (path[at - 1] != u'\\') {
        if (at + 1 >= MAX_PATH) return false;
        path[at++] = u'\\';
        path[at] = 0;
    }
    if (!Append(path, &at, file) || at + 4 >= MAX_PATH) return false;
    std::memcpy(old, path, sizeof(WCHAR) * at);
    std::memcpy(old + at, u".old", sizeof(WCHAR) * 5);
    return true;
}

// Creates each missing folder of path up to folderEnd characters.
BOOL MakeFolders(LPWSTR path, int folderEnd) {
    for (int i = 1; i <= folderEnd; i++) {
        if (i < folderEnd && path[i] != u'\\') continue;
        if (path[i - 1] == u':' || path[i - 1] == u'\\') continue;
        WCHAR keep = path[i];
        path[i] = 0;
        BOOL ok = CreateDirectoryW(path, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
        path[i] = keep;
        if (!ok) return FALSE;
    }
    return TRUE;
}

HANDLE OpenLog(LPCWSTR path, DWORD disposition) {
    return CreateFileW(path, GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

// Opens the file for appending bytes more, starting a new one when the old
// would grow past the limit.
HANDLE OpenForAppend(LPCWSTR path, LPCWSTR old, DWORD maxKB, DWORD bytes) {
    HANDLE f = OpenLog(path, OPEN_ALWAYS);
    if (f == INVALID_HANDLE_VALUE || maxKB == 0) return f;
    DWORD size = GetFileSize(f, nullptr);
    if (size == INVALID_FILE_SIZE) {
        DWORD error = GetLastError();
        CloseHandle(f);
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    if (size == 0 || static_cast<ULONGLONG>(size) + bytes <= static_cast<ULONGLONG>(maxKB) * 1024)
        return f;
    if (!CloseHandle(f)) return INVALID_HANDLE_VALUE;
    if (!DeleteFileW(old) && GetLastError() != ERROR_FILE_NOT_FOUND) return INVALID_HANDLE_VALUE;
    if (!MoveFileW(path, old)) return INVALID_HANDLE_VALUE;
    return OpenLog(path, CREATE_NEW);
}

}  // namespace

BOOL AppendToLog(LPCSTR folder, LPCSTR file, DWORD maxKB, LPCSTR text) {
    if (!BareName(file)) return Fail(ERROR_INVALID_NAME);
    WCHAR path[MAX_PATH], old[MAX_PATH];
    int folderEnd = 0;
    if (!MakePaths(folder, file, path, old, &folderEnd)) return Fail(ERROR_FILENAME_EXCED_RANGE);
    if (!MakeFolders(path, folderEnd)) return FALSE;
    DWORD bytes = static_cast<DWORD>(std::strlen(text));
    HANDLE f = OpenForAppend(path, old, maxKB, bytes);
    if (f == INVALID_HANDLE_VALUE) return FALSE;
    DWORD put = 0;
    BOOL ok = SetFilePointer(f, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER &&
              WriteFile(f, text, bytes, &put, nullptr) && put == bytes;
    DWORD error = ok ? ERROR_SUCCESS : GetLastError();
    if (!CloseHandle(f) && ok) return FALSE;
    if (!ok) return Fail(error ? error : ERROR_WRITE_FAULT);
    return TRUE;
}

}  // namespace vdrvlog
