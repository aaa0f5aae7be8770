// The record file layer and the converters between the Dl argument records
// and their file forms.
#include <cstring>

#include "records.h"

namespace {

// A piece count that a DWORD length can be split into.
DWORD Piece(DWORD left, DWORD limit) { return left < limit ? left : limit; }

// Zero-extends, so the form holds 0 to 0xFFFF and the cast back to WORD in the reading converter
// loses nothing.
DWORD Widen(WORD v) { return v; }

}  // namespace

// Gives the size of the fixed body only; variable data such as points or images follows it, with
// its lengths held in the body. 0 is a valid answer for records without a body, and -1 marks an
// unknown type, so test for it before using the result as an unsigned length.
LONG RecordBodySize(DWORD dwType) {
    switch (dwType) {
    case DLREC_PAGEEND:
    case DLREC_ENDNSCAN: return 0;
    case DLREC_CLIPPATH: return sizeof(DLR_CLIPPATH);
    case DLREC_CHAROUT:
    case DLREC_STRINGOUT:
    case DLREC_CHAROUT2:
    case DLREC_STRINGOUT2: return sizeof(DLR_TEXT);
    case DLREC_RECTANGLE: return sizeof(DLR_RECTANGLE);
    case DLREC_POLYLINE: return sizeof(DLR_POLYLINE);
    case DLREC_POLYGON: return sizeof(DLR_POLYGON);
    case DLREC_POLYBEZIER: return sizeof(DLR_POLYBEZIER);
    case DLREC_FILLRECT: return sizeof(DLR_FILLRECT);
    case DLREC_BEGINNSCAN: return sizeof(DLR_BEGINNSCAN);
    case DLREC_SCANLINE: return sizeof(DLR_SCANLINE);
    case DLREC_STRETCHBLT: return sizeof(DLR_STRETCHBLT);
    case DLREC_SCALEDBLT: return sizeof(DLR_SCALEDBLT);
    case DLREC_BITBLT: return sizeof(DLR_BITBLT);
    case DLREC_PIXEL: return sizeof(DLR_PIXEL);
    case DLREC_GLYPH: return sizeof(DLR_GLYPH);
    default: return -1;
    }
}

// ---- File layer ----

BOOL RecFileCreate(DL_RECORDER* r, LPCWSTR path) {
    // Closing first keeps an earlier handle from being lost. It also means hFile must be NULL or a
    // valid handle before the first call on a recorder.
    RecFileClose(r);
    HANDLE h = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    r->cbWritten = 0;
    r->wStatus = 0;
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, not NULL. It is never stored, so the
    // other functions can take a NULL hFile as "no file open".
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    r->hFile = h;
    return TRUE;
}

BOOL RecFileOpen(DL_RECORDER* r, LPCWSTR path) {
    RecFileClose(r);
    // Sharing for reading only makes the open fail while another handle has write access to the
    // file, so a recording has to be closed before it is opened here.
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    r->cbWritten = 0;
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    r->hFile = h;
    return TRUE;
}

// Closing a recorder without a file counts as success. The handle is forgotten even if CloseHandle
// fails, so it is not closed twice.
BOOL RecFileClose(DL_RECORDER* r) {
    if (!r->hFile) return TRUE;
    BOOL ok = CloseHandle(r->hFile);
    r->hFile = nullptr;
    return ok;
}

BOOL RecFileDelete(LPCWSTR path) { return DeleteFileW(path); }

BOOL RecFileSeek(DL_RECORDER* r, DWORD offset) {
    if (!r->hFile) return FALSE;
    // Despite its name cbWritten is also the read position: PlayerLeft subtracts it from the end
    // of the records. Any move of the file pointer must therefore update it.
    r->cbWritten = offset;
    return FileSeek(r->hFile, offset) == 0;
}

BOOL RecFileRead(DL_RECORDER* r, void* buf, DWORD cb) {
    // The position advances by the full cb before anything is read, so after a failure it no
    // longer tells where the file pointer stands.
    r->cbWritten += cb;
    if (!r->hFile) return FALSE;
    BYTE drop[DLREC_SKIPPIECE];
    auto* at = static_cast<BYTE*>(buf);
    for (DWORD left = cb; left > 0;) {
        // With a NULL buffer the bytes go into the small stack buffer, which limits each piece;
        // otherwise the larger piece size applies.
        DWORD n = Piece(left, at ? DLREC_PIECE : DLREC_SKIPPIECE);
        // A short read, as at the end of the file, counts as failure; the pieces read before it
        // remain in the buffer.
        if (FileRead(r->hFile, at ? at : drop, n) != static_cast<LONG>(n)) return FALSE;
        if (at) at += n;
        left -= n;
    }
    return TRUE;
}

WORD RecFileWrite(DL_RECORDER* r, const void* p, DWORD cb) {
    // The first write error sticks: later calls write nothing and return the same status until
    // RecFileCreate clears it, so a caller may write several pieces and test only the last result.
    // With no file open nothing is written and the held status, possibly 0, is returned.
    if (!r->hFile || r->wStatus) return r->wStatus;
    // Counted before writing, so after an error the total includes bytes that may not have reached
    // the file.
    r->cbWritten += cb;
    const auto* at = static_cast<const BYTE*>(p);
    for (DWORD left = cb; left > 0;) {
        DWORD n = Piece(left, DLREC_PIECE);
        if (FileWrite(r->hFile, at, n) != static_cast<LONG>(n)) return r->wStatus = DLERR_WRITE;
        at += n;
        left -= n;
    }
    return 0;
}

// A record starts with its 4-byte type, directly followed by the body.
WORD RecFileWriteRecord(DL_RECORDER* r, DWORD dwType, const void* body, DWORD cbBody) {
    // One write of type and body: bodies are small.
    BYTE buf[4 + sizeof(DLR_TEXT)];
    // A body larger than DLR_TEXT does not fit the stack buffer and goes out as two writes; the
    // bytes in the file are the same either way.
    if (cbBody > sizeof buf - 4) {
        WORD st = RecFileWrite(r, &dwType, 4);
        return st ? st : RecFileWrite(r, body, cbBody);
    }
    std::memcpy(buf, &dwType, 4);
    // The test lets a record without a body pass NULL, which memcpy does not allow even for zero
    // bytes.
    if (cbBody) std::memcpy(buf + 4, body, cbBody);
    return RecFileWrite(r, buf, 4 + cbBody);
}

// Sends a single byte straight to the printer handle, not through the record file, and reports
// failure with the same code as a file write.
WORD SendEndOfJob(DL_WRITER* w) {
    static const BYTE kEnd = DL_ENDOFJOB;
    return PrinterWriteAll(w->hPrinter, &kEnd, 1) ? 0 : DLERR_WRITE;
}

// ---- Converters ----

void AttrToForm(const DL_ATTR* a, DLF_ATTR* f) {
    *f = DLF_ATTR{};
    // No attributes are recorded as an all-zero form, which AttrFromForm turns into a zeroed
    // DL_ATTR, not back into NULL.
    if (!a) return;
    f->lRop2 = a->wRop2;
    f->dwBkMode = a->wBkMode;
    f->crColorA = a->crColorA;
    f->crColorB = a->crColorB;
    f->dwImage = a->fsImage;
}

void AttrFromForm(const DLF_ATTR* f, DL_ATTR* a) {
    *a = DL_ATTR{};
    // The casts keep the low 16 bits, so a larger value in the file is cut without an error.
    a->wRop2 = static_cast<SHORT>(f->lRop2);
    a->wBkMode = static_cast<WORD>(f->dwBkMode);
    a->crColorA = f->crColorA;
    a->crColorB = f->crColorB;
    a->fsImage = static_cast<WORD>(f->dwImage);
}

// The values are matched to the form's fields by position; a field added or moved in DLF_PEN needs
// the same change here.
void PenToForm(const DL_PEN* p, DLF_PEN* f) {
    *f = DLF_PEN{Widen(p->wKind),      Widen(p->wJoin), Widen(p->wEndCap), Widen(p->wWidth),
                 Widen(p->wReserved8), p->lMiterLimit,  p->dwStyleMask,    p->crColor};
}

void PenFromForm(const DLF_PEN* f, DL_PEN* p) {
    *p = DL_PEN{};
    p->wKind = static_cast<WORD>(f->dwKind);
    p->wJoin = static_cast<WORD>(f->dwJoin);
    p->wEndCap = static_cast<WORD>(f->dwEndCap);
    p->wWidth = static_cast<WORD>(f->dwWidth);
    p->wReserved8 = static_cast<WORD>(f->dwReserved8);
    p->lMiterLimit = f->lMiterLimit;
    p->dwStyleMask = f->dwStyleMask;
    p->crColor = f->crColor;
}

// Patterns are square with an edge of 16, 32 or 64; any other width gives 0 bytes. One bit a pixel
// at 16 takes 16 * 16 / 8 = 32 bytes, and 24 bits at 64 takes 64 * 64 * 3 = 12288, which equals
// DL_MAXPATTERN. The depth is ignored for DLBR_MONOPAT.
DWORD PatternBytes(WORD wKind, WORD cBitsPixel, WORD cxPattern) {
    DWORD edge = (cxPattern == 16 || cxPattern == 32 || cxPattern == 64) ? cxPattern : 0;
    if (wKind == DLBR_MONOPAT) return edge * edge / 8;
    if (wKind != DLBR_COLORPAT) return 0;
    if (cBitsPixel == 1) return edge * edge / 8;
    if (cBitsPixel == 24) return edge * edge * 3;
    return 0;
}

void BrushToForm(const DL_BRUSH* b, DLF_BRUSH* f) {
    *f = DLF_BRUSH{Widen(b->wKind), Widen(b->xOrigin),    Widen(b->yOrigin),   b->crColorA,
                   b->crColorB,     Widen(b->cBitsPixel), Widen(b->cxPattern), 0};
    // Without pattern bytes to read, the form carries none.
    if (b->pBits) f->cbPattern = PatternBytes(b->wKind, b->cBitsPixel, b->cxPattern);
}

void BrushFromForm(const DLF_BRUSH* f, const BYTE* pPattern, DL_BRUSH* b) {
    *b = DL_BRUSH{};
    b->wKind = static_cast<WORD>(f->dwKind);
    b->xOrigin = static_cast<WORD>(f->xOrigin);
    b->yOrigin = static_cast<WORD>(f->yOrigin);
    b->crColorA = f->crColorA;
    b->crColorB = f->crColorB;
    b->cBitsPixel = static_cast<WORD>(f->cBitsPixel);
    b->cxPattern = static_cast<WORD>(f->cxPattern);
    // The brush borrows the caller's bytes without copying them, so that buffer has to outlive the
    // brush. A count of 0 gives NULL, the counterpart of BrushToForm leaving cbPattern at 0.
    b->pBits = f->cbPattern ? pPattern : nullptr;
}

void FontToForm(const DL_FONTINFO* fi, DLF_FONT* f) {
    *f = DLF_FONT{};
    f->dwKind = fi->wKind;
    f->dwFontCode = fi->wFontCode;
    f->dwReserved = fi->dwReserved;
    f->dwHeight = fi->wHeight;
    f->dwWidth = fi->wWidth;
    f->lEscapement = fi->wEscapement;
    f->dwAvgWidth = fi->wAvgWidth;
    f->dwMaxWidth = fi->wMaxWidth;
    f->dwLeading = fi->wLeading;
    f->dwReserved20 = fi->wReserved20;
    f->dwAscent = fi->wAscent;
    // Only the low byte of wItalic is recorded; its high byte is lost on the way through the file.
    f->dwItalic = LOBYTE(fi->wItalic);
    f->dwWeight = fi->wWeight;
    f->lBoldExtra = fi->wBoldExtra;
    f->lFixedPitch = fi->wFixedPitch;
    f->lReserved32 = fi->wReserved32;
    f->dwUnderline = fi->bUnderline;
    f->dwStrikeOut = fi->bStrikeOut;
    f->dwCharSet = fi->bCharSet;
    f->dwPitch = fi->bPitch;
    std::memcpy(f->szFace, fi->szFace, sizeof f->szFace);
}

void FontFromForm(const DLF_FONT* f, DL_FONTINFO* fi) {
    *fi = DL_FONTINFO{};
    // PlayStringOut relies on this field to tell 16-bit glyph handles from single-byte codes.
    fi->wKind = static_cast<WORD>(f->dwKind);
    fi->wFontCode = static_cast<WORD>(f->dwFontCode);
    fi->dwReserved = f->dwReserved;
    fi->wHeight = static_cast<WORD>(f->dwHeight);
    fi->wWidth = static_cast<WORD>(f->dwWidth);
    // Signed fields go through SHORT, so a recorded -90 comes back as -90.
    fi->wEscapement = static_cast<SHORT>(f->lEscapement);
    fi->wAvgWidth = static_cast<WORD>(f->dwAvgWidth);
    fi->wMaxWidth = static_cast<WORD>(f->dwMaxWidth);
    fi->wLeading = static_cast<WORD>(f->dwLeading);
    fi->wReserved20 = static_cast<WORD>(f->dwReserved20);
    fi->wAscent = static_cast<WORD>(f->dwAscent);
    fi->wItalic = static_cast<WORD>(f->dwItalic);
    fi->wWeight = static_cast<WORD>(f->dwWeight);
    fi->wBoldExtra = static_cast<SHORT>(f->lBoldExtra);
    fi->wFixedPitch = static_cast<SHORT>(f->lFixedPitch);
    fi->wReserved32 = static_cast<SHORT>(f->lReserved32);
    fi->bUnderline = static_cast<BYTE>(f->dwUnderline);
    fi->bStrikeOut = static_cast<BYTE>(f->dwStrikeOut);
    fi->bCharSet = static_cast<BYTE>(f->dwCharSet);
    fi->bPitch = static_cast<BYTE>(f->dwPitch);
    std::memcpy(fi->szFace, f->szFace, sizeof f->szFace);
}

void BitmapHeaderToForm(const BITMAPINFOHEADER* h, DLF_BMIH* f) {
    *f = DLF_BMIH{h->biSize,          h->biWidth,           h->biHeight,
                  Widen(h->biPlanes), Widen(h->biBitCount), h->biCompression,
                  h->biSizeImage,     h->biXPelsPerMeter,   h->biYPelsPerMeter,
                  h->biClrUsed,       h->biClrImportant};
}

void BitmapHeaderFromForm(const DLF_BMIH* f, BITMAPINFOHEADER* h) {
    *h = BITMAPINFOHEADER{};
    // The size is that of the structure built here, not the recorded one, because StretchRecord
    // places the palette directly behind these bytes.
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = f->biWidth;
    h->biHeight = f->biHeight;
    h->biPlanes = static_cast<WORD>(f->biPlanes);
    h->biBitCount = static_cast<WORD>(f->biBitCount);
    h->biCompression = f->biCompression;
    h->biSizeImage = f->biSizeImage;
    h->biXPelsPerMeter = f->biXPelsPerMeter;
    h->biYPelsPerMeter = f->biYPelsPerMeter;
    h->biClrUsed = f->biClrUsed;
    h->biClrImportant = f->biClrImportant;
}

void GlyphToRecord(const DL_GLYPHINFO* g, DLR_GLYPH* r) {
    static const DWORD kDegrees[4] = {0, 90, 180, 270};
    *r = DLR_GLYPH{};
    // The order of the keys is the file layout, and GlyphFromRecord reads them by the same index.
    // Signed values pass through WORD: -1 is stored as 0x0000FFFF, and the cast to SHORT on
    // reading makes it -1 again.
    const WORD key[10] = {g->wKind,
                          g->wFontCode,
                          static_cast<WORD>(g->wItalic),
                          static_cast<WORD>(g->wWeight),
                          g->wCharSet,
                          static_cast<WORD>(g->wEscapement),
                          static_cast<WORD>(g->wBoldExtra),
                          static_cast<WORD>(g->wHeight),
                          static_cast<WORD>(g->wWidth),
                          static_cast<WORD>(g->wAvgWidth)};
    for (int i = 0; i < 10; i++) r->adwKey[i] = key[i];
    // The rotation is stored in degrees and an index outside the table becomes 0; the switch in
    // GlyphFromRecord is the inverse.
    r->dwDegrees = g->wRotation < 4 ? kDegrees[g->wRotation] : 0;
    std::memcpy(r->szFace, g->szFace, sizeof r->szFace);
    r->dwCode = g->wCode;
    r->dwAscent = static_cast<WORD>(g->wAscent);
    r->xOrigin = static_cast<WORD>(g->xOrigin);
    r->yOrigin = static_cast<WORD>(g->yOrigin);
    r->dwAdvance = static_cast<WORD>(g->wAdvance);
    r->dwCellHeight = static_cast<WORD>(g->wCellHeight);
    r->cxBitmap = static_cast<WORD>(g->cxBitmap);
    r->cyBitmap = static_cast<WORD>(g->cyBitmap);
    // PlayGlyph computes this count again from the restored fields and rejects the record if it
    // differs, so a change to GlyphBitmapBytes also decides which existing recordings can be
    // played.
    r->cbBitmap = GlyphBitmapBytes(g);
}

// A device font, or a bitmap without width or rows, has no bytes. The size test also comes before
// the casts, which would turn a negative size into a huge one.
DWORD GlyphBitmapBytes(const DL_GLYPHINFO* g) {
    if (g->wKind == DLFONT_DEVICE || g->cxBitmap <= 0 || g->cyBitmap <= 0) return 0;
    // At 90 and 270 degrees the font cache reads the bitmap with width and
    // rows exchanged.
    bool across = g->wEscapement == 90 || g->wEscapement == 270;
    DWORD cx = static_cast<DWORD>(across ? g->cyBitmap : g->cxBitmap);
    DWORD cy = static_cast<DWORD>(across ? g->cxBitmap : g->cyBitmap);
    // Each row is padded to a whole byte. A bitmap 10 wide and 20 high takes 2 * 20 = 40 bytes
    // upright, but 3 * 10 = 30 at an escapement of 90.
    return (cx + 7) / 8 * cy;
}

// The bitmap pointer stays NULL here; PlayGlyph sets it once the bytes are loaded.
void GlyphFromRecord(const DLR_GLYPH* r, DL_GLYPHINFO* g) {
    *g = DL_GLYPHINFO{};
    g->wKind = static_cast<WORD>(r->adwKey[0]);
    g->wFontCode = static_cast<WORD>(r->adwKey[1]);
    g->wItalic = static_cast<SHORT>(r->adwKey[2]);
    g->wWeight = static_cast<SHORT>(r->adwKey[3]);
    g->wCharSet = static_cast<WORD>(r->adwKey[4]);
    g->wEscapement = static_cast<SHORT>(r->adwKey[5]);
    g->wBoldExtra = static_cast<SHORT>(r->adwKey[6]);
    g->wHeight = static_cast<SHORT>(r->adwKey[7]);
    g->wWidth = static_cast<SHORT>(r->adwKey[8]);
    g->wAvgWidth = static_cast<SHORT>(r->adwKey[9]);
    switch (r->dwDegrees) {
    case 90: g->wRotation = 1; break;
    case 180: g->wRotation = 2; break;
    case 270: g->wRotation = 3; break;
    default: g->wRotation = 0; break;
    }
    std::memcpy(g->szFace, r->szFace, sizeof r->szFace);
    g->wCode = static_cast<WORD>(r->dwCode);
    g->wAscent = static_cast<SHORT>(r->dwAscent);
    g->xOrigin = static_cast<SHORT>(r->xOrigin);
    g->yOrigin = static_cast<SHORT>(r->yOrigin);
    g->wAdvance = static_cast<SHORT>(r->dwAdvance);
    g->wCellHeight = static_cast<SHORT>(r->dwCellHeight);
    g->cxBitmap = static_cast<SHORT>(r->cxBitmap);
    g->cyBitmap = static_cast<SHORT>(r->cyBitmap);
}

// The right and bottom edges of a are exclusive, those of b inclusive, and those of the result
// exclusive: 0..100 with 10..49 gives 10..50. The result is written even when it is empty and
// FALSE is returned.
BOOL RectIntersect(const DLF_RECT* a, const DLF_RECT* b, DLF_RECT* out) {
    // B's inclusive edges become exclusive in 64 bits, so that INT_MAX stays.
    LONGLONG br = static_cast<LONGLONG>(b->right) + 1, bb = static_cast<LONGLONG>(b->bottom) + 1;
    out->left = a->left > b->left ? a->left : b->left;
    out->top = a->top > b->top ? a->top : b->top;
    // The smaller value never exceeds a->right, so the cast back to LONG is lossless even when br
    // lies one past the LONG range.
    out->right = static_cast<LONG>(a->right < br ? a->right : br);
    out->bottom = static_cast<LONG>(a->bottom < bb ? a->bottom : bb);
    return out->left < out->right && out->top < out->bottom;
}

// Copies cPixels pixels starting at xStart so that the first one lands in the top bits of dst[0].
// Returns 1, with dst untouched, for depths other than 1 and 4, and 0 when done.
int RepackRow(const BYTE* src, DWORD xStart, DWORD cPixels, WORD cBitsPixel, BYTE* dst) {
    if (cBitsPixel != 1 && cBitsPixel != 4) return 1;
    DWORD first = xStart * cBitsPixel, nbits = cPixels * cBitsPixel;
    // For 10 one-bit pixels from xStart 3, shift is 3 and nbytes 2: dst[0] joins five bits of s[0]
    // with three of s[1], and dst[1] needs only s[1], so s[2] is not read.
    DWORD shift = first % 8, nbytes = (nbits + 7) / 8;
    const BYTE* s = src + first / 8;
    for (DWORD k = 0; k < nbytes; k++) {
        unsigned v = static_cast<unsigned>(s[k]) << shift;
        // The next source byte is read only when its bits are wanted.
        if (shift && (k + 1) * 8 < nbits + shift) v |= s[k + 1] >> (8 - shift);
        dst[k] = static_cast<BYTE>(v);
    }
    // Clears the unused low bits of the last byte; with 10 bits the mask is 0xC0. A remainder
    // implies at least one byte, so the index is valid, and zero pixels write nothing.
    if (nbits % 8) dst[nbytes - 1] &= static_cast<BYTE>(0xFF << (8 - nbits % 8));
    return 0;
}
