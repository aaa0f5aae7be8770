// Photographic images sent as baseline JPEG strips: each strip converted to
// 24-bit pixels in source orientation (resampled when the resolution pair
// scales) and handed to the encoder, which turns it by the page rotation.
#include "bandemit.h"
#include "image.h"
#include "jpeg_encoder.h"

namespace {

DL_POOLOWNER General(const DL_WRITER* w) { return ChannelKey(&w->channel, DL_KEY_GENERAL); }

// A strip of sent lines e to q - 1 as a block of the virtual source
// (columns c, lines l), in source orientation.
IMG_RECT SourceBlock(WORD wRotation, LONG vw, LONG vh, LONG e, LONG q) {
    switch (wRotation) {
    case 1: return IMG_RECT{vw - q, 0, q - e, vh};
    case 2: return IMG_RECT{0, vh - q, vw, q - e};
    case 3: return IMG_RECT{e, 0, q - e, vh};
    default: return IMG_RECT{0, e, vw, q - e};
    }
}

// The JPEG bytes of one strip buffer, fetched back through the buffer itself.
bool Encode(DL_CHUNKWRITER* cw, BYTE* buf, DWORD cbBuf, LONG cx, LONG cy, WORD wRotation) {
    JPEG_IMAGEINFO info = {};
    info.dwWidth = static_cast<DWORD>(cx);
    info.dwHeight = static_cast<DWORD>(cy);
    info.dwByteSize = cbBuf;
    info.dwBitCount = 24;
    info.dwBytesPerPixel = 3;
    info.dwRotation = 90u * wRotation;
    info.dwRedMask = 0xFF0000;
    info.dwGreenMask = 0x00FF00;
    info.dwBlueMask = 0x0000FF;
    HJPEGENC enc = JpegCreate();
    if (!enc) return false;
    bool ok = JpegEncode(enc, buf, &info) != 0;
    for (DWORD got = 1; ok && got;) {
        JpegFetch(enc, buf, cbBuf, &got);
        if (got && ChunkWriterAppend(cw, buf, got)) ok = false;
    }
    JpegDestroy(enc);
    return ok;
}

// The strip buffer, bottom-up: its first row is the block's last line; each
// row through the line callback with 0 as the flags.
DL_CHUNK* PhotoData(IMG_STRIPS* st, LONG e, LONG q, DWORD* pcb) {
    IMG_RECT blk = SourceBlock(st->rd.wRotation, st->rd.vw, st->rd.vh, e, q);
    DWORD row = (3 * static_cast<DWORD>(blk.cx) + 3) & ~3u;
    DWORD cb = row * static_cast<DWORD>(blk.cy);
    auto* buf = static_cast<BYTE*>(PoolAlloc(General(st->w), cb));
    if (!buf) return nullptr;
    IMG_READER rd = st->rd;
    rd.wRotation = 0;
    rd.fTurn = 0;
    rd.cPixels = rd.vw = blk.cx;
    rd.vh = blk.cy;
    if (rd.pXTab)
        rd.pXTab += blk.x, rd.pYTab += blk.y;
    else
        rd.xOrg += blk.x, rd.yOrg += blk.y;
    for (LONG i = 0; i < blk.cy; i++) {
        BYTE* p = buf + row * static_cast<DWORD>(blk.cy - 1 - i);
        ReadImageLine(&rd, i, p);
        if (st->blt->pfnColor)
            st->blt->pfnColor(st->blt->pvUser, reinterpret_cast<LONG_PTR>(p), blk.cx, 24, 0);
    }
    bool ok = Encode(st->pWriter, buf, cb, blk.cx, blk.cy, st->rd.wRotation);
    PoolFree(buf);
    DL_CHUNK* list = ChunkWriterFinish(st->pWriter, pcb);
    if (ok && list) return list;
    StoreFreeList(list);
    return nullptr;
}

// Nearest neighbour of the photo path: sample j of n takes o + floor(j x extent / n).
void NearestIndex(LONG extent, LONG o, LONG n, WORD* out) {
    for (LONG j = 0; j < n; j++) out[j] = static_cast<WORD>(o + LONGLONG{j} * extent / n);
}

LONG Grid(WORD num, WORD den, LONG extent) {
    LONGLONG n = (LONGLONG{num} * extent + den - 1) / den;
    return static_cast<LONG>(n < 1 ? 1 : n > 0x7FFFFFFF ? 0x7FFFFFFF : n);
}

}  // namespace

LONG ImagePhoto(DL_WRITER* w, DL_BLTINFO* blt, const BITMAPINFOHEADER* pbmi, const void* pBits,
                DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP hClip, BOOL fResample) {
    IMG_STRIPS st;
    RECTL dstRect;
    WORD status = fResample ? ResampledSource(pbmi, pBits, blt, &st.rd, &dstRect)
                            : BitmapReader(pbmi, pBits, blt, &st.rd);
    if (!status && !fResample && !ImageDestRect(blt, blt->cxDst, blt->cyDst, &dstRect))
        status = DLERR_PARAM;
    if (!status && pbmi->biBitCount < 16) status = DLERR_NOMEMORY;
    if (status) return ImageResult(w, status);
    IMG_RECT dst = RotateDestRect(&w->list, w->wRotation, &dstRect);
    RECTL src = {blt->xSrc, blt->ySrc, blt->xSrc + blt->cxSrc, blt->ySrc + blt->cySrc};
    IMG_RECT rot;
    if (!RotateSourceRect(w->wRotation, st.rd.W, st.rd.H, &src, &rot))
        return KeepStatus(w, DLERR_NOMEMORY);
    StripsOpen(&st, w, blt, brush, attr, hClip, &dst, pbmi->biBitCount);
    st.rd.fTurn = 0;
    ImageAttrBuild(&w->list, w->wRotation, &st.base, attr, brush, blt->dwRop, pbmi->biBitCount,
                   blt->cxSrc, blt->cySrc, &dstRect);
    st.base.bFlags |= IA_METHODSTREAM;
    st.pfnData = PhotoData;
    st.fZeroOrigin = TRUE;
    bool across = w->wRotation == 1 || w->wRotation == 3;
    LONG lines = rot.cy;
    st.rd.cPixels = rot.cx;
    WORD* tabs = nullptr;
    if (fResample) {
        LONG sw = Grid(blt->wImageRes, blt->wDeviceRes, dst.cx),
             sh = Grid(blt->wImageRes, blt->wDeviceRes, dst.cy);
        if (sw > 0xFFFF || sh > 0xFFFF) {
            StripsClose(&st);
            return DLERR_PARAM;
        }
        st.rd.vw = across ? sh : sw;
        st.rd.vh = across ? sw : sh;
        st.rd.cPixels = sw;
        lines = sh;
        tabs =
            static_cast<WORD*>(PoolAlloc(General(w), 2 * static_cast<DWORD>(st.rd.vw + st.rd.vh)));
        if (tabs) {
            NearestIndex(blt->cxSrc, blt->xSrc, st.rd.vw, tabs);
            NearestIndex(blt->cySrc, blt->ySrc, st.rd.vh, tabs + st.rd.vw);
            st.rd.pXTab = tabs;
            st.rd.pYTab = tabs + st.rd.vw;
        }
    }
    st.pWriter = ChunkWriterCreate(&w->channel, 0, DL_STORE_IMAGE);
    if (!st.pWriter || (fResample && !tabs)) {
        status = DLERR_NOMEMORY;
    } else {
        StripsPattern(&st);
        status = StripsRun(&st, lines, FALSE);
    }
    StripsClose(&st);
    PoolFree(tabs);
    return ImageResult(w, status);
}
