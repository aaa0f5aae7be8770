// Drawing into bitmaps: the engine's entry points over the rasteriser.
#include <algorithm>
#include <cstring>

#include "gdi32/engine/alloc.h"
#include "gdi32/engine/objects.h"
#include "gdi32/engine/xlate.h"
#include "gdi32/raster/blit.h"
#include "windows.h"

namespace winplat::engine {
namespace {

// Everything one call borrows and what it must free.
struct Call {
    // Once set up, blit points into this same object (src, mask, pattern, oneClip), so a Call must
    // stay in place: a copy would point at the original and free ownSrc a second time.
    raster::Blit blit;
    raster::View dst, src, mask;
    raster::Pattern pattern;
    // Holds a hatch expanded to 8 x 8 pixel values; pattern.pixels points here while the blit
    // runs.
    ULONG hatch[64];
    RECTL oneClip;
    void* ownSrc = nullptr;

    ~Call() { Free(ownSrc); }
};

BOOL Invalid() {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

// Adapts Translate to the rasteriser's callback, with the XLATEOBJ carried as the opaque context.
ULONG ConvertThrough(const void* context, ULONG value) {
    return Translate(static_cast<const XLATEOBJ*>(context), value);
}

// Picks the cheapest colour route: nothing for a null or trivial translation, the object's own
// table when it has one, otherwise a callback per value. The table is borrowed, so it must last
// until the blit has run.
bool SetColors(Call& c, XLATEOBJ* pxlo) {
    if (!pxlo || (pxlo->flXlate & XO_TRIVIAL)) return true;
    if (pxlo->flXlate & XO_TABLE) {
        if (!pxlo->pulXlate) return false;
        c.blit.colors.table = pxlo->pulXlate;
        c.blit.colors.entries = pxlo->cEntries;
        return true;
    }
    if (!FindTranslation(pxlo)) return false;
    c.blit.colors.convert = ConvertThrough;
    c.blit.colors.context = pxlo;
    return true;
}

// No clip object or DC_TRIVIAL leaves blit.clip unset. DC_RECT uses only rclBounds and so needs no
// registered record, while DC_COMPLEX needs the rectangles held in the engine's own record.
bool SetClip(Call& c, CLIPOBJ* pco) {
    if (!pco || pco->iDComplexity == DC_TRIVIAL) return true;
    if (pco->iDComplexity == DC_RECT) {
        c.oneClip = pco->rclBounds;
        c.blit.clip = &c.oneClip;
        c.blit.clipCount = 1;
        return true;
    }
    const ClipRecord* r = FindClip(pco);
    if (!r || pco->iDComplexity != DC_COMPLEX) return false;
    c.blit.clip = r->rects;
    c.blit.clipCount = r->count;
    return true;
}

// Fills c.pattern from the brush. A solid colour is read straight from the public object, so only
// pattern and hatch brushes must be found in the registry.
bool SetBrush(Call& c, BRUSHOBJ* pbo, POINTL* pptlBrush) {
    if (!pbo) return false;
    if (pptlBrush) c.pattern.origin = *pptlBrush;
    c.blit.pattern = &c.pattern;
    // 0xFFFFFFFF marks a brush that has no single colour.
    if (pbo->iSolidColor != 0xFFFFFFFF) {
        c.pattern.color = pbo->iSolidColor;
        return true;
    }
    const BrushRecord* b = FindBrush(pbo);
    if (!b) return false;
    if (b->kind == BrushKind::Pattern) {
        c.pattern.pixels = b->pixels;
        c.pattern.cx = b->cx;
        c.pattern.cy = b->cy;
        return true;
    }
    if (b->kind != BrushKind::Hatch) return false;
    // Bit 7 is the leftmost pixel, hence the shift by 7 - x. A row byte of 0x08 gives 1 only at x
    // = 4, so that pixel takes colors[1], the line colour, and the other seven take colors[0].
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            c.hatch[y * 8 + x] = b->colors[kHatchRows[b->iHatch][y] >> (7 - x) & 1];
    c.pattern.pixels = c.hatch;
    c.pattern.cx = c.pattern.cy = 8;
    return true;
}

// The bytes a view's rows span.
void SpanOf(const raster::View& v, const BYTE** lo, const BYTE** hi) {
    // Widened to 64 bits before negation, since the lowest LONG has no positive counterpart. With
    // a negative delta the last row has the lowest address, which is why both ends are compared
    // below.
    size_t stride = static_cast<size_t>(v.delta < 0 ? -static_cast<int64_t>(v.delta) : v.delta);
    const BYTE* last = v.scan0 + static_cast<ptrdiff_t>(v.cy - 1) * v.delta;
    *lo = std::min<const BYTE*>(v.scan0, last);
    *hi = std::max<const BYTE*>(v.scan0, last) + stride;
}

// A source that shares memory with the destination is copied first, so
// that a transfer within one bitmap reads what was there before it.
bool Unshare(Call& c) {
    // Compares the two half-open byte ranges; ranges that merely touch do not count as shared. A
    // source that already has its own buffer, such as a decoded RLE bitmap, needs no copy.
    const BYTE *slo, *shi, *dlo, *dhi;
    SpanOf(c.src, &slo, &shi);
    SpanOf(c.dst, &dlo, &dhi);
    if (shi <= dlo || dhi <= slo || c.ownSrc) return true;
    size_t stride = static_cast<size_t>(raster::MinStride(c.src.format, c.src.cx));
    auto* bits = static_cast<BYTE*>(AllocArray(stride, static_cast<size_t>(c.src.cy)));
    if (!bits) return false;
    // Rows are copied in view order, so the copy always runs forward with a positive delta, even
    // when the source's delta is negative.
    for (LONG y = 0; y < c.src.cy; ++y)
        std::memcpy(bits + y * stride, c.src.scan0 + static_cast<ptrdiff_t>(y) * c.src.delta,
                    stride);
    c.ownSrc = bits;
    c.src.scan0 = bits;
    c.src.delta = static_cast<LONG>(stride);
    return true;
}

// Sets up the source; 0, or the error.
DWORD SetSource(Call& c, SURFOBJ* pso) {
    if (!pso) return ERROR_INVALID_PARAMETER;
    if (pso->iBitmapFormat == BMF_4RLE || pso->iBitmapFormat == BMF_8RLE) {
        if (!raster::DecodeRle(pso, &c.src)) return GetLastError();
        // The decoded pixels become the Call's to free, and a set ownSrc also tells Unshare to
        // leave them alone.
        c.ownSrc = c.src.scan0;
    } else if (!raster::ViewOf(pso, &c.src)) {
        return ERROR_INVALID_PARAMETER;
    }
    c.blit.src = &c.src;
    return 0;
}

// A mask must be a 1-bpp surface; without pptlMask its origin keeps the default.
bool SetMask(Call& c, SURFOBJ* psoMask, POINTL* pptlMask) {
    if (!raster::ViewOf(psoMask, &c.mask) || c.mask.format != BMF_1BPP) return false;
    c.blit.mask = &c.mask;
    if (pptlMask) c.blit.maskOrg = *pptlMask;
    return true;
}

// The last step of each drawing call. Unshare must come before Run, which would otherwise
// overwrite source pixels it has yet to read. iUniq moves only after success, so that anyone
// caching the surface by that number sees that its contents changed.
BOOL Finish(Call& c, SURFOBJ* psoDest) {
    if (c.blit.src && !Unshare(c)) return FALSE;
    if (!raster::Run(c.blit)) return FALSE;
    ++psoDest->iUniq;
    return TRUE;
}

RECTL Ordered(const RECTL& r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

}  // namespace
}  // namespace winplat::engine

using namespace winplat;
using engine::Call;

namespace winplat::engine {
namespace {

// Checks and sets up only what the raster operation uses: the mask when the two halves of the ROP4
// differ, the source and the brush when a ROP3 in play reads them. Unneeded arguments may
// therefore be null.
BOOL BitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
            RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
            ROP4 rop4) {
    Call c;
    if (!prclTrg || !raster::ViewOf(psoTrg, &c.dst) || !engine::SetClip(c, pco))
        return engine::Invalid();
    // The low byte is the ROP3 where the mask is 1, the high byte where it is 0. For 0xAACC, fg is
    // 0xCC (copy the source) and bg is 0xAA (keep the destination).
    BYTE fg = static_cast<BYTE>(rop4), bg = static_cast<BYTE>(rop4 >> 8);
    bool masked = fg != bg;
    if (masked && !engine::SetMask(c, psoMask, pptlMask)) return engine::Invalid();
    c.blit.dst = c.dst;
    c.blit.fg = fg;
    c.blit.bg = bg;
    c.blit.dstRect = engine::Ordered(*prclTrg);
    if (raster::Rop3UsesSource(fg) || (masked && raster::Rop3UsesSource(bg))) {
        if (!pptlSrc) return engine::Invalid();
        if (DWORD error = engine::SetSource(c, psoSrc)) {
            SetLastError(error);
            return FALSE;
        }
        if (!engine::SetColors(c, pxlo)) return engine::Invalid();
        const RECTL& d = c.blit.dstRect;
        // The source rectangle takes the destination's size, so this call never stretches. It is
        // measured from the ordered rectangle, so swapped corners do not mirror the image.
        c.blit.srcRect = {pptlSrc->x, pptlSrc->y, pptlSrc->x + (d.right - d.left),
                          pptlSrc->y + (d.bottom - d.top)};
    }
    if ((raster::Rop3UsesPattern(fg) || (masked && raster::Rop3UsesPattern(bg))) &&
        !engine::SetBrush(c, pbo, pptlBrush))
        return engine::Invalid();
    return engine::Finish(c, psoTrg);
}

}  // namespace
}  // namespace winplat::engine

// The fault check comes first, so a call set to fail leaves the destination untouched.
ENGAPI BOOL WINAPI EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                             XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask,
                             BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
    if (engine::CallFails("EngBitBlt")) return FALSE;
    return engine::BitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo,
                          pptlBrush, rop4);
}

// 0xCCCC has the same source copy in both halves, so neither mask nor brush is looked at and both
// can be null.
ENGAPI BOOL WINAPI EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                               RECTL* prclDest, POINTL* pptlSrc) {
    if (engine::CallFails("EngCopyBits")) return FALSE;
    return engine::BitBlt(psoDest, psoSrc, nullptr, pco, pxlo, prclDest, pptlSrc, nullptr, nullptr,
                          nullptr, 0xCCCC);
}

ENGAPI BOOL WINAPI EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                 XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                                 RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode) {
    if (engine::CallFails("EngStretchBlt")) return FALSE;
    Call c;
    // A source without width or height is refused here, as there would be nothing to scale from.
    if (!prclDest || !prclSrc || prclSrc->left == prclSrc->right ||
        prclSrc->top == prclSrc->bottom || !raster::ViewOf(psoDest, &c.dst) ||
        !engine::SetClip(c, pco) || !engine::SetColors(c, pxlo) ||
        (psoMask && !engine::SetMask(c, psoMask, pptlMask)))
        return engine::Invalid();
    if (DWORD error = engine::SetSource(c, psoSrc)) {
        SetLastError(error);
        return FALSE;
    }
    c.blit.dst = c.dst;
    // Unlike in BitBlt, the rectangles are passed on as given, without ordering their corners.
    c.blit.dstRect = *prclDest;
    c.blit.srcRect = *prclSrc;
    c.blit.fg = 0xCC;
    // With a mask, 0xAA leaves the destination as it was where the mask is 0; without one both
    // halves copy the source.
    c.blit.bg = psoMask ? 0xAA : 0xCC;
    return engine::Finish(c, psoDest);
}

ENGAPI BOOL WINAPI EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor) {
    if (engine::CallFails("EngEraseSurface")) return FALSE;
    Call c;
    if (!prcl || !raster::ViewOf(pso, &c.dst)) return engine::Invalid();
    c.pattern.color = iColor;
    c.blit.dst = c.dst;
    c.blit.dstRect = engine::Ordered(*prcl);
    c.blit.pattern = &c.pattern;
    // 0xF0 writes the pattern alone, here the plain iColor, so no source is set up and Finish
    // skips Unshare.
    c.blit.fg = c.blit.bg = 0xF0;
    return engine::Finish(c, pso);
}
