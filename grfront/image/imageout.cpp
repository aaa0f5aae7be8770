// The image writers: the destination mapped into the cell, the picture
// resampled into it when it is at least as large, the halftoning and
// optimiser offers, and the writer's image call.
#include "imageout.h"

#include <algorithm>

#include "clipcache.h"
#include "coloradjust.h"
#include "dispatch.h"
#include "drvmodules.h"
#include "halftone.h"
#include "image/imagecall.h"
#include "imageopt.h"
#include "nuplayout.h"
#include "pdev.h"
#include "primitives.h"

namespace {

constexpr BYTE kRop3Copy = 0xCC;

BYTE Rop3(DWORD rop) { return BYTE(rop >> 16); }

// The halftoned image of one call, freed with the object.
class Halftoned {
public:
    Halftoned() = default;
    ~Halftoned() {
        if (pbmi_) FreeHalftonedImage(pbmi_, bits_);
    }
    Halftoned(const Halftoned&) = delete;
    Halftoned& operator=(const Halftoned&) = delete;

    // Offers the call to the halftoning; taken, the call goes on with the
    // halftoned bitmap at the destination's size.
    void Offer(DRVMODULES* m, PDEV* dev, IMAGECALL* c) {
        LONG w = 0, h = 0;
        pbmi_ = HalftoneImage(m->pDataFile, dev, 0, c->pbmi, c->pvBits, &bits_, c->x, c->y, c->w,
                              c->h, c->sx, c->sy, c->sw, c->sh, &w, &h);
        if (!pbmi_) return;
        c->pbmi = pbmi_;
        c->pvBits = bits_;
        c->w = c->sw = w;
        c->h = c->sh = h;
        c->sx = c->sy = 0;
        // The writer is not to resample the halftoned bitmap again.
        c->wDeviceRes = c->wImageRes;
    }
    bool taken() const { return pbmi_ != nullptr; }

private:
    BITMAPINFO* pbmi_ = nullptr;
    void* bits_ = nullptr;
};

PFN_DLCOLORCB ColorCallback(const IMAGECALL& c) {
    if (!c.pvUser) return nullptr;
    const BITMAPINFOHEADER& h = c.pbmi->bmiHeader;
    return h.biBitCount < 16 && h.biPlanes == 1 ? ConvertPaletteColors : ConvertRgbScanline;
}

// The record, the thin-strip mark for the time of the call, the writer.
LONG WriterStretch(DRVMODULES* m, PDEV* dev, const IMAGECALL& c, bool fResolution) {
    const DLFUNCTIONS* dl = DlTable(m);
    if (!dl || !dev->dvWriter || !c.pbmi || !c.attr) return DLERR_PARAM;
    DL_BLTINFO blt = {c.pvUser,
                      ColorCallback(c),
                      c.dwRop,
                      c.sx,
                      c.sy,
                      LONG(WORD(c.sw)),
                      LONG(WORD(c.sh)),
                      c.x,
                      c.y,
                      LONG(WORD(c.w)),
                      LONG(WORD(c.h)),
                      WORD(fResolution ? c.wImageRes : 0),
                      WORD(fResolution ? c.wDeviceRes : 0),
                      WORD(dev->dvDevmode.pd.pdColorSlider),
                      0};
    const WORD fsImage = c.attr->fsImage;
    if (GetThinStripTurn(m, dev, c.sw, c.sh) != 0) c.attr->fsImage |= DLIMG_TURN90;
    LONG r = dl->pfnDlStretchBlt(dev->dvWriter, &blt, &c.pbmi->bmiHeader, c.pvBits, c.brush, c.attr,
                                 c.clip);
    c.attr->fsImage = fsImage;
    return r;
}

bool Optimized(DRVMODULES* m, PDEV* dev, const IMAGECALL& c) {
    return OptimizeImage(m, dev, c.clip, c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh, c.dwRop,
                         c.pbmi, c.pvBits, c.brush, c.attr) != nullptr;
}

// Halftoning offer, optimiser offer, writer call, with the call's source.
LONG PlainStretch(DRVMODULES* m, PDEV* dev, IMAGECALL c) {
    Halftoned ht;
    if (!c.fScaled || Rop3(c.dwRop) == kRop3Copy || c.wImageRes == c.wDeviceRes)
        ht.Offer(m, dev, &c);
    if (Optimized(m, dev, c)) return 0;
    return WriterStretch(m, dev, c, c.fScaled);
}

// The size the writer would resample the source to.
bool Reduces(const IMAGECALL& c) {
    DWORD sw = WORD(c.sw), sh = WORD(c.sh);
    if (c.fScaled && c.wImageRes != 0 && c.wDeviceRes != 0) {
        sw = WORD(sw * WORD(c.wImageRes) / WORD(c.wDeviceRes));
        sh = WORD(sh * WORD(c.wImageRes) / WORD(c.wDeviceRes));
    }
    return sw >= DWORD(c.w) || sh >= DWORD(c.h);
}

// A destination reaching past the cell is cut to it, its source in
// proportion, so that the resampled bitmap holds no more than the cell.
// false when nothing of it is inside.
bool CutToCell(PDEV* dev, IMAGECALL* c) {
    RECTL cell = {};
    if (GetCellRects(dev->dvLayout, dev->dvSheetSlots, nullptr, &cell) != 0) return false;
    cell.right++;
    cell.bottom++;
    RECTL dst = {c->x, c->y, c->x + c->w, c->y + c->h};
    if (dst.left >= cell.left && dst.top >= cell.top && dst.right <= cell.right &&
        dst.bottom <= cell.bottom)
        return true;
    RECTL src = {c->sx, c->sy, c->sx + c->sw, c->sy + c->sh}, s, d;
    if (MapClippedStretch(&src, &dst, &cell, &s, &d) != 0) return false;
    *c = {c->pvUser,        d.left,       d.top,     d.right - d.left,
          d.bottom - d.top, s.left,       s.top,     s.right - s.left,
          s.bottom - s.top, c->pbmi,      c->pvBits, c->dwRop,
          c->brush,         c->attr,      c->clip,   c->fScaled,
          c->wImageRes,     c->wDeviceRes};
    return true;
}

// The caller's header sized to the resampled bitmap for the life of the
// object.
class HeaderSize {
public:
    HeaderSize(BITMAPINFOHEADER* h, LONG w, LONG ht) : h_(h), w_(h->biWidth), ht_(h->biHeight) {
        h->biWidth = w;
        h->biHeight = ht;
    }
    ~HeaderSize() { Restore(); }
    HeaderSize(const HeaderSize&) = delete;
    HeaderSize& operator=(const HeaderSize&) = delete;
    void Restore() {
        h_->biWidth = w_;
        h_->biHeight = ht_;
    }

private:
    BITMAPINFOHEADER* h_;
    LONG w_, ht_;
};

// The reduce case: the picture resampled into its cell area in the driver
// and sent at that size without resolution pair.
LONG CellStretch(DRVMODULES* m, PDEV* dev, IMAGECALL c) {
    if (!CutToCell(dev, &c)) return 0;
    BITMAPINFOHEADER* h = &c.pbmi->bmiHeader;
    BYTE* q = nullptr;
    if (ResampleCellBitmap(dev->dvLayout, dev->dvSheetSlots, static_cast<const BYTE*>(c.pvBits),
                           h->biBitCount, c.sx, c.sy, c.sh, c.sw, h->biHeight, h->biWidth, &q, c.h,
                           c.w) != 0)
        return -1;
    LONG r = 0;
    {
        HeaderSize size(h, c.w, c.h);
        c.pvBits = q;
        c.sx = c.sy = 0;
        c.sw = c.w;
        c.sh = c.h;
        Halftoned ht;
        ht.Offer(m, dev, &c);
        if (ht.taken()) {
            size.Restore();
            FreeCellBitmap(dev->dvLayout, dev->dvSheetSlots, q);
            q = nullptr;
        }
        if (!Optimized(m, dev, c)) r = WriterStretch(m, dev, c, false);
    }
    if (q) FreeCellBitmap(dev->dvLayout, dev->dvSheetSlots, q);
    return r;
}

}  // namespace

LONG StretchImage(DRVMODULES* m, PDEV* dev, IMAGECALL c) {
    if (!dev) return DLERR_PARAM;
    if (dev->dvSkipPage) return 0;
    if (!m || !c.pbmi || !c.attr) return DLERR_PARAM;
    dev->dvColorModules = m;
    if (!dev->dvLayout) return PlainStretch(m, dev, c);
    const LONG left = SHORT(c.x), top = SHORT(c.y);
    RECTL in = {left, top, left + LONG(WORD(c.w)), top + LONG(WORD(c.h))}, out;
    if (MapRectToCell(m, dev, &in, &out) != 0 || out.right <= out.left || out.bottom <= out.top)
        return 0;
    c.x = out.left;
    c.y = out.top;
    c.w = out.right - out.left;
    c.h = out.bottom - out.top;
    if (!c.clip) c.clip = GetCellClip(m, dev, dev->dvSheetSlots);
    return Reduces(c) ? CellStretch(m, dev, c) : PlainStretch(m, dev, c);
}

LONG EmitStretchBlt(DRVMODULES* m, PDEV* dev, PVOID pvUser, LONG x, LONG y, LONG w, LONG h, LONG sx,
                    LONG sy, LONG sw, LONG sh, BITMAPINFO* pbmi, PVOID pvBits, DWORD dwRop,
                    DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP clip) {
    return StretchImage(
        m, dev,
        {pvUser, x, y, w, h, sx, sy, sw, sh, pbmi, pvBits, dwRop, brush, attr, clip, false, 0, 0});
}

LONG EmitStretchBltScaled(DRVMODULES* m, PDEV* dev, PVOID pvUser, LONG x, LONG y, LONG w, LONG h,
                          LONG sx, LONG sy, LONG sw, LONG sh, BITMAPINFO* pbmi, PVOID pvBits,
                          DWORD dwRop, DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP clip,
                          SHORT wImageRes, SHORT wDeviceRes) {
    return StretchImage(m, dev,
                        {pvUser, x, y, w, h, sx, sy, sw, sh, pbmi, pvBits, dwRop, brush, attr, clip,
                         true, wImageRes, wDeviceRes});
}
