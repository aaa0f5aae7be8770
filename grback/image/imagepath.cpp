// DlStretchBlt and DlBitBltEx on the direct writer: the choice of path and
// the strips of images sent at their own size or enlarged by the printer.
#include <cstring>

#include "image.h"

namespace {

// Checks image and surface calls and picks their route: a photo goes to ImagePhoto, a scaling
// resolution pair or a shrunken destination to ImageScaled, and the rest leaves here as strips. On
// that last route BitmapReader or SurfaceReader fills the reader inside an IMG_STRIPS and
// fLineHooks is set, both before RunStrips, because StripsOpen keeps just these two and resets the
// rest. RunStrips then opens, prepares, colours, runs and closes the strips. A call without a
// surface becomes a brush fill. Once w->sStatus is set, both entry points return it and do
// nothing.
bool Scales(const DL_BLTINFO* blt) {
    return blt->wImageRes && blt->wDeviceRes && blt->wImageRes != blt->wDeviceRes;
}

// Two-colour reader of a 1-bit bitmap in grey mode, from the blue bytes of
// its own colour table entries 0 and 1.
BYTE BitMode(const RGBQUAD* table, DWORD cUsed) {
    // A missing entry counts as 0, and a blue value other than 0 counts as a set bit. Entries with
    // blue 0 and 255 give IMG_BIT_COPY, 255 and 0 give IMG_BIT_INVERT, and two of the same sort
    // make the whole image one value whatever its bits are.
    BYTE m0 = cUsed > 0 ? table[0].rgbBlue : 0, m1 = cUsed > 1 ? table[1].rgbBlue : 0;
    if (!m0 && !m1) return IMG_BIT_ZERO;
    if (m0 && m1) return IMG_BIT_ONE;
    return m0 ? IMG_BIT_INVERT : IMG_BIT_COPY;
}

// Rotated source rectangle, line width and the strips of the call, once
// the reader is set; wBits is the depth handed to the attributes.
struct StripCall {
    DL_WRITER* w;
    DL_BLTINFO* blt;
    DL_BRUSH* brush;
    DL_ATTR* attr;
    HDLCLIP hClip;
};

WORD RunStrips(const StripCall& call, IMG_STRIPS* st, const RECTL* dstRect, WORD wBits,
               BOOL fSurface, const BITMAPINFOHEADER* pbmi, BOOL fHeightFails) {
    const DL_BLTINFO* blt = call.blt;
    RECTL src = {blt->xSrc, blt->ySrc, blt->xSrc + blt->cxSrc, blt->ySrc + blt->cySrc};
    IMG_RECT rot;
    if (!RotateSourceRect(call.w->wRotation, st->rd.W, st->rd.H, &src, &rot)) return DLERR_NOMEMORY;
    bool turn = (call.attr->fsImage & DLIMG_TURN90) != 0;
    // With the turn the line buffer is sized from rot.cy, while a line still writes rot.cx pixels;
    // a block wider than high would run past it.
    if (turn && rot.cx > rot.cy) return DLERR_PARAM;
    st->rd.cPixels = rot.cx;
    IMG_RECT dst = RotateDestRect(&call.w->list, call.w->wRotation, dstRect);
    StripsOpen(st, call.w, blt, call.brush, call.attr, call.hClip, &dst, wBits);
    // Both are set after StripsOpen, which would reset them.
    st->xSrcStrip = rot.x;
    st->ySrcBase = rot.y;
    WORD status = StripsPrepare(st, fSurface, turn ? rot.cy : rot.cx);
    // BitmapColors may leave st->rd.pGrey pointing here, so the array has to live until StripsRun
    // is done.
    BYTE grey[256];
    if (!status) status = pbmi ? BitmapColors(st, pbmi, grey) : 0;
    // A 1-bit surface brings no colour table, so outside grey mode its two entries come from the
    // attribute colours, 3 bytes each.
    if (!status && fSurface && st->rd.wKind == IMG_SRC_BITS1 &&
        !(call.attr->fsImage & DLIMG_GRAYMAP)) {
        BYTE record[6];
        BuildImagePalette(st, nullptr, 2, 2, record);
        status = StripsPalette(st, record, sizeof record);
    }
    if (!status) {
        StripsPattern(st);
        status = StripsRun(st, rot.cy, fHeightFails);
    }
    // Also reached when a step since StripsOpen has failed, so the buffers of a half-done
    // StripsPrepare are released as well.
    StripsClose(st);
    return status;
}

// A 24-bit surface or a 1-bit one; 8-bit surfaces must come as 3 planes.
WORD SurfaceReader(const DL_SURFACE* s, const DL_BLTINFO* blt, IMG_READER* rd) {
    *rd = IMG_READER{};
    LONGLONG need;
    switch (s->cBitsPixel) {
    case 1: need = (LONGLONG{s->cx} + 7) / 8, rd->wKind = IMG_SRC_BITS1, rd->wOutDepth = 1; break;
    case 8: need = s->cx, rd->wKind = IMG_SRC_PLANES8, rd->wOutDepth = 24; break;
    case 24: need = 3 * LONGLONG{s->cx}, rd->wKind = IMG_SRC_BITS24, rd->wOutDepth = 24; break;
    default: return DLERR_PARAM;
    }
    if (s->cBitsPixel == 8 && s->cPlanes != 3) return DLERR_PARAM;
    if (!s->pvBits || s->cx <= 0 || s->cLines <= 0 || s->lStride < need) return DLERR_PARAM;
    LONGLONG right = LONGLONG{blt->xSrc} + blt->cxSrc, bottom = LONGLONG{blt->ySrc} + blt->cySrc;
    if (blt->xSrc < 0 || blt->ySrc < 0 || blt->cxSrc <= 0 || blt->cySrc <= 0 || right > s->cx ||
        bottom > s->cLines)
        return DLERR_PARAM;
    LONGLONG line = s->cBitsPixel == 8 ? 3 * LONGLONG{s->lStride} : s->lStride;
    if (line > 0x7FFFFFFF) return DLERR_PARAM;
    rd->pTop = static_cast<const BYTE*>(s->pvBits);
    rd->lLine = static_cast<LONG>(line);
    rd->lPlane = s->lStride;
    rd->W = s->cx;
    rd->H = s->cLines;
    rd->xOrg = blt->xSrc;
    rd->yOrg = blt->ySrc;
    rd->vw = blt->cxSrc;
    rd->vh = blt->cySrc;
    return 0;
}

// DlBitBltEx without a surface: the rectangle filled with the brush, the
// ROP3 turned into its R2 code and the background opaque for the call.
LONG SurfaceFill(DL_WRITER* w, DL_BLTINFO* blt, DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP hClip,
                 PFN_DlFillRect pfnFill) {
    if (!brush || brush->wKind == DLBR_NULL || !pfnFill) return w->sStatus;
    RECTL rc;
    if (!ImageDestRect(blt, blt->cxSrc, blt->cySrc, &rc)) return DLERR_PARAM;
    SHORT rop2 = attr->wRop2;
    WORD bk = attr->wBkMode;
    attr->wRop2 = static_cast<SHORT>(HIWORD(blt->dwRop) / 17 + 1);
    attr->wBkMode = 2;
    LONG r = pfnFill(&w->head, &rc, brush, attr, hClip);
    attr->wRop2 = rop2;
    attr->wBkMode = bk;
    return r;
}

}  // namespace

// The edges are summed in 64 bits, so xDst 0x7FFFFFF0 with cx 16 is refused instead of wrapping;
// out is written only on TRUE.
BOOL ImageDestRect(const DL_BLTINFO* blt, LONG cx, LONG cy, RECTL* out) {
    LONGLONG r = LONGLONG{blt->xDst} + cx, b = LONGLONG{blt->yDst} + cy;
    if (cx <= 0 || cy <= 0 || r > 0x7FFFFFFF || b > 0x7FFFFFFF) return FALSE;
    *out = {blt->xDst, blt->yDst, static_cast<LONG>(r), static_cast<LONG>(b)};
    return TRUE;
}

WORD BitmapColors(IMG_STRIPS* st, const BITMAPINFOHEADER* pbmi, BYTE* pGrey) {
    WORD bits = pbmi->biBitCount;
    if (bits > 8) return 0;
    DWORD used = 0;
    const RGBQUAD* table = BitmapColorTable(pbmi, &used);
    DWORD full = 1u << bits;
    bool grey = (st->attr->fsImage & DLIMG_GRAYMAP) != 0;
    if (grey && bits == 1) {
        st->rd.bBitMode = BitMode(table, used);
        return 0;
    }
    if (grey && bits == 4) return 0;
    BYTE record[768];
    BuildImagePalette(st, table, used, full, record);
    if (!grey) return StripsPalette(st, record, 3 * full);
    // Only 8-bit bitmaps get this far in grey mode, so full is 256 and the record is filled to its
    // end.
    for (int i = 0; i < 256; i++) pGrey[i] = record[3 * i];
    st->rd.pGrey = pGrey;
    return 0;
}

LONG ImageStretchBlt(DL_WRITER* w, DL_BLTINFO* blt, const BITMAPINFOHEADER* pbmi, const void* pBits,
                     DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP hClip) {
    if (w->sStatus) return w->sStatus;
    if (!blt || !pbmi || !pBits || !attr || !(w->fFlags & DLW_LISTLIVE)) return DLERR_PARAM;
    if (w->wRotation > 3) return KeepStatus(w, DLERR_NOMEMORY);
    // Tested before the scaling, because ImagePhoto does its own resampling and takes the answer
    // of Scales as a flag.
    if ((attr->fsImage & DLIMG_KINDMASK) == DLIMG_PHOTO)
        return ImagePhoto(w, blt, pbmi, pBits, brush, attr, hClip, Scales(blt));
    if (Scales(blt)) return ImageScaled(w, blt, pbmi, pBits, brush, attr, hClip, TRUE);
    bool same = blt->cxSrc == blt->cxDst && blt->cySrc == blt->cyDst;
    // One shrinking direction is enough: 100 x 100 sent to 200 x 50 is resampled, while 200 x 100
    // is left to the printer.
    if (!same && (blt->cxDst < blt->cxSrc || blt->cyDst < blt->cySrc))
        return ImageScaled(w, blt, pbmi, pBits, brush, attr, hClip, FALSE);
    RECTL dst;
    IMG_STRIPS st;
    WORD status = BitmapReader(pbmi, pBits, blt, &st.rd);
    if (!status && !ImageDestRect(blt, blt->cxDst, blt->cyDst, &dst)) status = DLERR_PARAM;
    if (!status) {
        // Bitmaps of up to 8 bits get no line hooks; where a palette is built for them, the colour
        // callback sees their table in BuildImagePalette instead.
        st.fLineHooks = pbmi->biBitCount >= 16 ? IMG_HOOK_CALLBACK | IMG_HOOK_SMOOTH : 0;
        StripCall call = {w, blt, brush, attr, hClip};
        status = RunStrips(call, &st, &dst, pbmi->biBitCount, FALSE, pbmi, same);
    }
    return ImageResult(w, status);
}

LONG ImageBitBltEx(DL_WRITER* w, DL_BLTINFO* blt, DL_SURFACE* surf, DL_BRUSH* brush, DL_ATTR* attr,
                   HDLCLIP hClip, PFN_DlFillRect pfnFill) {
    if (w->sStatus) return w->sStatus;
    if (!blt || !attr) return DLERR_PARAM;
    if (!surf) return SurfaceFill(w, blt, brush, attr, hClip, pfnFill);
    if (!(w->fFlags & DLW_LISTLIVE)) return DLERR_PARAM;
    if (w->wRotation > 3) return KeepStatus(w, DLERR_NOMEMORY);
    RECTL dst;
    IMG_STRIPS st;
    WORD status = SurfaceReader(surf, blt, &st.rd);
    // The surface goes out at its own size: the destination extent is taken from cxSrc and cySrc,
    // and cxDst and cyDst are not used.
    if (!status && !ImageDestRect(blt, blt->cxSrc, blt->cySrc, &dst)) status = DLERR_PARAM;
    if (!status) {
        st.fLineHooks = surf->cBitsPixel == 24  ? IMG_HOOK_CALLBACK | IMG_HOOK_SMOOTH
                        : surf->cBitsPixel == 8 ? IMG_HOOK_CALLBACK
                                                : 0;
        StripCall call = {w, blt, brush, attr, hClip};
        WORD bits = surf->cBitsPixel == 1 ? 1 : 24;
        status = RunStrips(call, &st, &dst, bits, TRUE, nullptr, TRUE);
    }
    return ImageResult(w, status);
}
