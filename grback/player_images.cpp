// Record player: stored images (records 45, 46) and surfaces (record 47).
#include "player_internal.h"

namespace {

const DWORD kBmihSize = 40;

// Header of a stored image, from its form.
void HeaderFromForm(const BYTE* f, BITMAPINFOHEADER* h) {
    h->biSize = kBmihSize;
    h->biWidth = LeI32(f + 4);
    h->biHeight = LeI32(f + 8);
    h->biPlanes = static_cast<WORD>(Le32(f + 12));
    h->biBitCount = static_cast<WORD>(Le32(f + 16));
    h->biCompression = Le32(f + 20);
    h->biSizeImage = Le32(f + 24);
    h->biXPelsPerMeter = LeI32(f + 28);
    h->biYPelsPerMeter = LeI32(f + 32);
    h->biClrUsed = Le32(f + 36);
    h->biClrImportant = Le32(f + 40);
}

// Palette entries of a depth below 16; 0 for the depths with none.
ULONGLONG PaletteBytes(const BITMAPINFOHEADER& h) {
    if (h.biBitCount >= 16) return 0;
    ULONGLONG used = h.biClrUsed ? h.biClrUsed : 1ull << h.biBitCount;
    return used * 4;
}

// The stored image of the record matches its header: width and rows as
// stored, a known depth, the palette and row bytes that depth gives.
BOOL ImageShapeOk(const BYTE* b, const BITMAPINFOHEADER& h, DWORD cbPalette, DWORD cbImage) {
    LONG cx = LeI32(b + 24), cy = LeI32(b + 28);
    WORD bits = h.biBitCount;
    if (cx <= 0 || cy <= 0 || h.biWidth != cx || h.biHeight != cy) return FALSE;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return FALSE;
    if (bits < 16 && h.biClrUsed > (1u << bits)) return FALSE;
    ULONGLONG row = (static_cast<ULONGLONG>(cx) * bits + 31) / 32 * 4;
    return PaletteBytes(h) == cbPalette && row * static_cast<ULONGLONG>(cy) == cbImage;
}

// The destination moved, and its clip rectangle: left and top raised to 0,
// the size added, cut to the play clip. FALSE: the record is skipped.
BOOL PlaceImage(DL_PLAYER* p, DL_BLTINFO* blt, DWORD id, RECTL* cut, HDLCLIP* ph) {
    blt->xDst += p->dx;
    blt->yDst += p->dy;
    LONG l = blt->xDst < 0 ? 0 : blt->xDst, t = blt->yDst < 0 ? 0 : blt->yDst;
    RECTL r{l, t, l + blt->cxDst, t + blt->cyDst};
    if (!RectCut(p, r, cut) || !MapClip(p, id, ph)) return FALSE;
    if (id == 0) *ph = RectClip(p, *cut);
    return *ph != nullptr;
}

// Variable data of an image record: the parts' lengths, each checked
// against the file before they are summed.
BOOL ImageDataOk(DL_PLAYER* p, DWORD a, DWORD b, DWORD brushLen) {
    if (!PaintLengthsOk(p, 0, brushLen)) return FALSE;
    ULONGLONG all = static_cast<ULONGLONG>(a) + b + brushLen;
    if (all > PlayerLeft(p)) {
        PlayerBad(p);
        return FALSE;
    }
    return TRUE;
}

LONG StretchRecord(DL_PLAYER* p, BOOL fScaled) {
    const BYTE* b = p->abBody;
    BITMAPINFOHEADER h;
    HeaderFromForm(b + 32, &h);
    DWORD cbPalette = Le32(b + 76), cbImage = Le32(b + 80), brushLen = Le32(b + 88);
    if (!ImageShapeOk(b, h, cbPalette, cbImage)) {
        PlayerBad(p);
        return DLPLAY_FAILED;
    }
    if (!ImageDataOk(p, cbPalette, cbImage, brushLen)) return DLPLAY_FAILED;
    DWORD cbAll = cbPalette + cbImage + brushLen;
    PlayData d;
    // Without memory the image is left out and the playback goes on.
    if (!d.Load(p, cbAll, kBmihSize)) return p->fBad || !PlayerSkip(p, cbAll) ? DLPLAY_FAILED : 0;
    Paint paint;
    if (!PaintFrom(p, d.Bytes() + cbPalette + cbImage, 0, brushLen, &paint)) return DLPLAY_FAILED;
    DL_BLTINFO blt{};
    blt.dwRop = Le32(b + 84);
    blt.cxSrc = LeI32(b + 24);
    blt.cySrc = LeI32(b + 28);
    blt.xDst = LeI32(b);
    blt.yDst = LeI32(b + 4);
    blt.cxDst = LeI32(b + 8);
    blt.cyDst = LeI32(b + 12);
    if (fScaled) {
        blt.wImageRes = static_cast<WORD>(Le32(b + 116));
        blt.wDeviceRes = static_cast<WORD>(Le32(b + 120));
    }
    RECTL cut;
    HDLCLIP clip;
    if (!PlaceImage(p, &blt, Le32(b + 112), &cut, &clip)) return 0;
    std::memcpy(d.Room(), &h, kBmihSize);
    DL_ATTR attr;
    AttrFromForm(b + 92, &attr);
    return p->pDl->pfnDlStretchBlt(p->pTarget, &blt, reinterpret_cast<const BITMAPINFOHEADER*>(d.Room()),
                                   d.Bytes() + cbPalette, paint.pBrush, &attr, clip);
}

// A surface whose rows hold the source rectangle.
BOOL SurfaceOk(const DL_SURFACE& s, const DL_BLTINFO& blt, DWORD cbBits) {
    WORD bits = static_cast<WORD>(s.cBitsPixel);
    if (s.cx <= 0 || s.cLines <= 0 || s.lStride <= 0 || s.cPlanes != 1) return FALSE;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return FALSE;
    if ((static_cast<ULONGLONG>(s.cx) * bits + 7) / 8 > static_cast<ULONGLONG>(s.lStride)) return FALSE;
    if (static_cast<ULONGLONG>(s.lStride) * static_cast<ULONGLONG>(s.cLines) != cbBits) return FALSE;
    return blt.xSrc >= 0 && blt.ySrc >= 0 && blt.cxSrc > 0 && blt.cySrc > 0 &&
           blt.cxSrc <= s.cx - blt.xSrc && blt.cySrc <= s.cLines - blt.ySrc;
}

}  // namespace

LONG PlayStretch(DL_PLAYER* p) { return StretchRecord(p, FALSE); }

LONG PlayStretchRes(DL_PLAYER* p) { return StretchRecord(p, TRUE); }

LONG PlaySurface(DL_PLAYER* p) {
    const BYTE* b = p->abBody;
    DL_BLTINFO blt{};
    blt.xDst = LeI32(b);
    blt.yDst = LeI32(b + 4);
    blt.xSrc = LeI32(b + 8);
    blt.ySrc = LeI32(b + 12);
    blt.cxSrc = blt.cxDst = LeI32(b + 16);
    blt.cySrc = blt.cyDst = LeI32(b + 20);
    blt.dwRop = Le32(b + 56);
    DL_SURFACE s{};
    s.cx = LeI32(b + 28);
    s.cLines = LeI32(b + 32);
    s.lStride = LeI32(b + 36);
    s.cPlanes = static_cast<SHORT>(Le32(b + 40));
    s.cBitsPixel = static_cast<SHORT>(Le32(b + 44));
    DWORD cbBits = Le32(b + 52), brushLen = Le32(b + 60);
    if (!SurfaceOk(s, blt, cbBits)) {
        PlayerBad(p);
        return DLPLAY_FAILED;
    }
    if (!ImageDataOk(p, cbBits, 0, brushLen)) return DLPLAY_FAILED;
    PlayData d;
    if (!d.Load(p, cbBits + brushLen)) return p->fBad || !PlayerSkip(p, cbBits + brushLen) ? DLPLAY_FAILED : 0;
    Paint paint;
    if (!PaintFrom(p, d.Bytes() + cbBits, 0, brushLen, &paint)) return DLPLAY_FAILED;
    s.pvBits = const_cast<BYTE*>(d.Bytes());
    RECTL cut;
    HDLCLIP clip;
    if (!PlaceImage(p, &blt, Le32(b + 84), &cut, &clip)) return 0;
    DL_ATTR attr;
    AttrFromForm(b + 64, &attr);
    return p->pDl->pfnDlBitBltEx(p->pTarget, &blt, &s, paint.pBrush, &attr, clip);
}
