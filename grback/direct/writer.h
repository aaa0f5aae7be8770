// The direct writer: the writer context of kind 0, which turns the calls of
// one job into one KESL-C stream.
#pragma once

#include "channel.h"
#include "fontcache.h"
#include "framing.h"
#include "pagelist.h"
#include "pagesetup.h"

struct DL_WRITER;

// The head every context kind starts with; a recorder keeps its inner
// direct writer in pWriter, a direct writer itself.
struct DLCONTEXT {
    WORD wKind;
    struct DL_WRITER* pWriter;
};

#define DL_KIND_DIRECT 0
#define DL_KIND_OVERLAY 1
#define DL_KIND_PAGESTORE 2

// DL_WRITER.fFlags
#define DLW_FONTSTORE 0x02
#define DLW_LISTLIVE 0x04
// DL_WRITER.fJobState
#define DLJ_STARTED 0x01
#define DLJ_PAGE 0x02

typedef struct DL_WRITER {
    DLCONTEXT head;
    HANDLE hPrinter;
    SHORT cPages;
    BYTE fFlags;
    BYTE fJobState;
    SHORT sStatus;
    WORD wRotation;
    SHORT sSpooled;
    SHORT cCopies;
    DWORD fInclusive;
    DWORD adwLimits[4];  // font store, object store, pattern store, image strips
    DL_CHANNEL channel;
    DL_JOBHEADER job;
    DL_PAGESETUP page;
    DL_PAGELIST list;
    DLFONTCACHE fonts;
    struct DL_SPANRUN* pSpanRun;  // open from DlBeginNscan to DlEndNscan
    WCHAR szWorkDir[MAX_PATH];
} DL_WRITER;

// Keeps the first failure (DLERR_NOMEMORY, DLERR_OPEN, DLERR_WRITE) and
// returns the kept status.
SHORT KeepStatus(DL_WRITER* w, WORD wStatus);

DL_WRITER* DirectCreate(DL_INITINFO* pInit);
LONG DirectTerminate(DL_WRITER* w);
LONG DirectJobStart(DL_WRITER* w, const DL_JOBINFO* pJob);
LONG DirectJobEnd(DL_WRITER* w);
LONG DirectPageStart(DL_WRITER* w, const DL_PAGEINFO* pPage);
LONG DirectPageEnd(DL_WRITER* w);
LONG DirectAbort(DL_WRITER* w);
LONG DirectGetInfo(DL_WRITER* w, WORD wQuery);
LONG DirectControl(DL_WRITER* w, DWORD dwCode, const void* pData);
// Page set-up of DlPageStart and DLOP_PAGESETUP.
LONG PageSetup(DL_WRITER* w, const DL_PAGEINFO* pPage);

// Writes the page's display list band by band; returns the channel status.
WORD PageEmit(DL_WRITER* w);

// The job's font store.
LONG FontCacheSetup(DL_WRITER* w);
void FontCacheRelease(DL_WRITER* w);
