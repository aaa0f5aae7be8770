// Little-endian fields of the driver's font resources.
#pragma once

#include <windows.h>

inline ULONG ResU32(const BYTE* p) {
    return ULONG(p[0]) | ULONG(p[1]) << 8 | ULONG(p[2]) << 16 | ULONG(p[3]) << 24;
}

inline USHORT ResU16(const BYTE* p) { return USHORT(p[0] | p[1] << 8); }
