// Pens: joins, end caps, width through the world transform, miter limit
// and the line style as a mask of 32 dash steps. Every float the engine
// hands over is clamped before it is truncated.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "arena.h"
#include "brushes.h"
#include "pdev.h"

namespace {

constexpr LONG kMaxWidth = 0x7FFF;  // the writer's coordinates are 16-bit

// v truncated toward zero within lo..hi; not a number gives nan.
LONG TruncClamped(double v, LONG lo, LONG hi, LONG nan) {
    if (std::isnan(v)) return nan;
    if (v <= lo) return lo;
    if (v >= hi) return hi;
    return static_cast<LONG>(v);
}

WORD JoinOf(ULONG iJoin) {
    if (iJoin == JOIN_BEVEL) return DLJOIN_BEVEL;
    if (iJoin == JOIN_MITER) return DLJOIN_MITER;
    return DLJOIN_ROUND;
}

WORD EndOf(ULONG iEndCap) {
    if (iEndCap == ENDCAP_SQUARE) return DLEND_SQUARE;
    if (iEndCap == ENDCAP_BUTT) return DLEND_BUTT;
    return DLEND_ROUND;
}

// Width and miter limit; the wide flag.
SHORT PenWidth(const LINEATTRS* la, XFORMOBJ* pxo, DL_PEN* pen) {
    pen->lMiterLimit = 0x100;
    if (!la) {
        pen->wWidth = 1;
        return 0;
    }
    if (la->fl & LA_GEOMETRIC) {
        double limit = la->eMiterLimit;
        limit = std::isnan(limit) || limit >= 32767.0 ? 32767.0 : limit <= 1.0 ? 1.0 : limit;
        pen->lMiterLimit = static_cast<DWORD>(limit * 256.0);
        LONG w = TruncClamped(la->elWidth.e, 1, kMaxWidth, 1);
        LONG t = TransformPenWidth(pxo, w);
        if (t != -1) w = std::min(std::max(t >> 4, LONG{1}), kMaxWidth);
        pen->wWidth = static_cast<WORD>(w);
        return 1;
    }
    if (la->fl & LA_STYLED) {
        pen->wWidth = static_cast<WORD>(std::min(std::max(la->elWidth.l, LONG{0}), kMaxWidth));
        return pen->wWidth > 1 ? 1 : 0;
    }
    pen->wWidth = 1;
    return 0;
}

// Steps start * 32 / sum up to end * 32 / sum, bit 31 first.
DWORD DashBits(LONG start, LONG end, LONG sum) {
    DWORD bits = 0;
    for (LONG k = start * 32 / sum; k < end * 32 / sum && k < 32; k++) bits |= 0x80000000u >> k;
    return bits;
}

// The mask of one period of the style entries, in place; 0 when the style
// cannot be expressed.
int MaskOfEntries(const PDEV* dev, BYTE* e, ULONG n, bool startGap, DWORD* mask) {
    LONG sum = 0;
    for (ULONG i = 0; i < n; i++) sum += e[i];
    if (sum == 0 || sum > 32) return 0;
    bool zero = false;
    for (ULONG i = 0; i < n; i++) zero |= e[i] == 0;
    if (zero && dev && (dev->dvDevmode.pd.pdFunctionFlags & DRVFUNC_NO_ZERO_DASHES)) return 0;
    // A zero entry takes the one after it, so a run of zeros ends in it.
    for (ULONG i = 0; i + 1 < n; i++)
        if (e[i] == 0) e[i] = e[i + 1];
    sum = 0;
    for (ULONG i = 0; i < n; i++) sum += e[i];
    bool dash = !startGap;
    LONG start = 0, end = 0;
    *mask = 0;
    for (ULONG i = 0; i < n; i++, dash = !dash) {
        if (dash) {
            end = start + e[i];
            *mask |= DashBits(start, end, sum);
        } else {
            start = end + e[i];
        }
    }
    return 1;
}

int StyleMask(const PDEV* dev, const LINEATTRS* la, DWORD* mask) {
    const ULONG n = la->cstyle;
    if (n <= 1) return 0;
    auto* e = static_cast<BYTE*>(DrvAlloc(n));
    if (!e) return 0;
    const bool geometric = (la->fl & LA_GEOMETRIC) != 0;
    for (ULONG i = 0; i < n; i++) {
        const FLOAT_LONG& s = la->pstyle[i];
        LONG v = geometric ? TruncClamped(s.e, -0x7FFFFFFF, 0x7FFFFFFF, 0) : s.l;
        e[i] = static_cast<BYTE>(v & 0xFF);
    }
    int ok = MaskOfEntries(dev, e, n, (la->fl & LA_STARTGAP) != 0, mask);
    DrvFree(e);
    return ok;
}

}  // namespace

LONG TransformPenWidth(XFORMOBJ* pxo, LONG w) {
    XFORML x;
    if (!pxo || XFORMOBJ_iGetXform(pxo, &x) == GX_IDENTITY) return -1;
    // Within 2^30 each, so that the sum of both fits.
    const LONG c = TruncClamped(double(w) * x.eM11 * 16.0, -0x40000000, 0x40000000, 0);
    const LONG d = TruncClamped(double(w) * x.eM22 * 16.0, -0x40000000, 0x40000000, 0);
    return (std::abs(c) + std::abs(d)) / 2;
}

int RealizePen(PDEV* dev, LINEATTRS* la, DWORD crColor, XFORMOBJ* pxo, DL_PEN* pen, SHORT* pfWide) {
    pen->wKind = 0;
    const bool geometric = la && (la->fl & LA_GEOMETRIC);
    pen->wJoin = geometric ? JoinOf(la->iJoin) : DLJOIN_ROUND;
    pen->wEndCap = geometric ? EndOf(la->iEndCap) : DLEND_ROUND;
    const SHORT wide = PenWidth(la, pxo, pen);
    if (pfWide) *pfWide = wide;
    pen->crColor = crColor;
    pen->dwStyleMask = 0xFFFFFFFF;
    pen->wReserved8 = 0;
    if (la && (la->fl & (LA_GEOMETRIC | LA_STYLED)) && la->pstyle && la->cstyle)
        return StyleMask(dev, la, &pen->dwStyleMask);
    return 1;
}
