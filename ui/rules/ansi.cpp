#include <cstring>

#include "utils.h"

namespace {

bool IsHighSurrogate(WCHAR c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(WCHAR c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Converts up to srcChars characters into at most destBytes bytes, one
// character at a time so that none is split; stops at the first character
// that does not fit or convert. Returns the bytes written.
int WideToAnsiWhole(LPSTR dest, int destBytes, LPCWSTR src, int srcChars) {
    int written = 0;
    for (int i = 0; i < srcChars;) {
        int units =
            IsHighSurrogate(src[i]) && i + 1 < srcChars && IsLowSurrogate(src[i + 1]) ? 2 : 1;
        CHAR bytes[8];
        int n =
            WideCharToMultiByte(CP_ACP, 0, src + i, units, bytes, sizeof bytes, nullptr, nullptr);
        if (n <= 0 || n > destBytes - written) break;
        std::memcpy(dest + written, bytes, n);
        written += n;
        i += units;
    }
    return written;
}

// The same the other way: a lead byte takes its trail byte with it.
int AnsiToWideWhole(LPWSTR dest, int destChars, LPCSTR src, int srcBytes) {
    int written = 0;
    for (int i = 0; i < srcBytes;) {
        int units =
            IsDBCSLeadByte(static_cast<BYTE>(src[i])) && i + 1 < srcBytes && src[i + 1] ? 2 : 1;
        WCHAR chars[4];
        int n = MultiByteToWideChar(CP_ACP, 0, src + i, units, chars, 4);
        if (n <= 0 || n > destChars - written) break;
        std::memcpy(dest + written, chars, n * sizeof(WCHAR));
        written += n;
        i += units;
    }
    return written;
}

}  // namespace

int WideToAnsiBuf(LPSTR dest, int destBytes, LPINT outBytes, LPCWSTR src, int srcBytes) {
    int written = WideToAnsiWhole(dest, destBytes, src, srcBytes / 2);
    if (outBytes) *outBytes = written;
    return written;
}

LPSTR WStrToAStr(LPSTR dest, LPCWSTR src, int size) {
    int length = WStrLen(src);
    if (size <= 0) size = length + 1;
    int written = WideToAnsiWhole(dest, size - 1, src, length);
    dest[written] = 0;
    dest[size - 1] = 0;
    return dest;
}

int AnsiToWideBuf(LPWSTR dest, int destBytes, LPINT outBytes, LPCSTR src, int srcBytes) {
    int bytes = 2 * AnsiToWideWhole(dest, destBytes / 2, src, srcBytes);
    if (outBytes) *outBytes = bytes;
    return bytes;
}

LPWSTR AStrToWStr(LPWSTR dest, LPCSTR src, int size) {
    int length = static_cast<int>(std::strlen(src));
    if (size <= 0) size = length + 1;
    int written = AnsiToWideWhole(dest, size - 1, src, length);
    dest[written] = 0;
    dest[size - 1] = 0;
    return dest;
}
