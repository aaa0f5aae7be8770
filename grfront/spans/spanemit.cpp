// Emission of a span run: directly as scan lines, one DlScanline per line
// with touching spans merged, or through a plain job of the region
// builder, which merges the rows into rectangles or outlines.
#include <cstring>

#include "arena.h"
#include "drvmodules.h"
#include "pdev.h"
#include "rgnbuilder.h"
#include "spanrun.h"

namespace {

bool Turned(const PDEV* dev) { return dev->dvAngle == 90 || dev->dvAngle == 270; }

LONG AtLeastOne(LONG v) { return v < 2 ? 1 : v; }

// Scan lines pay on turned pages when the rows are narrow against the
// bands, come many to a call, or make a compact shape.
bool DirectRoute(DRVMODULES* m, const PDEV* dev, const SPANRUN* run) {
    if (dev->dvLayout || !Turned(dev) || !m || !m->pDataFile ||
        !(ModelDataDword(m->pDataFile, MDF_TAG_FLAGS) & MDT_DIRECT_SCANLINES))
        return false;
    LONG w = AtLeastOne(run->xMax - run->xMin);
    LONG h = AtLeastOne(run->yMax - run->yMin);
    LONG b = AtLeastOne(w - run->cxWidest / 2);
    return run->cxWidest <= dev->dvBandSize || run->cLargestCall >= 6 ||
           (run->cxWidest < w * 9 / 10 && b / h < 3 && h / b < 3);
}

// The line array of direct emission; it grows by the slack when full.
class LineArray {
public:
    explicit LineArray(LONG k)
        : cap_(k), a_(static_cast<DL_SPAN*>(DrvAlloc(SIZE_T(k) * sizeof(DL_SPAN)))) {}
    ~LineArray() { DrvFree(a_); }
    LineArray(const LineArray&) = delete;
    LineArray& operator=(const LineArray&) = delete;
    bool ok() const { return a_ != nullptr; }
    DL_SPAN* get() const { return a_; }
    bool Room(LONG n) {
        if (n < cap_) return true;
        auto* grown =
            static_cast<DL_SPAN*>(DrvAlloc(SIZE_T(n + SPANRUN_LINE_SLACK) * sizeof(DL_SPAN)));
        if (!grown) return false;
        std::memcpy(grown, a_, SIZE_T(n) * sizeof(DL_SPAN));
        DrvFree(a_);
        a_ = grown;
        cap_ = n + SPANRUN_LINE_SLACK;
        return true;
    }

private:
    LONG cap_;
    DL_SPAN* a_;
};

struct DirectEmitter {
    const DLFUNCTIONS* dl;
    DLCONTEXT* ctx;
    SPANRUN* run;
    LONG n;

    void Begin() { dl->pfnDlBeginNscan(ctx, run->pPen, run->pBrush, run->pAttr, nullptr); }
    void Start(DL_SPAN* a, const SPANSEG& s) {
        a[0] = {0, s.y};
        a[1] = {s.x0, s.x1};
        n = 2;
    }
    // false when the array cannot grow.
    bool Add(LineArray* line, const SPANSEG& s) {
        DL_SPAN* a = line->get();
        DL_SPAN& last = a[n - 1];
        if (last.x1 >= s.x0 && s.x1 >= last.x0) {
            if (s.x0 < last.x0) last.x0 = s.x0;
            if (s.x1 > last.x1) last.x1 = s.x1;
            return true;
        }
        if (!line->Room(n)) return false;
        line->get()[n++] = {s.x0, s.x1};
        return true;
    }
};

void EmitDirect(const DLFUNCTIONS* dl, PDEV* dev, SPANRUN* run) {
    LONG k = run->cLargestCall + SPANRUN_LINE_SLACK;
    run->cLargestCall = k;
    LineArray line(k);
    if (!line.ok()) return;
    DirectEmitter e = {dl, dev->dvWriter, run, 0};
    e.Begin();
    bool grown = true;
    for (LONG i = 0; i < run->cSegments && grown; i++) {
        const SPANSEG& s = run->aSeg[i];
        if (e.n == 0) {
            e.Start(line.get(), s);
            continue;
        }
        bool full = e.n >= SPANRUN_LINE_ELEMENTS;
        if (full || s.y != line.get()[0].x1) {
            dl->pfnDlScanline(e.ctx, e.n, line.get(), 0);
            if (full) {
                dl->pfnDlEndNscan(e.ctx);
                e.Begin();
            }
            e.Start(line.get(), s);
        } else {
            grown = e.Add(&line, s);
        }
    }
    // A line cut short by a failed growth is not sent.
    if (e.n && grown) dl->pfnDlScanline(e.ctx, e.n, line.get(), 0);
    dl->pfnDlEndNscan(e.ctx);
}

// Every segment as a one-row rectangle, pass after pass as the builder asks.
void FeedSegments(RGNJOB* job, const SPANRUN* run) {
    int more;
    do {
        for (LONG i = 0; i < run->cSegments; i++) {
            const SPANSEG& s = run->aSeg[i];
            RECTL r = {s.x0, s.y, s.x1, s.yNext};
            AddRegionRect(job, &r);
        }
        RECTL scratch;
        more = EndRegionPass(job, &scratch);
    } while (more > 0);
}

int EmitThroughRegions(DRVMODULES* m, PDEV* dev, SPANRUN* run) {
    bool upright = !Turned(dev);
    SPANBATCHCTX ctx = {m, dev, run->pPen, run->pBrush, run->pAttr, 0, dev->dvWriter, FALSE, 0, 0};
    RGNJOB* job =
        CreateRegionJob(dev->dvRgnRoot, upright ? SpanBatchRect : SpanBatchOutline, &ctx,
                        upright ? RGN_MERGE : RGN_OUTLINE, dev->dvMaxPathPoints, dev->dvLayout);
    if (!job) return -1;
    FeedSegments(job, run);
    if (ctx.fRunOpen) DlTable(m)->pfnDlEndNscan(dev->dvWriter);
    return 0;
}

}  // namespace

int EmitSpanRun(DRVMODULES* m, PDEV* dev, SPANRUN* run) {
    const DLFUNCTIONS* dl = DlTable(m);
    if (!dev || !run || !dev->dvRgnRoot || !dl || !dev->dvWriter || dev->dvSkipPage) return 0;
    int r = 0;
    if (DirectRoute(m, dev, run))
        EmitDirect(dl, dev, run);
    else
        r = EmitThroughRegions(m, dev, run);
    // No scan run of this emission stays open behind it.
    if (dev->dvDraw.fNscanOpen) {
        dl->pfnDlEndNscan(dev->dvWriter);
        dev->dvDraw.fNscanOpen = FALSE;
    }
    return r;
}
