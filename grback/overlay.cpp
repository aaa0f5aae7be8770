// Form play: DlPlayOverlay with a form file name plays a finished form file
// onto the current page of a direct writer or of a page store.
#include "player_internal.h"
#include "tempfile.h"

namespace {

// Form file: a 512-byte header, the records of the page from offset 512, a
// page-end record and a 40-byte page record where the header says.
const char kFormSignature[] = "VORDA ZMLC Overlay File";
const DWORD kFormFinished = 0x101;
const DWORD kFormHeader = 512;
const DWORD kPageRecord = 40;
const DWORD kAtVersion = 0x20;
const DWORD kAtPageRecord = 0x38;
const DWORD kAtClipCount = 0x44;
// The smallest clip record: type and body.
const DWORD kClipRecordBytes = 4 + DL_BODY_CLIP;

struct FormPlay {
    DL_PLAYER* p = nullptr;
    ~FormPlay() {
        if (!p) return;
        PlayerMapFree(p);
        if (p->hFile != INVALID_HANDLE_VALUE) CloseHandle(p->hFile);
        GlobalFree(p);
    }
};

// The header of a finished form whose page record and clip count fit the
// file; the records then end at the page record.
BOOL ReadHeader(DL_PLAYER* p, DWORD cbFile, DWORD* pClips, BYTE page[kPageRecord]) {
    BYTE h[kFormHeader];
    p->dwLimit = cbFile;
    if (cbFile < kFormHeader + 4 + kPageRecord || !PlayerRead(p, h, kFormHeader)) return FALSE;
    if (std::memcmp(h, kFormSignature, sizeof kFormSignature) != 0 ||
        Le32(h + kAtVersion) != kFormFinished)
        return FALSE;
    DWORD at = Le32(h + kAtPageRecord);
    if (at < kFormHeader + 4 || at > cbFile - kPageRecord) return FALSE;
    *pClips = Le32(h + kAtClipCount);
    if (*pClips > (at - kFormHeader) / kClipRecordBytes) return FALSE;
    p->dwPos = at;
    if (FileSeek(p->hFile, at) != 0 || !PlayerRead(p, page, kPageRecord)) return FALSE;
    p->dwLimit = at;
    return TRUE;
}

// The form was recorded for this page: paper, orientation, resolution,
// colour and depth.
BOOL PageFits(const BYTE* rec, const DL_PAGEINFO* pi) {
    return Le32(rec + 0x08) == pi->wPaper && Le32(rec + 0x10) == pi->fwOrient &&
           Le32(rec + 0x14) == pi->wDpi && Le32(rec + 0x18) == pi->wDpi &&
           Le32(rec + 0x1C) == pi->wColor && Le32(rec + 0x20) == pi->wBits;
}

}  // namespace

LONG PlayForm(const DLFUNCTIONS* dl, DLCONTEXT* target, const DL_PAGEINFO* pPage,
              LPCWSTR pwszForm, const LONG* pOffset, const RECTL* pClip, LONG fCheck) {
    if ((!pClip || fCheck) && !pPage) return DLERR_PARAM;
    FormPlay play;
    play.p = static_cast<DL_PLAYER*>(GlobalAlloc(GPTR, sizeof(DL_PLAYER)));
    DL_PLAYER* p = play.p;
    if (!p) return DLERR_NOMEMORY;
    p->pDl = dl;
    p->pTarget = target;
    p->dx = pOffset ? pOffset[0] : 0;
    p->dy = pOffset ? pOffset[1] : 0;
    p->rcClip = pClip ? *pClip : RECTL{0, 0, pPage->cxPaper - 1, pPage->cyPaper - 1};
    p->hFile = RecordFileOpen(pwszForm);
    if (p->hFile == INVALID_HANDLE_VALUE) return DLERR_OPEN;
    DWORD clips = 0;
    BYTE page[kPageRecord];
    if (!ReadHeader(p, RecordFileSize(p->hFile), &clips, page)) return DLERR_OPEN;
    if (fCheck && !PageFits(page, pPage)) return DLERR_PARAM;
    if (!PlayerMapCreate(p, clips)) return DLERR_NOMEMORY;
    return Playback(p, kFormHeader);
}
