/*
 * Walks the records of a file one at a time: reads a type, looks it up in a table, reads the fixed
 * body into the player and calls the handler, which reads its own variable data. The other
 * functions serve those handlers with bounded reads, argument forms, the clip map and rectangle
 * cutting. All work on one DL_PLAYER, whose file handle, limit and clip map must be set before
 * Playback runs.
 */
#include "player_internal.h"
#include "tempfile.h"

namespace {

// Largest piece of one ReadFile call.
const DWORD kReadPiece = 65535;

struct RecordPlay {
    DWORD dwType;
    DWORD cbBody;
    LONG (*pfnPlay)(DL_PLAYER* p);
};

// cbBody bytes go straight into abBody, so no entry may pass DL_MAXBODY. Variable data, such as
// image bits, is not counted here.
const RecordPlay kRecords[] = {
    {32, DL_BODY_CLIP, PlayClip},
    {33, DL_BODY_TEXT, PlayCharOut},
    {34, DL_BODY_TEXT, PlayStringOut},
    {35, DL_BODY_TEXT, PlayCharOut},
    {36, DL_BODY_TEXT, PlayStringOut},
    {37, DL_BODY_RECT, PlayRectangle},
    {38, DL_BODY_POLYLINE, PlayPolyline},
    {39, DL_BODY_POLYGON, PlayPolygon},
    {40, DL_BODY_BEZIER, PlayBezier},
    {41, DL_BODY_FILL, PlayFillRect},
    {42, DL_BODY_BEGINSCAN, PlayBeginScan},
    {43, DL_BODY_SCANLINE, PlayScanline},
    {44, 0, PlayEndScan},
    {45, DL_BODY_STRETCH, PlayStretch},
    {46, DL_BODY_STRETCHRES, PlayStretchRes},
    {47, DL_BODY_SURFACE, PlaySurface},
    {48, DL_BODY_PIXEL, PlayPixel},
    {114, DL_BODY_GLYPH, PlayGlyph},
};

const RecordPlay* FindRecord(DWORD type) {
    for (const RecordPlay& r : kRecords)
        if (r.dwType == type) return &r;
    return nullptr;
}

}  // namespace

HANDLE RecordFileOpen(LPCWSTR path) {
    return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

DWORD RecordFileSize(HANDLE h) {
    DWORD high = 0;
    DWORD size = GetFileSize(h, &high);
    return size == INVALID_FILE_SIZE || high ? 0 : size;
}

void PlayerBad(DL_PLAYER* p) { p->fBad = TRUE; }

BOOL PlayerRead(DL_PLAYER* p, void* buf, DWORD n) {
    // Testing the limit before reading keeps dwPos at or below dwLimit; beyond it the unsigned
    // PlayerLeft would wrap to a huge count.
    if (p->fBad || n > PlayerLeft(p)) {
        PlayerBad(p);
        return FALSE;
    }
    BYTE* at = static_cast<BYTE*>(buf);
    while (n) {
        DWORD piece = n < kReadPiece ? n : kReadPiece;
        if (FileRead(p->hFile, at, piece) != static_cast<LONG>(piece)) {
            PlayerBad(p);
            return FALSE;
        }
        p->dwPos += piece;
        at += piece;
        n -= piece;
    }
    return TRUE;
}

// Reads instead of seeking, so the limit check applies and dwPos stays in step with the file: 600
// bytes go as 256, 256 and 88.
BOOL PlayerSkip(DL_PLAYER* p, DWORD n) {
    BYTE scratch[256];
    while (n) {
        DWORD piece = n < sizeof scratch ? n : static_cast<DWORD>(sizeof scratch);
        if (!PlayerRead(p, scratch, piece)) return FALSE;
        n -= piece;
    }
    return TRUE;
}

PlayData::~PlayData() {
    if (pData) GlobalFree(pData);
}

BOOL PlayData::Load(DL_PLAYER* p, DWORD n, DWORD cbFront) {
    if (n == 0 && cbFront == 0) return TRUE;
    // Checked before the allocation, so a wrong length cannot ask for memory that the file could
    // never fill.
    if (n > PlayerLeft(p)) {
        PlayerBad(p);
        return FALSE;
    }
    pData = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, cbFront + n));
    // Nothing has been read yet and the player stays good, so a caller may still skip the n bytes
    // and go on.
    if (!pData) return FALSE;
    cb = n;
    cbRoom = cbFront;
    return PlayerRead(p, pData + cbFront, n);
}

// A length of 0 means that the form is absent. A brush with its pattern takes 32 to 12320 bytes.
BOOL PaintLengthsOk(DL_PLAYER* p, DWORD penLen, DWORD brushLen) {
    BOOL ok = (penLen == 0 || penLen == DL_FORM_PEN) &&
              (brushLen == 0 || (brushLen >= DL_FORM_BRUSH && brushLen <= DL_FORM_BRUSH + DL_MAXPATTERN));
    if (!ok) PlayerBad(p);
    return ok;
}

// The brush form follows the pen form directly. Its pBits will point into the caller's bytes, so
// these must outlive the Paint.
BOOL PaintFrom(DL_PLAYER* p, const BYTE* at, DWORD penLen, DWORD brushLen, Paint* out) {
    out->pPen = nullptr;
    out->pBrush = nullptr;
    if (penLen) {
        PenFromForm(at, &out->pen);
        out->pPen = &out->pen;
    }
    if (brushLen) {
        if (!BrushFromForm(at + penLen, brushLen, &out->brush)) {
            PlayerBad(p);
            return FALSE;
        }
        out->pBrush = &out->brush;
    }
    return TRUE;
}

// After a lack of memory fBad stays FALSE; the DLPLAY_FAILED result is what stops Playback.
BOOL LoadOrFail(DL_PLAYER* p, PlayData* d, DWORD n, LONG* result) {
    if (d->Load(p, n)) return TRUE;
    *result = DLPLAY_FAILED;
    return FALSE;
}

void FontFromForm(const BYTE* f, DL_FONTINFO* font) {
    std::memset(font, 0, sizeof *font);
    font->wKind = static_cast<WORD>(Le32(f));
    font->wFontCode = static_cast<WORD>(Le32(f + 4));
    font->dwReserved = Le32(f + 8);
    font->wHeight = static_cast<WORD>(Le32(f + 12));
    font->wWidth = static_cast<WORD>(Le32(f + 16));
    font->wEscapement = static_cast<SHORT>(Le32(f + 20));
    font->wAvgWidth = static_cast<WORD>(Le32(f + 24));
    font->wMaxWidth = static_cast<WORD>(Le32(f + 28));
    font->wLeading = static_cast<WORD>(Le32(f + 32));
    font->wReserved20 = static_cast<WORD>(Le32(f + 36));
    font->wAscent = static_cast<WORD>(Le32(f + 40));
    font->wItalic = static_cast<WORD>(Le32(f + 44));
    font->wWeight = static_cast<WORD>(Le32(f + 48));
    font->wBoldExtra = static_cast<SHORT>(Le32(f + 52));
    font->wFixedPitch = static_cast<SHORT>(Le32(f + 56));
    font->wReserved32 = static_cast<SHORT>(Le32(f + 60));
    font->bUnderline = static_cast<BYTE>(Le32(f + 64));
    font->bStrikeOut = static_cast<BYTE>(Le32(f + 68));
    font->bCharSet = static_cast<BYTE>(Le32(f + 72));
    font->bPitch = static_cast<BYTE>(Le32(f + 76));
    std::memcpy(font->szFace, f + 80, 32);
}

BOOL PlayerMapCreate(DL_PLAYER* p, DWORD c) {
    p->pClipMap = nullptr;
    p->cClipMap = 0;
    if (c == 0) return TRUE;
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
    if (dwStart > p->dwLimit || FileSeek(p->hFile, dwStart) != 0) return DLPLAY_FAILED;
    p->dwPos = dwStart;
    LONG result = 0;
    while (PlayerLeft(p) > 0) {
        BYTE type[4];
        if (!PlayerRead(p, type, sizeof type)) return DLPLAY_FAILED;
        const RecordPlay* rp = FindRecord(Le32(type));
        // An unknown type is the normal end, not an error: the last record's result is returned,
        // or 0 if none was played.
        if (!rp) break;
        if (!PlayerRead(p, p->abBody, rp->cbBody)) return DLPLAY_FAILED;
        result = rp->pfnPlay(p);
        // A handler may return 0 for a record it skipped although MapClip found its id out of
        // range, so fBad is tested apart from the result.
        if (p->fBad) return DLPLAY_FAILED;
        if (result == DLPLAY_FAILED) break;
    }
    return result;
}

BOOL MapClip(DL_PLAYER* p, DWORD id, HDLCLIP* ph) {
    *ph = nullptr;
    if (id == 0) return TRUE;
    // Ids count from 1: with 3 slots, id 3 uses slot 2 and id 4 is bad.
    if (id > p->cClipMap) {
        PlayerBad(p);
        return FALSE;
    }
    *ph = p->pClipMap[id - 1];
    return *ph != nullptr;
}

// Passes the rectangle as two points, left-top and right-bottom, which relies on RECTL being four
// LONGs in that order.
HDLCLIP RectClip(DL_PLAYER* p, const RECTL& r) {
    return p->pDl->pfnDlClipPath(p->pTarget, DLPATH_RECT, 2, reinterpret_cast<const POINTL*>(&r),
                                 nullptr);
}

// Apply this before RectMoved, since an offset turns a zero rectangle into a nonzero one.
BOOL RectIsZero(const RECTL& r) { return !r.left && !r.top && !r.right && !r.bottom; }

RECTL RectMoved(const DL_PLAYER* p, const RECTL& r) {
    return RECTL{r.left + p->dx, r.top + p->dy, r.right + p->dx, r.bottom + p->dy};
}

BOOL RectCut(const DL_PLAYER* p, const RECTL& r, RECTL* out) {
    const RECTL& k = p->rcClip;
    out->left = r.left > k.left ? r.left : k.left;
    out->top = r.top > k.top ? r.top : k.top;
    // The play clip includes its last column, r does not: with k.right 99, an r.right of 150
    // becomes 100.
    out->right = r.right < k.right + 1 ? r.right : k.right + 1;
    out->bottom = r.bottom < k.bottom + 1 ? r.bottom : k.bottom + 1;
    return out->left < out->right && out->top < out->bottom;
}

void RectFrom(const BYTE* f, RECTL* r) {
    r->left = LeI32(f);
    r->top = LeI32(f + 4);
    r->right = LeI32(f + 8);
    r->bottom = LeI32(f + 12);
}

void AttrFromForm(const BYTE* f, DL_ATTR* a) {
    a->wRop2 = static_cast<SHORT>(Le32(f));
    a->wBkMode = static_cast<WORD>(Le32(f + 4));
    a->crColorA = Le32(f + 8);
    a->crColorB = Le32(f + 12);
    a->fsImage = static_cast<WORD>(Le32(f + 16));
}

void PenFromForm(const BYTE* f, DL_PEN* pen) {
    pen->wKind = static_cast<WORD>(Le32(f));
    pen->wJoin = static_cast<WORD>(Le32(f + 4));
    pen->wEndCap = static_cast<WORD>(Le32(f + 8));
    pen->wWidth = static_cast<WORD>(Le32(f + 12));
    pen->wReserved8 = static_cast<WORD>(Le32(f + 16));
    pen->lMiterLimit = Le32(f + 20);
    pen->dwStyleMask = Le32(f + 24);
    pen->crColor = Le32(f + 28);
}

DWORD PatternBytes(DWORD kind, DWORD bits, DWORD edge) {
    // Other edges have no pattern bytes. An edge of 32 gives 128 bytes at 1 bit and 3072 at 24
    // bits.
    if (edge != 16 && edge != 32 && edge != 64) edge = 0;
    if (kind == DLBR_MONOPAT) return edge * edge / 8;
    if (kind != DLBR_COLORPAT) return 0;
    if (bits == 1) return edge * edge / 8;
    return bits == 24 ? edge * edge * 3 : 0;
}

BOOL BrushFromForm(const BYTE* f, DWORD cb, DL_BRUSH* br) {
    if (cb < DL_FORM_BRUSH) return FALSE;
    br->wKind = static_cast<WORD>(Le32(f));
    br->xOrigin = static_cast<WORD>(Le32(f + 4));
    br->yOrigin = static_cast<WORD>(Le32(f + 8));
    br->crColorA = Le32(f + 12);
    br->crColorB = Le32(f + 16);
    br->cBitsPixel = static_cast<WORD>(Le32(f + 20));
    br->cxPattern = static_cast<WORD>(Le32(f + 24));
    DWORD count = Le32(f + 28);
    // The stored count must agree with both the kind and the length: a mono pattern of edge 32
    // needs count 128 and cb 160.
    if (count != PatternBytes(Le32(f), Le32(f + 20), Le32(f + 24)) || cb != DL_FORM_BRUSH + count)
        return FALSE;
    br->pBits = count ? f + DL_FORM_BRUSH : nullptr;
    return TRUE;
}
