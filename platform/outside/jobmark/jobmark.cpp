// The job-tracking library JobMark.DLL: JMMakeJobMark hands out tracking
// numbers of JOBMARK_DIGITS decimal digits (20) from a counter kept in the
// file jobmark.cnt of the system directory, one number per call.
// Variants for tests: JOBMARK_DIGITS of another length, JOBMARK_OVERRUN (a
// number longer than the room is cut to it, and its whole length reported),
// JOBMARK_NO_FUNCTION (it exports no function).
#include <windows.h>

#ifndef JOBMARK_DIGITS
#define JOBMARK_DIGITS 20
#endif

namespace {

BOOL WINAPI JobMarkEntry(HINSTANCE, DWORD, LPVOID) { return TRUE; }

[[maybe_unused]] bool CounterPath(WCHAR (&path)[MAX_PATH]) {
    static const WCHAR kName[] = TEXT("\\jobmark.cnt");
    constexpr UINT kChars = sizeof kName / sizeof kName[0];
    UINT n = GetSystemDirectoryW(path, MAX_PATH);
    if (n == 0 || n + kChars > MAX_PATH) return false;
    for (UINT i = 0; i < kChars; i++) path[n + i] = kName[i];
    return true;
}

// The counter's last value: 0 when the file is missing; false when it
// cannot be read or holds anything but digits.
[[maybe_unused]] bool ReadCounter(LPCWSTR path, ULONGLONG* value) {
    *value = 0;
    HANDLE f = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    char text[21];
    DWORD got = 0;
    BOOL ok = ReadFile(f, text, sizeof text, &got, nullptr);
    CloseHandle(f);
    if (!ok || got == 0 || got == sizeof text) return false;
    for (DWORD i = 0; i < got; i++) {
        if (text[i] < '0' || text[i] > '9') return false;
        *value = *value * 10 + static_cast<ULONGLONG>(text[i] - '0');
    }
    return true;
}

// Writes the counter's 20 digits over the old ones (which are never more),
// so that a failed write leaves the old value.
[[maybe_unused]] bool WriteCounter(LPCWSTR path, const char* digits, DWORD n) {
    HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    BOOL ok = WriteFile(f, digits, n, &put, nullptr) && put == n;
    return CloseHandle(f) && ok;
}

// The next value of the counter as JOBMARK_DIGITS digits (the low digits
// when it has more).
[[maybe_unused]] bool NextNumber(char (&digits)[JOBMARK_DIGITS]) {
    WCHAR path[MAX_PATH];
    ULONGLONG value = 0;
    if (!CounterPath(path) || !ReadCounter(path, &value)) return false;
    value++;
    char last[20];
    ULONGLONG v = value;
    for (int i = 19; i >= 0; i--, v /= 10) last[i] = static_cast<char>('0' + v % 10);
    if (!WriteCounter(path, last, sizeof last)) return false;
    for (int i = 0; i < JOBMARK_DIGITS; i++) {
        int from = i - (JOBMARK_DIGITS - 20);
        digits[i] = from < 0 ? '0' : last[from];
    }
    return true;
}

}  // namespace

DLL_ENTRY_POINT(JobMarkEntry);

#ifndef JOBMARK_NO_FUNCTION
// JMMakeJobMark(0, buffer, in/out length): the number in the buffer (no NUL)
// and its length in *length. A room smaller than the number gets nothing but
// the length it needs (see JOBMARK_OVERRUN); other flags, a missing argument or a counter that
// cannot be kept fail with ERROR_INVALID_PARAMETER or the file's error.
extern "C" DECLSPEC_EXPORT BOOL WINAPI JMMakeJobMark(DWORD flags, LPSTR buffer, LPDWORD length) {
    if (flags != 0 || !buffer || !length) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD room = *length, n = JOBMARK_DIGITS;
    *length = JOBMARK_DIGITS;
#ifdef JOBMARK_OVERRUN
    if (room < n) n = room;
#else
    if (room < n) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
#endif
    char digits[JOBMARK_DIGITS];
    if (!NextNumber(digits)) return FALSE;
    for (DWORD i = 0; i < n; i++) buffer[i] = digits[i];
    return TRUE;
}
#endif
