// The old file functions: ANSI paths (in the ANSI code page), existing files
// only, HFILE_ERROR on failure. An HFILE is the file handle's value.
#include <string>

#include "windows.h"

namespace {

// Going through intptr_t extends the sign, so HFILE_ERROR (-1) turns back into
// INVALID_HANDLE_VALUE.
HANDLE HandleOf(HFILE f) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(f)); }

DWORD ShareOf(int mode) {
    // The mask keeps the share bits alone; compatibility mode (0) and OF_SHARE_DENY_NONE both
    // reach the default and share everything.
    switch (mode & 0x70) {
    case OF_SHARE_EXCLUSIVE: return 0;
    case OF_SHARE_DENY_WRITE: return FILE_SHARE_READ;
    case OF_SHARE_DENY_READ: return FILE_SHARE_WRITE;
    default: return FILE_SHARE_READ | FILE_SHARE_WRITE;
    }
}

DWORD AccessOf(int mode) {
    // The access mode is the low two bits; OF_READ and the unused value 3 open for reading.
    switch (mode & 3) {
    case OF_WRITE: return GENERIC_WRITE;
    case OF_READWRITE: return GENERIC_READ | GENERIC_WRITE;
    default: return GENERIC_READ;
    }
}

}  // namespace

WINBASEAPI HFILE WINAPI _lopen(LPCSTR lpPathName, int iReadWrite) {
    if (!lpPathName) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return HFILE_ERROR;
    }
    // Length -1 makes the count include the terminator, so even an empty path gives n = 1 and a
    // result of 0 means the conversion failed.
    int n = MultiByteToWideChar(CP_ACP, 0, lpPathName, -1, nullptr, 0);
    std::u16string path(n > 0 ? static_cast<size_t>(n) : 1, u'\0');
    if (n <= 0 || !MultiByteToWideChar(CP_ACP, 0, lpPathName, -1, path.data(), n))
        return HFILE_ERROR;
    HANDLE h = CreateFileW(path.c_str(), AccessOf(iReadWrite), ShareOf(iReadWrite), nullptr,
                           OPEN_EXISTING, 0, nullptr);
    return h == INVALID_HANDLE_VALUE ? HFILE_ERROR
                                     : static_cast<HFILE>(reinterpret_cast<intptr_t>(h));
}

WINBASEAPI UINT WINAPI _lread(HFILE hFile, LPVOID lpBuffer, UINT uBytes) {
    DWORD done = 0;
    if (!ReadFile(HandleOf(hFile), lpBuffer, uBytes, &done, nullptr))
        return static_cast<UINT>(HFILE_ERROR);
    return done;
}

// Writing zero bytes cuts the file at the current position.
WINBASEAPI UINT WINAPI _lwrite(HFILE hFile, LPCCH lpBuffer, UINT uBytes) {
    // A plain write of zero bytes would leave the length alone, so the cut needs its own call.
    if (uBytes == 0) return SetEndOfFile(HandleOf(hFile)) ? 0 : static_cast<UINT>(HFILE_ERROR);
    DWORD done = 0;
    if (!WriteFile(HandleOf(hFile), lpBuffer, uBytes, &done, nullptr))
        return static_cast<UINT>(HFILE_ERROR);
    return done;
}

WINBASEAPI LONG WINAPI _llseek(HFILE hFile, LONG lOffset, int iOrigin) {
    // The origins 0, 1 and 2 equal FILE_BEGIN, FILE_CURRENT and FILE_END, so they pass unchanged.
    // With no high part, lOffset is a signed 32-bit distance.
    DWORD at = SetFilePointer(HandleOf(hFile), lOffset, nullptr, static_cast<DWORD>(iOrigin));
    return at == INVALID_SET_FILE_POINTER ? HFILE_ERROR : static_cast<LONG>(at);
}

WINBASEAPI HFILE WINAPI _lclose(HFILE hFile) {
    return CloseHandle(HandleOf(hFile)) ? 0 : HFILE_ERROR;
}
