// Text utilities of the driver: UTF-16 copies and conversions with the ANSI
// code page.
#include <string>

#include "arena.h"

namespace {

int WideLength(LPCWSTR s) { return static_cast<int>(std::char_traits<char16_t>::length(s)); }

}  // namespace

void DrvWStrCopy(LPWSTR dst, LPCWSTR src) {
    std::char_traits<char16_t>::copy(dst, src, static_cast<size_t>(WideLength(src)) + 1);
}

void DrvWStrAppend(LPWSTR dst, LPCWSTR src) { DrvWStrAppendEnd(dst, src); }

LPWSTR DrvWStrAppendEnd(LPWSTR dst, LPCWSTR src) {
    LPWSTR end = dst + WideLength(dst);
    DrvWStrCopy(end, src);
    return end + WideLength(src);
}

// A text longer than the buffer is cut: the converter fills the buffer and
// the last byte becomes the NUL.
int DrvWideToAnsi(LPSTR dst, int cbDst, LPCWSTR src) {
    if (cbDst < 1) cbDst = WideLength(src) + 1;
    int n = WideCharToMultiByte(GetACP(), 0, src, -1, dst, cbDst, nullptr, nullptr);
    dst[cbDst - 1] = 0;
    return n ? n : (GetLastError() == ERROR_INSUFFICIENT_BUFFER ? cbDst : 0);
}

int DrvAnsiToWide(LPWSTR dst, int cchDst, LPCSTR src) {
    if (cchDst < 1) cchDst = static_cast<int>(std::char_traits<char>::length(src)) + 1;
    int n = MultiByteToWideChar(GetACP(), 0, src, -1, dst, cchDst);
    dst[cchDst - 1] = 0;
    return n ? n : (GetLastError() == ERROR_INSUFFICIENT_BUFFER ? cchDst : 0);
}

// A zero divisor gives 0 rather than an infinity.
double DrvDivide(LONG a, LONG b) { return b ? static_cast<double>(a) / b : 0.0; }
