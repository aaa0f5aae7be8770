// DrvCopyBits and what the hooks share: the image attributes, the device
// of a target and the red-blue exchange of converted bitmaps.
#include "blits.h"
#include "blits/blitsteps.h"
#include "clipcache.h"
#include "hooks.h"
#include "imageanalysis.h"
#include "pdev.h"

namespace blits {

// The flag depends on the source's own format, so only a 1-bit source gets it.
DL_ATTR ImageAttr(const SURFOBJ* src) {
    return {R2_COPYPEN, OPAQUE, 0xFFFFFF, 0xFFFFFF,
            WORD(src->iBitmapFormat == BMF_1BPP ? DLIMG_FLAG80 : 0)};
}

PDEV* TargetDevice(SURFOBJ* pso) {
    PDEV* dev = SurfaceDevice(pso);
    if (dev && pso->iType == STYPE_DEVICE) return dev;
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

}  // namespace blits

namespace {

using blits::TempBitmap;
using blits::TempClip;

// A source of 16 bits and more or run-length data through a
// 24-bit copy of the target's size.
BOOL CopyConverted(DRVMODULES* m, PDEV* dev, SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco,
                   XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc, DL_ATTR* attr) {
    // Here the clip goes to the writer as one record; the image is not cut into pieces as in
    // CopyAsIs.
    CLIPREC* clip = GetClipRecord(m, dev, pco);
    if (clip == CLIPREC_FAILED) return FALSE;
    const LONG w = prclDest->right - prclDest->left, h = prclDest->bottom - prclDest->top;
    // As large as the target, so the image is later sent 1:1 from (0, 0). The temporary objects
    // are deleted on every return path, after SendImage is done with the pixels.
    TempBitmap temp(dev, w, h, BMF_24BPP);
    if (!temp.Ok()) return FALSE;
    TempClip tclip(w, h);
    if (!tclip.Get()) return FALSE;
    RECTL all = {0, 0, w, h};
    // The engine applies pxlo while copying, which is why SendImage below gets no translation;
    // passing it again would translate the colours twice.
    if (!EngCopyBits(temp.Surface(), psoSrc, tclip.Get(), pxlo, &all, pptlSrc)) return FALSE;
    // Has to come between the copy and the sending, as it changes the temporary pixels in place.
    SwapRedBlue(temp.Surface());
    return blits::HookResult(SendImage(m, dev, psoDest, temp.Surface(), nullptr, prclDest, &all,
                                       clip, nullptr, attr, blits::kSrcCopy));
}

BOOL CopyAsIs(DRVMODULES* m, PDEV* dev, SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco,
              XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc, DL_ATTR* attr) {
    int sent;
    // No clip or a trivial one lets the whole image go out in one call.
    if (pco && pco->iDComplexity != DC_TRIVIAL) {
        // On a device turned by 90 or 270 degrees the clip is walked as pieces with their records
        // instead of plain rectangles.
        const bool turned = dev->dvAngle == 90 || dev->dvAngle == 270;
        auto by = turned ? CopyBitsByClipPieces : CopyBitsByClipRects;
        // The last argument picks the sender: a rectangular clip uses SendImage, a complex one
        // SendRopImage, which neither mirrors for inverted targets nor picks an image resolution.
        sent = by(m, dev, psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc, nullptr, attr,
                  blits::kSrcCopy, pco->iDComplexity != DC_COMPLEX);
    } else {
        // The source rectangle gets the target's size, as a copy does not scale.
        RECTL src = {pptlSrc->x, pptlSrc->y, pptlSrc->x + (prclDest->right - prclDest->left),
                     pptlSrc->y + (prclDest->bottom - prclDest->top)};
        sent = SendImage(m, dev, psoDest, psoSrc, pxlo, prclDest, &src, nullptr, nullptr, attr,
                         blits::kSrcCopy);
    }
    return blits::HookResult(sent);
}

}  // namespace

// Exchanges the first and third byte of every pixel in place, so a second call restores the
// bitmap. Other formats and null surfaces are left alone.
void SwapRedBlue(SURFOBJ* pso) {
    if (!pso || pso->iBitmapFormat != BMF_24BPP || !pso->pvBits) return;
    // Rows are padded to 4 bytes: 5 pixels take 15 bytes and a stride of 16. Walking from pvBits
    // suits either row order, since every row is treated alike.
    const SIZE_T stride = SIZE_T(blits::RowBytes(ULONG(pso->sizlBitmap.cx), 24));
    auto* row = static_cast<BYTE*>(pso->pvBits);
    for (LONG y = 0; y < pso->sizlBitmap.cy; y++, row += stride)
        for (LONG x = 0; x < pso->sizlBitmap.cx; x++) {
            BYTE* p = row + 3 * x;
            const BYTE b = p[0];
            p[0] = p[2];
            p[2] = b;
        }
}

BOOL DrvCopyBits(DRVMODULES* m, SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                 RECTL* prclDest, POINTL* pptlSrc) {
    if (!psoDest || !psoSrc || !prclDest || !pptlSrc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Reading back from the printer gives white.
    if (psoSrc->iType != STYPE_BITMAP) return EngEraseSurface(psoDest, prclDest, 0xFFFFFFFF);
    // Tested only after the read-back case, which therefore works for a destination that is not
    // the device surface.
    PDEV* dev = blits::TargetDevice(psoDest);
    if (!dev) return FALSE;
    DL_ATTR attr = blits::ImageAttr(psoSrc);
    // 24-bit sources are converted too, because their bytes need the engine's translation and the
    // red-blue exchange.
    const bool asIs = psoSrc->iBitmapFormat >= BMF_1BPP && psoSrc->iBitmapFormat <= BMF_8BPP;
    BOOL ok = asIs ? CopyAsIs(m, dev, psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc, &attr)
                   : CopyConverted(m, dev, psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc, &attr);
    if (!ok) return FALSE;
    // Remembered only after success, which includes an image that was not sent for a reason other
    // than memory. After a failure the earlier values stay.
    dev->dvBltCache[0] = prclDest->left;
    dev->dvBltCache[1] = prclDest->right;
    dev->dvBltCache[2] = prclDest->bottom;
    return TRUE;
}
