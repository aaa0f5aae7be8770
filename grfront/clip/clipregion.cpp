// Complex clips through the region builder: the clip's rectangles fetched
// one at a time, fed in batches of 1,800 with as many passes as the
// builder asks for, and the kept pieces walked afterwards.
#include <algorithm>

#include "clipregion.h"
#include "drvmodules.h"
#include "pdev.h"
#include "spanrun.h"

namespace {

// Every rectangle of the batch, then a pass end, again while the builder
// asks for another pass. false when a piece could not be kept.
bool FeedBatch(RGNJOB* job, const RECTL* rects, DWORD n) {
    if (n == 0) return true;
    int more;
    do {
        for (DWORD i = 0; i < n; i++) AddRegionRect(job, &rects[i]);
        RECTL scratch;
        more = EndRegionPass(job, &scratch);
    } while (more > 0);
    return more == 0;
}

// The clip's rectangles in right-down order, cut to the bounds (NULL: all),
// empty ones skipped, into the job batch by batch.
bool FeedClipRects(PDEV* dev, CLIPOBJ* pco, RGNJOB* job, const RECTL* bounds) {
    RECTL* batch = dev->dvClipBatch;
    DWORD n = 0;
    CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, CD_RIGHTDOWN, 0);
    BOOL more;
    do {
        ENUMRECTS e;
        more = CLIPOBJ_bEnum(pco, sizeof e, reinterpret_cast<ULONG*>(&e));
        if (!e.c) continue;
        RECTL r = e.arcl[0];
        if (bounds)
            r = {std::max(r.left, bounds->left), std::max(r.top, bounds->top),
                 std::min(r.right, bounds->right), std::min(r.bottom, bounds->bottom)};
        if (r.left >= r.right || r.top >= r.bottom) continue;
        batch[n++] = r;
        if (n == CLIP_BATCH_RECTS) {
            if (!FeedBatch(job, batch, n)) return false;
            n = 0;
        }
    } while (more);
    return FeedBatch(job, batch, n);
}

RGNJOB* RegionJob(const CLIPREC* rec) {
    return rec && rec->dwKind == CLIPREC_REGION ? reinterpret_cast<RGNJOB*>(rec->hClip) : nullptr;
}

}  // namespace

CLIPREC* BuildClipRegion(DRVMODULES* m, PDEV* dev, CLIPOBJ* pco, CLIPREC* rec) {
    bool outlines = dev->dvFeatureBit5 != 0;
    // The callbacks run only while the batches are fed, within this call;
    // the job is never fed again.
    CLIPUSER user = {m, dev};
    RGNJOB* job = CreateRegionJob(dev->dvRgnRoot, outlines ? EmitRegionOutline : EmitRegionRect,
                                  &user, outlines ? RGN_OUTLINE_KEPT : RGN_MERGE_KEPT,
                                  dev->dvMaxPathPoints, dev->dvLayout);
    if (!job) return CLIPREC_FAILED;
    rec->dwKind = CLIPREC_REGION;
    rec->hClip = reinterpret_cast<ULONG_PTR>(job);
    return FeedClipRects(dev, pco, job, nullptr) ? rec : CLIPREC_FAILED;
}

int EnumClipRegion(DRVMODULES* m, PDEV* dev, CLIPOBJ* pco, int iForm, PFN_RGNEMIT pfn, PVOID pvUser,
                   const RECTL* prclBounds) {
    if ((iForm != 0 && iForm != 1) || !dev || !dev->dvRgnRoot || !pco) return -1;
    CloseSpanRun(m, dev);
    RGNJOB* job = CreateRegionJob(dev->dvRgnRoot, pfn, pvUser, iForm == 0 ? RGN_OUTLINE : RGN_MERGE,
                                  dev->dvMaxPathPoints, dev->dvLayout);
    if (!job) return -1;
    return FeedClipRects(dev, pco, job, prclBounds) ? 0 : -1;
}

int IsMultiPieceClip(DRVMODULES*, PDEV*, const CLIPREC* rec) {
    const RGNJOB* job = RegionJob(rec);
    DWORD pieces = 0;
    for (const RGNBLOCK* b = job ? job->pFirst : nullptr; b && pieces < 2; b = b->pNext)
        pieces += b->cPieces;
    return pieces >= 2 ? 1 : 0;
}

void RewindClipPieces(DRVMODULES*, PDEV* dev, CLIPREC*) {
    if (dev) dev->dvClipRewind = 1;
}

int NextClipPiece(DRVMODULES*, PDEV* dev, CLIPREC* rec, RECTL* prcl, HDLCLIP* phClip) {
    RGNJOB* job = RegionJob(rec);
    if (!job || !dev) return 0;
    ULONG_PTR h = 0;
    RECTL rc;
    int r = NextRegionPiece(job, dev->dvClipRewind != 0, &rc, &h);
    dev->dvClipRewind = 0;
    if (r != 1) return 0;
    if (prcl) *prcl = rc;
    if (phClip) *phClip = reinterpret_cast<HDLCLIP>(h);
    return 1;
}

int ForEachClipPiece(DRVMODULES* m, PDEV* dev, CLIPOBJ*, PFN_CLIPPIECE pfn, PVOID pvUser,
                     CLIPREC* rec, const RECTL* prclBounds) {
    if (!pfn) return 0;
    if (!RegionJob(rec)) {
        pfn(pvUser, prclBounds, rec);
        return 0;
    }
    RewindClipPieces(m, dev, rec);
    RECTL rc;
    HDLCLIP h;
    while (NextClipPiece(m, dev, rec, &rc, &h)) {
        CLIPREC piece = {CLIPREC_PATH, {0, 0, 0, 0}, reinterpret_cast<ULONG_PTR>(h)};
        pfn(pvUser, &rc, &piece);
    }
    return 0;
}
