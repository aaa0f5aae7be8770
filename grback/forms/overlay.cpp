// Form play: DlPlayOverlay with a form file name plays a finished form file
// onto the current page of a direct writer or of a page store.
#include "formfile.h"
#include "player_internal.h"

namespace {

// The smallest clip record: its type and body.
const DWORD kClipRecordBytes = 4 + sizeof(DLR_CLIPPATH);
// Header, page-end record, page record.
const DWORD kSmallestForm = sizeof(FORMFILEHEADER) + 4 + sizeof(FORMPAGEINFO);

struct FormPlay {
    DL_PLAYER* p = nullptr;
    ~FormPlay() {
        if (!p) return;
        PlayerMapFree(p);
        PlayerClose(p);
        GlobalFree(p);
    }
};

// The header of a finished form whose page record and clip count fit the
// file; the records then end at the page record.
BOOL ReadHeader(DL_PLAYER* p, FORMFILEHEADER* h, FORMPAGEINFO* page) {
    DWORD size = p->dwLimit;
    if (size < kSmallestForm || !PlayerRead(p, h, sizeof *h)) return FALSE;
    if (std::memcmp(h->fhSignature, FORMFILE_SIGNATURE, sizeof FORMFILE_SIGNATURE) != 0 ||
        h->fhFormat != FORMFILE_FINISHED)
        return FALSE;
    DWORD at = h->fhPageOffset;
    if (at < FORMFILE_RECORDS + 4 || at > size - sizeof *page) return FALSE;
    if (h->fhClipCount > (at - FORMFILE_RECORDS) / kClipRecordBytes) return FALSE;
    if (!RecFileSeek(&p->file, at) || !PlayerRead(p, page, sizeof *page)) return FALSE;
    p->dwLimit = at;
    return TRUE;
}

// The form was recorded for this page: paper, orientation, resolution,
// colour and depth.
BOOL PageFits(const FORMPAGEINFO& rec, const DL_PAGEINFO* pi) {
    return rec.fpPaper == pi->wPaper && rec.fpOrient == pi->fwOrient && rec.fpXDpi == pi->wDpi &&
           rec.fpYDpi == pi->wDpi && rec.fpColor == pi->wColor && rec.fpBits == pi->wBits;
}

}  // namespace

LONG PlayForm(const DLFUNCTIONS* dl, DLCONTEXT* target, const DL_PAGEINFO* pPage, LPCWSTR pwszForm,
              const LONG* pOffset, const RECTL* pClip, LONG fCheck) {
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
    FORMFILEHEADER h;
    FORMPAGEINFO page;
    if (!PlayerOpen(p, pwszForm) || !ReadHeader(p, &h, &page)) return DLERR_OPEN;
    if (fCheck && !PageFits(page, pPage)) return DLERR_PARAM;
    if (!PlayerMapCreate(p, h.fhClipCount)) return DLERR_NOMEMORY;
    return Playback(p, FORMFILE_RECORDS);
}
