/*
 * Fills memory through memset and copies it bytewise in ascending order, with a count of zero
 * changing nothing.
 */
#include "textutil.h"

#include <cstring>

LPVOID MemFill(LPVOID dest, int value, DWORD count) {
    return std::memset(dest, value & 0xFF, count);
}

LPVOID MemCopy(LPVOID dest, LPCVOID src, DWORD count) {
    BYTE* to = static_cast<BYTE*>(dest);
    const BYTE* from = static_cast<const BYTE*>(src);
    for (DWORD i = 0; i < count; ++i) to[i] = from[i];
    return dest;
}
