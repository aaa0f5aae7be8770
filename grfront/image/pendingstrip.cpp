// The pending image strip: a small whole-bitmap strip is held back, the
// strips directly above or below it of the same kind join it, and the
// stack goes out as one image before anything else is drawn.
#include <cstring>

#include "arena.h"
#include "drvmodules.h"
#include "image/imagecall.h"
#include "imageout.h"
#include "modeldata.h"
#include "pdev.h"

namespace {

// A set bit turns merging off, whatever the model data allows; see MergeAllowed.
constexpr DWORD kMergeOff = 0x1;  // pdFunctionFlags
constexpr DWORD kMaskBytes = 3 * sizeof(DWORD);
constexpr DWORD kLargestHeader = 124;  // the fifth version of the header
constexpr DWORD kMaxDword = 0xFFFFFFFF;

// Row bytes of n pixels; 0 for a depth not known.
SIZE_T DibRowBytes(WORD bpp, SIZE_T n) {
    // Rows are padded to whole DWORDs: 33 pixels at 1 bit need 5 bytes and take 8, 5 pixels at 24
    // bits need 15 and take 16. Stackable also relies on the 0 to refuse an unknown depth.
    switch (bpp) {
    case 1: return ((n + 7) / 8 + 3) & ~SIZE_T(3);
    case 4: return ((4 * n + 4) / 8 + 3) & ~SIZE_T(3);
    case 8: return (n + 3) & ~SIZE_T(3);
    case 16: return (2 * n + 3) & ~SIZE_T(3);
    case 24: return (3 * n + 3) & ~SIZE_T(3);
    case 32: return 4 * n;
    default: return 0;
    }
}

DWORD ColourTableBytes(const BITMAPINFOHEADER& h) {
    // A biClrUsed of 0 stands for the full table, so an 8-bit bitmap has 256 entries, 1024 bytes.
    if (h.biBitCount <= 8) return 4 * (h.biClrUsed ? h.biClrUsed : 1u << h.biBitCount);
    DWORD masks = h.biCompression == BI_BITFIELDS && h.biBitCount != 24 ? kMaskBytes : 0;
    return masks + 4 * h.biClrUsed;
}

// Bytes of the brush's pattern; above the copy's room for a pattern the
// pending strip cannot hold.
SIZE_T PatternBytes(const DL_BRUSH& b) {
    if (b.wKind != DLBR_MONOPAT && b.wKind != DLBR_COLORPAT) return 0;
    const SIZE_T cx = b.cxPattern;
    // A 32 x 32 pattern takes 3072 bytes at 24 bits and 128 at one bit; any depth other than 24 is
    // counted as one bit a pixel.
    return b.cBitsPixel == 24 ? cx * cx * 3 : cx * cx / 8;
}

bool HasPattern(const DL_BRUSH& b) { return PatternBytes(b) != 0 && b.pBits; }

bool MergeAllowed(DRVMODULES* m, const PDEV* dev) {
    return !(dev->dvDevmode.pd.pdFunctionFlags & kMergeOff) && m->pDataFile &&
           (ModelDataDword(m->pDataFile, MDF_TAG_FLAGS) & MDT_MERGE_STRIPS);
}

// Whether the call may start or join a stack at all: a whole bottom-up
// bitmap without run-length coding, clip or a pattern too large to copy,
// of a depth and colour count the header copy can hold.
bool Stackable(const IMAGECALL& c) {
    const BITMAPINFOHEADER& h = c.pbmi->bmiHeader;
    if (h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4 || c.clip) return false;
    // The source must be the entire bitmap, because Join appends whole blocks of bits and never
    // picks out rows. Together with the next test this also refuses top-down bitmaps, whose
    // biHeight is negative.
    if (c.sx != 0 || c.sy != 0 || c.sw != h.biWidth || c.sh != h.biHeight) return false;
    // PENDINGSTRIP keeps these sizes in WORD fields, so larger values would be cut off.
    if (c.sw <= 0 || c.sh <= 0 || c.sw > 0xFFFF || c.sh > 0xFFFF) return false;
    if (c.w <= 0 || c.w > 0xFFFF || c.h <= 0 || c.h > PENDING_STRIP_LINES) return false;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > kLargestHeader) return false;
    // Bounding the colour count by the depth keeps the table copied with the header to at most 256
    // entries.
    if (!DibRowBytes(h.biBitCount, 1) || (h.biBitCount <= 8 && h.biClrUsed > 1u << h.biBitCount))
        return false;
    if (h.biBitCount > 8 && h.biClrUsed > 256) return false;
    return !c.brush || PatternBytes(*c.brush) <= PENDING_PATTERN_BYTES;
}

bool SameAttr(const DL_ATTR* a, const DL_ATTR* b) {
    if (!a || !b) return a == b;
    return a->wRop2 == b->wRop2 && a->wBkMode == b->wBkMode && a->crColorA == b->crColorA &&
           a->crColorB == b->crColorB && a->fsImage == b->fsImage;
}

bool SameBrush(const DL_BRUSH* a, const DL_BRUSH* b) {
    if (!a || !b) return a == b;
    if (a->wKind != b->wKind || a->xOrigin != b->xOrigin || a->yOrigin != b->yOrigin ||
        a->crColorA != b->crColorA || a->crColorB != b->crColorB ||
        a->cBitsPixel != b->cBitsPixel || a->cxPattern != b->cxPattern)
        return false;
    // Both must have a pattern or both lack one before the bytes are compared. One length serves
    // for both, since kind, depth and edge are already known to be equal.
    if (HasPattern(*a) != HasPattern(*b)) return false;
    return !HasPattern(*a) || std::memcmp(a->pBits, b->pBits, PatternBytes(*a)) == 0;
}

// Planes to the end of the colour table: the part of the header every
// strip of a stack shares.
constexpr SIZE_T kSharedFrom = offsetof(BITMAPINFOHEADER, biPlanes);

bool Joins(const PENDINGSTRIP& s, const IMAGECALL& c, DWORD cbHeader, DWORD cbBits) {
    // The limit is tested before the new strip is added, so a finished stack may exceed it by one
    // strip's height.
    if (s.cyDst > PENDING_STACK_LINES || s.fScaled != DWORD(c.fScaled)) return false;
    if (c.fScaled && (s.wImageRes != c.wImageRes || s.wDeviceRes != c.wDeviceRes)) return false;
    // Equal header sizes keep the comparison below inside both blocks, and Stackable guarantees a
    // header long enough that the subtraction cannot wrap.
    if (cbHeader != s.cbHeader || !Stackable(c)) return false;
    if (std::memcmp(reinterpret_cast<const BYTE*>(c.pbmi) + kSharedFrom,
                    reinterpret_cast<const BYTE*>(s.pbmi) + kSharedFrom,
                    cbHeader - kSharedFrom) != 0)
        return false;
    // Sizes are compared with the first strip, not with the stack, whose heights grow with each
    // join. Strips of one size all share one scale, so the stack can be stretched as a single
    // image.
    if (c.sw != s.cxFirstSrc || c.sh != s.cyFirstSrc || c.w != s.cxFirstDst || c.h != s.cyFirstDst)
        return false;
    // The edges must touch exactly: a stack at y 100 with 16 lines takes a 16-line strip at 116 or
    // at 84.
    if (c.x != s.xDst || (c.y != s.yDst + s.cyDst && c.y + c.h != s.yDst)) return false;
    // The sums must still fit their fields.
    if (DWORD(s.cySrc) + DWORD(c.sh) > 0xFFFF || s.cbBits > kMaxDword - cbBits) return false;
    return s.dwRop == c.dwRop && SameAttr(s.pAttr, c.attr) && SameBrush(s.pBrush, c.brush);
}

void FreeStrip(PENDINGSTRIP* s) {
    if (!s) return;
    DrvFree(s->pbmi);
    DrvFree(s->pBits);
    DrvFree(s);
}

// The stack's bits become the bits of the new strip and the stack's,
// bottom-up: a strip below comes first.
bool Join(PENDINGSTRIP* s, const IMAGECALL& c, DWORD cbBits) {
    // Allocated before anything is changed, so on failure the stack is still whole and KeepImage
    // can flush it.
    auto* bits = static_cast<BYTE*>(DrvAlloc(SIZE_T(s->cbBits) + cbBits));
    if (!bits) return false;
    // Must be decided before yDst and cyDst are updated. Bottom-up bits start with the lowest row,
    // hence the lower strip's bits go first in memory.
    const bool below = c.y == s->yDst + s->cyDst;
    const BYTE* first = below ? static_cast<const BYTE*>(c.pvBits) : s->pBits;
    const BYTE* second = below ? s->pBits : static_cast<const BYTE*>(c.pvBits);
    const SIZE_T cbFirst = below ? cbBits : s->cbBits;
    std::memcpy(bits, first, cbFirst);
    std::memcpy(bits + cbFirst, second, below ? s->cbBits : cbBits);
    // Only a strip above moves the top edge: 16 lines joined above y 100 give 84.
    if (!below) s->yDst -= c.h;
    DrvFree(s->pBits);
    s->pBits = bits;
    s->cySrc = WORD(s->cySrc + c.sh);
    // The header is the stack's own copy, so the caller's biHeight is untouched; it has to stay
    // equal to cySrc.
    s->pbmi->bmiHeader.biHeight += c.sh;
    s->cyDst = WORD(s->cyDst + c.h);
    s->cbBits += cbBits;
    return true;
}

void CopyRecords(PENDINGSTRIP* s, const IMAGECALL& c) {
    if (c.attr) {
        s->attr = *c.attr;
        s->pAttr = &s->attr;
    }
    if (c.brush) {
        s->brush = *c.brush;
        // The copied record must not keep the caller's pattern pointer; the bytes go into
        // abPattern, whose room Stackable has checked.
        s->brush.pBits = nullptr;
        if (HasPattern(*c.brush)) {
            std::memcpy(s->abPattern, c.brush->pBits, PatternBytes(*c.brush));
            s->brush.pBits = s->abPattern;
        }
        s->pBrush = &s->brush;
    }
}

// A new stack of the call's strip; NULL, with nothing left, when it cannot
// be allocated.
PENDINGSTRIP* StartStack(const IMAGECALL& c, DWORD cbHeader, DWORD cbBits) {
    auto* s = static_cast<PENDINGSTRIP*>(DrvAlloc(sizeof(PENDINGSTRIP)));
    if (!s) return nullptr;
    // Zeroed so that FreeStrip can run after a partial allocation and so that pAttr and pBrush
    // stay NULL when the call has none.
    std::memset(s, 0, sizeof *s);
    s->pbmi = static_cast<BITMAPINFO*>(DrvAlloc(cbHeader));
    s->pBits = static_cast<BYTE*>(DrvAlloc(cbBits));
    if (!s->pbmi || !s->pBits) {
        FreeStrip(s);
        return nullptr;
    }
    std::memcpy(s->pbmi, c.pbmi, cbHeader);
    std::memcpy(s->pBits, c.pvBits, cbBits);
    s->fScaled = c.fScaled ? 1 : 0;
    s->dwRop = c.dwRop;
    CopyRecords(s, c);
    s->cxSrc = s->cxFirstSrc = WORD(c.sw);
    s->cySrc = s->cyFirstSrc = WORD(c.sh);
    s->xDst = c.x;
    s->yDst = c.y;
    s->cxDst = s->cxFirstDst = WORD(c.w);
    s->cyDst = s->cyFirstDst = WORD(c.h);
    s->cbHeader = cbHeader;
    s->cbBits = cbBits;
    s->wImageRes = c.fScaled ? c.wImageRes : 0;
    s->wDeviceRes = c.fScaled ? c.wDeviceRes : 0;
    return s;
}

// Decides between holding and drawing. A matching strip joins the stack, any other first flushes
// it and may then start a new one, and what cannot be held goes straight to StretchImage. A held
// strip returns 0 before it has been sent.
LONG KeepImage(DRVMODULES* m, PDEV* dev, const IMAGECALL& c) {
    if (!m || !dev || !c.pbmi || !c.pvBits || !MergeAllowed(m, dev)) return StretchImage(m, dev, c);
    DWORD cbHeader = 0, cbBits = 0;
    GetDibSizes(c.pbmi, &cbHeader, &cbBits);
    // A reference to the device's field: FlushPendingStrip clears it there, and the last line then
    // sees either NULL or the new stack.
    PENDINGSTRIP*& pending = dev->dvDraw.pPendingStrip;
    if (pending) {
        if (Joins(*pending, c, cbHeader, cbBits)) {
            if (Join(pending, c, cbBits)) return 0;
            // The older stack goes out before the new strip, which keeps the drawing order.
            FlushPendingStrip(m, dev);
            return StretchImage(m, dev, c);
        }
        FlushPendingStrip(m, dev);
    }
    if (Stackable(c) && cbBits) pending = StartStack(c, cbHeader, cbBits);
    return pending ? 0 : StretchImage(m, dev, c);
}

}  // namespace

void GetDibSizes(const BITMAPINFO* pbmi, DWORD* pcbHeader, DWORD* pcbBits) {
    const BITMAPINFOHEADER& h = pbmi->bmiHeader;
    const SIZE_T row = DibRowBytes(h.biBitCount, SIZE_T(DWORD(h.biWidth)));
    // Negated in 64 bits, so even the smallest LONG height yields a correct row count.
    const ULONGLONG rows = h.biHeight < 0 ? 0ull - LONGLONG(h.biHeight) : ULONGLONG(h.biHeight);
    // A width of 0 or less, or a total beyond a DWORD, ends as 0 bytes, which KeepImage takes as
    // not to be held.
    const ULONGLONG bits = h.biWidth > 0 ? ULONGLONG(row) * rows : 0;
    *pcbHeader = row ? h.biSize + ColourTableBytes(h) : 0;
    *pcbBits = bits <= kMaxDword ? DWORD(bits) : 0;
}

int FlushPendingStrip(DRVMODULES* m, PDEV* dev) {
    if (!dev || !dev->dvDraw.pPendingStrip) return 0;
    PENDINGSTRIP* s = dev->dvDraw.pPendingStrip;
    // Detached before drawing, so the device no longer refers to a strip about to be freed.
    dev->dvDraw.pPendingStrip = nullptr;
    // Drawn with StretchImage, not KeepImage, so it is not held again. The device serves as pvUser
    // because the strip does not store the caller's, and the clip is NULL because Stackable
    // refuses clipped images.
    StretchImage(
        m, dev,
        {dev, s->xDst, s->yDst, s->cxDst, s->cyDst, 0, 0, s->cxSrc, s->cySrc, s->pbmi, s->pBits,
         s->dwRop, s->pBrush, s->pAttr, nullptr, s->fScaled != 0, s->wImageRes, s->wDeviceRes});
    FreeStrip(s);
    return 0;
}

// Discards the stack without drawing it, unlike FlushPendingStrip.
void DropPendingStrip(PDEV* dev) {
    if (!dev) return;
    FreeStrip(dev->dvDraw.pPendingStrip);
    dev->dvDraw.pPendingStrip = nullptr;
}

LONG EmitImage(DRVMODULES* m, PDEV* dev, PVOID pvUser, LONG x, LONG y, LONG w, LONG h, LONG sx,
               LONG sy, LONG sw, LONG sh, BITMAPINFO* pbmi, PVOID pvBits, DWORD dwRop,
               DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP clip) {
    return KeepImage(
        m, dev,
        {pvUser, x, y, w, h, sx, sy, sw, sh, pbmi, pvBits, dwRop, brush, attr, clip, false, 0, 0});
}

// The scaled mark and both resolutions take part in the match, so scaled and unscaled strips never
// share a stack.
LONG EmitScaledImage(DRVMODULES* m, PDEV* dev, PVOID pvUser, LONG x, LONG y, LONG w, LONG h,
                     LONG sx, LONG sy, LONG sw, LONG sh, BITMAPINFO* pbmi, PVOID pvBits,
                     DWORD dwRop, DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP clip, SHORT wImageRes,
                     SHORT wDeviceRes) {
    return KeepImage(m, dev,
                     {pvUser, x, y, w, h, sx, sy, sw, sh, pbmi, pvBits, dwRop, brush, attr, clip,
                      true, wImageRes, wDeviceRes});
}
