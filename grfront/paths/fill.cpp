// DrvFillPath and DrvStrokeAndFillPath: a path of one figure as one Bezier
// figure, rectangle or polygon with the fill (and the outline). The whole
// path is read, and every reason to give it back weighed, before anything
// is sent.
#include "brushes.h"
#include "clipcache.h"
#include "dispatch.h"
#include "drvmodules.h"
#include "hooks.h"
#include "modeldata.h"
#include "paths.h"
#include "pathsteps.h"
#include "pdev.h"
#include "polygon.h"

namespace {

// State carried from one path record to the next. pts and types run in parallel, have room for
// cMax entries and are borrowed from the PathArrays in FillFigure, which also fills this struct by
// position.
struct FILLFIGURE {
    POINTL* pts;
    BYTE* types;
    LONG cMax;
    LONG j;       // points
    ULONGLONG T;  // cCurves and 2 for each Bezier segment
    int figures;  // figures ended
    bool open;    // a figure is begun
    bool bezierCall;
    bool closeFlag;  // the figure's end has PD_CLOSEFIGURE
};

// Takes in one record of the enumeration. Back is possible at any record because nothing has been
// sent yet.
PathStep FillRecord(FILLFIGURE* f, const PATHDATA& pd) {
    ULONG k = 0;
    if (pd.count && !pd.pptfx) return PathStep::Back;
    if (pd.flags & PD_BEGINSUBPATH) {
        // Only single-figure fills are sent.
        if (pd.count == 0 || f->open || f->figures) return PathStep::Back;
        f->pts[0] = PixelOf(pd.pptfx[0]);
        f->types[0] = 0;
        f->j = 1;
        f->open = true;
        // The start point is already stored, so it's left out of the counts below. A first record
        // of 7 Bezier points leaves 6, which is two segments, and T grows by 4.
        k = 1;
    }
    // Covers records that carry points with no figure begun, such as those after a figure has
    // ended.
    if (!f->open) return PathStep::Back;
    const bool bezier = (pd.flags & PD_BEZIERS) != 0;
    const ULONG rest = pd.count - k;
    if (bezier && rest % 3 != 0) return PathStep::Back;
    // The size check counts what the engine reports; the room is checked.
    if (rest > ULONG(f->cMax - f->j)) return PathStep::Back;
    f->bezierCall |= bezier;
    if (bezier) f->T += 2 * (rest / 3);
    for (ULONG i = k; i < pd.count; i++, f->j++) {
        f->pts[f->j] = PixelOf(pd.pptfx[i]);
        f->types[f->j] = bezier ? 1 : 0;
    }
    if (pd.flags & PD_ENDSUBPATH) {
        f->open = false;
        f->figures++;
        // Closing only sets the flag; the start point is not stored a second time.
        f->closeFlag = (pd.flags & PD_CLOSEFIGURE) != 0;
    }
    return PathStep::Go;
}

PathStep ReadFigure(PATHOBJ* ppo, FILLFIGURE* f) {
    PATHOBJ_vEnumStart(ppo);
    BOOL more;
    // PATHOBJ_bEnum returns FALSE along with the last record, so that record must be handled
    // before 'more' is tested.
    do {
        PATHDATA pd = {};
        more = PATHOBJ_bEnum(ppo, &pd);
        PathStep r = FillRecord(f, pd);
        if (r != PathStep::Go) return r;
    } while (more);
    // cCurves counts a line or a Bezier segment as one, while they store one and three points. The
    // extra 2 for each segment makes T comparable with j: two segments give 2 + 4 = 6 against 7
    // stored points. A larger T means fewer points arrived than announced.
    if (f->open || f->T > ULONGLONG(f->j)) return PathStep::Back;
    return PathStep::Go;
}

// What both entry points hand to FillFigure. The pen is only pointed to, so it must outlive that
// call; StrokeAndFill keeps it in a local.
struct FILLCALL {
    DRVMODULES* m;
    PDEV* dev;
    DL_PEN* pen;  // NULL for a fill alone
    DL_BRUSH* brush;
    DL_ATTR attr;
    bool winding;
};

// The polygon tests that leave a fill to the engine.
bool PolygonGoesBack(const FILLCALL& c, const FILLFIGURE& f) {
    const PDEV* dev = c.dev;
    // Without a model data file the tags are 0 and the tiny polygon test is skipped.
    const MODELDATA* file = c.m ? c.m->pDataFile : nullptr;
    const DWORD tags = file ? ModelDataDword(file, MDF_TAG_FLAGS) : 0;
    if (c.attr.wRop2 != R2_XORPEN && (tags & MDT_TINY_POLYGONS) &&
        IsDenseTinyPolygon(c.dev, f.j, f.pts))
        return true;
    if (dev->dvFeatureBit28 == 0 && IsSelfTouching(f.j, f.pts)) return true;
    if (dev->dvExclusiveEdges && c.attr.wRop2 == R2_XORPEN && IsRectilinear(f.j, f.pts))
        return true;
    return !c.pen && dev->dvFeatureBit28 == 1 && (f.j == 5 || f.j == 6);
}

// Nothing stands for a fill with no area to paint. SendShape returns 0 for it, which counts as
// success, so the engine doesn't draw it either.
enum class FillShape { Bezier, Rect, Polygon, Nothing };

// What the figure goes out as, the rectangle made ready; Back gives it to
// the engine.
PathStep ChooseShape(const FILLCALL& c, const FILLFIGURE& f, FillShape* shape, RECTL* r) {
    // An outlined rectangle must be closed, or its outline would gain a side the path lacks. A
    // fill alone closes itself and needs no such test.
    const bool closed = f.closeFlag || SamePoint(f.pts[f.j - 1], f.pts[0]);
    *shape = FillShape::Polygon;
    if (f.bezierCall) {
        *shape = FillShape::Bezier;
    } else if ((!c.pen || closed) && GetAxisRect(f.pts, f.j, r, 1)) {
        *shape = FillShape::Rect;
        // With R2_COPYPEN a flat fill is widened to one pixel: left = right = 100 becomes 100 to
        // 101. With other operations it paints nothing.
        if (!c.pen && c.attr.wRop2 == R2_COPYPEN) {
            if (r->left == r->right) r->right++;
            if (r->top == r->bottom) r->bottom++;
        } else if (!c.pen && (r->left == r->right || r->top == r->bottom)) {
            *shape = FillShape::Nothing;
        }
    } else if (PolygonGoesBack(c, f)) {
        return PathStep::Back;
    }
    return PathStep::Go;
}

LONG SendShape(FILLCALL* c, const FILLFIGURE& f, FillShape shape, RECTL* r, CLIPREC* rec) {
    const WORD n = static_cast<WORD>(f.j);
    const bool closed = f.closeFlag || (c->pen && SamePoint(f.pts[f.j - 1], f.pts[0]));
    switch (shape) {
    case FillShape::Bezier:
        // The last argument joins two flags: 0x100 for a closed figure and 1 for winding mode, so
        // both together give 0x101.
        return DispatchBezier(c->m, c->dev, n, f.pts, c->pen, c->brush, &c->attr, rec, f.types,
                              WORD((closed ? 0x100 : 0) | (c->winding ? 1 : 0)));
    case FillShape::Rect: {
        // An outlined rectangle of no area is drawn as its outline alone.
        const bool flat = r->left == r->right || r->top == r->bottom;
        DL_BRUSH* brush = c->pen && flat ? nullptr : c->brush;
        return DispatchRectangle(c->m, c->dev, n, r, c->pen, brush, &c->attr, rec);
    }
    case FillShape::Polygon:
        return DispatchPolygon(c->m, c->dev, n, f.pts, c->pen, c->brush, &c->attr, rec,
                               c->winding ? 1 : 0);
    default: return 0;
    }
}

// Reads the path, chooses the shape, checks the clip, and only then sends. PathArrays must stay in
// scope to the end because f points into it.
PathStep FillFigure(FILLCALL* c, SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco) {
    PathArrays a(c->dev->dvMaxPathPoints);
    if (!a.ok()) return PathStep::Error;
    FILLFIGURE f = {a.pts, a.types, a.cMax, 0, ppo->cCurves, 0, false, false, false};
    PathStep r = ReadFigure(ppo, &f);
    if (r != PathStep::Go || f.figures == 0) return r;
    FillShape shape;
    RECTL rect;
    if ((r = ChooseShape(*c, f, &shape, &rect)) != PathStep::Go) return r;
    // A null record is allowed and goes on to the dispatcher; CLIPREC_FAILED is a separate mark,
    // tested first so that IsMultiPieceClip doesn't receive it.
    CLIPREC* rec = GetClipRecord(c->m, c->dev, pco);
    if (rec == CLIPREC_FAILED || (rec && IsMultiPieceClip(c->m, c->dev, rec)))
        return PathStep::Back;
    // Once sending has begun a failure is an Error, no longer Back.
    return SendShape(c, f, shape, &rect, rec) != 0 ? PathStep::Error : PathStep::Go;
}

PathStep Fill(DRVMODULES* m, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo,
              POINTL* pptlOrg, MIX mix, FLONG flOptions) {
    PDEV* dev = nullptr;
    // Must run first: it sets dev, which the brush and the raster operation below both need.
    PathStep r = CheckPathEntry(pso, ppo, true, false, nullptr, &dev);
    if (r != PathStep::Go) return r;
    FILLCALL c = {m,       dev,
                  nullptr, PathBrush(m, dev, pso, pbo, pptlOrg),
                  {},      (flOptions & FP_WINDINGMODE) != 0};
    MixToRop2(dev, mix, &c.attr);
    return FillFigure(&c, pso, ppo, pco);
}

PathStep StrokeAndFill(DRVMODULES* m, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                       BRUSHOBJ* pboStroke, LINEATTRS* pla, BRUSHOBJ* pboFill, POINTL* pptlOrg,
                       MIX mixFill, FLONG flOptions) {
    PDEV* dev = nullptr;
    PathStep r = CheckPathEntry(pso, ppo, true, true, pboStroke, &dev);
    if (r != PathStep::Go) return r;
    DL_PEN pen;
    DWORD color = PathColor(m, dev, pboStroke, pboStroke->iSolidColor);
    // A pen that can't be realized returns the path to the engine before the brush is prepared.
    if (!RealizePen(dev, pla, color, pxo, &pen, nullptr)) return PathStep::Back;
    FILLCALL c = {m,    dev,
                  &pen, PathBrush(m, dev, pso, pboFill, pptlOrg),
                  {},   (flOptions & FP_WINDINGMODE) != 0};
    // The one operation, from mixFill, applies to the outline as well as the interior, since a
    // shape is sent with a single attribute record.
    MixToRop2(dev, mixFill, &c.attr);
    return FillFigure(&c, pso, ppo, pco);
}

}  // namespace

BOOL DrvFillPath(DRVMODULES* m, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo,
                 POINTL* pptlBrushOrg, MIX mix, FLONG flOptions) {
    return PathResult(Fill(m, pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions));
}

BOOL DrvStrokeAndFillPath(DRVMODULES* m, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                          BRUSHOBJ* pboStroke, LINEATTRS* pla, BRUSHOBJ* pboFill,
                          POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions) {
    return PathResult(StrokeAndFill(m, pso, ppo, pco, pxo, pboStroke, pla, pboFill, pptlBrushOrg,
                                    mixFill, flOptions));
}
