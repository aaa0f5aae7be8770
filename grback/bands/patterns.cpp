// Brush patterns: made once per page from the caller's brushes, compressed,
// shared between identical brushes and downloaded into the printer's
// pattern store when an object first needs them.
#include <cstring>

#include "bandemit.h"
#include "commands.h"
#include "framing.h"
#include "rowpack.h"

namespace {

struct PatternShape {
    BYTE bColor;  // 1: 24 bits per pixel
    WORD edge;
    DWORD cb;
};

// Accepts only squares of 16, 32 or 64 pixels at 1 or 24 bits. The casts further on rely on this:
// cb is at most 64 * 64 * 3 = 12288 and fits a WORD, and the edge fits a BYTE.
bool ShapeOf(const DL_BRUSH* b, PatternShape* s) {
    if (!b || !b->pBits) return false;
    if (b->cxPattern != 16 && b->cxPattern != 32 && b->cxPattern != 64) return false;
    DWORD area = DWORD{b->cxPattern} * b->cxPattern;
    if ((b->wKind == DLBR_MONOPAT || b->wKind == DLBR_COLORPAT) && b->cBitsPixel == 1)
        *s = PatternShape{0, b->cxPattern, area / 8};
    else if (b->wKind == DLBR_COLORPAT && b->cBitsPixel == 24)
        *s = PatternShape{1, b->cxPattern, area * 3};
    else
        return false;
    return true;
}

// Compares packed bytes, made after the turn, so identical brushes end on one entry and share its
// download.
DL_PATTERN* FindPattern(DL_PAGELIST* pl, const PatternShape& s, const BYTE* packed, WORD cb) {
    for (DL_PATTERN* p = pl->pPatterns; p; p = p->pNext) {
        if (p->bColor != s.bColor || p->bEdge != s.edge || p->cbData != cb) continue;
        if (ListEquals(pl->pChannel, p->pData, packed, cb)) return p;
    }
    return nullptr;
}

DL_PATTERN* NewPattern(DL_PAGELIST* pl, const PatternShape& s, const BYTE* packed, WORD cb) {
    auto* p = static_cast<DL_PATTERN*>(PoolAlloc(ListNodeKey(pl), sizeof(DL_PATTERN)));
    if (!p) return nullptr;
    *p = DL_PATTERN{0,
                    0,
                    ObjectCost(DLCOST_PATTERN, 0, s.bColor),
                    s.bColor,
                    static_cast<BYTE>(s.edge),
                    cb,
                    nullptr,
                    nullptr};
    // The entry is linked only once its data is stored, so a failed append leaves pPatterns as it
    // was.
    if (cb) {
        p->pData = StoreAppend(pl->pChannel, packed, cb, nullptr, DL_STORE_PATTERN);
        if (!p->pData) {
            PoolFree(p);
            return nullptr;
        }
    }
    p->pNext = pl->pPatterns;
    pl->pPatterns = p;
    return p;
}

// 0x66 with the entry's data; an entry whose data cannot be loaded keeps
// id 0 and gives its cost back, so its objects are drawn without it.
void PatternDefine(DL_PAGELIST* pl, DL_PATTERN* p) {
    BYTE* owned = nullptr;
    const BYTE* data = p->cbData ? ListBytes(pl->pChannel, p->pData, &owned) : nullptr;
    // The entry keeps the generation mark PatternDownload has just set, so the load is not tried
    // again before the next reset.
    if (p->cbData && !data) {
        p->wId = 0;
        pl->dwPatternUse -= p->dwCost;
        return;
    }
    p->wId = pl->wNextPatternId++;
    CmdDefinePattern(pl->pChannel, static_cast<BYTE>(p->wId), p->bColor, p->bEdge, data, p->cbData);
    PoolFree(owned);
}

}  // namespace

// Looks up the source of each target pixel, the inverse of RotatePointAs: with edge 16 under
// rotation 1, target (0, 0) reads column 15 of row 0. The two buffers must not overlap.
void PatternTurn(const BYTE* src, BYTE* dst, WORD edge, BOOL f24, WORD wRotation) {
    DWORD rowBytes = f24 ? DWORD{edge} * 3 : edge / 8u;
    // Single bits are only ORed in below, so 1-bit rows must start at zero; 24-bit pixels are
    // overwritten whole.
    if (!f24) std::memset(dst, 0, rowBytes * edge);
    for (WORD y = 0; y < edge; y++) {
        for (WORD x = 0; x < edge; x++) {
            WORD col, row;
            switch (wRotation) {
            case 1: col = static_cast<WORD>(edge - 1 - y), row = x; break;
            case 2:
                col = static_cast<WORD>(edge - 1 - x), row = static_cast<WORD>(edge - 1 - y);
                break;
            case 3: col = y, row = static_cast<WORD>(edge - 1 - x); break;
            default: col = x, row = y; break;
            }
            if (f24) {
                std::memcpy(dst + y * rowBytes + x * 3u, src + row * rowBytes + col * 3u, 3);
            } else if ((src[row * rowBytes + col / 8] >> (7 - col % 8)) & 1) {
                // The leftmost pixel is the top bit: x 10 is bit 0x20 of byte 1.
                dst[y * rowBytes + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
            }
        }
    }
}

DL_PATTERN* PatternFromBrush(DL_PAGELIST* pl, const DL_BRUSH* brush) {
    PatternShape s;
    if (!ShapeOf(brush, &s)) return nullptr;
    DL_POOLOWNER general = ChannelKey(pl->pChannel, DL_KEY_GENERAL);
    DWORD cbPacked = PackRowRunsBound(s.cb);
    // One block holds the turned bits and, behind them, the packed bytes; without rotation the
    // first part stays unused.
    auto* work = static_cast<BYTE*>(PoolAlloc(general, s.cb + cbPacked));
    if (!work) return nullptr;
    const BYTE* bits = brush->pBits;
    if (pl->wRotation != 0) {
        PatternTurn(bits, work, s.edge, s.bColor, pl->wRotation);
        bits = work;
    }
    BYTE* packed = work + s.cb;
    LONG cb = PackRowRuns(bits, static_cast<WORD>(s.cb), packed, cbPacked);
    DL_PATTERN* p = nullptr;
    if (cb >= 0) {
        p = FindPattern(pl, s, packed, static_cast<WORD>(cb));
        if (!p) p = NewPattern(pl, s, packed, static_cast<WORD>(cb));
    }
    PoolFree(work);
    return p;
}

// Returns 1 only when the pattern store was reset, which NodeEmit answers by clearing the object
// store as well.
int PatternDownload(DL_PAGELIST* pl, DL_PATTERN* pat) {
    if (!pat || pat->wGenMark == pl->wPatternGen) return 0;
    // The limit itself is not reached: with 900 of 1000 in use, a cost of 99 still fits and a cost
    // of 100 forces the reset.
    if (pl->wNextPatternId <= DL_MAXPATTERNID &&
        pl->dwPatternUse + pat->dwCost < pl->dwPatternLimit) {
        pl->dwPatternUse += pat->dwCost;
        pat->wGenMark = pl->wPatternGen;
        PatternDefine(pl, pat);
        return 0;
    }
    // The reset drops the printer's selection with the store.
    CmdPatternReset(pl->pChannel);
    pl->patCache.fValid = FALSE;
    pl->wNextPatternId = 1;
    PatternGenNext(pl);
    // The pattern is charged without a second limit test, so one that costs more than the whole
    // limit still goes out instead of causing reset after reset.
    pl->dwPatternUse = pat->dwCost;
    pat->wGenMark = pl->wPatternGen;
    PatternDefine(pl, pat);
    return 1;
}
