// The path hooks' entry checks, colours and working arrays, and the two
// tests that send a path back to the engine.
#include "arena.h"
#include "brushes.h"
#include "coloradjust.h"
#include "modeldata.h"
#include "paths.h"
#include "pathsteps.h"
#include "pdev.h"

namespace {

// FIX counts sixteenths of a pixel, so the shift drops the fraction, rounding down: 524287 gives
// 32767 and passes, 524288 gives 32768 and fails.
bool Within16(FIX v) { return (v >> 4) >= -32768 && (v >> 4) <= 32767; }

// Check 3: the path fits the point limit.
bool FitsPointLimit(const PATHOBJ* ppo, LONG limit) {
    const ULONGLONG per = (ppo->fl & (PO_BEZIERS | PO_ELLIPSE)) ? 3 : 1;
    // The product is taken in 64 bits so that a huge curve count cannot wrap. One place stays
    // free: with a limit of 100, 33 Beziers need 99 points and fit, 34 need 102 and do not. A
    // limit below 1 would become a huge bound in the cast.
    return ULONGLONG{ppo->cCurves} * per <= ULONGLONG(limit - 1);
}

}  // namespace

BOOL PathResult(PathStep s) {
    switch (s) {
    case PathStep::Back: return FALSE;
    case PathStep::Error:
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return static_cast<BOOL>(DDI_ERROR);
    case PathStep::Invalid:
        SetLastError(ERROR_INVALID_PARAMETER);
        return static_cast<BOOL>(DDI_ERROR);
    default: return TRUE;
    }
}

int IsPathWithin16Bits(PATHOBJ* ppo) {
    RECTFX b;
    PATHOBJ_vGetBounds(ppo, &b);
    return Within16(b.xLeft) && Within16(b.yTop) && Within16(b.xRight) && Within16(b.yBottom);
}

// Compares the point count with the bounding box: 12 points in a box 10 wide and 8 high give 1 if
// dvBandSize is above 10. No points also give 1, before P is read.
int IsDenseTinyPolygon(PDEV* dev, LONG n, const POINTL* P) {
    if (n <= 0) return 1;
    LONG x0 = P[0].x, x1 = P[0].x, y0 = P[0].y, y1 = P[0].y;
    for (LONG i = 1; i < n; i++) {
        x0 = P[i].x < x0 ? P[i].x : x0, x1 = P[i].x > x1 ? P[i].x : x1;
        y0 = P[i].y < y0 ? P[i].y : y0, y1 = P[i].y > y1 ? P[i].y : y1;
    }
    const LONGLONG w = LONGLONG{x1} - x0, h = LONGLONG{y1} - y0;
    return n > w && n > h && w < dev->dvBandSize && h < dev->dvBandSize;
}

PathStep CheckPathEntry(SURFOBJ* pso, PATHOBJ* ppo, bool fill, bool stroke, BRUSHOBJ* pboPen,
                        PDEV** pdev) {
    PDEV* dev = SurfaceDevice(pso);
    if (!dev || !ppo) return PathStep::Invalid;
    *pdev = dev;
    // The batches need room for a Bezier segment and the appended start.
    if (dev->dvMaxPathPoints < MDF_MIN_PATH_POINTS || !IsPathWithin16Bits(ppo))
        return PathStep::Back;
    // Fills only: DrvStrokePath cuts a long path into batches instead.
    if (fill && !FitsPointLimit(ppo, dev->dvMaxPathPoints)) return PathStep::Back;
    // Stroke reads the pen's iSolidColor without a null test of its own and relies on this one.
    if (stroke && (!pboPen || pboPen->iSolidColor == 0xFFFFFFFF)) return PathStep::Back;
    return PathStep::Go;
}

DWORD PathColor(DRVMODULES* m, PDEV* dev, const BRUSHOBJ* pbo, DWORD color) {
    if (pbo && (pbo->flColorType & BR_CMYKCOLOR)) return color;
    return AdjustSolidColor(m, dev, color, COLOROBJ_PATH);
}

DL_BRUSH* PathBrush(DRVMODULES* m, PDEV* dev, SURFOBJ* pso, BRUSHOBJ* pbo, POINTL* pptlOrg) {
    DL_BRUSH* b = RealizeBrushForBackEnd(dev, pso, pbo, pptlOrg);
    if (!b) return nullptr;
    // The realised brush is the device's own dvBrush, adjusted in place. Realising rewrites both
    // colours each time, so none is adjusted twice.
    b->crColorA = PathColor(m, dev, pbo, b->crColorA);
    b->crColorB = PathColor(m, dev, pbo, b->crColorB);
    return b;
}

// Either allocation can fail alone, so callers test ok() before they use the arrays.
PathArrays::PathArrays(LONG limit)
    : pts(static_cast<POINTL*>(DrvAlloc(SIZE_T(limit) * sizeof(POINTL)))),
      types(static_cast<BYTE*>(DrvAlloc(SIZE_T(limit)))),
      cMax(limit) {}

PathArrays::~PathArrays() {
    DrvFree(pts);
    DrvFree(types);
}
