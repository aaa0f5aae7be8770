// Byte-run format: a row is a sequence of segments, each a run of zero bytes
// followed by a literal or a repeat run:
//   code byte  bit 7 kind (1 repeat, 0 literal), bits 6-3 zero count Z
//              (15: extension follows), bits 2-0 count N - 1 (7: extension)
//   extensions of Z - 15 and N - 8: V / 255 bytes 0xFF, then V mod 255
//   data       one byte (repeat: N + 1 copies) or N literal bytes
// Trailing zeros are not coded; the reader knows the row length.
#include "rowpack.h"

namespace {

constexpr DWORD kZeroField = 15;
constexpr DWORD kCountField = 8;

struct RunSegment {
    DWORD cZeros;
    DWORD iStart;  // first byte after the zeros
    DWORD cBytes;  // bytes of the row the run covers
    bool fRepeat;
};

BYTE* PutExtension(BYTE* p, DWORD v) {
    for (; v >= 255; v -= 255) *p++ = 0xFF;
    *p++ = static_cast<BYTE>(v);
    return p;
}

// Length of a literal starting at i: it ends before a zero, before the first
// of four equal bytes, or before the first of three equal bytes followed by a
// zero.
DWORD LiteralLength(const BYTE* pSrc, DWORD i, DWORD cb) {
    BYTE ref = pSrc[i];
    DWORD cSame = 0;
    for (DWORD j = i + 1; j < cb; ++j) {
        BYTE b = pSrc[j];
        if (b == ref) {
            if (++cSame == 3) return j - 3 - i;
        } else if (b == 0) {
            return (cSame == 2 ? j - 3 : j) - i;
        } else {
            ref = b;
            cSame = 0;
        }
    }
    return cb - i;
}

// Finds the next segment from i; false when only zeros remain.
bool NextSegment(const BYTE* pSrc, DWORD i, DWORD cb, RunSegment* pSeg) {
    DWORD iFirst = i;
    while (i < cb && pSrc[i] == 0) ++i;
    if (i == cb) return false;
    pSeg->cZeros = i - iFirst;
    pSeg->iStart = i;
    BYTE f = pSrc[i];
    pSeg->fRepeat = i + 2 < cb && pSrc[i + 1] == f && pSrc[i + 2] == f;
    if (pSeg->fRepeat) {
        DWORD j = i + 3;
        while (j < cb && pSrc[j] == f) ++j;
        pSeg->cBytes = j - i;
    } else {
        pSeg->cBytes = LiteralLength(pSrc, i, cb);
    }
    return true;
}

BYTE* PutSegment(BYTE* p, const BYTE* pSrc, const RunSegment& seg) {
    DWORD n = seg.fRepeat ? seg.cBytes - 1 : seg.cBytes;
    DWORD zField = seg.cZeros < kZeroField ? seg.cZeros : kZeroField;
    DWORD nField = n < kCountField ? n - 1 : kCountField - 1;
    *p++ = static_cast<BYTE>((seg.fRepeat ? 0x80 : 0) | zField << 3 | nField);
    if (zField == kZeroField) p = PutExtension(p, seg.cZeros - kZeroField);
    if (n >= kCountField) p = PutExtension(p, n - kCountField);
    const BYTE* pData = pSrc + seg.iStart;
    if (seg.fRepeat) {
        *p++ = *pData;
    } else {
        for (DWORD k = 0; k < n; ++k) *p++ = pData[k];
    }
    return p;
}

}  // namespace

LONG PackRowRuns(const BYTE* pSrc, WORD cb, BYTE* pDst, DWORD cbDst) {
    if (cbDst < PackRowRunsBound(cb)) return -1;
    BYTE* p = pDst;
    RunSegment seg;
    for (DWORD i = 0; NextSegment(pSrc, i, cb, &seg); i = seg.iStart + seg.cBytes)
        p = PutSegment(p, pSrc, seg);
    return static_cast<LONG>(p - pDst);
}

LONG PackPlanarRuns(const BYTE* pPixels, WORD cPixels, BYTE* pDst, DWORD cbDst, BYTE* pPlanes) {
    if (cPixels > ROWPACK_MAXPIXELS || cbDst < PackPlanarRunsBound(cPixels)) return -1;
    DWORD cbPadded = PlanarRowBytes(cPixels);
    BYTE* p = pPlanes;
    for (DWORD plane = 0; plane < 3; ++plane) {
        for (DWORD k = 0; k < cPixels; ++k) *p++ = pPixels[3 * k + plane];
    }
    while (p < pPlanes + cbPadded) *p++ = 0;
    return PackRowRuns(pPlanes, static_cast<WORD>(cbPadded), pDst, cbDst);
}

int SmoothRgbRow(BYTE* pRow, DWORD cbRow, DWORD cPixels, WORD wTolerance) {
    const int tol = wTolerance;
    for (DWORD c = 0; c < 3 && cPixels > 0; ++c) {
        int ref = pRow[c];
        int cRun = 0;
        for (DWORD k = 1; k < cPixels; ++k) {
            BYTE* pv = &pRow[3 * k + c];
            if (cRun == 8 || *pv > ref + tol || *pv < ref - tol) {
                ref = *pv;
                cRun = 0;
            } else {
                *pv = static_cast<BYTE>(ref);
                ++cRun;
            }
        }
    }
    return 0;
}
