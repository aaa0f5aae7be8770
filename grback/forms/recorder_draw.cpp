// The drawing-call recorders of the vector, span and text entries: each call
// becomes one record of the record file.
#include <cstring>

#include "records.h"

namespace {

// A clip handle is the record file's clip number cast to a pointer type, so casting it back yields
// the id that RecClipPath handed out; a null handle is stored as 0.
DWORD ClipId(HDLCLIP h) { return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(h)); }

// A missing rectangle becomes four zeros, which in the file cannot be told from a passed rectangle
// of zeros.
DLF_RECT RectForm(const RECTL* rc) {
    return rc ? DLF_RECT{rc->left, rc->top, rc->right, rc->bottom} : DLF_RECT{};
}

DLF_ATTR AttrForm(const DL_ATTR* a) {
    DLF_ATTR f;
    AttrToForm(a, &f);
    return f;
}

// The pen and brush forms that follow a body, and the pattern bytes.
struct Extras {
    // The two forms count only when cbPen or cbBrush is nonzero; a zero length stands for an
    // argument that was not passed.
    DLF_PEN pen;
    DLF_BRUSH brush;
    // Borrowed from the caller's brush, not copied, so an Extras must not outlive the recorder
    // call that made it.
    const BYTE* pattern;
    DWORD cbPen;
    DWORD cbBrush;  // form and pattern bytes
};

// Runs before a body is built, because the body carries cbPen and cbBrush ahead of the data. A
// brush with 8 pattern bytes gives cbBrush = 32 + 8 = 40; a null pen or brush leaves its length 0.
Extras MakeExtras(const DL_PEN* pen, const DL_BRUSH* brush) {
    Extras e{};
    if (pen) {
        PenToForm(pen, &e.pen);
        e.cbPen = sizeof(DLF_PEN);
    }
    if (brush) {
        BrushToForm(brush, &e.brush);
        e.pattern = brush->pBits;
        e.cbBrush = sizeof(DLF_BRUSH) + e.brush.cbPattern;
    }
    return e;
}

// Pen, brush and pattern go out in this order, and their sizes add up to the cbPen and cbBrush in
// the body. Records have no length prefix, so a byte more or less here would shift everything that
// follows.
WORD WriteExtras(DL_RECORDER* r, const Extras& e) {
    if (e.cbPen) RecFileWrite(r, &e.pen, sizeof e.pen);
    if (e.cbBrush) RecFileWrite(r, &e.brush, sizeof e.brush);
    if (e.cbBrush && e.brush.cbPattern) RecFileWrite(r, e.pattern, e.brush.cbPattern);
    return r->wStatus;
}

// A point list of n points: n >= 1 and the points given.
bool PointsOk(LONG n, const POINTL* p) { return n > 0 && p && n <= 0x0FFFFFFF; }

// Needs a count that PointsOk has passed: its upper limit gives 0x0FFFFFFF * 8 = 0x7FFFFFF8, which
// still fits a DWORD.
DWORD PointBytes(LONG n) { return static_cast<DWORD>(n) * sizeof(DLF_POINT); }

}  // namespace

// Returns the new clip's handle, or null when not recording, after a failed write or for bad
// arguments. The winding flag is masked off for the kind checks only; the record keeps dwKind as
// passed.
HDLCLIP RecClipPath(DL_RECORDER* r, DWORD dwKind, LONG cPoints, const POINTL* pPoints,
                    const BYTE* pTypes) {
    DWORD base = dwKind & ~static_cast<DWORD>(DLPATH_WINDING);
    // A rectangle clip's points are one RECTL, two corners, whatever the count.
    if (base == DLPATH_RECT) {
        // A RECTL is 16 bytes, the size of two POINTL. Setting the count before PointsOk lets a
        // rectangle clip pass even when the caller gave a count of 0.
        cPoints = 2;
        pTypes = nullptr;
    }
    if (!r->fRecording || r->wStatus || !PointsOk(cPoints, pPoints) || base < DLPATH_RECT ||
        base > DLPATH_BEZIER)
        return nullptr;
    DLR_CLIPPATH body{r->dwNextClip, dwKind, static_cast<DWORD>(cPoints), PointBytes(cPoints),
                      pTypes ? static_cast<DWORD>(cPoints) : 0};
    // The writes need no check in between: RecFileWrite does nothing once one has failed, and the
    // kept status is tested at the end.
    RecFileWriteRecord(r, DLREC_CLIPPATH, &body, sizeof body);
    RecFileWrite(r, pPoints, body.cbPoints);
    if (pTypes) RecFileWrite(r, pTypes, body.cbTypes);
    if (r->wStatus) return nullptr;
    // The id advances only after the whole record was written, so a failed call uses up no number.
    return reinterpret_cast<HDLCLIP>(static_cast<ULONG_PTR>(r->dwNextClip++));
}

LONG RecRectangle(DL_RECORDER* r, const RECTL* pRect, const DL_PEN* pPen, const DL_BRUSH* pBrush,
                  const DL_ATTR* pAttr, HDLCLIP hClip) {
    if (!r->fRecording) return 0;
    if (!pRect) return DLERR_PARAM;
    Extras e = MakeExtras(pPen, pBrush);
    DLR_RECTANGLE body{RectForm(pRect), e.cbPen, e.cbBrush, AttrForm(pAttr), ClipId(hClip)};
    RecFileWriteRecord(r, DLREC_RECTANGLE, &body, sizeof body);
    return WriteExtras(r, e);
}

LONG RecFillRect(DL_RECORDER* r, const RECTL* pRect, const DL_BRUSH* pBrush, const DL_ATTR* pAttr,
                 HDLCLIP hClip) {
    if (!r->fRecording) return 0;
    if (!pRect) return DLERR_PARAM;
    Extras e = MakeExtras(nullptr, pBrush);
    // This body has no pen length, which is why the extras are made without a pen; WriteExtras
    // then adds just the brush and its pattern.
    DLR_FILLRECT body{RectForm(pRect), AttrForm(pAttr), ClipId(hClip), e.cbBrush};
    RecFileWriteRecord(r, DLREC_FILLRECT, &body, sizeof body);
    return WriteExtras(r, e);
}

// Point lists without points draw nothing; they are not recorded, since a
// list record without any data ends a playback.
LONG RecPolyline(DL_RECORDER* r, LONG cPoints, const POINTL* pPoints, const DL_PEN* pPen,
                 const DL_ATTR* pAttr, HDLCLIP hClip) {
    if (!r->fRecording) return 0;
    // A count of 0 is accepted quietly, whatever the pointer; a negative or too large count, or a
    // missing list, is a parameter error.
    if (!PointsOk(cPoints, pPoints)) return cPoints == 0 ? 0 : DLERR_PARAM;
    Extras e = MakeExtras(pPen, nullptr);
    DLR_POLYLINE body{static_cast<DWORD>(cPoints), PointBytes(cPoints), e.cbPen, AttrForm(pAttr),
                      ClipId(hClip)};
    RecFileWriteRecord(r, DLREC_POLYLINE, &body, sizeof body);
    RecFileWrite(r, pPoints, body.cbPoints);
    return WriteExtras(r, e);
}

LONG RecPolygon(DL_RECORDER* r, LONG cPoints, const POINTL* pPoints, const DL_PEN* pPen,
                const DL_BRUSH* pBrush, const DL_ATTR* pAttr, HDLCLIP hClip, DWORD dwFillMode) {
    if (!r->fRecording) return 0;
    if (!PointsOk(cPoints, pPoints)) return cPoints == 0 ? 0 : DLERR_PARAM;
    Extras e = MakeExtras(pPen, pBrush);
    // The initializers follow the field order of DLR_POLYGON, where both lengths precede the
    // attributes; DLR_FILLRECT, for one, is ordered differently.
    DLR_POLYGON body{static_cast<DWORD>(cPoints),
                     PointBytes(cPoints),
                     e.cbPen,
                     e.cbBrush,
                     AttrForm(pAttr),
                     ClipId(hClip),
                     dwFillMode};
    RecFileWriteRecord(r, DLREC_POLYGON, &body, sizeof body);
    RecFileWrite(r, pPoints, body.cbPoints);
    return WriteExtras(r, e);
}

LONG RecPolyBezier(DL_RECORDER* r, LONG cPoints, const POINTL* pPoints, const DL_PEN* pPen,
                   const DL_BRUSH* pBrush, const DL_ATTR* pAttr, HDLCLIP hClip, const BYTE* pTypes,
                   DWORD dwFlags) {
    if (!r->fRecording) return 0;
    if (!PointsOk(cPoints, pPoints)) return cPoints == 0 ? 0 : DLERR_PARAM;
    Extras e = MakeExtras(pPen, pBrush);
    DLR_POLYBEZIER body{static_cast<DWORD>(cPoints),
                        PointBytes(cPoints),
                        e.cbPen,
                        e.cbBrush,
                        AttrForm(pAttr),
                        ClipId(hClip),
                        pTypes ? static_cast<DWORD>(cPoints) : 0,
                        dwFlags};
    RecFileWriteRecord(r, DLREC_POLYBEZIER, &body, sizeof body);
    RecFileWrite(r, pPoints, body.cbPoints);
    WriteExtras(r, e);
    // The point types come last, after pen, brush and pattern, whereas a clip record has them
    // right behind its points. One byte is written per point, matching cbTypes.
    if (pTypes) RecFileWrite(r, pTypes, body.cbTypes);
    return r->wStatus;
}

LONG RecBeginNscan(DL_RECORDER* r, const DL_PEN* pPen, const DL_BRUSH* pBrush, const DL_ATTR* pAttr,
                   const RECTL* pClip) {
    if (!r->fRecording) return 0;
    Extras e = MakeExtras(pPen, pBrush);
    DLR_BEGINNSCAN body{e.cbPen, e.cbBrush, AttrForm(pAttr), RectForm(pClip)};
    RecFileWriteRecord(r, DLREC_BEGINNSCAN, &body, sizeof body);
    return WriteExtras(r, e);
}

// A line of more spans than one record's 16-bit span length holds goes out
// as several records of the same line, each led by the line header.
LONG RecScanline(DL_RECORDER* r, LONG cSpans, const DL_SPAN* pSpans) {
    if (!r->fRecording) return 0;
    if (cSpans <= 0 || !pSpans) return cSpans == 0 ? 0 : DLERR_PARAM;
    // Element 0 is the line header and is counted apart, since it is repeated in each record; left
    // counts the spans still to be written.
    DWORD left = static_cast<DWORD>(cSpans) - 1;
    const DL_SPAN* next = pSpans + 1;
    do {
        // DLREC_MAXSPANS is 65535 / 8 = 8191, so a record takes the header and up to 8190 spans.
        // With cSpans = 10001, left starts at 10000 and two records go out, with counts 8191 and
        // 1811. A header alone still gives one record, with count 1, because the loop tests at its
        // end.
        DWORD n = left < DLREC_MAXSPANS - 1 ? left : DLREC_MAXSPANS - 1;
        DLR_SCANLINE body{n + 1};
        RecFileWriteRecord(r, DLREC_SCANLINE, &body, sizeof body);
        RecFileWrite(r, pSpans, sizeof(DL_SPAN));
        RecFileWrite(r, next, n * static_cast<DWORD>(sizeof(DL_SPAN)));
        next += n;
        left -= n;
    } while (left > 0 && !r->wStatus);
    return r->wStatus;
}

LONG RecEndNscan(DL_RECORDER* r) {
    if (!r->fRecording) return 0;
    // This record is the bare type with no body.
    return RecFileWriteRecord(r, DLREC_ENDNSCAN, nullptr, 0);
}

LONG RecPixel(DL_RECORDER* r, LONG x, LONG y, const DL_ATTR* pAttr) {
    if (!r->fRecording) return 0;
    DLR_PIXEL body{x, y, AttrForm(pAttr)};
    return RecFileWriteRecord(r, DLREC_PIXEL, &body, sizeof body);
}

LONG RecCharOut(DL_RECORDER* r, LONG x, LONG y, const RECTL* pBox, HDLCLIP hClip, WORD wCode,
                const DL_FONTINFO* pFont, const DL_ATTR* pAttr) {
    if (!r->fRecording) return 0;
    if (!pFont) return DLERR_PARAM;
    // The font form starts zeroed and is filled in place below, before the body is written. The
    // count of 0 marks a single character, whose code sits in dwCode.
    DLR_TEXT body{x, y, RectForm(pBox), ClipId(hClip), wCode, 0, {}, AttrForm(pAttr)};
    FontToForm(pFont, &body.font);
    return RecFileWriteRecord(r, DLREC_CHAROUT, &body, sizeof body);
}

LONG RecStringOut(DL_RECORDER* r, LONG x, LONG y, const RECTL* pBox, HDLCLIP hClip,
                  const void* pCodes, LONG cCodes, const DL_FONTINFO* pFont, const DL_ATTR* pAttr) {
    if (!r->fRecording) return 0;
    // An empty string may come without a code pointer. The upper limit keeps the byte count in
    // range at two bytes per code.
    if (!pFont || cCodes < 0 || cCodes > 0x7FFFFFF || (cCodes && !pCodes)) return DLERR_PARAM;
    // Kind 2 codes are 16-bit glyph handles, kept as they lie in memory.
    DWORD cb = static_cast<DWORD>(cCodes) * (pFont->wKind == DLFONT_DOWNLOAD ? 2u : 1u);
    // Here dwCode holds the byte length of the codes, not a code: five 16-bit glyph handles give
    // dwCode 10 and cCodes 5.
    DLR_TEXT body{
        x, y, RectForm(pBox), ClipId(hClip), cb, static_cast<DWORD>(cCodes), {}, AttrForm(pAttr)};
    FontToForm(pFont, &body.font);
    RecFileWriteRecord(r, DLREC_STRINGOUT, &body, sizeof body);
    return RecFileWrite(r, pCodes, cb);
}

LONG RecGlyph(DL_RECORDER* r, const DL_GLYPHINFO* pGlyph) {
    if (!r->fRecording) return 0;
    if (!pGlyph) return DLERR_PARAM;
    DLR_GLYPH body;
    GlyphToRecord(pGlyph, &body);
    // Without bits to read, the record carries an empty bitmap.
    if (!pGlyph->pjBits) body.cxBitmap = body.cyBitmap = body.cbBitmap = 0;
    RecFileWriteRecord(r, DLREC_GLYPH, &body, sizeof body);
    // The length is taken from the record itself, so the bytes written agree with cbBitmap even
    // after it was set to 0 above.
    return RecFileWrite(r, pGlyph->pjBits, body.cbBitmap);
}
