// System folders, computer name, clocks, sleeping and process identity.
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>

#include "kernel32/control.h"
#include "windows.h"

namespace winplat {
namespace {

struct Identity {
    std::mutex lock;
    std::u16string computerName = u"TQHOST";
    bool timeFixed = false;
    SYSTEMTIME fixedTime{};
};

// Milliseconds since the machine started: a virtual clock that only the
// test control moves, so that timers and tick counts are reproducible.
std::atomic<DWORD>& Ticks() {
    static std::atomic<DWORD> ticks{10000};
    return ticks;
}

Identity& TheIdentity() {
    static Identity* identity = new Identity;
    return *identity;
}

// A folder's name into a caller's buffer: its length when it fits, else
// the size needed including the terminator, writing nothing.
UINT CopyFolder(const std::u16string& path, LPWSTR out, UINT size) {
    UINT len = static_cast<UINT>(path.size());
    if (!out || size <= len) return len + 1;
    path.copy(out, len);
    out[len] = 0;
    return len;
}

void ToSystemTime(const struct tm& t, long nanoseconds, SYSTEMTIME* out) {
    out->wYear = static_cast<WORD>(t.tm_year + 1900);
    out->wMonth = static_cast<WORD>(t.tm_mon + 1);
    out->wDayOfWeek = static_cast<WORD>(t.tm_wday);
    out->wDay = static_cast<WORD>(t.tm_mday);
    out->wHour = static_cast<WORD>(t.tm_hour);
    out->wMinute = static_cast<WORD>(t.tm_min);
    out->wSecond = static_cast<WORD>(t.tm_sec);
    out->wMilliseconds = static_cast<WORD>(nanoseconds / 1000000);
}

// The clock, or the time a test fixed (then local and system time agree).
void ReadClock(SYSTEMTIME* out, bool local) {
    if (!out) return;
    {
        Identity& id = TheIdentity();
        std::lock_guard<std::mutex> guard(id.lock);
        if (id.timeFixed) {
            *out = id.fixedTime;
            return;
        }
    }
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct tm t;
    if (local)
        ::localtime_r(&now.tv_sec, &t);
    else
        ::gmtime_r(&now.tv_sec, &t);
    ToSystemTime(t, now.tv_nsec, out);
}

}  // namespace

namespace k32 {

void IdentityComputerName(const std::u16string& name) {
    Identity& id = TheIdentity();
    std::lock_guard<std::mutex> guard(id.lock);
    id.computerName = name;
}

void ClockAdvance(DWORD milliseconds) { Ticks() += milliseconds; }

void IdentityLocalTime(const SYSTEMTIME& t) {
    Identity& id = TheIdentity();
    std::lock_guard<std::mutex> guard(id.lock);
    id.timeFixed = t.wYear != 0;
    id.fixedTime = t;
}

}  // namespace k32
}  // namespace winplat

using namespace winplat;

WINBASEAPI UINT WINAPI GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize) {
    return CopyFolder(u"C:\\WINDOWS\\system32", lpBuffer, uSize);
}

WINBASEAPI UINT WINAPI GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize) {
    return CopyFolder(u"C:\\WINDOWS", lpBuffer, uSize);
}

WINBASEAPI DWORD WINAPI GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer) {
    return CopyFolder(u"C:\\WINDOWS\\temp\\", lpBuffer, nBufferLength);
}

// *nSize is the buffer's size on entry; on return the name's length, or the
// size needed (terminator included) with ERROR_BUFFER_OVERFLOW.
WINBASEAPI BOOL WINAPI GetComputerNameW(LPWSTR lpBuffer, LPDWORD nSize) {
    if (!nSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Identity& id = TheIdentity();
    std::lock_guard<std::mutex> guard(id.lock);
    DWORD len = static_cast<DWORD>(id.computerName.size());
    if (!lpBuffer || *nSize <= len) {
        *nSize = len + 1;
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    id.computerName.copy(lpBuffer, len);
    lpBuffer[len] = 0;
    *nSize = len;
    return TRUE;
}

WINBASEAPI void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime) { ReadClock(lpSystemTime, true); }

WINBASEAPI void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime) { ReadClock(lpSystemTime, false); }

// Wraps after 49.7 days, as on Windows.
WINBASEAPI DWORD WINAPI GetTickCount(void) { return winplat::Ticks(); }

WINBASEAPI void WINAPI Sleep(DWORD dwMilliseconds) {
    struct timespec t = {static_cast<time_t>(dwMilliseconds / 1000),
                         static_cast<long>(dwMilliseconds % 1000) * 1000000};
    while (::nanosleep(&t, &t) != 0) {}
}

WINBASEAPI DWORD WINAPI GetCurrentProcessId(void) { return static_cast<DWORD>(::getpid()); }

WINBASEAPI DWORD WINAPI GetCurrentThreadId(void) {
    return static_cast<DWORD>(::syscall(SYS_gettid));
}
