// Dispatch of rectangles: fill-only rows join the device's span run while
// brush, attributes and row order hold; everything else goes to the
// rectangle writer. And the fills of a complex clip, one rectangle at a
// time.
#include "dispatch.h"
#include "dispatch/clipwalk.h"
#include "imageout.h"
#include "pdev.h"
#include "primitives.h"
#include "spanrun.h"

namespace {

// Merges one-row fills into a pending span run and sends other rectangles to the writer.
// DispatchRectangle flushes the image strip, then branches on the clip; rows that qualify reach
// AddToRun, which keeps the run and its last position in dev->dvDraw. Every path that writes a
// rectangle directly closes the run first, so output keeps drawing order. FillClipRects feeds a
// clip's rectangles through the same path and closes the run at the end.
const SHORT kCopyPen = 13;  // R2_COPYPEN

// Only a fill without an outline can become a span: the pen is absent or null and the brush must
// paint.
bool IsCandidate(const RECTL* r, const DL_PEN* pen, const DL_BRUSH* brush) {
    return r && (!pen || pen->wKind == DLPEN_NULL) && brush && brush->wKind != DLBR_NULL;
}

// Height alone decides, not width. With dvLayout set, a row also needs attributes with the copy
// pen; missing attributes send it to the rectangle writer.
bool Joins(const PDEV* dev, const RECTL& r, const DL_ATTR* attr) {
    return r.bottom - r.top <= 1 && (!dev->dvLayout || (attr && attr->wRop2 == kCopyPen));
}

// Compares by value, since equal attributes may sit at different addresses. Two null pointers
// match; null against non-null does not.
bool SameAttr(const DL_ATTR* a, const DL_ATTR* b) {
    if (!a || !b) return a == b;
    return a->wRop2 == b->wRop2 && a->wBkMode == b->wBkMode && a->crColorA == b->crColorA &&
           a->crColorB == b->crColorB && a->fsImage == b->fsImage;
}

// The pending run takes the row when brush, attributes and order allow.
bool RunTakes(const DVDRAWSTATE& st, const RECTL& r, LONG leftBefore, const DL_BRUSH* brush,
              const DL_ATTR* attr) {
    const SPANRUN* run = st.pPendingRun;
    if (CompareBrushes(brush, run->pBrush) || !SameAttr(attr, run->pAttr)) return false;
    // Rows must go down, or to the right within a row. After row 10 ending at 50, a row 10
    // starting at 50 is taken, one starting at 49 is not, and row 9 is refused. The left edge
    // tested is the one before clipping, so a row cut from 40 to 50 is refused too.
    return r.top > st.yRunLast || (r.top == st.yRunLast && leftBefore >= st.xRunLastRight);
}

// A run that cannot be made leaves the row to the rectangle writer.
LONG AddToRun(DRVMODULES* m, PDEV* dev, WORD kind, RECTL r, LONG leftBefore, DL_BRUSH* brush,
              DL_ATTR* attr) {
    DVDRAWSTATE& st = dev->dvDraw;
    // A row that does not fit ends the old run, and the next line then starts a new one with this
    // row's brush and attributes.
    if (st.pPendingRun && !RunTakes(st, r, leftBefore, brush, attr)) CloseSpanRun(m, dev);
    if (!st.pPendingRun) st.pPendingRun = CreateSpanRun(m, dev, nullptr, brush, attr);
    if (!st.pPendingRun) return EmitRectangle(m, dev, kind, &r, nullptr, brush, attr, nullptr);
    // The first entry carries the row, the second its left and right edges: row 10 from 20 to 50
    // becomes {0, 10}, {20, 50}.
    DL_SPAN spans[2] = {{0, r.top}, {r.left, r.right}};
    AddSpans(m, dev, 2, spans, nullptr, st.pPendingRun);
    st.yRunLast = r.top;
    st.xRunLastRight = r.right;
    return 0;
}

LONG Unclipped(DRVMODULES* m, PDEV* dev, WORD kind, RECTL* prcl, DL_PEN* pen, DL_BRUSH* brush,
               DL_ATTR* attr) {
    if (!IsCandidate(prcl, pen, brush)) {
        CloseSpanRun(m, dev);
        return EmitRectangle(m, dev, kind, prcl, pen, brush, attr, nullptr);
    }
    if (Joins(dev, *prcl, attr)) return AddToRun(m, dev, kind, *prcl, prcl->left, brush, attr);
    CloseSpanRun(m, dev);
    return EmitRectangle(m, dev, kind, prcl, nullptr, brush, attr, nullptr);
}

// A plain fill is cut to the clip bounds and needs no handle. Anything with an outline keeps its
// full rectangle and takes the handle, because cutting it would move the outline to the clip edge.
LONG UnderRect(DRVMODULES* m, PDEV* dev, WORD kind, RECTL* prcl, DL_PEN* pen, DL_BRUSH* brush,
               DL_ATTR* attr, const CLIPREC* rec) {
    if (!IsCandidate(prcl, pen, brush)) {
        CloseSpanRun(m, dev);
        return EmitRectangle(m, dev, kind, prcl, pen, brush, attr,
                             reinterpret_cast<HDLCLIP>(rec->hClip));
    }
    RECTL r = IntersectRects(*prcl, rec->rclBounds);
    // Nothing visible is left, so the pending run can stay open.
    if (IsEmptyRect(r)) return 0;
    // The cut height counts: rows 10 to 20 under a clip starting at 19 leave a single row, which
    // can join.
    if (Joins(dev, r, attr)) return AddToRun(m, dev, kind, r, prcl->left, brush, attr);
    CloseSpanRun(m, dev);
    return EmitRectangle(m, dev, kind, &r, nullptr, brush, attr, nullptr);
}

}  // namespace

LONG DispatchRectangle(DRVMODULES* m, PDEV* dev, WORD kind, RECTL* prcl, DL_PEN* pen,
                       DL_BRUSH* brush, DL_ATTR* attr, CLIPREC* rec) {
    if (!dev) return DLERR_PARAM;
    // Done before any row is added, so a run never starts while an older image strip is still
    // waiting.
    FlushPendingStrip(m, dev);
    if (!rec) return Unclipped(m, dev, kind, prcl, pen, brush, attr);
    if (rec->dwKind == CLIPREC_RECT) return UnderRect(m, dev, kind, prcl, pen, brush, attr, rec);
    CloseSpanRun(m, dev);
    return ForEachClipHandle(m, dev, rec, [&](HDLCLIP h) {
        return EmitRectangle(m, dev, kind, prcl, pen, brush, attr, h);
    });
}

LONG FillClipRects(DRVMODULES* m, PDEV* dev, CLIPOBJ* pco, DL_BRUSH* brush, DL_ATTR* attr,
                   const RECTL* prclBounds) {
    FlushPendingDrawing(m, dev);
    if (!pco || !prclBounds) return 0;
    // The right-and-down order matches what RunTakes accepts, so neighbouring one-row rectangles
    // can share a run.
    CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, CD_RIGHTDOWN, 0);
    LONG first = 0;
    BOOL more;
    do {
        ENUMRECTS e;
        more = CLIPOBJ_bEnum(pco, sizeof e, reinterpret_cast<ULONG*>(&e));
        // An empty batch does not end the enumeration; continue goes on to the loop condition,
        // which tests more.
        if (!e.c) continue;
        RECTL r = IntersectRects(e.arcl[0], *prclBounds);
        if (IsEmptyRect(r)) continue;
        // The rectangle is already cut to clip and bounds, so no clip record is passed.
        LONG st = DispatchRectangle(m, dev, 2, &r, nullptr, brush, attr, nullptr);
        if (first == 0) first = st;
    } while (more);
    // The last rows may still be pending; closing here means the whole fill is written before the
    // caller goes on.
    CloseSpanRun(m, dev);
    return first;
}
