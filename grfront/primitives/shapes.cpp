// Primitive writers of shapes: filled rectangles, Bezier figures,
// polylines, polygons and rectangles.
#include <cstring>

#include "frame.h"
#include "pdev.h"
#include "polygon.h"

namespace {

// Sends rectangles, curves, polylines and polygons to the device writer. The Emit functions, apart
// from the callback EmitPolygonPiece, open the frame first and return its result when that fails.
// They then map geometry, pen width and clip as the layout demands and call the writer's table.
// The polyline and polygon writers edit their point lists, so they work on a PointCopy and leave
// the caller's array alone. A PenWidthScope has to live until the writer call returns, because it
// changes the caller's pen.
const SHORT kXorPen = 7;    // R2_XORPEN
const SHORT kCopyPen = 13;  // R2_COPYPEN

// A missing pen and one of the null kind both count as no pen.
bool HasPen(const DL_PEN* pen) { return pen && pen->wKind != DLPEN_NULL; }
bool HasBrush(const DL_BRUSH* brush) { return brush && brush->wKind != DLBR_NULL; }

// Edge switch on, XOR mix, no pen: the boundary fix-up sends its extra
// piece through EmitPolygonPiece, then the corrected polygon goes out.
LONG FixedPolygon(DRVMODULES* m, const DRAWFRAME& f, LONG n, POINTL* p, DL_PEN* pen,
                  DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP clip, WORD fillMode) {
    // The callback receives a single pointer, so all it needs for the extra polygon travels in
    // this record, which stays on the stack while FixPolygonEdges runs.
    POLYPIECE piece = {f.ctx, pen, brush, attr, clip, m};
    FixPolygonEdges(n, p, EmitPolygonPiece, &piece, TRUE);
    return f.dl->pfnDlPolygon(f.ctx, n, p, pen, brush, attr, clip, fillMode);
}

// Edge switch on with a pen or another mix: the largest x and y pulled in;
// under XOR the fill and the outline go apart so that no pixel is inverted
// twice.
LONG PulledInPolygon(const DRAWFRAME& f, LONG n, POINTL* p, DL_PEN* pen, DL_BRUSH* brush,
                     DL_ATTR* attr, HDLCLIP clip, WORD fillMode) {
    // Each point on the largest x or y moves in by one: a square from 0 to 10 becomes one from 0
    // to 9.
    PullInMaxEdges(n, p);
    if (FrameRop(attr) != kXorPen)
        return f.dl->pfnDlPolygon(f.ctx, n, p, pen, brush, attr, clip, fillMode);
    // Under XOR with neither brush nor pen nothing is sent and the result stays 0.
    LONG r = 0;
    if (HasBrush(brush)) r = f.dl->pfnDlPolygon(f.ctx, n, p, nullptr, brush, attr, clip, fillMode);
    if (HasPen(pen)) r = f.dl->pfnDlPolygon(f.ctx, n, p, pen, nullptr, attr, clip, fillMode);
    return r;
}

// Only a null pointer means no pen here; a pen of kind DLPEN_NULL makes the test false, although
// HasPen reports none for it.
bool NeedsFixUp(const PDEV* dev, const DL_PEN* pen, const DL_ATTR* attr) {
    return dev->dvExclusiveEdges && !pen && FrameRop(attr) == kXorPen;
}

LONG PlainPolygon(DRVMODULES* m, PDEV* dev, const DRAWFRAME& f, LONG n, POINTL* p, DL_PEN* pen,
                  DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP clip, WORD fillMode) {
    // The list is shortened in place, so the new count must be used from here on. For example
    // (0,0), (5,0), (10,0), (10,10) loses (5,0) and n becomes 3.
    n = RemoveCollinearPoints(n, p);
    if (!dev->dvExclusiveEdges)
        return f.dl->pfnDlPolygon(f.ctx, n, p, pen, brush, attr, clip, fillMode);
    if (NeedsFixUp(dev, pen, attr))
        return FixedPolygon(m, f, n, p, pen, brush, attr, clip, fillMode);
    return PulledInPolygon(f, n, p, pen, brush, attr, clip, fillMode);
}

LONG CellPolygon(DRVMODULES* m, PDEV* dev, const DRAWFRAME& f, LONG n, const POINTL* src, POINTL* p,
                 DL_PEN* pen, DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP clip, WORD fillMode) {
    PenWidthScope width(dev, pen);
    // This must run before points are removed, because it compares src and p index by index. Where
    // two different source points were mapped onto one, they are pushed apart: x values 100 and
    // 101 that both became 25 end as 25 and 26.
    if (!dev->dvExclusiveEdges && n < 6) SeparateThinVertices(n, src, p);
    clip = FrameClip(m, dev, f, clip);
    // A repeated point makes a step of length zero, which the collinear test does not drop, so a
    // second pass removes the duplicates.
    n = RemoveDuplicatePoints(RemoveCollinearPoints(n, p), p);
    if (NeedsFixUp(dev, pen, attr))
        return FixedPolygon(m, f, n, p, pen, brush, attr, clip, fillMode);
    return f.dl->pfnDlPolygon(f.ctx, n, p, pen, brush, attr, clip, fillMode);
}

}  // namespace

LONG EmitFillRect(DRVMODULES* m, PDEV* dev, RECTL* prcl, DL_BRUSH* brush, DL_ATTR* attr,
                  HDLCLIP clip) {
    DRAWFRAME f;
    LONG r;
    if (!OpenFrame(m, dev, true, &f, &r)) return r;
    // Without a layout, or with a null rectangle, there is nothing to map and the arguments go on
    // as they came.
    if (!f.layout || !prcl) return f.dl->pfnDlFillRect(f.ctx, prcl, brush, attr, clip);
    RECTL rc;
    // Only the copy mix widens a collapsed rectangle to one pixel. Under another mix, or with null
    // attributes, whose mix reads as 0, nothing is sent and the result is 0.
    if (!FrameRect(m, dev, prcl, FrameRop(attr) == kCopyPen, &rc)) return 0;
    return f.dl->pfnDlFillRect(f.ctx, &rc, brush, attr, FrameClip(m, dev, f, clip));
}

LONG EmitPolyBezier(DRVMODULES* m, PDEV* dev, WORD cPoints, POINTL* pts, DL_PEN* pen,
                    DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP clip, BYTE* types, WORD flags) {
    DRAWFRAME f;
    LONG r;
    if (!OpenFrame(m, dev, true, &f, &r)) return r;
    if (!f.layout)
        return f.dl->pfnDlPolyBezier(f.ctx, cPoints, pts, pen, brush, attr, clip, types, flags);
    // Points are mapped but never merged here, as the count and the types array are passed on
    // unchanged.
    PointCopy copy(f, cPoints, pts);
    if (!copy.ok()) return -1;
    PenWidthScope width(dev, pen);
    return f.dl->pfnDlPolyBezier(f.ctx, cPoints, copy.get(), pen, brush, attr,
                                 FrameClip(m, dev, f, clip), types, flags);
}

LONG EmitPolyline(DRVMODULES* m, PDEV* dev, WORD cPoints, POINTL* pts, DL_PEN* pen, DL_BRUSH*,
                  DL_ATTR* attr, HDLCLIP clip) {
    DRAWFRAME f;
    LONG r;
    if (!OpenFrame(m, dev, true, &f, &r)) return r;
    PointCopy copy(f, cPoints, pts);
    if (!copy.ok()) return -1;
    // This edits the list in place, which is why the copy is made even without a layout.
    LONG n = SimplifyPolyline(cPoints, copy.get());
    PenWidthScope width(dev, pen);
    return f.dl->pfnDlPolyline(f.ctx, n, copy.get(), pen, attr, FrameClip(m, dev, f, clip));
}

LONG EmitPolygon(DRVMODULES* m, PDEV* dev, WORD cPoints, POINTL* pts, DL_PEN* pen, DL_BRUSH* brush,
                 DL_ATTR* attr, HDLCLIP clip, WORD fillMode) {
    DRAWFRAME f;
    LONG r;
    if (!OpenFrame(m, dev, true, &f, &r)) return r;
    PointCopy copy(f, cPoints, pts);
    if (!copy.ok()) return -1;
    if (!f.layout)
        return PlainPolygon(m, dev, f, cPoints, copy.get(), pen, brush, attr, clip, fillMode);
    // The unmapped points go along too, for the comparison in SeparateThinVertices.
    return CellPolygon(m, dev, f, cPoints, pts, copy.get(), pen, brush, attr, clip, fillMode);
}

LONG EmitPolygonTrimmed(DRVMODULES* m, PDEV* dev, WORD cPoints, POINTL* pts, DL_PEN* pen,
                        DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP clip, WORD fillMode) {
    DRAWFRAME f;
    LONG r;
    if (!OpenFrame(m, dev, true, &f, &r)) return r;
    PointCopy copy(f, cPoints, pts);
    if (!copy.ok()) return -1;
    PenWidthScope width(dev, pen);
    // Trimming follows the mapping, so its steps of one are taken in cell units and are not
    // scaled.
    LONG n = TrimPolygonEdges(cPoints, copy.get());
    return f.dl->pfnDlPolygon(f.ctx, n, copy.get(), pen, brush, attr, FrameClip(m, dev, f, clip),
                              fillMode);
}

// A one-pixel span run: the line header, then the span. The first failing
// call's status is the result.
static LONG PixelRun(const DRAWFRAME& f, const RECTL& rc, DL_BRUSH* brush, DL_ATTR* attr) {
    // The first pair carries the row, the second the columns: left 5, top 7, right 6 gives {0, 7}
    // and {5, 6}.
    DL_SPAN spans[2] = {{0, rc.top}, {rc.left, rc.right}};
    LONG r = f.dl->pfnDlBeginNscan(f.ctx, nullptr, brush, attr, nullptr);
    if (r != 0) return r;
    r = f.dl->pfnDlScanline(f.ctx, 2, spans, 0);
    // A run that was begun is ended even when the scanline failed.
    LONG end = f.dl->pfnDlEndNscan(f.ctx);
    return r != 0 ? r : end;
}

LONG EmitRectangle(DRVMODULES* m, PDEV* dev, WORD, RECTL* prcl, DL_PEN* pen, DL_BRUSH* brush,
                   DL_ATTR* attr, HDLCLIP clip) {
    DRAWFRAME f;
    LONG r;
    if (!OpenFrame(m, dev, true, &f, &r)) return r;
    if (!prcl) return f.dl->pfnDlRectangle(f.ctx, prcl, pen, brush, attr, clip);
    // Preset with the caller's rectangle, which is what goes out when there is no layout.
    RECTL rc = *prcl;
    if (f.layout && !FrameRect(m, dev, prcl, FrameRop(attr) == kCopyPen, &rc)) return 0;
    PenWidthScope width(dev, pen);
    clip = FrameClip(m, dev, f, clip);
    // PixelRun passes no clip, so the short way is open only if the clip is still null after
    // FrameClip. The size is tested after mapping, and a side of zero length passes as well.
    if (!HasPen(pen) && !clip && rc.bottom - rc.top <= 1 && rc.right - rc.left <= 1)
        return PixelRun(f, rc, brush, attr);
    return f.dl->pfnDlRectangle(f.ctx, &rc, pen, brush, attr, clip);
}

LONG EmitPolygonPiece(PVOID pvPiece, LONG cPoints, POINTL* pts) {
    auto* piece = static_cast<POLYPIECE*>(pvPiece);
    const DLFUNCTIONS* dl = piece ? DlTable(piece->m) : nullptr;
    if (!dl) return DLERR_PARAM;
    // Points, pen width and clip were already prepared by the polygon writer that filled the
    // record, so nothing is mapped a second time.
    return dl->pfnDlPolygon(piece->ctx, cPoints, pts, piece->pen, piece->brush, piece->attr,
                            piece->clip, 1);
}
