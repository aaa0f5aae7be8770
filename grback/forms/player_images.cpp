// Record player: stored images (records 45, 46) and surfaces (record 47).
#include "player_internal.h"

namespace {

BOOL KnownDepth(DWORD bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The stored image matches its header: width and rows as stored, a known
// depth, and the palette (or bit-field masks) and row bytes that depth gives.
BOOL ImageShapeOk(const DLR_STRETCHBLT& b) {
    const DLF_BMIH& h = b.bmih;
    LONG cx = b.cxStored, cy = b.cyStored;
    if (cx <= 0 || cy <= 0 || h.biWidth != cx || h.biHeight != cy || !KnownDepth(h.biBitCount))
        return FALSE;
    ULONGLONG palette = 0;
    if (h.biBitCount < 16) {
        if (h.biClrUsed > (1u << h.biBitCount)) return FALSE;
        palette = 4ull * (h.biClrUsed ? h.biClrUsed : 1u << h.biBitCount);
    } else if (h.biBitCount != 24 && h.biCompression == BI_BITFIELDS) {
        palette = 12;  // the three colour masks, stored where a palette lies
    }
    ULONGLONG row = (static_cast<ULONGLONG>(cx) * h.biBitCount + 31) / 32 * 4;
    return palette == b.cbPalette && row * static_cast<ULONGLONG>(cy) == b.cbImage;
}

// A surface whose lines hold the source rectangle: one plane, or three
// planes of 8 bits, each of cLines lines of lStride bytes.
BOOL SurfaceOk(const DLR_BITBLT& b) {
    BOOL planar = b.cPlanes == 3 && b.cBitsPixel == 8;
    if (b.cxSurface <= 0 || b.cLines <= 0 || b.lStride <= 0 || (b.cPlanes != 1 && !planar) ||
        !KnownDepth(static_cast<DWORD>(b.cBitsPixel)))
        return FALSE;
    ULONGLONG rowBytes =
        (static_cast<ULONGLONG>(b.cxSurface) * static_cast<ULONGLONG>(b.cBitsPixel) + 7) / 8;
    ULONGLONG all = static_cast<ULONGLONG>(b.lStride) * static_cast<ULONGLONG>(b.cLines) *
                    static_cast<ULONGLONG>(b.cPlanes);
    if (rowBytes > static_cast<ULONGLONG>(b.lStride) || all != b.cbBits) return FALSE;
    return b.xSrc >= 0 && b.ySrc >= 0 && b.cx > 0 && b.cy > 0 && b.cx <= b.cxSurface - b.xSrc &&
           b.cy <= b.cLines - b.ySrc;
}

// The parts of an image record's data, each checked against the file
// before they are summed.
BOOL ImageDataOk(DL_PLAYER* p, DWORD a, DWORD c, DWORD brushLen) {
    if (!PaintLengthsOk(p, 0, brushLen)) return FALSE;
    if (static_cast<ULONGLONG>(a) + c + brushLen > PlayerLeft(p)) {
        PlayerBad(p);
        return FALSE;
    }
    return TRUE;
}

// Without memory an image is left out and the playback goes on.
LONG LoadOrSkip(DL_PLAYER* p, PlayData* d, DWORD n, DWORD cbFront, BOOL* loaded) {
    *loaded = d->Load(p, n, cbFront);
    if (*loaded || p->fBad) return *loaded ? 0 : DLPLAY_FAILED;
    return PlayerRead(p, nullptr, n) ? 0 : DLPLAY_FAILED;
}

// The destination moved, and its clip rectangle: left and top raised to 0,
// the size added, cut to the play clip. FALSE: the record is skipped.
BOOL PlaceImage(DL_PLAYER* p, DL_BLTINFO* blt, DWORD id, HDLCLIP* ph) {
    blt->xDst = Shift(blt->xDst, p->dx);
    blt->yDst = Shift(blt->yDst, p->dy);
    LONG l = blt->xDst < 0 ? 0 : blt->xDst, t = blt->yDst < 0 ? 0 : blt->yDst;
    RECTL cut;
    if (!RectCut(p, RECTL{l, t, Shift(l, blt->cxDst), Shift(t, blt->cyDst)}, &cut) ||
        !MapClip(p, id, ph))
        return FALSE;
    if (id == 0) *ph = RectClip(p, cut);
    return *ph != nullptr;
}

LONG StretchRecord(DL_PLAYER* p, const DLR_STRETCHBLT& b, WORD wImageRes, WORD wDeviceRes) {
    if (!ImageShapeOk(b)) {
        PlayerBad(p);
        return DLPLAY_FAILED;
    }
    if (!ImageDataOk(p, b.cbPalette, b.cbImage, b.cbBrush)) return DLPLAY_FAILED;
    PlayData d;
    BOOL loaded;
    LONG st =
        LoadOrSkip(p, &d, b.cbPalette + b.cbImage + b.cbBrush, sizeof(BITMAPINFOHEADER), &loaded);
    if (!loaded) return st;
    Paint paint;
    if (!PaintFrom(p, d.Bytes() + b.cbPalette + b.cbImage, 0, b.cbBrush, &paint))
        return DLPLAY_FAILED;
    DL_BLTINFO blt{};
    blt.dwRop = b.dwRop;
    blt.cxSrc = b.cxStored;
    blt.cySrc = b.cyStored;
    blt.xDst = b.xDst;
    blt.yDst = b.yDst;
    blt.cxDst = b.cxDst;
    blt.cyDst = b.cyDst;
    blt.wImageRes = wImageRes;
    blt.wDeviceRes = wDeviceRes;
    HDLCLIP clip;
    if (!PlaceImage(p, &blt, b.dwClip, &clip)) return 0;
    // The header goes in front of the palette, as in a bitmap info.
    BITMAPINFOHEADER h;
    BitmapHeaderFromForm(&b.bmih, &h);
    std::memcpy(d.Room(), &h, sizeof h);
    DL_ATTR attr;
    AttrFromForm(&b.attr, &attr);
    return p->pDl->pfnDlStretchBlt(p->pTarget, &blt,
                                   reinterpret_cast<const BITMAPINFOHEADER*>(d.Room()),
                                   d.Bytes() + b.cbPalette, paint.pBrush, &attr, clip);
}

}  // namespace

LONG PlayStretch(DL_PLAYER* p) { return StretchRecord(p, Body<DLR_STRETCHBLT>(p), 0, 0); }

LONG PlayScaled(DL_PLAYER* p) {
    auto b = Body<DLR_SCALEDBLT>(p);
    return StretchRecord(p, b.blt, static_cast<WORD>(b.dwImageRes),
                         static_cast<WORD>(b.dwDeviceRes));
}

LONG PlaySurface(DL_PLAYER* p) {
    auto b = Body<DLR_BITBLT>(p);
    if (!SurfaceOk(b)) {
        PlayerBad(p);
        return DLPLAY_FAILED;
    }
    if (!ImageDataOk(p, b.cbBits, 0, b.cbBrush)) return DLPLAY_FAILED;
    PlayData d;
    BOOL loaded;
    LONG st = LoadOrSkip(p, &d, b.cbBits + b.cbBrush, 0, &loaded);
    if (!loaded) return st;
    Paint paint;
    if (!PaintFrom(p, d.Bytes() + b.cbBits, 0, b.cbBrush, &paint)) return DLPLAY_FAILED;
    DL_SURFACE s{};
    s.cx = b.cxSurface;
    s.cLines = b.cLines;
    s.lStride = b.lStride;
    s.cPlanes = static_cast<SHORT>(b.cPlanes);
    s.cBitsPixel = static_cast<SHORT>(b.cBitsPixel);
    s.pvBits = d.Bytes();
    DL_BLTINFO blt{};
    blt.dwRop = b.dwRop;
    blt.xSrc = b.xSrc;
    blt.ySrc = b.ySrc;
    blt.cxSrc = blt.cxDst = b.cx;
    blt.cySrc = blt.cyDst = b.cy;
    blt.xDst = b.xDst;
    blt.yDst = b.yDst;
    HDLCLIP clip;
    if (!PlaceImage(p, &blt, b.dwClip, &clip)) return 0;
    DL_ATTR attr;
    AttrFromForm(&b.attr, &attr);
    return p->pDl->pfnDlBitBltEx(p->pTarget, &blt, &s, paint.pBrush, &attr, clip);
}
