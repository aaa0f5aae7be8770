/*
 * Runs the life of a direct writer: creation, job start, pages, job end or abort, and termination.
 * Job start only records the job's data; page setup builds a page list, and page end emits that
 * list to the channel, opening the output when the first page ends. Job end replays a spooled job
 * for its copies and closes the channel. The first memory, open or write error stays in the
 * writer's sStatus, and later job, page and control calls return it without doing their work.
 */
#include <cstring>

#include "pool.h"
#include "store.h"
#include "writer.h"

namespace {

const WCHAR kDefaultWorkDir[] = TEXT("_keslc\\");

// The room a temporary name and ".tmp" take behind the work folder.
const DWORD kTempSuffix = DL_TEMPNAME - 1 + 4;

// The caller's folder, or "_keslc\" at the root of the system drive.
bool ResolveWorkDir(LPCWSTR given, WCHAR out[MAX_PATH]) {
    WCHAR sys[MAX_PATH];
    DWORD n = 0;
    if (given) {
        n = WideLength(given);
        // The folder, the temporary name, ".tmp" and the closing NUL must all fit in MAX_PATH
        // characters. The given folder is copied as it is, with no backslash added.
        if (n + kTempSuffix >= MAX_PATH) return false;
        std::memcpy(out, given, n * sizeof(WCHAR));
    } else {
        UINT got = GetSystemDirectoryW(sys, MAX_PATH);
        // GetSystemDirectoryW returns 0 on failure and the size it needs when the buffer is too
        // small, so both ends are checked. The first three characters are the drive root:
        // "C:\Windows\System32" leads to "C:\_keslc\".
        if (got < 3 || got >= MAX_PATH) return false;
        std::memcpy(out, sys, 3 * sizeof(WCHAR));
        n = 3;
        for (DWORD i = 0; kDefaultWorkDir[i]; i++) out[n++] = kDefaultWorkDir[i];
    }
    out[n] = 0;
    return true;
}

DL_POOLOWNER General(DL_WRITER* w) { return ChannelKey(&w->channel, DL_KEY_GENERAL); }

// Copies caller data into general channel memory; NULL when there is none.
bool CopyData(DL_WRITER* w, const BYTE* src, LONG cb, BYTE** pOut) {
    *pOut = nullptr;
    // Nothing to copy is a success with a NULL result; false means only that the pool had no
    // memory. Callers look at the pointer to decide which length to store.
    if (cb <= 0 || !src) return true;
    *pOut = static_cast<BYTE*>(PoolAlloc(General(w), static_cast<DWORD>(cb)));
    if (!*pOut) return false;
    std::memcpy(*pOut, src, static_cast<size_t>(cb));
    return true;
}

void ReleaseList(DL_WRITER* w) {
    // The flag turns a second call into a no-op, so every path that ends a page or job can call
    // this without knowing whether a list exists.
    if (!(w->fFlags & DLW_LISTLIVE)) return;
    PageListFree(&w->list);
    w->fFlags &= static_cast<BYTE>(~DLW_LISTLIVE);
    // No node points at the fonts a flush retired any more.
    FontRetiredRelease(&w->fonts);
}

void NewList(DL_WRITER* w, const DL_PAGEPARAMS* pp) {
    // Overwrites w->list, so the old list must have been released first. On failure the live flag
    // stays clear and ReleaseList leaves the list alone.
    if (PageListCreate(&w->list, &w->channel, pp) != 0) {
        KeepStatus(w, DLERR_NOMEMORY);
        return;
    }
    w->fFlags |= DLW_LISTLIVE;
}

void SetDocName(DL_JOBHEADER* jh, LPCSTR name) {
    std::memset(jh->szDocName, 0, sizeof jh->szDocName);
    // At most 32 characters are copied into the zeroed 33-byte field, so the last byte stays NUL.
    // A NULL name leaves the field empty.
    for (int i = 0; name && i < DL_DOCNAME && name[i]; i++) jh->szDocName[i] = name[i];
}

// First page of the job: the copy decision, the output, the job escape and
// the job header.
void OpenJobOutput(DL_WRITER* w) {
    // Decided again here because DirectControl can change copies and collation until the first
    // page ends. A spooled job of 3 copies has 1 in its header, since the replay repeats the
    // stream; an unspooled one has 3 and leaves the copying to the printer.
    if (w->cCopies == 1) w->sSpooled = 0;
    w->job.wCopies = w->sSpooled ? 1 : static_cast<WORD>(w->cCopies);
    WORD sink = w->sSpooled ? DL_SINK_SPOOL : DL_SINK_PRINTER;
    if (KeepStatus(w, ChannelOpen(&w->channel, sink, w->hPrinter))) return;
    if (KeepStatus(w, CmdJobEscape(&w->channel))) return;
    KeepStatus(w, CmdJobHeader(&w->channel, &w->job));
}

}  // namespace

SHORT KeepStatus(DL_WRITER* w, WORD wStatus) {
    // The first of these three errors wins and is not replaced. Other codes, such as DLERR_PARAM,
    // are not stored, so the result is then the earlier status, possibly 0.
    if (!w->sStatus &&
        (wStatus == DLERR_NOMEMORY || wStatus == DLERR_OPEN || wStatus == DLERR_WRITE))
        w->sStatus = static_cast<SHORT>(wStatus);
    return w->sStatus;
}

DL_WRITER* DirectCreate(DL_INITINFO* pInit) {
    // Image strips are cut by the strip memory; a limit of 0 leaves none.
    if (!pInit->pdwLimits || pInit->pdwLimits[3] == 0) return nullptr;
    // GPTR zeroes the memory: flags, status, page count and data pointers need no further setup
    // before the first job.
    auto* w = static_cast<DL_WRITER*>(GlobalAlloc(GPTR, sizeof(DL_WRITER)));
    if (!w) return nullptr;
    w->head.wKind = DL_KIND_DIRECT;
    w->head.pWriter = w;
    w->fInclusive = (pInit->wKind & DLI_INCLUSIVE) ? 1 : 0;
    w->hPrinter = pInit->hPrinter;
    for (int i = 0; i < 4 && pInit->pdwLimits; i++) w->adwLimits[i] = pInit->pdwLimits[i];
    PoolInit();
    if (!ResolveWorkDir(pInit->pwszWorkDir, w->szWorkDir) ||
        ChannelInit(&w->channel, pInit->dwJobId, w->szWorkDir) != 0) {
        GlobalFree(w);
        return nullptr;
    }
    // The caller's pointer now refers to memory inside the writer, so it is valid only until
    // DirectTerminate.
    pInit->pwszWorkDir = w->szWorkDir;
    return w;
}

LONG DirectTerminate(DL_WRITER* w) {
    // The list and the fonts depend on the channel, so they are released before it. The status is
    // read out before the writer itself is freed.
    ReleaseList(w);
    FontCacheRelease(w);
    ChannelRelease(&w->channel);
    LONG status = w->sStatus;
    GlobalFree(w);
    return status;
}

LONG DirectJobStart(DL_WRITER* w, const DL_JOBINFO* pJob) {
    if (w->sStatus) return w->sStatus;
    if (!pJob || pJob->cbJobData > DL_MAXJOBDATA || (pJob->cbJobData && !pJob->pJobData))
        return DLERR_PARAM;
    w->cPages = 0;
    w->wRotation = 0;
    // Only the font store flag is carried over from an earlier job.
    w->fFlags &= DLW_FONTSTORE;
    w->fJobState = DLJ_STARTED;
    w->cCopies = pJob->cCopies;
    w->sSpooled = (pJob->wPrinterSort || w->cCopies == 1) ? 0 : pJob->wCollate;
    DL_JOBHEADER* jh = &w->job;
    jh->wModelHi = pJob->wModelHi;
    jh->wModelLo = pJob->wModelLo;
    jh->bJob = LOBYTE(pJob->wJobValue);
    jh->wCopies = w->sSpooled ? 1 : static_cast<WORD>(w->cCopies);
    SetDocName(jh, pJob->pszDocName);
    PoolFree(jh->pJobData);
    // Zeroed before the copy, so that a failed allocation does not leave a length beside a NULL
    // pointer.
    jh->cbJobData = 0;
    if (!CopyData(w, pJob->pJobData, pJob->cbJobData, &jh->pJobData))
        return KeepStatus(w, DLERR_NOMEMORY);
    jh->cbJobData = jh->pJobData ? pJob->cbJobData : 0;
    return 0;
}

// Serves both DirectPageStart and DLOP_PAGESETUP. It replaces the page list, so whatever was
// recorded for the current page is dropped. Bad parameters are refused before anything changes.
LONG PageSetup(DL_WRITER* w, const DL_PAGEINFO* pi) {
    if (!pi || pi->cbPageData > DL_MAXPAGEDATA || (pi->cbPageData > 0 && !pi->pPageData) ||
        pi->cyBand == 0)
        return DLERR_PARAM;
    w->wRotation = RotationCode(pi->nAngle);
    DL_PAGESETUP* ps = &w->page;
    PageSetupFill(ps, pi, w->wRotation);
    PoolFree(ps->pPageData);
    ps->cbPageData = 0;
    if (!CopyData(w, pi->pPageData, pi->cbPageData, &ps->pPageData))
        return KeepStatus(w, DLERR_NOMEMORY);
    ps->cbPageData = ps->pPageData ? pi->cbPageData : 0;
    ReleaseList(w);
    DL_PAGEPARAMS pp = {w->wRotation, pi->cxPage,      pi->cyPage,     pi->cyBand,
                        ps->cyPage,   w->adwLimits[1], w->adwLimits[2]};
    NewList(w, &pp);
    return w->sStatus;
}

LONG DirectPageStart(DL_WRITER* w, const DL_PAGEINFO* pPage) {
    if (w->sStatus) return w->sStatus;
    LONG st = PageSetup(w, pPage);
    if (st == 0) w->fJobState |= DLJ_PAGE;
    return st;
}

LONG DirectPageEnd(DL_WRITER* w) {
    if (w->sStatus) return w->sStatus;
    DL_CHANNEL* ch = &w->channel;
    // Opening the output this late lets copies and collation still change while the first page is
    // being recorded.
    if (w->cPages == 0) {
        OpenJobOutput(w);
        if (!ch->pCmd) return w->sStatus;
    }
    // The count stops at 0x7FFF, so it can never wrap to 0 and open the job output a second time.
    if (w->cPages < 0x7FFF) w->cPages++;
    KeepStatus(w, CmdPageHeader(ch, &w->page));
    if (w->page.bPaper == DL_PAPER_CUSTOM) KeepStatus(w, CmdCustomSize(ch, &w->page));
    if (!w->sStatus && !KeepStatus(w, PageEmit(w))) KeepStatus(w, CmdEndPage(ch));
    // Read before ReleaseList frees the list. The next list gets the same parameters, so another
    // page can be recorded without a new page setup.
    DL_PAGEPARAMS pp = PageListParams(&w->list);
    bool live = (w->fFlags & DLW_LISTLIVE) != 0;
    ReleaseList(w);
    if (w->sStatus) return w->sStatus;
    if (live) NewList(w, &pp);
    w->fJobState &= static_cast<BYTE>(~DLJ_PAGE);
    return w->sStatus;
}

LONG DirectJobEnd(DL_WRITER* w) {
    ReleaseList(w);
    // A failed job is not replayed, but its channel is still closed.
    if (!w->sStatus) KeepStatus(w, ChannelReplay(&w->channel, w->hPrinter, w->cCopies));
    KeepStatus(w, ChannelClose(&w->channel));
    w->fJobState = 0;
    return w->sStatus;
}

LONG DirectAbort(DL_WRITER* w) {
    // A page count above 0 means that the output was opened; before that there is no stream to
    // mark. The result is DLERR_ABORTED even when closing fails, and that error stays in sStatus.
    if (w->cPages > 0) KeepStatus(w, CmdAbortMark(&w->channel));
    ReleaseList(w);
    FontCacheRelease(w);
    KeepStatus(w, ChannelClose(&w->channel));
    w->fJobState = 0;
    return DLERR_ABORTED;
}

LONG DirectGetInfo(DL_WRITER* w, WORD wQuery) {
    switch (wQuery) {
    case DLGI_ROTATION: return w->wRotation;
    case DLGI_STATUS: return w->sStatus;
    case DLGI_OBJECTCOUNT: {
        LONG n = (w->fFlags & DLW_LISTLIVE) ? w->list.cObjects : 0;
        // Counts above 0x7FFF give -1, the same answer as an unknown query.
        return n > 0x7FFF ? -1 : n;
    }
    default: return -1;
    }
}

LONG DirectControl(DL_WRITER* w, DWORD dwCode, const void* pData) {
    if (w->sStatus) return w->sStatus;
    // True until the first DirectPageEnd. After that the job header has gone out, and changes of
    // copies or collation are ignored without an error.
    bool first = w->cPages == 0;
    switch (dwCode) {
    case DLOP_PAGESETUP: return PageSetup(w, static_cast<const DL_PAGEINFO*>(pData));
    case DLOP_SETCOPIES:
        if (!pData) return DLERR_PARAM;
        if (first) w->cCopies = *static_cast<const SHORT*>(pData);
        break;
    case DLOP_SETCOLLATE: {
        auto* ci = static_cast<const DL_COLLATEINFO*>(pData);
        if (!ci) return DLERR_PARAM;
        if (!first) break;
        if (ci->wPrinterSort == 0)
            w->sSpooled = ci->wCollate;
        else if (ci->wCollate && (ci->wPrinterSort == 1 || ci->wPrinterSort == 2))
            w->page.bFinisher =
                static_cast<BYTE>(w->page.bFinisher + (ci->wPrinterSort == 1 ? 0x20 : 0x40));
        break;
    }
    case DLOP_SETROTATION: {
        if (!pData) return DLERR_PARAM;
        // This is a rotation code from 0 to 3, not an angle as in DL_PAGEINFO. The next page setup
        // derives the code anew from its own angle.
        SHORT code = *static_cast<const SHORT*>(pData);
        if (code < 0 || code > 3) return DLERR_PARAM;
        w->wRotation = static_cast<WORD>(code);
        break;
    }
    case DLOP_SETPAGEDATA:
        // The length stays the one from the last page setup, so pData must supply at least
        // cbPageData bytes.
        if (pData && w->page.pPageData)
            std::memcpy(w->page.pPageData, pData, static_cast<size_t>(w->page.cbPageData));
        break;
    default: break;
    }
    return w->sStatus;
}
