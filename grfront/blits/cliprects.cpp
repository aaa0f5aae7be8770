// Sources of 1, 4 and 8 bits under a clip: one sub-image per clip
// rectangle or clip piece, cut from the source in whole bytes.
#include <algorithm>
#include <cstring>

#include "blits.h"
#include "blits/blitsteps.h"
#include "clipcache.h"
#include "imageanalysis.h"
#include "pdev.h"

namespace {

// What every piece of one call is sent with.
struct PieceCall {
    DRVMODULES* m;
    PDEV* dev;
    SURFOBJ* trg;
    SURFOBJ* src;
    // Colour translation handed on with each piece. It may be null, and then the piece goes out
    // without a colour table.
    XLATEOBJ* pxlo;
    const RECTL* prclTrg;
    const POINTL* pptlSrc;
    DL_BRUSH* brush;
    DL_ATTR* attr;
    ULONG rop;
    BOOL plain;
    // Begins as SENDIMAGE_SENT and can only change to SENDIMAGE_NO_MEMORY, so a piece that was
    // merely not sent leaves no trace here.
    int result;

    void Send(const RECTL* k, CLIPREC* clip) {
        // After one piece has run out of memory the later ones are skipped, while the enumeration
        // itself may go on calling.
        if (result == SENDIMAGE_NO_MEMORY) return;
        if (SendClipRectImage(m, dev, trg, src, pxlo, prclTrg, pptlSrc, k, brush, attr, rop, plain,
                              clip) == SENDIMAGE_NO_MEMORY)
            result = SENDIMAGE_NO_MEMORY;
    }
};

ULONG_PTR OnClipRect(PVOID pvUser, LONG cPoints, POINTL* pts) {
    // A rectangle arrives as two points, top left and bottom right; any other count is ignored.
    if (cPoints != 2) return 0;
    RECTL k = {pts[0].x, pts[0].y, pts[1].x, pts[1].y};
    static_cast<PieceCall*>(pvUser)->Send(&k, nullptr);
    return 0;
}

void OnClipPiece(PVOID pvUser, const RECTL* prcl, CLIPREC* rec) {
    static_cast<PieceCall*>(pvUser)->Send(prcl, rec);
}

// K cut to the target and to where the source's pixels land in it.
RECTL CutToSource(const RECTL& k, const RECTL& t, const POINTL& s, const SIZEL& size) {
    // The target position of source pixel (0, 0). With t.left 100 and s.x 30 it is 70, so a source
    // 50 wide covers target columns 70 to 119. The result may be empty, which the caller has to
    // test.
    const LONG ox = t.left - s.x, oy = t.top - s.y;
    return {std::max({k.left, t.left, ox}), std::max({k.top, t.top, oy}),
            std::min({k.right, t.right, ox + size.cx}),
            std::min({k.bottom, t.bottom, oy + size.cy})};
}

// Goes by pvScan0 and the signed lDelta, so that y counts from the top for bottom-up surfaces too.
BYTE* Row(const SURFOBJ* so, LONG y) {
    return static_cast<BYTE*>(so->pvScan0) + ptrdiff_t(y) * so->lDelta;
}

}  // namespace

int SendClipRectImage(DRVMODULES* m, PDEV* dev, SURFOBJ* psoTrg, SURFOBJ* psoSrc, XLATEOBJ* pxlo,
                      const RECTL* prclTrg, const POINTL* pptlSrc, const RECTL* prclClip,
                      DL_BRUSH* brush, DL_ATTR* attr, ULONG rop, BOOL plain, CLIPREC* clip) {
    const ULONG bits = FormatBits(psoSrc->iBitmapFormat);
    if (psoSrc->iBitmapFormat > BMF_8BPP || !psoSrc->pvScan0) return SENDIMAGE_NOT_SENT;
    const RECTL k = CutToSource(*prclClip, *prclTrg, *pptlSrc, psoSrc->sizlBitmap);
    if (k.left >= k.right || k.top >= k.bottom) return SENDIMAGE_NOT_SENT;
    const LONG kw = k.right - k.left, h = k.bottom - k.top;
    // K's first pixel in source coordinates. Neither value can be negative, because CutToSource
    // kept K inside the source's area.
    const LONG l = pptlSrc->x + k.left - prclTrg->left, top = pptlSrc->y + k.top - prclTrg->top;
    // Starting on a whole byte avoids shifting bits. For 1 bit and l = 13, skip is 5 and the copy
    // starts at byte 1; with kw = 10 the piece is 15 pixels wide and takes 2 bytes a row.
    const LONG skip = bits == 1 ? l % 8 : bits == 4 ? l % 2 : 0;  // pixels before K's first
    blits::TempBitmap sub(dev, kw + skip, h, psoSrc->iBitmapFormat);
    if (!sub.Ok()) return SENDIMAGE_NO_MEMORY;
    const SIZE_T bytes = SIZE_T((ULONGLONG(kw + skip) * bits + 7) / 8);
    const SIZE_T first = SIZE_T(ULONGLONG(l) * bits / 8);
    for (LONG y = 0; y < h; y++)
        std::memcpy(Row(sub.Surface(), y), Row(psoSrc, top + y) + first, bytes);
    // Leaves the skipped leading pixels out of what is drawn; they are in the bitmap only to keep
    // the bytes aligned.
    RECTL part = {skip, 0, skip + kw, h};
    auto send = plain ? SendImage : SendRopImage;
    return send(m, dev, psoTrg, sub.Surface(), pxlo, &k, &part, clip, brush, attr, rop);
}

int CopyBitsByClipRects(DRVMODULES* m, PDEV* dev, SURFOBJ* psoTrg, SURFOBJ* psoSrc, CLIPOBJ* pco,
                        XLATEOBJ* pxlo, const RECTL* prclTrg, const POINTL* pptlSrc,
                        DL_BRUSH* brush, DL_ATTR* attr, ULONG rop, BOOL plain) {
    PieceCall c = {m,       dev,   psoTrg, psoSrc, pxlo,  prclTrg,
                   pptlSrc, brush, attr,   rop,    plain, SENDIMAGE_SENT};
    // Rectangles go out without a clip record, since each image is already cut to its rectangle.
    if (EnumClipRegion(m, dev, pco, 1, OnClipRect, &c, prclTrg) != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return SENDIMAGE_NO_MEMORY;
    }
    return c.result;
}

int CopyBitsByClipPieces(DRVMODULES* m, PDEV* dev, SURFOBJ* psoTrg, SURFOBJ* psoSrc, CLIPOBJ* pco,
                         XLATEOBJ* pxlo, const RECTL* prclTrg, const POINTL* pptlSrc,
                         DL_BRUSH* brush, DL_ATTR* attr, ULONG rop, BOOL plain) {
    CLIPREC* rec = GetClipRecord(m, dev, pco);
    // The failure value is not a record and must be caught before the pieces are walked.
    if (rec == CLIPREC_FAILED) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return SENDIMAGE_NO_MEMORY;
    }
    PieceCall c = {m,       dev,   psoTrg, psoSrc, pxlo,  prclTrg,
                   pptlSrc, brush, attr,   rop,    plain, SENDIMAGE_SENT};
    // Unlike the rectangles, each piece is sent together with the record that the walk hands to
    // the callback.
    ForEachClipPiece(m, dev, pco, OnClipPiece, &c, rec, prclTrg);
    return c.result;
}
