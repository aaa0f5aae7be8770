// The page store: the writer context of kind 2, which records every page of
// a job into one record file in the work folder and prints the stored pages
// at the end of the job through its inner direct writer, newest first or
// one page at a time at an offset and with a clip.
#pragma once

#include "player.h"
#include "records.h"

typedef struct DL_STOREDPAGE {
    WORD wPage;                   // 0 until the page ends, then its number (1 for the first)
    DWORD cClipSlots;             // the next clip id at page end
    DWORD dwStart;                // file offset of the page's first record
    DL_PAGEINFO page;             // pPageData points at the entry's own copy
    struct DL_STOREDPAGE* pNext;  // older entry
} DL_STOREDPAGE;

// "cnv" + five hexadecimal digits + ".cnv" + NUL.
#define DL_STORENAME 13

typedef struct DL_PAGESTORE {
    DL_RECCONTEXT rc;  // kind 2, the inner direct writer, the recorder state
    DL_PLAYER play;
    WCHAR szFile[MAX_PATH];
    DL_JOBINFO* pJob;       // private copy: the record, its job data, its document name
    DL_STOREDPAGE* pPages;  // newest first
    DL_STOREDPAGE* pOpen;   // the entry of the page started and not yet ended
    WORD cPagesEnded;
    DWORD dwNextPage;
} DL_PAGESTORE;

inline DL_PAGESTORE* PageStore(DLCONTEXT* ctx) { return reinterpret_cast<DL_PAGESTORE*>(ctx); }

DLCONTEXT* PageStoreCreate(DL_INITINFO* pInit);
LONG PageStoreTerminate(DL_PAGESTORE* ps);
LONG PageStoreJobStart(DL_PAGESTORE* ps, const DL_JOBINFO* pJob);
LONG PageStoreJobEnd(DL_PAGESTORE* ps);
LONG PageStorePageStart(DL_PAGESTORE* ps, const DL_PAGEINFO* pPage);
LONG PageStorePageEnd(DL_PAGESTORE* ps);
LONG PageStoreAbort(DL_PAGESTORE* ps);
// The control codes; dl serves the replays' calls on the inner writer.
LONG PageStoreControl(const DLFUNCTIONS* dl, DL_PAGESTORE* ps, DWORD dwCode, const void* pData);
// DlPlayOverlay without a form file: plays the stored page nPage onto the
// output page at the offset (NULL: none) and cut to the clip (inclusive;
// NULL: the stored page's paper).
LONG PageStorePlayPage(const DLFUNCTIONS* dl, DL_PAGESTORE* ps, LONG nPage, const LONG* pOffset,
                       const RECTL* pClip);
