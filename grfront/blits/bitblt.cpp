// DrvBitBlt: images with a raster operation, and fills without a source.
#include "blits.h"
#include "blits/blitsteps.h"
#include "brushes.h"
#include "clipcache.h"
#include "coloradjust.h"
#include "dispatch.h"
#include "hooks.h"
#include "imageanalysis.h"
#include "pdev.h"

namespace {

using blits::TempBitmap;
using blits::TempClip;

constexpr BYTE kTransparentRop = 0xAA;

BYTE Foreground(ROP4 rop4) { return BYTE(rop4 & 0xFF); }
WORD BackMode(ROP4 rop4) { return BYTE(rop4 >> 8) == kTransparentRop ? TRANSPARENT : OPAQUE; }

bool Cmyk(const BRUSHOBJ* pbo) { return pbo && (pbo->flColorType & BR_CMYKCOLOR); }

// The realised brush and its colours in the attributes, or none with
// 0xFFFFFF (images) or black on white (fills). false when the brush
// cannot be realised.
bool TakeBrush(PDEV* dev, SURFOBJ* pso, BRUSHOBJ* pbo, POINTL* org, DL_ATTR* attr, DL_BRUSH** out,
               DWORD colourA) {
    *out = nullptr;
    attr->crColorA = colourA;
    attr->crColorB = 0xFFFFFF;
    if (!pbo) return true;
    if (!(*out = RealizeBrushForBackEnd(dev, pso, pbo, org))) return false;
    attr->crColorA = (*out)->crColorA;
    attr->crColorB = (*out)->crColorB;
    return true;
}

// The attributes of a fill and its brush; a mix to black
// or white gets the private solid brush. false when the brush cannot be
// realised.
bool FillAttr(PDEV* dev, SURFOBJ* pso, BRUSHOBJ* pbo, POINTL* org, ROP4 rop4, DL_ATTR* attr,
              DL_BRUSH* solid, DL_BRUSH** brush) {
    *attr = {};
    attr->fsImage = DLIMG_FLAG80;
    const SHORT rop2 = Rop3ToRop2(Foreground(rop4));
    attr->wRop2 = rop2 ? rop2 : R2_NOP;
    if (attr->wRop2 == R2_BLACK || attr->wRop2 == R2_WHITE) {
        const DWORD c = attr->wRop2 == R2_BLACK ? 0 : 0xFFFFFF;
        *solid = {DLBR_SOLID, 0, 0, c, 0xFFFFFF, 0, 0, nullptr};
        *attr = {attr->wRop2, OPAQUE, c, 0xFFFFFF, DLIMG_FLAG80};
        *brush = solid;
        return true;
    }
    attr->wBkMode = BackMode(rop4);
    return TakeBrush(dev, pso, pbo, org, attr, brush, 0);
}

// A fill without a source: under a complex clip rectangle by rectangle.
BOOL Fill(DRVMODULES* m, PDEV* dev, SURFOBJ* pso, CLIPOBJ* pco, RECTL* prcl, BRUSHOBJ* pbo,
          POINTL* org, ROP4 rop4) {
    if (pco && pco->iDComplexity == DC_COMPLEX)
        return FillComplexClip(m, pso, pco, prcl, pbo, org, rop4) ? TRUE : FALSE;
    RECTL rect = *prcl;
    DL_ATTR attr;
    DL_BRUSH solid, *brush;
    if (!FillAttr(dev, pso, pbo, org, rop4, &attr, &solid, &brush)) return FALSE;
    if (!Cmyk(pbo)) AdjustRecordColors(m, dev, &attr, brush, nullptr);
    CLIPREC* clip = GetClipRecord(m, dev, pco);
    if (clip != CLIPREC_FAILED) DispatchBltFill(m, dev, &rect, brush, &attr, clip);
    return TRUE;
}

// The attributes of an image with a raster operation.
bool RopImageAttr(PDEV* dev, SURFOBJ* pso, BRUSHOBJ* pbo, POINTL* org, ROP4 rop4, DL_ATTR* attr,
                  DL_BRUSH** brush) {
    *attr = {R2_NOP, BackMode(rop4), 0xFFFFFF, 0xFFFFFF, DLIMG_FLAG80};
    return TakeBrush(dev, pso, pbo, org, attr, brush, 0xFFFFFF);
}

struct BltArgs {
    SURFOBJ *psoTrg, *psoSrc, *psoMask;
    CLIPOBJ* pco;
    XLATEOBJ* pxlo;
    RECTL* prclTrg;
    POINTL *pptlSrc, *pptlMask;
    BRUSHOBJ* pbo;
    POINTL* pptlBrush;
    ROP4 rop4;
};

// The engine renders the source, its mask and the brush into a
// white 24-bit copy of the target's size.
BOOL RenderedImage(DRVMODULES* m, PDEV* dev, const BltArgs& a) {
    const LONG w = a.prclTrg->right - a.prclTrg->left, h = a.prclTrg->bottom - a.prclTrg->top;
    TempBitmap temp(dev, w, h, BMF_24BPP);
    if (!temp.Ok()) return FALSE;
    TempClip tclip(w, h);
    if (!tclip.Get()) return FALSE;
    RECTL all = {0, 0, w, h};
    if (!EngEraseSurface(temp.Surface(), &all, 0xFFFFFF)) return FALSE;
    if (!EngBitBlt(temp.Surface(), a.psoSrc, a.psoMask, tclip.Get(), a.pxlo, &all, a.pptlSrc,
                   a.pptlMask, a.pbo, a.pptlBrush, 0xCCCC))
        return FALSE;
    DL_ATTR attr;
    DL_BRUSH* brush;
    if (!RopImageAttr(dev, a.psoTrg, a.pbo, a.pptlBrush, a.rop4, &attr, &brush)) return FALSE;
    if (!Cmyk(a.pbo)) AdjustRecordColors(m, dev, &attr, brush, nullptr);
    CLIPREC* clip = GetClipRecord(m, dev, a.pco);
    if (clip == CLIPREC_FAILED) return FALSE;
    SwapRedBlue(temp.Surface());
    return blits::HookResult(SendRopImage(m, dev, a.psoTrg, temp.Surface(), nullptr, a.prclTrg,
                                          &all, clip, brush, &attr,
                                          ULONG(Foreground(a.rop4)) << 16));
}

// A 1-, 4- or 8-bit bitmap as it is, with the caller's
// translation.
BOOL PlainImage(DRVMODULES* m, PDEV* dev, const BltArgs& a) {
    DL_ATTR attr;
    DL_BRUSH* brush;
    if (!RopImageAttr(dev, a.psoTrg, a.pbo, a.pptlBrush, a.rop4, &attr, &brush)) return FALSE;
    RECTL src = {a.pptlSrc->x, a.pptlSrc->y, a.pptlSrc->x + (a.prclTrg->right - a.prclTrg->left),
                 a.pptlSrc->y + (a.prclTrg->bottom - a.prclTrg->top)};
    CLIPREC* clip = GetClipRecord(m, dev, a.pco);
    if (clip == CLIPREC_FAILED) return FALSE;
    return blits::HookResult(SendRopImage(m, dev, a.psoTrg, a.psoSrc, a.pxlo, a.prclTrg, &src, clip,
                                          brush, &attr, ULONG(Foreground(a.rop4)) << 16));
}

}  // namespace

SHORT Rop3ToRop2(BYTE rop3) {
    // The sixteen ROP3s of the pattern and the target alone, in R2 order.
    static const BYTE kRops[16] = {0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                                   0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};
    for (SHORT i = 0; i < 16; i++)
        if (kRops[i] == rop3) return SHORT(i + 1);
    return 0;
}

int FillComplexClip(DRVMODULES* m, SURFOBJ* psoTrg, CLIPOBJ* pco, RECTL* prclTrg, BRUSHOBJ* pbo,
                    POINTL* pptlBrush, ROP4 rop4) {
    if (!pco || pco->iDComplexity != DC_COMPLEX || !prclTrg) return 0;
    PDEV* dev = SurfaceDevice(psoTrg);
    if (!dev) return 0;
    DL_ATTR attr;
    DL_BRUSH solid, *brush;
    if (!FillAttr(dev, psoTrg, pbo, pptlBrush, rop4, &attr, &solid, &brush)) return 0;
    attr.wBkMode = BackMode(rop4);
    if (!Cmyk(pbo)) AdjustRecordColors(m, dev, &attr, brush, nullptr);
    FillClipRects(m, dev, pco, brush, &attr, prclTrg);
    return 1;
}

BOOL DrvBitBlt(DRVMODULES* m, SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
               XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo,
               POINTL* pptlBrush, ROP4 rop4) {
    PDEV* dev = SurfaceDevice(psoTrg);
    if (!dev) return FALSE;
    if (!prclTrg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const BYTE rop3 = Foreground(rop4);
    if (!psoSrc || rop3 == 0x00 || rop3 == 0xFF)
        return Fill(m, dev, psoTrg, pco, prclTrg, pbo, pptlBrush, rop4);
    if (!pptlSrc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const BltArgs a = {psoTrg,  psoSrc,   psoMask, pco,       pxlo, prclTrg,
                       pptlSrc, pptlMask, pbo,     pptlBrush, rop4};
    const bool plain = psoSrc->iType == STYPE_BITMAP && !psoMask &&
                       psoSrc->iBitmapFormat >= BMF_1BPP && psoSrc->iBitmapFormat <= BMF_8BPP;
    return plain ? PlainImage(m, dev, a) : RenderedImage(m, dev, a);
}
