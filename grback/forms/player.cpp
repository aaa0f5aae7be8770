/*
 * Reads records from an opened file and hands each to the function its type selects, which repeats
 * the drawing on the target. The caller opens the file, sets target, offset and clip, creates the
 * clip map, and then calls Playback. Reads go through PlayerRead, which stays within the limit and
 * sets a lasting bad flag on a mismatch; Playback turns that flag into a failure.
 */
#include "player_internal.h"

namespace {

struct RecordPlay {
    DWORD dwType;
    LONG (*pfnPlay)(DL_PLAYER* p);
};

// The page-end type is absent on purpose, since Playback handles it itself. A type added here
// needs a fixed body no larger than DLR_TEXT, the size of abBody.
const RecordPlay kRecords[] = {
    {DLREC_CLIPPATH, PlayClip},        {DLREC_CHAROUT, PlayCharOut},
    {DLREC_STRINGOUT, PlayStringOut},  {DLREC_CHAROUT2, PlayCharOut},
    {DLREC_STRINGOUT2, PlayStringOut}, {DLREC_RECTANGLE, PlayRectangle},
    {DLREC_POLYLINE, PlayPolyline},    {DLREC_POLYGON, PlayPolygon},
    {DLREC_POLYBEZIER, PlayBezier},    {DLREC_FILLRECT, PlayFillRect},
    {DLREC_BEGINNSCAN, PlayBeginScan}, {DLREC_SCANLINE, PlayScanline},
    {DLREC_ENDNSCAN, PlayEndScan},     {DLREC_STRETCHBLT, PlayStretch},
    {DLREC_SCALEDBLT, PlayScaled},     {DLREC_BITBLT, PlaySurface},
    {DLREC_PIXEL, PlayPixel},          {DLREC_GLYPH, PlayGlyph},
};

const RecordPlay* FindRecord(DWORD type) {
    for (const RecordPlay& r : kRecords)
        if (r.dwType == type) return &r;
    return nullptr;
}

}  // namespace

BOOL PlayerOpen(DL_PLAYER* p, LPCWSTR path) {
    p->dwLimit = 0;
    if (!RecFileOpen(&p->file, path)) return FALSE;
    DWORD high = 0;
    DWORD size = GetFileSize(p->file.hFile, &high);
    // A file of 4 GB or more, or one whose size cannot be read, opens with limit 0 and so holds no
    // records.
    p->dwLimit = size == INVALID_FILE_SIZE || high ? 0 : size;
    return TRUE;
}

void PlayerClose(DL_PLAYER* p) { RecFileClose(&p->file); }

void PlayerBad(DL_PLAYER* p) { p->fBad = TRUE; }

BOOL PlayerRead(DL_PLAYER* p, void* buf, DWORD n) {
    // Once the flag is set, later reads fail without touching the file.
    if (p->fBad || n > PlayerLeft(p) || !RecFileRead(&p->file, buf, n)) {
        PlayerBad(p);
        return FALSE;
    }
    return TRUE;
}

PlayData::~PlayData() {
    if (pData) GlobalFree(pData);
}

// The length is 64 bits wide so that a product of counts is compared before it is narrowed.
// cbFront reserves uninitialised room for the caller: with 16 in front and 100 to read, the data
// starts at pData + 16. A failed allocation returns FALSE without marking the file bad. Use each
// object for one load.
BOOL PlayData::Load(DL_PLAYER* p, ULONGLONG n, DWORD cbFront) {
    if (n > PlayerLeft(p)) {
        PlayerBad(p);
        return FALSE;
    }
    DWORD cb = static_cast<DWORD>(n);
    if (cb == 0 && cbFront == 0) return TRUE;
    pData = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, SIZE_T(cbFront) + cb));
    if (!pData) return FALSE;
    cbRoom = cbFront;
    return PlayerRead(p, pData + cbFront, cb);
}

BOOL LoadOrFail(DL_PLAYER* p, PlayData* d, ULONGLONG n, LONG* result) {
    if (d->Load(p, n)) return TRUE;
    *result = DLPLAY_FAILED;
    return FALSE;
}

BOOL PaintLengthsOk(DL_PLAYER* p, DWORD penLen, DWORD brushLen) {
    BOOL ok = (penLen == 0 || penLen == sizeof(DLF_PEN)) &&
              (brushLen == 0 ||
               (brushLen >= sizeof(DLF_BRUSH) && brushLen <= sizeof(DLF_BRUSH) + DL_MAXPATTERN));
    if (!ok) PlayerBad(p);
    return ok;
}

// The layout is pen, brush, pattern, and the lengths must have passed PaintLengthsOk. The pointers
// set here point into *out itself, so it must not be copied or go away while they are in use.
BOOL PaintFrom(DL_PLAYER* p, const BYTE* at, DWORD penLen, DWORD brushLen, Paint* out) {
    out->pPen = nullptr;
    out->pBrush = nullptr;
    if (penLen) {
        DLF_PEN f;
        std::memcpy(&f, at, sizeof f);
        PenFromForm(&f, &out->pen);
        out->pPen = &out->pen;
    }
    if (!brushLen) return TRUE;
    DLF_BRUSH f;
    std::memcpy(&f, at + penLen, sizeof f);
    DWORD count = PatternBytes(static_cast<WORD>(f.dwKind), static_cast<WORD>(f.cBitsPixel),
                               static_cast<WORD>(f.cxPattern));
    // The pattern is either absent or exactly the size its kind, depth and width call for, and the
    // brush length must match it to the byte.
    if ((f.cbPattern != count && f.cbPattern != 0) || brushLen != sizeof f + f.cbPattern) {
        PlayerBad(p);
        return FALSE;
    }
    BrushFromForm(&f, at + penLen + sizeof f, &out->brush);
    out->pBrush = &out->brush;
    return TRUE;
}

// An earlier map must be freed first, as its pointer is overwritten here.
BOOL PlayerMapCreate(DL_PLAYER* p, DWORD c) {
    p->pClipMap = nullptr;
    p->cClipMap = 0;
    if (c == 0) return TRUE;
    // Keeps the product within 32 bits: with 4-byte handles more than 0x3FFFFFFF slots are
    // refused.
    if (c > 0xFFFFFFFFu / sizeof(HDLCLIP)) return FALSE;
    p->pClipMap = static_cast<HDLCLIP*>(GlobalAlloc(GPTR, c * sizeof(HDLCLIP)));
    if (!p->pClipMap) return FALSE;
    p->cClipMap = c;
    return TRUE;
}

void PlayerMapFree(DL_PLAYER* p) {
    if (p->pClipMap) GlobalFree(p->pClipMap);
    p->pClipMap = nullptr;
    p->cClipMap = 0;
}

LONG Playback(DL_PLAYER* p, DWORD dwStart) {
    p->fBad = FALSE;
    p->fSkipRun = FALSE;
    if (dwStart > p->dwLimit || !RecFileSeek(&p->file, dwStart)) return DLPLAY_FAILED;
    LONG result = 0;
    while (PlayerLeft(p) > 0) {
        DWORD type;
        if (!PlayerRead(p, &type, sizeof type)) return DLPLAY_FAILED;
        const RecordPlay* rp = FindRecord(type);
        // Tested before the null check, because the page-end type has no table entry either.
        if (type == DLREC_PAGEEND) break;
        // The writer writes no other type: the file is damaged.
        if (!rp) return DLPLAY_FAILED;
        if (!PlayerRead(p, p->abBody, static_cast<DWORD>(RecordBodySize(type))))
            return DLPLAY_FAILED;
        result = rp->pfnPlay(p);
        if (p->fBad) return DLPLAY_FAILED;
        // Other non-zero results do not stop the playback, and the next record's result replaces
        // them.
        if (result == DLPLAY_FAILED) break;
    }
    return result;
}

// FALSE has two meanings: with fBad set the id was out of range, otherwise the clip did not
// survive. Id 3 reads slot 2, and id 0 gives a null handle with TRUE.
BOOL MapClip(DL_PLAYER* p, DWORD id, HDLCLIP* ph) {
    *ph = nullptr;
    if (id == 0) return TRUE;
    if (id > p->cClipMap) {
        PlayerBad(p);
        return FALSE;
    }
    *ph = p->pClipMap[id - 1];
    return *ph != nullptr;
}

HDLCLIP RectClip(DL_PLAYER* p, const RECTL& r) {
    return p->pDl->pfnDlClipPath(p->pTarget, DLPATH_RECT, 2, reinterpret_cast<const POINTL*>(&r),
                                 nullptr);
}

RECTL RectOf(const DLF_RECT& f) { return RECTL{f.left, f.top, f.right, f.bottom}; }

BOOL RectIsZero(const RECTL& r) { return !r.left && !r.top && !r.right && !r.bottom; }

RECTL RectMoved(const DL_PLAYER* p, const RECTL& r) {
    return RECTL{Shift(r.left, p->dx), Shift(r.top, p->dy), Shift(r.right, p->dx),
                 Shift(r.bottom, p->dy)};
}

// The play clip is not shifted, so r must already be moved by the offset. *out is written even
// when nothing is left; test the result first.
BOOL RectCut(const DL_PLAYER* p, const RECTL& r, RECTL* out) {
    DLF_RECT a{r.left, r.top, r.right, r.bottom};
    DLF_RECT k{p->rcClip.left, p->rcClip.top, p->rcClip.right, p->rcClip.bottom};
    DLF_RECT cut;
    BOOL any = RectIntersect(&a, &k, &cut);
    *out = RectOf(cut);
    return any;
}
