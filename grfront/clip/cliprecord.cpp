// Clip records from the engine's clip objects, the one-entry cache, and
// the clip-path form of a complex clip.
#include <algorithm>

#include "arena.h"
#include "clipcache.h"
#include "clipregion.h"
#include "pdev.h"
#include "polygon.h"

namespace {

bool SameRect(const RECTL& a, const RECTL& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

CLIPREC* CacheLookup(const CLIPCACHE* c, const CLIPOBJ* pco) {
    if (!c->fValid || c->iComplexity != pco->iDComplexity ||
        !SameRect(c->rclBounds, pco->rclBounds))
        return nullptr;
    if (pco->iDComplexity == DC_COMPLEX && (pco->iUniq == 0 || pco->iUniq != c->iUniq))
        return nullptr;
    return c->pRec;
}

CLIPREC* RectRecord(DRVMODULES* m, PDEV* dev, const CLIPOBJ* pco) {
    CLIPREC* rec = dev->dvRectClip;
    const RECTL& b = pco->rclBounds;
    POINTL corners[2] = {{b.left, b.top}, {b.right, b.bottom}};
    rec->dwKind = CLIPREC_RECT;
    rec->rclBounds = b;
    rec->hClip =
        reinterpret_cast<ULONG_PTR>(EmitClipPath(m, dev, DLPATH_RECT, 2, corners, nullptr));
    return rec;
}

// The point and type arrays of one figure, L entries each.
struct FIGURE {
    POINTL* pts;
    BYTE* types;
    LONG cMax;
    LONG n;
    bool curved;
};

enum class PathResult { Declared, Region, Failed };

// A record's points into the figure; false when they do not fit or a
// Bezier run is not made of whole curves.
bool TakeRecord(FIGURE* f, const PATHDATA& pd) {
    ULONG i = 0;
    if (pd.flags & PD_BEGINSUBPATH) {
        if (pd.count == 0 || f->cMax < 1) return false;
        f->pts[0] = {pd.pptfx[0].x >> 4, pd.pptfx[0].y >> 4};
        f->types[0] = 0;
        f->n = 1;
        i = 1;
    }
    ULONG rest = pd.count - i;
    bool bezier = (pd.flags & PD_BEZIERS) != 0;
    if (bezier && rest % 3 != 0) return false;
    if (rest > ULONG(f->cMax - f->n)) return false;
    f->curved |= bezier && rest > 0;
    for (; i < pd.count; i++, f->n++) {
        f->pts[f->n] = {pd.pptfx[i].x >> 4, pd.pptfx[i].y >> 4};
        f->types[f->n] = bezier ? 1 : 0;
    }
    return true;
}

// Four corners (a fifth repeating the first) on axis-parallel edges.
bool AxisRect(const FIGURE& f, POINTL corners[2]) {
    LONG n = f.n;
    if (n == 5 && f.pts[4].x == f.pts[0].x && f.pts[4].y == f.pts[0].y) n = 4;
    if (n != 4 || !IsRectilinear(4, f.pts)) return false;
    corners[0] = corners[1] = f.pts[0];
    for (LONG i = 1; i < 4; i++) {
        corners[0] = {std::min(corners[0].x, f.pts[i].x), std::min(corners[0].y, f.pts[i].y)};
        corners[1] = {std::max(corners[1].x, f.pts[i].x), std::max(corners[1].y, f.pts[i].y)};
    }
    return corners[0].x != corners[1].x && corners[0].y != corners[1].y;
}

PathResult DeclareFigure(DRVMODULES* m, PDEV* dev, const FIGURE& f, CLIPREC* rec) {
    HDLCLIP h;
    POINTL corners[2];
    WORD n = static_cast<WORD>(f.n);
    if (f.curved)
        h = EmitClipPath(m, dev, DLPATH_BEZIER, n, f.pts, f.types);
    else if (AxisRect(f, corners))
        h = EmitClipPath(m, dev, DLPATH_RECT, 2, corners, nullptr);
    else if (dev->dvFeatureBit28 || !IsSelfTouching(f.n, f.pts))
        h = EmitClipPath(m, dev, DLPATH_POLYGON, n, f.pts, nullptr);
    else
        return PathResult::Region;
    rec->dwKind = CLIPREC_PATH;
    rec->hClip = reinterpret_cast<ULONG_PTR>(h);
    return PathResult::Declared;
}

// One figure that ends before the enumeration does is the whole clip; a
// further figure, a figure that never ends or one that does not fit takes
// the region form.
PathResult WalkPath(DRVMODULES* m, PDEV* dev, PATHOBJ* ppo, FIGURE* f, CLIPREC* rec) {
    PATHOBJ_vEnumStart(ppo);
    BOOL more;
    do {
        PATHDATA pd;
        more = PATHOBJ_bEnum(ppo, &pd);
        if (pd.count && !pd.pptfx) return PathResult::Region;
        if (!TakeRecord(f, pd)) return PathResult::Region;
        if (pd.flags & PD_ENDSUBPATH)
            return more ? PathResult::Region : DeclareFigure(m, dev, *f, rec);
    } while (more);
    return PathResult::Region;
}

PathResult TryClipPath(DRVMODULES* m, PDEV* dev, CLIPOBJ* pco, CLIPREC* rec) {
    PATHOBJ* ppo = CLIPOBJ_ppoGetPath(pco);
    if (!ppo) return PathResult::Region;
    LONG limit = dev->dvMaxPathPoints;
    ULONGLONG need = ULONGLONG(ppo->cCurves) * ((ppo->fl & (PO_BEZIERS | PO_ELLIPSE)) ? 3 : 1);
    if (limit < 1 || need > ULONGLONG(limit - 1)) {
        EngDeletePath(ppo);
        return PathResult::Region;
    }
    FIGURE f = {static_cast<POINTL*>(DrvAlloc(SIZE_T(limit) * sizeof(POINTL))),
                static_cast<BYTE*>(DrvAlloc(SIZE_T(limit))), limit, 0, false};
    PathResult r = f.pts && f.types ? WalkPath(m, dev, ppo, &f, rec) : PathResult::Failed;
    DrvFree(f.pts);
    DrvFree(f.types);
    EngDeletePath(ppo);
    return r;
}

CLIPREC* ComplexRecord(DRVMODULES* m, PDEV* dev, CLIPOBJ* pco) {
    CLIPREC* rec = dev->dvComplexClip;
    // Nothing of an earlier build stays named here should this one fail.
    rec->dwKind = CLIPREC_PATH;
    rec->hClip = 0;
    if (dev->dvFeatureBit5 && dev->dvFeatureBit7) {
        PathResult r = TryClipPath(m, dev, pco, rec);
        if (r == PathResult::Declared) return rec;
        if (r == PathResult::Failed) return CLIPREC_FAILED;
    }
    return BuildClipRegion(m, dev, pco, rec);
}

}  // namespace

CLIPREC* GetClipRecord(DRVMODULES* m, PDEV* dev, CLIPOBJ* pco) {
    if (!pco || pco->iDComplexity == DC_TRIVIAL) return nullptr;
    if (pco->iDComplexity != DC_RECT && pco->iDComplexity != DC_COMPLEX) return CLIPREC_FAILED;
    if (!dev || !dev->dvClipCache) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return CLIPREC_FAILED;
    }
    CLIPCACHE* c = dev->dvClipCache;
    if (CLIPREC* hit = CacheLookup(c, pco)) return hit;
    // The entry may name the record about to be rebuilt, and the region
    // job the rebuild destroys.
    c->fValid = 0;
    CLIPREC* rec =
        pco->iDComplexity == DC_RECT ? RectRecord(m, dev, pco) : ComplexRecord(m, dev, pco);
    if (rec == CLIPREC_FAILED) return rec;
    *c = {1, pco->iUniq, rec, pco->iDComplexity, pco->rclBounds};
    return rec;
}
