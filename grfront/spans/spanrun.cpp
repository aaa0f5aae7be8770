// The pending span run: its copies of the records, the segments added to
// it and its flush.
#include <cstring>
#include <utility>

#include "arena.h"
#include "drvmodules.h"
#include "pdev.h"
#include "spanrun.h"

namespace {

bool Upright(const PDEV* dev) { return dev->dvAngle != 90 && dev->dvAngle != 270; }

void EmptyRun(SPANRUN* run) {
    run->cSegments = 0;
    run->cxWidest = 0;
    run->cLargestCall = 0;
    run->xMin = run->yMin = 0x7FFF;
    run->xMax = run->yMax = -0x8000;
}

template <typename T>
T* CopyRecord(const T* from, SIZE_T extra = 0) {
    auto* to = static_cast<T*>(DrvAlloc(sizeof(T) + extra));
    if (to) std::memcpy(to, from, sizeof(T));
    return to;
}

// The header and, for pattern brushes, the pattern right behind it.
DL_BRUSH* CopyBrush(const DL_BRUSH* brush) {
    SIZE_T cb = brush->pBits ? BrushPatternBytes(brush) : 0;
    DL_BRUSH* copy = CopyRecord(brush, cb);
    if (!copy) return nullptr;
    if (cb) {
        BYTE* bits = reinterpret_cast<BYTE*>(copy + 1);
        std::memcpy(bits, brush->pBits, cb);
        copy->pBits = bits;
    } else {
        copy->pBits = nullptr;  // nothing of the caller's is kept
    }
    return copy;
}

void Widen(SPANRUN* run, LONG x0, LONG x1, LONG y) {
    if (x0 < run->xMin) run->xMin = x0;
    if (x1 > run->xMax) run->xMax = x1;
    if (y < run->yMin) run->yMin = y;
    if (y + 1 > run->yMax) run->yMax = y + 1;
}

// Cuts the span to the clip: false when nothing of it is left.
bool ClipSpan(const RECTL* clip, LONG* x0, LONG* x1) {
    if (!clip) return true;
    if (*x0 >= clip->right || *x1 <= clip->left) return false;
    if (*x0 < clip->left) *x0 = clip->left;
    if (*x1 > clip->right) *x1 = clip->right;
    return true;
}

}  // namespace

SIZE_T BrushPatternBytes(const DL_BRUSH* brush) {
    if (!brush || (brush->wKind != DLBR_MONOPAT && brush->wKind != DLBR_COLORPAT)) return 0;
    SIZE_T area = SIZE_T(brush->cxPattern) * brush->cxPattern;
    return brush->cBitsPixel == 24 ? area * 3 : area / 8;
}

void FreeSpanRun(SPANRUN* run) {
    if (!run) return;
    DrvFree(run->pPen);
    DrvFree(run->pBrush);
    DrvFree(run->pAttr);
    DrvFree(run);
}

// A run without its brush or attributes would print its rows in another
// colour or not at all: a copy that cannot be made makes no run.
SPANRUN* CreateSpanRun(DRVMODULES* m, PDEV* dev, DL_PEN* pen, DL_BRUSH* brush, DL_ATTR* attr) {
    if (!dev) return nullptr;
    auto* run = static_cast<SPANRUN*>(DrvAlloc(sizeof(SPANRUN)));
    if (!run) return nullptr;
    run->pPen = pen ? CopyRecord(pen) : nullptr;
    run->pBrush = brush ? CopyBrush(brush) : nullptr;
    run->pAttr = attr ? CopyRecord(attr) : nullptr;
    if ((pen && !run->pPen) || (brush && !run->pBrush) || (attr && !run->pAttr)) {
        FreeSpanRun(run);
        return nullptr;
    }
    if (Upright(dev)) ForgetMappedFill(m, dev);
    EmptyRun(run);
    return run;
}

LONG AddSpans(DRVMODULES* m, PDEV* dev, SHORT count, const DL_SPAN* spans, const RECTL* clip,
              SPANRUN* run) {
    if (!run || count <= 1 || !spans) return -1;
    if (count > run->cLargestCall) run->cLargestCall = count;
    LONG y = spans[0].x1;
    for (SHORT i = 1; i < count; i++) {
        LONG x0 = spans[i].x0, x1 = spans[i].x1;
        if (x0 > x1) std::swap(x0, x1);
        Widen(run, x0, x1, y);
        if (!ClipSpan(clip, &x0, &x1) || x0 >= x1) continue;
        // A full run goes out before the next segment, never past the array.
        if (run->cSegments == SPANRUN_SEGMENTS) {
            LONG largest = run->cLargestCall;
            EmitSpanRun(m, dev, run);
            EmptyRun(run);
            run->cLargestCall = largest;
            Widen(run, x0, x1, y);
        }
        run->aSeg[run->cSegments++] = {x0, y, x1, y + 1};
        if (x1 - x0 > run->cxWidest) run->cxWidest = x1 - x0;
    }
    return count - 1;
}

void FlushSpanRun(DRVMODULES* m, PDEV* dev, SPANRUN* run) {
    if (!run) return;
    if (run->cSegments && dev) EmitSpanRun(m, dev, run);
    FreeSpanRun(run);
    if (dev && Upright(dev)) EndMappedFill(m, dev);
}

void CloseSpanRun(DRVMODULES* m, PDEV* dev) {
    if (!dev || !dev->dvDraw.pPendingRun) return;
    SPANRUN* run = dev->dvDraw.pPendingRun;
    dev->dvDraw.pPendingRun = nullptr;
    FlushSpanRun(m, dev, run);
}

int CompareBrushes(const DL_BRUSH* a, const DL_BRUSH* b) {
    if (!a || !b) return a != b;
    if (a->wKind != b->wKind || a->xOrigin != b->xOrigin || a->yOrigin != b->yOrigin ||
        a->crColorA != b->crColorA || a->crColorB != b->crColorB ||
        a->cBitsPixel != b->cBitsPixel || a->cxPattern != b->cxPattern)
        return 1;
    SIZE_T cb = BrushPatternBytes(a);
    if (!cb || a->pBits == b->pBits) return 0;
    if (!a->pBits || !b->pBits) return 1;
    return std::memcmp(a->pBits, b->pBits, cb) != 0;
}
