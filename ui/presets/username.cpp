// The logged-on user's name as Winlogon keeps it.
#include "qualitypresets.h"

namespace {
constexpr WCHAR kWinlogonKey[] = TEXT("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon");
}

void GetDefaultUserName(LPWSTR buffer, DWORD bytes) {
    DWORD chars = bytes / sizeof(WCHAR);
    if (!buffer || !chars) return;
    buffer[0] = 0;
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kWinlogonKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return;
    DWORD type = REG_NONE, size = chars * sizeof(WCHAR);
    LSTATUS status = RegQueryValueExW(key, TEXT("DefaultUserName"), nullptr, &type,
                                      reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(key);
    // A value that fills the buffer may come without its terminator.
    DWORD end = size / sizeof(WCHAR);
    if (status != ERROR_SUCCESS || type != REG_SZ) end = 0;
    buffer[end < chars ? end : chars - 1] = 0;
}
