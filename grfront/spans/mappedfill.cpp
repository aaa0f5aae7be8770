// Mapped fills and the span-batch callbacks of the region builder. Under a
// layout two source rows may land on one device row; the fill writer
// remembers the last mapped rectangle and drops a row already drawn.
#include "clipcache.h"
#include "drvmodules.h"
#include "pdev.h"
#include "primitives.h"
#include "primitives/frame.h"
#include "spanrun.h"

namespace {

// Draws filled rectangles under a layout so that a device row shared by two source rows is not
// painted twice, and receives the region builder's batches. FillRectMapped maps a rectangle, trims
// it against the last one kept in dev->dvDraw, then sends it as one fill or as scan lines. The
// scan run it opens stays open across calls so that later rectangles can join it, and
// EndMappedFill closes it at the end. SpanBatchRect keeps a separate run in SPANBATCHCTX for low
// rectangles without a layout.
const SHORT kXorPen = 7;   // R2_XORPEN
const LONG kFillRows = 4;  // from this height on a rectangle is one DlFillRect

void EndMappedScan(const DRAWFRAME& f, DVDRAWSTATE* st) {
    if (!st->fNscanOpen) return;
    f.dl->pfnDlEndNscan(f.ctx);
    st->fNscanOpen = FALSE;
}

void Remember(DVDRAWSTATE* st, const RECTL& r, const RECTL& mapped) {
    st->fFillPrev = TRUE;
    st->ySrcPrevLast = r.bottom - 1;
    st->yDevPrevLast = mapped.bottom - 1;
    st->xDevPrevLeft = mapped.left;
    st->xDevPrevRight = mapped.right;
}

// false when the mapped rectangle has nothing left to draw.
bool MergeWithPrevious(const DRAWFRAME& f, DVDRAWSTATE* st, const RECTL& r, RECTL* mapped) {
    // The run continues only for a rectangle below the last source row and not above the last
    // device row. If the last one ended on source row 9 and device row 4, source row 10 mapped to
    // top 4, bottom 6 is cut to top 5. Mapped to row 4 alone it leaves nothing, and the remembered
    // rectangle stays as it was.
    if (st->fFillPrev && r.top > st->ySrcPrevLast && mapped->top >= st->yDevPrevLast) {
        bool overlaps = st->xDevPrevLeft < mapped->right && st->xDevPrevRight > mapped->left;
        if (mapped->top == st->yDevPrevLast && overlaps) {
            mapped->top = st->yDevPrevLast + 1;
            if (mapped->top >= mapped->bottom) return false;
        } else if (mapped->top == st->yDevPrevLast) {
            // Here the shared row holds pixels beside the last rectangle, so it is drawn in full,
            // in a new scan run.
            EndMappedScan(f, st);
        }
    } else if (st->fFillPrev) {
        EndMappedScan(f, st);
    }
    Remember(st, r, *mapped);
    return true;
}

LONG MappedRows(const DRAWFRAME& f, DVDRAWSTATE* st, const RECTL& mapped, DL_BRUSH* brush,
                DL_ATTR* attr) {
    if (!st->fNscanOpen) {
        LONG r = f.dl->pfnDlBeginNscan(f.ctx, nullptr, brush, attr, nullptr);
        if (r != 0) return r;
        st->fNscanOpen = TRUE;
    }
    LONG r = 0;
    for (LONG y = mapped.top; y < mapped.bottom; y++) {
        // The first element carries the row in x1, the second the pixels from left up to, not
        // including, right.
        DL_SPAN spans[2] = {{0, y}, {mapped.left, mapped.right}};
        r = f.dl->pfnDlScanline(f.ctx, 2, spans, 0);
    }
    return r;
}

}  // namespace

LONG FillRectMapped(DRVMODULES* m, PDEV* dev, const RECTL* prcl, DL_BRUSH* brush, DL_ATTR* attr) {
    DRAWFRAME f;
    LONG r;
    if (!prcl || !OpenFrame(m, dev, true, &f, &r)) return prcl ? r : DLERR_PARAM;
    if (!f.layout) return f.dl->pfnDlFillRect(f.ctx, prcl, brush, attr, nullptr);
    RECTL mapped;
    MapRectToCell(m, dev, prcl, &mapped);
    bool xor_ = attr && attr->wRop2 == kXorPen;
    // Other pens widen an empty mapping to one pixel so that thin shapes do not vanish. Under XOR
    // the added pixel could undo one already drawn, so nothing is sent.
    if ((mapped.top == mapped.bottom || mapped.left == mapped.right) && xor_) return 0;
    if (mapped.top == mapped.bottom) mapped.bottom++;
    if (mapped.left == mapped.right) mapped.right++;
    DVDRAWSTATE* st = &dev->dvDraw;
    if (!MergeWithPrevious(f, st, *prcl, &mapped)) return 0;
    LONG h = mapped.bottom - mapped.top;
    if (h >= kFillRows) {
        // The open scan run has to end before a fill that is not part of it.
        EndMappedScan(f, st);
        return f.dl->pfnDlFillRect(f.ctx, &mapped, brush, attr, nullptr);
    }
    return h > 0 ? MappedRows(f, st, mapped, brush, attr) : 0;
}

// Drops the memory without calling the writer. CreateSpanRun uses it on upright pages so that a
// new run is not trimmed against an older fill.
void ForgetMappedFill(DRVMODULES*, PDEV* dev) {
    if (!dev || !dev->dvLayout) return;
    dev->dvDraw.fFillPrev = FALSE;
    dev->dvDraw.fNscanOpen = FALSE;
}

void EndMappedFill(DRVMODULES* m, PDEV* dev) {
    if (!dev || !dev->dvLayout) return;
    dev->dvDraw.fFillPrev = FALSE;
    const DLFUNCTIONS* dl = DlTable(m);
    if (dev->dvDraw.fNscanOpen && dl && dev->dvWriter) dl->pfnDlEndNscan(dev->dvWriter);
    dev->dvDraw.fNscanOpen = FALSE;
}

LONG EmitScanRow(DRVMODULES* m, PDEV* dev, const DL_SPAN* spans) {
    DRAWFRAME f;
    LONG r;
    if (!OpenFrame(m, dev, true, &f, &r)) return r;
    return f.dl->pfnDlScanline(f.ctx, 2, spans, 0);
}

ULONG_PTR SpanBatchRect(PVOID pvUser, LONG cPoints, POINTL* pts) {
    auto* b = static_cast<SPANBATCHCTX*>(pvUser);
    const DLFUNCTIONS* dl = DlTable(b->m);
    if (cPoints < 2 || !pts || !dl) return 1;
    RECTL r = {pts[0].x, pts[0].y, pts[1].x, pts[1].y};
    if (b->dev->dvLayout || r.bottom - r.top >= kFillRows) {
        if (b->fRunOpen) dl->pfnDlEndNscan(b->ctx);
        b->fRunOpen = FALSE;
        FillRectMapped(b->m, b->dev, &r, b->brush, b->attr);
        return 1;
    }
    // Rows of a run go downwards, and rightwards on an equal bottom. After bottom 10 and right 50,
    // a rectangle with bottom 10 and left 50 joins the run; left 40 or bottom 9 starts a new one.
    bool above =
        b->yLastBottom > r.bottom || (b->yLastBottom == r.bottom && b->xLastRight > r.left);
    if (b->fRunOpen && above) {
        dl->pfnDlEndNscan(b->ctx);
        b->fRunOpen = FALSE;
    }
    if (!b->fRunOpen)
        b->fRunOpen = dl->pfnDlBeginNscan(b->ctx, nullptr, b->brush, b->attr, nullptr) == 0;
    b->yLastBottom = r.bottom;
    b->xLastRight = r.right;
    for (LONG y = r.top; y < r.bottom; y++) {
        DL_SPAN spans[2] = {{0, y}, {r.left, r.right}};
        EmitScanRow(b->m, b->dev, spans);
    }
    return 1;
}

// Takes the builder's outlines on pages turned by 90 or 270 degrees, where EmitThroughRegions asks
// for outlines instead of rectangles.
ULONG_PTR SpanBatchOutline(PVOID pvUser, LONG cPoints, POINTL* pts) {
    auto* b = static_cast<SPANBATCHCTX*>(pvUser);
    WORD n = static_cast<WORD>(cPoints);
    if (b->dev->dvExclusiveEdges)
        EmitPolygonTrimmed(b->m, b->dev, n, pts, b->pen, b->brush, b->attr, nullptr, 1);
    else
        EmitPolygon(b->m, b->dev, n, pts, b->pen, b->brush, b->attr, nullptr, 1);
    return 1;
}
