// DrvStrokePath: the path's figures as polylines, polygons, rectangles and
// Bezier figures with the pen, in batches of the point limit. The path is
// walked twice: once to find whatever gives it back to the engine, then to
// send it, so that nothing is drawn twice.
#include "brushes.h"
#include "clipcache.h"
#include "dispatch.h"
#include "hooks.h"
#include "pathsteps.h"
#include "pdev.h"

namespace {

struct STROKE {
    DRVMODULES* m;
    PDEV* dev;
    DL_PEN* pen;
    DL_ATTR* attr;
    CLIPREC* rec;
    POINTL* pts;  // NULL while planning
    BYTE* types;
    LONG cMax;
    bool wide;
    bool bezierCall;  // from the first Bezier record on
    bool open;        // a figure is begun
    bool split;       // the figure was cut into batches
    POINTL start;
    LONG i;  // points in the batch
};

bool Sending(const STROKE& s) { return s.pts != nullptr; }

void Append(STROKE* s, POINTL p, BYTE type) {
    if (Sending(*s)) {
        s->pts[s->i] = p;
        s->types[s->i] = type;
    }
    s->i++;
}

LONG SendOpen(STROKE* s, WORD flags) {
    const WORD n = static_cast<WORD>(s->i);
    if (s->bezierCall)
        return DispatchBezier(s->m, s->dev, n, s->pts, s->pen, nullptr, s->attr, s->rec, s->types,
                              flags);
    return DispatchPolyline(s->m, s->dev, n, s->pts, s->pen, nullptr, s->attr, s->rec);
}

// The batch so far goes out; its last point begins the next.
PathStep Cut(STROKE* s, bool closed) {
    if (closed && s->wide) return PathStep::Back;  // a closed wide figure is not cut
    if (Sending(*s)) {
        if (SendOpen(s, 0) != 0) return PathStep::Error;
        s->pts[0] = s->pts[s->i - 1];
        s->types[0] = 0;
    }
    s->i = 1;
    s->split = true;
    return PathStep::Go;
}

LONG SendFigure(STROKE* s, bool closed) {
    const WORD n = static_cast<WORD>(s->i);
    RECTL r;
    if (s->bezierCall) return SendOpen(s, closed ? 0x100 : 0);
    if (closed && GetAxisRect(s->pts, s->i, &r, 1))
        return DispatchRectangle(s->m, s->dev, n, &r, s->pen, nullptr, s->attr, s->rec);
    if (closed && s->i > 2)
        return DispatchPolygon(s->m, s->dev, n, s->pts, s->pen, nullptr, s->attr, s->rec, 0);
    return SendOpen(s, 0);
}

// The figure's end. A closed figure that was cut ends at its start and is
// sent open; while planning, a cut closed wide figure gives the path back.
PathStep EndFigure(STROKE* s, bool c) {
    s->open = false;
    if (!Sending(*s)) return c && s->wide && s->split ? PathStep::Back : PathStep::Go;
    bool closed = c || SamePoint(s->pts[s->i - 1], s->start);
    if (closed && s->split) {
        if (!SamePoint(s->pts[s->i - 1], s->start)) Append(s, s->start, 0);
        closed = false;
    }
    return SendFigure(s, closed) != 0 ? PathStep::Error : PathStep::Go;
}

PathStep StrokeRecord(STROKE* s, const PATHDATA& pd) {
    const bool c = (pd.flags & PD_CLOSEFIGURE) != 0;
    ULONG k = 0;
    if (pd.count && !pd.pptfx) return PathStep::Back;
    if (pd.flags & PD_BEGINSUBPATH) {
        // A figure left without its end would be lost.
        if (pd.count == 0 || s->open) return PathStep::Back;
        s->start = PixelOf(pd.pptfx[0]);
        s->i = 0;
        Append(s, s->start, 0);
        s->open = true;
        s->split = false;
        k = 1;
    }
    if (!s->open) return PathStep::Back;
    const bool bezier = (pd.flags & PD_BEZIERS) != 0;
    if (bezier && (pd.count - k) % 3 != 0) return PathStep::Back;
    s->bezierCall |= bezier;
    for (ULONG j = k; j < pd.count; j++) {
        const bool segmentStart = !bezier || (j - k) % 3 == 0;
        if (segmentStart && s->i >= s->cMax - 4) {
            PathStep r = Cut(s, c);
            if (r != PathStep::Go) return r;
        }
        Append(s, PixelOf(pd.pptfx[j]), bezier ? 1 : 0);
    }
    return (pd.flags & PD_ENDSUBPATH) ? EndFigure(s, c) : PathStep::Go;
}

PathStep WalkStroke(PATHOBJ* ppo, STROKE* s) {
    s->open = false;
    s->bezierCall = false;
    PATHOBJ_vEnumStart(ppo);
    BOOL more;
    do {
        PATHDATA pd = {};
        more = PATHOBJ_bEnum(ppo, &pd);
        PathStep r = StrokeRecord(s, pd);
        if (r != PathStep::Go) return r;
    } while (more);
    return s->open ? PathStep::Back : PathStep::Go;
}

PathStep Stroke(DRVMODULES* m, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                BRUSHOBJ* pbo, LINEATTRS* pla, MIX mix) {
    PDEV* dev = nullptr;
    PathStep r = CheckPathEntry(pso, ppo, false, true, pbo, &dev);
    if (r != PathStep::Go) return r;
    DL_PEN pen;
    SHORT wide = 0;
    DWORD color = PathColor(m, dev, pbo, pbo->iSolidColor);
    if (!RealizePen(dev, pla, color, pxo, &pen, &wide) && wide) return PathStep::Back;
    DL_ATTR attr = {};
    MixToRop2(dev, mix, &attr);
    STROKE s = {m,         dev,   &pen,  &attr, nullptr, nullptr, nullptr, dev->dvMaxPathPoints,
                wide != 0, false, false, false, {0, 0},  0};
    if ((r = WalkStroke(ppo, &s)) != PathStep::Go) return r;
    s.rec = GetClipRecord(m, dev, pco);
    if (s.rec == CLIPREC_FAILED) return PathStep::Error;
    PathArrays a(dev->dvMaxPathPoints);
    if (!a.ok()) return PathStep::Error;
    s.pts = a.pts;
    s.types = a.types;
    return WalkStroke(ppo, &s);
}

}  // namespace

BOOL DrvStrokePath(DRVMODULES* m, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                   BRUSHOBJ* pbo, POINTL*, LINEATTRS* pla, MIX mix) {
    return PathResult(Stroke(m, pso, ppo, pco, pxo, pbo, pla, mix));
}
