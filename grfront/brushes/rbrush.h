// What the brush realisation's files share.
#pragma once

#include "brushes.h"

// The brush object's realised brush of cbPattern zeroed pattern bytes: a
// two-colour 32 x 32 header (pBits behind it, origin 0, 0), or NULL when
// the engine's allocation fails.
RBRUSH* AllocRealizedBrush(BRUSHOBJ* pbo, ULONG cbPattern);
// Sets pixel (x, y) of a 32 x 32 one-bit pattern.
inline void SetMonoBit(BYTE* pattern, LONG x, LONG y) {
    pattern[y * (RBRUSH_EDGE / 8) + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
}
// Entry i of the translation: its table when it has one (0 past its end),
// else what XLATEOBJ_iXlate gives.
ULONG XlateEntry(XLATEOBJ* pxlo, ULONG i);

BOOL RealizeHatch(PDEV* dev, BRUSHOBJ* pbo, XLATEOBJ* pxlo, ULONG iHatch);
LONG HatchScale(const PDEV* dev);
