/*
 * Keeps one user name for the whole process, "user" until SetUserName replaces it, and hands it
 * out through GetUserNameW under a shared mutex.
 */
#include <mutex>

#include "windows.h"
#include "winplat_test.h"

namespace {

std::mutex g_userLock;
std::u16string g_userName = u"user";

}  // namespace

namespace winplat {

void SetUserName(const std::u16string& name) {
    std::lock_guard<std::mutex> guard(g_userLock);
    g_userName = name;
}

}  // namespace winplat

// The count is in characters and includes the terminating NUL.
WINBASEAPI BOOL WINAPI GetUserNameW(LPWSTR lpBuffer, LPDWORD pcbBuffer) {
    if (!pcbBuffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Held through the copy, so the size reported and the text copied belong to the same name.
    std::lock_guard<std::mutex> guard(g_userLock);
    DWORD needed = static_cast<DWORD>(g_userName.size() + 1);
    DWORD room = *pcbBuffer;
    *pcbBuffer = needed;
    // The needed count is already stored, so the caller can retry: "user" with room for 4 fails
    // and reports 5.
    if (!lpBuffer || room < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    g_userName.copy(lpBuffer, g_userName.size());
    lpBuffer[g_userName.size()] = 0;
    return TRUE;
}
