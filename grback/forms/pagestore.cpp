/*
 * Records each page of a job into one work file and later replays the stored pages through an
 * inner direct writer. A page start puts a new entry at the head of a newest-first list, and the
 * page end gives it its number and clip slot count. Output runs separately: an output job opens
 * the file for reading, and the player sends a page's records, from that entry's start offset, to
 * the inner writer. An open play file therefore stands for a running output job. The job copy and
 * the entries come from a pool keyed by the store's address.
 */
#include "pagestore.h"

#include <cstring>

#include "pool.h"
#include "spans.h"
#include "tempfile.h"

namespace {

DL_POOLOWNER Owner(DL_PAGESTORE* ps) { return reinterpret_cast<DL_POOLOWNER>(ps); }

DL_WRITER* Inner(DL_PAGESTORE* ps) { return ps->rc.head.pWriter; }

// work folder + "cnv" + the job's five digits + ".cnv"
BOOL StoreFileName(DL_PAGESTORE* ps, DWORD dwJobId) {
    // The folder is copied as it stands and no separator is added, so it must already end with
    // one. DL_STORENAME counts the NUL (3 + 5 + 4 + 1 = 13), so with a MAX_PATH of 260 a folder of
    // 247 characters still fits and one of 248 is refused.
    static const WCHAR kExt[] = TEXT(".cnv");
    WCHAR name[DL_TEMPNAME];
    TempName(name, "cnv", dwJobId);
    LPCWSTR dir = Inner(ps)->szWorkDir;
    DWORD n = WideLength(dir);
    if (n + DL_STORENAME > MAX_PATH) return FALSE;
    std::memcpy(ps->szFile, dir, n * sizeof(WCHAR));
    for (DWORD i = 0; name[i]; i++) ps->szFile[n++] = name[i];
    for (DWORD i = 0; kExt[i]; i++) ps->szFile[n++] = kExt[i];
    ps->szFile[n] = 0;
    return TRUE;
}

// The inner writer keeps the rotation code, for glyphs declared to it and
// for DlGetInfo.
void SetRotation(DL_PAGESTORE* ps, SHORT nAngle) {
    SHORT code = static_cast<SHORT>(RotationCode(nAngle));
    DirectControl(Inner(ps), DLOP_SETROTATION, &code);
}

// The entry's set-up becomes a copy of pi with its own page data.
BOOL CopySetup(DL_PAGESTORE* ps, DL_STOREDPAGE* e, const DL_PAGEINFO* pi) {
    // The new data is allocated and filled before the old block is freed, so a failed allocation
    // leaves the entry as it was.
    BYTE* data = nullptr;
    if (pi->cbPageData > 0 && pi->pPageData) {
        data = static_cast<BYTE*>(PoolAlloc(Owner(ps), static_cast<DWORD>(pi->cbPageData)));
        if (!data) return FALSE;
        std::memcpy(data, pi->pPageData, static_cast<size_t>(pi->cbPageData));
    }
    if (e->page.pPageData) PoolFree(const_cast<BYTE*>(e->page.pPageData));
    e->page = *pi;
    // A size without a pointer is stored as size 0. DLOP_SETPAGEDATA relies on this: it tests only
    // the size before it copies into the block.
    e->page.cbPageData = data ? pi->cbPageData : 0;
    e->page.pPageData = data;
    return TRUE;
}

// Record, job data and document name share one pool block, so one PoolFree releases them. With 100
// bytes of job data and the name "Doc", the data starts at tail and the 4 name bytes at tail +
// 100. The previous copy is freed last and survives a failed allocation.
BOOL CopyJob(DL_PAGESTORE* ps, const DL_JOBINFO* pJob) {
    DWORD cbData = pJob->pJobData ? pJob->cbJobData : 0;
    DWORD cbName = pJob->pszDocName ? static_cast<DWORD>(std::strlen(pJob->pszDocName)) + 1 : 0;
    auto* copy =
        static_cast<DL_JOBINFO*>(PoolAlloc(Owner(ps), sizeof(DL_JOBINFO) + cbData + cbName));
    if (!copy) return FALSE;
    BYTE* tail = reinterpret_cast<BYTE*>(copy + 1);
    *copy = *pJob;
    copy->cbJobData = static_cast<WORD>(cbData);
    copy->pJobData = cbData ? tail : nullptr;
    if (cbData) std::memcpy(tail, pJob->pJobData, cbData);
    copy->pszDocName = cbName ? reinterpret_cast<LPCSTR>(tail + cbData) : nullptr;
    if (cbName) std::memcpy(tail + cbData, pJob->pszDocName, cbName);
    if (ps->pJob) PoolFree(ps->pJob);
    ps->pJob = copy;
    return TRUE;
}

void FreePages(DL_PAGESTORE* ps) {
    for (DL_STOREDPAGE* e = ps->pPages; e;) {
        DL_STOREDPAGE* older = e->pNext;
        if (e->page.pPageData) PoolFree(const_cast<BYTE*>(e->page.pPageData));
        PoolFree(e);
        e = older;
    }
    ps->pPages = nullptr;
    ps->pOpen = nullptr;
}

// Output job and page of the inner writer (its own routines, so that its
// font cache stays as it is).
LONG OutJobStart(DL_PAGESTORE* ps, const DL_JOBINFO* pJob) {
    // The file is opened first, and closed again if the inner job does not start, because
    // PageStoreAbort takes an open play file to mean that there is an output job to abort.
    if (!PlayerOpen(&ps->play, ps->szFile)) return DLPLAY_FAILED;
    LONG st = DirectJobStart(Inner(ps), pJob);
    if (st) PlayerClose(&ps->play);
    return st;
}

LONG OutJobEnd(DL_PAGESTORE* ps) {
    SpanRunDrop(Inner(ps));
    LONG st = DirectJobEnd(Inner(ps));
    PlayerClose(&ps->play);
    return st;
}

// A failed output page or replay ends the output job.
void OutAbort(DL_PAGESTORE* ps) {
    SpanRunDrop(Inner(ps));
    DirectAbort(Inner(ps));
    PlayerClose(&ps->play);
}

// A failure here has already aborted the output job, and the same holds for OutPageEnd. Callers
// just return and must not call OutAbort again.
LONG OutPageStart(DL_PAGESTORE* ps, const DL_PAGEINFO* pPage) {
    SpanRunDrop(Inner(ps));
    LONG st = DirectPageStart(Inner(ps), pPage);
    if (st) OutAbort(ps);
    return st;
}

LONG OutPageEnd(DL_PAGESTORE* ps) {
    // A span run the played records left open ends with the page, as on a
    // direct writer.
    SpanRunFinish(Inner(ps));
    LONG st = DirectPageEnd(Inner(ps));
    if (st) OutAbort(ps);
    return st;
}

// Plays one stored page onto the current output page, whose play offset
// and clip are set: the playback's result, or DLERR_NOMEMORY without a
// clip map.
LONG PlayEntry(const DLFUNCTIONS* dl, DL_PAGESTORE* ps, const DL_STOREDPAGE* e) {
    DL_PLAYER* p = &ps->play;
    if (!p->file.hFile) return DLPLAY_FAILED;
    // The slot count is the next free clip id: after clips 1 to 3 it is 4, which covers every id
    // the page used.
    if (!PlayerMapCreate(p, e->cClipSlots)) return DLERR_NOMEMORY;
    p->pDl = dl;
    // The calls go to the inner writer and not to the store, so a replay is not recorded again.
    p->pTarget = &Inner(ps)->head;
    LONG st = Playback(p, e->dwStart);
    PlayerMapFree(p);
    return st;
}

void SetPlayArea(DL_PLAYER* p, const DL_STOREDPAGE* e, const LONG* pOffset, const RECTL* pClip) {
    p->dx = pOffset ? pOffset[0] : 0;
    p->dy = pOffset ? pOffset[1] : 0;
    // The clip edges are inclusive, hence the minus one: paper of 2480 by 3508 gives 0, 0, 2479,
    // 3507.
    p->rcClip = pClip ? *pClip : RECTL{0, 0, e->page.cxPaper - 1, e->page.cyPaper - 1};
}

LONG PlayReverse(const DLFUNCTIONS* dl, DL_PAGESTORE* ps) {
    // Without stored pages no output job is started at all, and that counts as success.
    if (!ps->pPages) return 0;
    if (!ps->pJob || OutJobStart(ps, ps->pJob) != 0) return DLPLAY_FAILED;
    for (const DL_STOREDPAGE* e = ps->pPages; e; e = e->pNext) {
        // Number 0 marks a page that was started but never ended, so its clip slot count was never
        // set.
        if (e->wPage == 0) continue;
        if (OutPageStart(ps, &e->page) != 0) return DLPLAY_FAILED;
        SetPlayArea(&ps->play, e, nullptr, nullptr);
        if (PlayEntry(dl, ps, e) != 0) {
            OutAbort(ps);
            return DLPLAY_FAILED;
        }
        if (OutPageEnd(ps) != 0) return DLPLAY_FAILED;
    }
    return OutJobEnd(ps) ? DLPLAY_FAILED : 0;
}

// Job copies and collation change only before the first page has ended.
LONG JobControl(DL_PAGESTORE* ps, DWORD dwCode, const void* pData) {
    if (!pData) return DLERR_PARAM;
    // A late change is ignored but still reported as success.
    if (ps->cPagesEnded) return 0;
    // PlayReverse starts the output job from this private copy, so the copy must change together
    // with the inner writer.
    if (ps->pJob && dwCode == DLOP_SETCOPIES) ps->pJob->cCopies = *static_cast<const SHORT*>(pData);
    if (ps->pJob && dwCode == DLOP_SETCOLLATE) {
        auto* ci = static_cast<const DL_COLLATEINFO*>(pData);
        ps->pJob->wCollate = ci->wCollate;
        ps->pJob->wPrinterSort = static_cast<WORD>(ci->wPrinterSort);
    }
    DirectControl(Inner(ps), dwCode, pData);
    return 0;
}

}  // namespace

DLCONTEXT* PageStoreCreate(DL_INITINFO* pInit) {
    DL_WRITER* inner = DirectCreate(pInit);
    if (!inner) return nullptr;
    auto* ps = static_cast<DL_PAGESTORE*>(GlobalAlloc(GPTR, sizeof(DL_PAGESTORE)));
    if (!ps) {
        DirectTerminate(inner);
        return nullptr;
    }
    ps->rc.head.wKind = DL_KIND_PAGESTORE;
    ps->rc.head.pWriter = inner;
    ps->rc.rec.fRecording = 1;
    // Clip ids start at 1 because the player reads id 0 as "no clip".
    ps->rc.rec.dwNextClip = 1;
    ps->rc.rec.owner = Owner(ps);
    BOOL named = StoreFileName(ps, pInit->dwJobId);
    // The pool is registered only once the file name fits, and the failure path releases it only
    // if that registration succeeded.
    BOOL owned = named && PoolRegister(Owner(ps), 0, 0);
    if (!owned || FontCacheSetup(inner) != 0) {
        if (owned) PoolRelease(Owner(ps));
        GlobalFree(ps);
        DirectTerminate(inner);
        return nullptr;
    }
    return &ps->rc.head;
}

// Both handles on the file are closed before it is deleted. The entries and the font cache go
// before the pool is released, and the inner writer is ended after its font cache.
LONG PageStoreTerminate(DL_PAGESTORE* ps) {
    RecFileClose(&ps->rc.rec);
    PlayerClose(&ps->play);
    PlayerMapFree(&ps->play);
    FreePages(ps);
    RecFileDelete(ps->szFile);
    DL_WRITER* inner = Inner(ps);
    FontCacheRelease(inner);
    PoolRelease(Owner(ps));
    DirectTerminate(inner);
    GlobalFree(ps);
    return 0;
}

LONG PageStoreJobStart(DL_PAGESTORE* ps, const DL_JOBINFO* pJob) {
    if (!pJob) return DLERR_PARAM;
    if (!CopyJob(ps, pJob)) return DLERR_NOMEMORY;
    // The store file has no header, so the first page's records start at offset 0.
    ps->dwNextPage = 0;
    return RecFileCreate(&ps->rc.rec, ps->szFile) ? 0 : DLERR_OPEN;
}

LONG PageStoreJobEnd(DL_PAGESTORE* ps) {
    // The status is taken before the close, so an earlier recording error is returned in
    // preference to a failed close.
    WORD st = ps->rc.rec.wStatus;
    if (!RecFileClose(&ps->rc.rec) && !st) st = DLERR_WRITE;
    return st;
}

LONG PageStorePageStart(DL_PAGESTORE* ps, const DL_PAGEINFO* pPage) {
    if (!pPage) return DLERR_PARAM;
    ps->rc.rec.dwNextClip = 1;
    SetRotation(ps, pPage->nAngle);
    // Cleared before the allocations: if one fails, the page end finds no open entry, yet it still
    // counts the page and moves the start offset on, so later pages keep their right numbers and
    // offsets.
    ps->pOpen = nullptr;
    auto* e = static_cast<DL_STOREDPAGE*>(PoolAlloc(Owner(ps), sizeof(DL_STOREDPAGE)));
    if (!e) return DLERR_NOMEMORY;
    std::memset(e, 0, sizeof *e);
    if (!CopySetup(ps, e, pPage)) {
        PoolFree(e);
        return DLERR_NOMEMORY;
    }
    e->dwStart = ps->dwNextPage;
    e->pNext = ps->pPages;
    ps->pPages = e;
    ps->pOpen = e;
    return 0;
}

LONG PageStorePageEnd(DL_PAGESTORE* ps) {
    DL_RECORDER* r = &ps->rc.rec;
    // Written first, so that cbWritten below lies past the end record. If the first page takes
    // 5000 bytes with its end record, the second starts at 5000.
    LONG st = RecFileWriteRecord(r, DLREC_PAGEEND, nullptr, 0);
    // The count stops at 65535. A wrap to 0 would mark an ended page as unfinished and let
    // JobControl change the job again.
    if (ps->cPagesEnded < 0xFFFF) ps->cPagesEnded++;
    if (ps->pOpen) {
        // The slot count must be taken before the clip id is reset for the next page.
        ps->pOpen->cClipSlots = r->dwNextClip;
        ps->pOpen->wPage = ps->cPagesEnded;
        ps->pOpen = nullptr;
    }
    r->dwNextClip = 1;
    ps->dwNextPage = r->cbWritten;
    return st;
}

LONG PageStoreAbort(DL_PAGESTORE* ps) {
    RecFileClose(&ps->rc.rec);
    if (ps->play.file.hFile) OutAbort(ps);
    RecFileDelete(ps->szFile);
    FontCacheRelease(Inner(ps));
    return DLERR_ABORTED;
}

LONG PageStoreControl(const DLFUNCTIONS* dl, DL_PAGESTORE* ps, DWORD dwCode, const void* pData) {
    switch (dwCode) {
    case DLOP_PAGESETUP: {
        auto* pi = static_cast<const DL_PAGEINFO*>(pData);
        if (!pi) return DLERR_PARAM;
        // This changes the newest entry, even one already ended, and writes no record: the set-up
        // takes effect when PlayReverse starts that page. Before the first page only the rotation
        // is set.
        if (ps->pPages && !CopySetup(ps, ps->pPages, pi)) return DLERR_NOMEMORY;
        SetRotation(ps, pi->nAngle);
        return 0;
    }
    case DLOP_SETCOPIES:
    case DLOP_SETCOLLATE: return JobControl(ps, dwCode, pData);
    case DLOP_SETROTATION:
        if (!pData) return DLERR_PARAM;
        SetRotation(ps, *static_cast<const SHORT*>(pData));
        return 0;
    case DLOP_SETPAGEDATA: {
        DL_STOREDPAGE* e = ps->pPages;
        // The length is the one stored with the entry, so the caller's buffer must hold at least
        // that many bytes.
        if (pData && e && e->page.cbPageData > 0)
            std::memcpy(const_cast<BYTE*>(e->page.pPageData), pData,
                        static_cast<size_t>(e->page.cbPageData));
        return 0;
    }
    case DLOP_PLAYREVERSE: return PlayReverse(dl, ps);
    // These four codes let the caller drive the output: job start, page start, any number of
    // PageStorePlayPage calls, page end, job end.
    case DLOP_OUTJOBSTART:
        if (!pData) return DLERR_PARAM;
        return OutJobStart(ps, static_cast<const DL_JOBINFO*>(pData));
    case DLOP_OUTJOBEND: return OutJobEnd(ps);
    case DLOP_OUTPAGESTART:
        if (!pData) return DLERR_PARAM;
        return OutPageStart(ps, static_cast<const DL_PAGEINFO*>(pData));
    case DLOP_OUTPAGEEND: return OutPageEnd(ps);
    default: return 0;
    }
}

LONG PageStorePlayPage(const DLFUNCTIONS* dl, DL_PAGESTORE* ps, LONG nPage, const LONG* pOffset,
                       const RECTL* pClip) {
    // Number 0 must not reach the search, as it would match pages that never ended. A number that
    // is not found plays nothing and returns 0.
    if (nPage <= 0) return 0;
    for (const DL_STOREDPAGE* e = ps->pPages; e; e = e->pNext) {
        if (e->wPage != nPage) continue;
        SetPlayArea(&ps->play, e, pOffset, pClip);
        LONG st = PlayEntry(dl, ps, e);
        // Running out of memory ends the output job here; after other failures it stays open for
        // the caller to end. Both are returned as DLPLAY_FAILED.
        if (st == DLERR_NOMEMORY) OutAbort(ps);
        if (st) return DLPLAY_FAILED;
    }
    return 0;
}
