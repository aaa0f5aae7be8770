// Images that the writer resamples by nearest neighbour onto a sample grid
// before sending: a scaling resolution pair, or a destination narrower or
// lower than the source.
#include "image.h"

namespace {

struct Factor {
    LONGLONG num;
    LONGLONG den;
};

// Samples for an extent under a factor, at least 1.
LONG Samples(const Factor& f, LONG extent) {
    LONGLONG n = (f.num * extent + f.den - 1) / f.den;
    return static_cast<LONG>(n < 1 ? 1 : n > 0x7FFFFFFF ? 0x7FFFFFFF : n);
}

// A shrinking direction samples to the destination size; a growing one
// keeps about the source size and leaves the enlarging to the printer.
Factor Percentage(LONG src, LONG dst) {
    if (dst < src) return {1, 1};
    return {LONGLONG{src} * 100 / dst, 100};
}

}  // namespace

void BuildScaleIndex(LONG n, LONG o, LONG m, WORD* out) {
    for (LONGLONG i = 0; i < n; i++) {
        LONGLONG first = i * m / n, stop = (i + 1) * m / n;
        for (LONGLONG j = first; j < stop; j++) out[j] = static_cast<WORD>(o + i);
    }
}

WORD ResampledSource(const BITMAPINFOHEADER* pbmi, const void* pBits, const DL_BLTINFO* blt,
                     IMG_READER* rd, RECTL* dst) {
    WORD status = BitmapReader(pbmi, pBits, blt, rd);
    if (status) return status;
    if (!ImageDestRect(blt, blt->cxDst, blt->cyDst, dst)) return DLERR_PARAM;
    if (LONGLONG{blt->xSrc} + blt->cxSrc > 0xFFFF || LONGLONG{blt->ySrc} + blt->cySrc > 0xFFFF)
        return DLERR_PARAM;
    return 0;
}

LONG ImageScaled(DL_WRITER* w, DL_BLTINFO* blt, const BITMAPINFOHEADER* pbmi, const void* pBits,
                 DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP hClip, BOOL fResolution) {
    IMG_STRIPS st;
    RECTL dstRect;
    WORD status = ResampledSource(pbmi, pBits, blt, &st.rd, &dstRect);
    if (status) return ImageResult(w, status);
    IMG_RECT dst = RotateDestRect(&w->list, w->wRotation, &dstRect);
    Factor fx = {blt->wImageRes, blt->wDeviceRes}, fy = fx;
    if (!fResolution)
        fx = Percentage(blt->cxSrc, blt->cxDst), fy = Percentage(blt->cySrc, blt->cyDst);
    bool across = w->wRotation == 1 || w->wRotation == 3;
    LONG sw = across ? Samples(fy, dst.cx) : Samples(fx, dst.cx);
    LONG sh = across ? Samples(fx, dst.cy) : Samples(fy, dst.cy);
    LONG sx = across ? sh : sw, sy = across ? sw : sh;
    bool turn = (attr->fsImage & DLIMG_TURN90) != 0;
    // The strips carry the grid's extents in 16-bit words.
    if ((turn && sw > sh) || sw > 0xFFFF || sh > 0xFFFF) return DLERR_PARAM;
    DL_POOLOWNER general = ChannelKey(&w->channel, DL_KEY_GENERAL);
    auto* xtab = static_cast<WORD*>(PoolAlloc(general, 2 * static_cast<DWORD>(sx)));
    auto* ytab = static_cast<WORD*>(PoolAlloc(general, 2 * static_cast<DWORD>(sy)));
    if (xtab && ytab) {
        BuildScaleIndex(blt->cxSrc, blt->xSrc, sx, xtab);
        BuildScaleIndex(blt->cySrc, blt->ySrc, sy, ytab);
        st.rd.vw = sx;
        st.rd.vh = sy;
        st.rd.pXTab = xtab;
        st.rd.pYTab = ytab;
        st.rd.cPixels = sw;
        st.fLineHooks = pbmi->biBitCount >= 16 ? IMG_HOOK_CALLBACK | IMG_HOOK_SMOOTH : 0;
        StripsOpen(&st, w, blt, brush, attr, hClip, &dst, pbmi->biBitCount);
        status = StripsPrepare(&st, FALSE, turn ? sh : sw);
        BYTE grey[256];
        if (!status) status = BitmapColors(&st, pbmi, grey);
        if (!status) {
            StripsPattern(&st);
            status = StripsRun(&st, sh, FALSE);
        }
        StripsClose(&st);
    } else {
        status = DLERR_NOMEMORY;
    }
    PoolFree(xtab);
    PoolFree(ytab);
    return ImageResult(w, status);
}
