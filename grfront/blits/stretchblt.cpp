// DrvStretchBlt: 1-, 4-, 8- and 24-bit sources go out as they are, the
// others and the bands that continue an image through a copy the engine
// makes.
#include <algorithm>

#include "blits.h"
#include "blits/blitsteps.h"
#include "clipcache.h"
#include "hooks.h"
#include "imageanalysis.h"
#include "pdev.h"

namespace {

using blits::TempBitmap;
using blits::TempClip;

bool SentAsIs(ULONG format) {
    return (format >= BMF_1BPP && format <= BMF_8BPP) || format == BMF_24BPP;
}

// The band's top is the previous band's bottom, left and right the
// same; the memory then moves on to this band.
bool Continues(PDEV* dev, const RECTL& t) {
    LONG* c = dev->dvBltCache;
    const bool continues = c[0] == t.left && c[1] == t.right && c[2] == t.top;
    if (continues) c[2] = t.bottom;
    return continues;
}

// The source rectangle within the source.
BOOL StretchAsIs(DRVMODULES* m, PDEV* dev, SURFOBJ* psoDest, SURFOBJ* psoSrc, XLATEOBJ* pxlo,
                 RECTL* prclDest, const RECTL* prclSrc, CLIPREC* clip, DL_ATTR* attr) {
    RECTL r = {std::max(prclSrc->left, LONG(0)), std::max(prclSrc->top, LONG(0)),
               std::min(prclSrc->right, psoSrc->sizlBitmap.cx),
               std::min(prclSrc->bottom, psoSrc->sizlBitmap.cy)};
    if (r.right <= r.left || r.bottom <= r.top) return TRUE;
    return blits::HookResult(SendImage(m, dev, psoDest, psoSrc, pxlo, prclDest, &r, clip, nullptr,
                                       attr, blits::kSrcCopy));
}

struct StretchArgs {
    SURFOBJ* psoMask;
    COLORADJUSTMENT* pca;
    POINTL* pptlHTOrg;
    POINTL* pptlMask;
    ULONG iMode;
};

// A continuation at the target's size in the source's own format
// (24 bits for 16 and more), anything else at the source rectangle's size
// in 24 bits. A copy in the source's own format keeps its indices: the
// translation goes with the image instead.
BOOL StretchConverted(DRVMODULES* m, PDEV* dev, SURFOBJ* psoDest, SURFOBJ* psoSrc, XLATEOBJ* pxlo,
                      RECTL* prclDest, RECTL* prclSrc, CLIPREC* clip, DL_ATTR* attr, bool continued,
                      const StretchArgs& a) {
    const RECTL& size = continued ? *prclDest : *prclSrc;
    const LONG w = std::abs(size.right - size.left), h = std::abs(size.bottom - size.top);
    const bool indexed = continued && psoSrc->iType == STYPE_BITMAP && !a.psoMask &&
                         psoSrc->iBitmapFormat >= BMF_1BPP && psoSrc->iBitmapFormat <= BMF_8BPP;
    TempBitmap temp(dev, w, h, indexed ? psoSrc->iBitmapFormat : BMF_24BPP);
    if (!temp.Ok()) return FALSE;
    TempClip tclip(w, h);
    if (!tclip.Get()) return FALSE;
    RECTL all = {0, 0, w, h};
    // Where a mask leaves the image out, the page stays white.
    if (a.psoMask && !EngEraseSurface(temp.Surface(), &all, 0xFFFFFF)) return FALSE;
    if (!EngStretchBlt(temp.Surface(), psoSrc, a.psoMask, tclip.Get(), indexed ? nullptr : pxlo,
                       a.pca, a.pptlHTOrg, &all, prclSrc, a.pptlMask, a.iMode))
        return FALSE;
    if (!indexed) SwapRedBlue(temp.Surface());
    return blits::HookResult(SendImage(m, dev, psoDest, temp.Surface(), indexed ? pxlo : nullptr,
                                       prclDest, &all, clip, nullptr, attr, blits::kSrcCopy));
}

}  // namespace

BOOL DrvStretchBlt(DRVMODULES* m, SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                   XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                   RECTL* prclSrc, POINTL* pptlMask, ULONG iMode) {
    PDEV* dev = blits::TargetDevice(psoDest);
    if (!dev) return FALSE;
    if (!psoSrc || !prclDest || !prclSrc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DL_ATTR attr = blits::ImageAttr(psoSrc);
    bool convert = !SentAsIs(psoSrc->iBitmapFormat);
    const bool continued = Continues(dev, *prclDest);
    CLIPREC* clip = GetClipRecord(m, dev, pco);
    if (clip == CLIPREC_FAILED) return FALSE;
    convert = convert || continued || psoSrc->iType != STYPE_BITMAP || psoMask;
    if (!convert) return StretchAsIs(m, dev, psoDest, psoSrc, pxlo, prclDest, prclSrc, clip, &attr);
    return StretchConverted(m, dev, psoDest, psoSrc, pxlo, prclDest, prclSrc, clip, &attr,
                            continued, {psoMask, pca, pptlHTOrg, pptlMask, iMode});
}
