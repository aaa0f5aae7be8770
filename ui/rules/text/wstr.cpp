/*
 * Walks zero-terminated wide strings by index or pointer; WStrCat appends by having WStrCpy write
 * at the end that WStrLen finds.
 */
#include "textutil.h"

int WStrLen(LPCWSTR text) {
    int n = 0;
    while (text[n]) ++n;
    return n;
}

LPWSTR WStrCat(LPWSTR dest, LPCWSTR src) {
    WStrCpy(dest + WStrLen(dest), src);
    return dest;
}

LPWSTR WStrCpy(LPWSTR dest, LPCWSTR src) {
    int i = 0;
    do {
        dest[i] = src[i];
    } while (src[i++]);
    return dest;
}

LPWSTR WStrNCpy(LPWSTR dest, LPCWSTR src, int n) {
    int i = 0;
    for (; i < n && src[i]; ++i) dest[i] = src[i];
    for (; i < n; ++i) dest[i] = 0;
    return dest;
}

int WStrCmp(LPCWSTR a, LPCWSTR b) {
    // Testing *a suffices: when b ends first, the characters differ and the loop stops.
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return static_cast<int>(*a) - static_cast<int>(*b);
}

int WStrReverse(LPWSTR text) {
    // Empty text gives -1, so nothing is swapped.
    int last = WStrLen(text) - 1;
    for (int first = 0; first < last; ++first, --last) {
        WCHAR c = text[first];
        text[first] = text[last];
        text[last] = c;
    }
    return 0;
}
