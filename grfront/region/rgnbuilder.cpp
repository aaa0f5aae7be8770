// Region jobs: the workers fed by batch and pass, the kept pieces in
// blocks, and the walk over them.
#include <algorithm>
#include <cstring>

#include "arena.h"
#include "rgnworker.h"

namespace {

bool KeepsPieces(DWORD mode) { return mode == RGN_OUTLINE_KEPT || mode == RGN_MERGE_KEPT; }

bool MakesOutlines(DWORD mode) { return mode == RGN_OUTLINE || mode == RGN_OUTLINE_KEPT; }

RGNOUTLINER* Outliner(RGNJOB* job) { return static_cast<RGNOUTLINER*>(job->pWorker); }

RGNMERGER* Merger(RGNJOB* job) { return static_cast<RGNMERGER*>(job->pWorker); }

RGNROWS* Rows(RGNJOB* job) {
    return MakesOutlines(job->dwMode) ? &Outliner(job)->rows : &Merger(job)->rows;
}

bool Place(RGNJOB* job, const RECTL& rcl, RGNSHAPE* shape) {
    return MakesOutlines(job->dwMode) ? OutlinerPlace(Outliner(job), rcl, shape)
                                      : MergerPlace(Merger(job), rcl, shape);
}

PVOID AllocZeroed(SIZE_T cb) {
    PVOID pv = DrvAlloc(cb);
    if (pv) std::memset(pv, 0, cb);
    return pv;
}

void FreeLater(RGNJOB* job) {
    DrvFree(job->pLater);
    job->pLater = nullptr;
    job->cLater = job->cLaterMax = 0;
}

void DestroyJob(RGNJOB* job) {
    if (!job) return;
    for (RGNBLOCK* b = job->pFirst; b;) {
        RGNBLOCK* next = b->pNext;
        DrvFree(b);
        b = next;
    }
    FreeLater(job);
    DrvFree(job->pWorker);
    DrvFree(job);
}

// Stores a shape's handle and bounds in the last block, opening a new
// zeroed block behind a full one: 0, or -1 when no block can be had.
int KeepPiece(RGNJOB* job, const RGNSHAPE& shape) {
    if (!KeepsPieces(job->dwMode)) return 0;
    if (job->pCursor)
        while (job->pCursor->pNext) job->pCursor = job->pCursor->pNext;
    if (!job->pCursor || job->pCursor->cPieces == RGN_BLOCK_PIECES) {
        auto* block = static_cast<RGNBLOCK*>(AllocZeroed(sizeof(RGNBLOCK)));
        if (!block) {
            job->fFailed = TRUE;
            return -1;
        }
        if (job->pCursor)
            job->pCursor->pNext = block;
        else
            job->pFirst = block;
        job->pCursor = block;
    }
    RGNBLOCK* b = job->pCursor;
    b->ahPiece[b->cPieces] = shape.hPiece;
    b->arclPiece[b->cPieces] = shape.rclBounds;
    b->cPieces++;
    return 0;
}

// Ends the worker's pass and keeps what it emitted: 1 another pass, 0
// done, -1 when the piece could not be kept.
int EndPassKeep(RGNJOB* job, RECTL* prclScratch) {
    RGNSHAPE shape{};
    bool emitted = false;
    int more = MakesOutlines(job->dwMode) ? OutlinerEndPass(Outliner(job), &shape, &emitted)
                                          : MergerEndPass(Merger(job), &shape, &emitted);
    if (!emitted) return more;
    if (prclScratch) *prclScratch = shape.rclBounds;
    return KeepPiece(job, shape) < 0 ? -1 : more;
}

// Keeps a pass-0 rectangle for a later pass; when the buffer cannot grow,
// the caller feeds the batch again instead.
void KeepLater(RGNJOB* job, const RECTL& rcl, DWORD iRow) {
    if (job->fRefeed) return;
    if (job->cLater == job->cLaterMax) {
        DWORD grown = job->cLaterMax ? job->cLaterMax * 2 : 64;
        auto* later = grown > job->cLaterMax
                          ? static_cast<RGNLATER*>(DrvAlloc(SIZE_T(grown) * sizeof(RGNLATER)))
                          : nullptr;
        if (!later) {
            FreeLater(job);
            job->fRefeed = TRUE;
            return;
        }
        if (job->cLater) std::memcpy(later, job->pLater, job->cLater * sizeof(RGNLATER));
        DrvFree(job->pLater);
        job->pLater = later;
        job->cLaterMax = grown;
    }
    job->pLater[job->cLater++] = {rcl, iRow};
}

// Runs passes 1 to the last over the kept rectangles, ordered by their row
// index (a counting sort keeps the batch order within a pass), so that a
// batch costs one feed. 0 when done, 1 when the caller must feed the batch
// again after all, -1 when a piece cannot be kept.
int ReplayLater(RGNJOB* job, RECTL* prclScratch) {
    DWORD passes = Rows(job)->iMaxRow;
    auto* start = static_cast<DWORD*>(AllocZeroed((SIZE_T(passes) + 2) * sizeof(DWORD)));
    auto* sorted = static_cast<RGNLATER*>(DrvAlloc(SIZE_T(job->cLater) * sizeof(RGNLATER) + 1));
    if (!start || !sorted) {
        DrvFree(start);
        DrvFree(sorted);
        FreeLater(job);
        job->fRefeed = TRUE;
        return 1;
    }
    for (DWORD i = 0; i < job->cLater; i++) start[job->pLater[i].iRow + 1]++;
    for (DWORD p = 1; p <= passes + 1; p++) start[p] += start[p - 1];
    for (DWORD i = 0; i < job->cLater; i++) sorted[start[job->pLater[i].iRow]++] = job->pLater[i];
    // start[p] now ends pass p; pass p begins where pass p - 1 ended.
    int more = 1;
    for (DWORD p = 1; more > 0; p++) {
        for (DWORD i = start[p - 1]; i < start[p]; i++) {
            RGNSHAPE shape{};
            if (Place(job, sorted[i].rcl, &shape) && KeepPiece(job, shape) < 0) break;
        }
        more = job->fFailed ? -1 : EndPassKeep(job, prclScratch);
    }
    DrvFree(start);
    DrvFree(sorted);
    return more;
}

// After the last pass or a failure: the next batch starts fresh.
void EndBatch(RGNJOB* job) {
    if (MakesOutlines(job->dwMode))
        Outliner(job)->cPending = 0;
    else
        Merger(job)->cPending = 0;
    ResetRegionRows(Rows(job));
    FreeLater(job);
    job->fRefeed = FALSE;
    job->fFailed = FALSE;
}

}  // namespace

RGNBUILDER* CreateRegionBuilder() {
    return static_cast<RGNBUILDER*>(AllocZeroed(sizeof(RGNBUILDER)));
}

int DestroyRegionBuilder(RGNBUILDER* root) {
    if (!root) return 0;
    DestroyJob(root->pKeptJob);
    DestroyJob(root->pPlainJob);
    DrvFree(root);
    return 0;
}

RGNJOB* CreateRegionJob(RGNBUILDER* root, PFN_RGNEMIT pfnEmit, PVOID pvUser, DWORD dwMode,
                        LONG cPointLimit, NUPLAYOUT*) {
    if (!root || !pfnEmit || dwMode > RGN_MERGE_KEPT) return nullptr;
    RGNJOB** slot = KeepsPieces(dwMode) ? &root->pKeptJob : &root->pPlainJob;
    DestroyJob(*slot);
    *slot = nullptr;
    auto* job = static_cast<RGNJOB*>(AllocZeroed(sizeof(RGNJOB)));
    bool outlines = MakesOutlines(dwMode);
    PVOID worker = job ? AllocZeroed(outlines ? sizeof(RGNOUTLINER) : sizeof(RGNMERGER)) : nullptr;
    if (!worker) {
        DrvFree(job);
        return nullptr;
    }
    job->dwMode = dwMode;
    job->pWorker = worker;
    if (outlines) {
        LONGLONG budget = std::min<LONGLONG>(LONGLONG(cPointLimit) - 1, RGN_MAX_POINTS);
        auto* w = static_cast<RGNOUTLINER*>(worker);
        w->cMaxRects = budget > 0 ? static_cast<DWORD>(budget / 4) : 0;
        w->pvUser = pvUser;
        w->pfnEmit = pfnEmit;
    } else {
        auto* w = static_cast<RGNMERGER*>(worker);
        w->pvUser = pvUser;
        w->pfnEmit = pfnEmit;
    }
    *slot = job;
    return job;
}

int AddRegionRect(RGNJOB* job, const RECTL* prcl) {
    if (!job || !prcl || job->dwMode > RGN_MERGE_KEPT || job->fFailed) return -1;
    RGNROWS* rows = Rows(job);
    bool mine = TrackRegionRow(rows, *prcl);
    if (!mine && rows->iPass == 0 && prcl->top < prcl->bottom) KeepLater(job, *prcl, rows->iRow);
    RGNSHAPE shape{};
    if (!mine || !Place(job, *prcl, &shape)) return 1;
    return KeepPiece(job, shape) < 0 ? -1 : 1;
}

int EndRegionPass(RGNJOB* job, RECTL* prclScratch) {
    if (!job || job->dwMode > RGN_MERGE_KEPT) return -1;
    int more = job->fFailed ? -1 : EndPassKeep(job, prclScratch);
    if (more > 0 && !job->fRefeed) more = ReplayLater(job, prclScratch);
    if (more <= 0) EndBatch(job);
    return more;
}

int NextRegionPiece(RGNJOB* job, BOOL fRestart, RECTL* prcl, ULONG_PTR* phPiece) {
    if (!job || !KeepsPieces(job->dwMode)) return 0;
    if (fRestart) {
        job->iPiece = 0;
        job->pCursor = job->pFirst;
    }
    if (!job->pCursor) return 0;
    while (job->iPiece >= job->pCursor->cPieces) {
        if (!job->pCursor->pNext) return 0;
        job->pCursor = job->pCursor->pNext;
        job->iPiece = 0;
    }
    if (prcl) *prcl = job->pCursor->arclPiece[job->iPiece];
    if (phPiece) *phPiece = job->pCursor->ahPiece[job->iPiece];
    job->iPiece++;
    return 1;
}
