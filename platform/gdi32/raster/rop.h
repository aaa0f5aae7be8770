// Raster operations of three operands. Bit i of a ROP3 code is the result
// for the operand bits pattern P = i >> 2 & 1, source S = i >> 1 & 1 and
// destination D = i & 1; the operation applies to every bit of a pixel.
#pragma once

#include "windef.h"

namespace winplat::raster {

inline bool Rop3UsesPattern(BYTE rop) { return ((rop >> 4) ^ rop) & 0x0F; }
inline bool Rop3UsesSource(BYTE rop) { return ((rop >> 2) ^ rop) & 0x33; }
inline bool Rop3UsesDest(BYTE rop) { return ((rop >> 1) ^ rop) & 0x55; }

inline ULONG Rop3(BYTE rop, ULONG p, ULONG s, ULONG d) {
    switch (rop) {
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFFFF;
    case 0xCC: return s;
    case 0xF0: return p;
    case 0xAA: return d;
    case 0x66: return s ^ d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x5A: return p ^ d;
    default: break;
    }
    ULONG r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(rop >> i & 1)) continue;
        r |= (i & 4 ? p : ~p) & (i & 2 ? s : ~s) & (i & 1 ? d : ~d);
    }
    return r;
}

}  // namespace winplat::raster
