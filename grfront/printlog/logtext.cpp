// Bounded ANSI texts of the print log.
#include "printlog/logparts.h"

namespace {

constexpr int kCharBytes = 8;

bool IsHigh(WCHAR c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLow(WCHAR c) { return c >= 0xDC00 && c < 0xE000; }

}  // namespace

// Converts one character at a time so that a cut never splits a multibyte one. With size 4 and
// two-byte characters only the first fits, since 2 + 2 leaves no room for the terminator.
void LogAnsiText(char* dst, size_t size, LPCWSTR src, size_t srcChars) {
    if (!dst || size == 0) return;
    size_t at = 0;
    for (size_t i = 0; src && i < srcChars && src[i];) {
        // A surrogate pair has to be converted in one call; a lone half goes through as a single
        // unit.
        int units = IsHigh(src[i]) && i + 1 < srcChars && IsLow(src[i + 1]) ? 2 : 1;
        char bytes[kCharBytes];
        int n = WideCharToMultiByte(CP_ACP, 0, src + i, units, bytes, kCharBytes, nullptr, nullptr);
        if (n <= 0 || at + static_cast<size_t>(n) >= size) break;
        for (int k = 0; k < n; k++) dst[at++] = bytes[k];
        i += static_cast<size_t>(units);
    }
    dst[at] = 0;
}

void LogCopyAnsi(char* dst, size_t size, const char* src, size_t srcBytes) {
    if (!dst || size == 0) return;
    size_t at = 0;
    for (size_t i = 0; src && i < srcBytes && src[i];) {
        size_t n = IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(src[i])) ? 2 : 1;
        // A lead byte whose second byte is missing or zero ends the copy and is dropped.
        if (i + n > srcBytes || (n == 2 && !src[i + 1]) || at + n >= size) break;
        for (size_t k = 0; k < n; k++) dst[at++] = src[i + k];
        i += n;
    }
    dst[at] = 0;
}
