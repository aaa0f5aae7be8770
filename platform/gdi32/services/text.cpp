// The engine's text services over the code pages of kernel32.
#include <cstring>

#include "winddi.h"
#include "windows.h"

namespace {

// The bytes of one character in the ANSI code page ('?' when it lacks it).
int AnsiBytes(WCHAR c, char out[4]) {
    BOOL usedDefault = FALSE;
    int n = WideCharToMultiByte(CP_ACP, 0, &c, 1, out, 4, "?", &usedDefault);
    if (n <= 0) {
        out[0] = '?';
        return 1;
    }
    return n;
}

}  // namespace

ENGAPI VOID WINAPI EngGetCurrentCodePage(PUSHORT OemCodePage, PUSHORT AnsiCodePage) {
    if (OemCodePage) *OemCodePage = static_cast<USHORT>(GetOEMCP());
    if (AnsiCodePage) *AnsiCodePage = static_cast<USHORT>(GetACP());
}

// Converts character by character; an odd last byte of the input is
// ignored, and a character is written whole or not at all.
ENGAPI VOID WINAPI EngUnicodeToMultiByteN(LPSTR MultiByteString, ULONG MaxBytesInMultiByteString,
                                          PULONG BytesInMultiByteString, PWSTR UnicodeString,
                                          ULONG BytesInUnicodeString) {
    ULONG written = 0;
    if (MultiByteString && UnicodeString) {
        ULONG chars = BytesInUnicodeString / sizeof(WCHAR);
        for (ULONG i = 0; i < chars; ++i) {
            char bytes[4];
            int n = AnsiBytes(UnicodeString[i], bytes);
            if (written + static_cast<ULONG>(n) > MaxBytesInMultiByteString) break;
            std::memcpy(MultiByteString + written, bytes, static_cast<size_t>(n));
            written += static_cast<ULONG>(n);
        }
    }
    if (BytesInMultiByteString) *BytesInMultiByteString = written;
}

ENGAPI VOID WINAPI EngQueryLocalTime(PENG_TIME_FIELDS ptf) {
    if (!ptf) return;
    SYSTEMTIME t;
    GetLocalTime(&t);
    *ptf = {t.wYear,   t.wMonth,  t.wDay,          t.wHour,
            t.wMinute, t.wSecond, t.wMilliseconds, t.wDayOfWeek};
}
