// The image-to-fill optimiser: flat artwork drawn as bitmaps goes out as
// one pattern fill (a one-bit image that repeats a 64 x 64 tile) or as a
// one-bit mask (a 24-bit image of at most two colours).
#include "imageopt.h"

#include <cstdint>
#include <cstring>

#include "arena.h"
#include "coloradjust.h"
#include "drvmodules.h"
#include "modeldata.h"
#include "pdev.h"

namespace {

// The raster operations taken, by ROP3 byte, with the mix of the fill.
struct OPTROP {
    BYTE bRop3;
    SHORT wRop2;
};
constexpr OPTROP kOptRops[] = {
    {0x00, R2_BLACK}, {0x88, R2_MASKPEN}, {0xCC, R2_COPYPEN}, {0xEE, R2_MERGEPEN}, {0xFF, R2_WHITE},
};

constexpr WORD kOpaque = 2;

SHORT FillRop2(DWORD dwRop) {
    for (const OPTROP& r : kOptRops)
        if (r.bRop3 == BYTE(dwRop >> 16)) return r.wRop2;
    return 0;
}

// A checked view of the image's source rectangle: rows from the top.
struct OPTSOURCE {
    const BITMAPINFOHEADER* pbih;
    const BYTE* pBits;
    SIZE_T cbStride;
    LONG sx, sy, w, h;

    const BYTE* Row(LONG j) const {
        return pBits + SIZE_T(pbih->biHeight - 1 - (sy + j)) * cbStride;
    }
};

SIZE_T StrideOf(LONG width, int bpp) { return ((SIZE_T(width) * SIZE_T(bpp) + 31) / 32) * 4; }

// false for a bitmap the optimiser does not read or a source rectangle
// outside it.
bool OpenSource(const BITMAPINFO* pbmi, const void* bits, LONG sx, LONG sy, LONG w, LONG h,
                OPTSOURCE* s) {
    if (!pbmi || !bits || w <= 0 || h <= 0 || sx < 0 || sy < 0) return false;
    const BITMAPINFOHEADER& bih = pbmi->bmiHeader;
    if (bih.biPlanes != 1 || bih.biCompression != BI_RGB || bih.biWidth <= 0 || bih.biHeight <= 0)
        return false;
    if (bih.biBitCount != 1 && bih.biBitCount != 24) return false;
    if (LONGLONG(sx) + w > bih.biWidth || LONGLONG(sy) + h > bih.biHeight) return false;
    *s = {&bih, static_cast<const BYTE*>(bits), StrideOf(bih.biWidth, bih.biBitCount), sx, sy, w,
          h};
    return true;
}

uint64_t GroupMask(LONG n) { return n >= 64 ? ~uint64_t(0) : ~(~uint64_t(0) >> n); }

// The n (1 to 64) pixels of a one-bit row from pixel p, most significant
// bit first, the rest clear; only the bytes that hold them are read.
uint64_t PixelGroup(const BYTE* row, LONG p, LONG n) {
    const BYTE* b = row + p / 8;
    const int shift = p % 8;
    const LONG bytes = (shift + n + 7) / 8;
    uint64_t v = 0;
    for (LONG i = 0; i < 8; i++) {
        const BYTE hi = i < bytes ? b[i] : 0;
        const BYTE lo = shift && i + 1 < bytes ? b[i + 1] : 0;
        v = v << 8 | BYTE(shift ? (hi << shift | lo >> (8 - shift)) : hi);
    }
    return v & GroupMask(n);
}

// Every 64-pixel group of every row equals the row's first, the last
// partial group on the pixels it has, and every row equals the row 64
// above it: then the tile reproduces the image exactly.
bool RepeatsTile(const OPTSOURCE& s) {
    const LONG first = s.w < OPT_TILE ? s.w : OPT_TILE;
    for (LONG j = 0; j < s.h; j++) {
        const BYTE* row = s.Row(j);
        const uint64_t ref = PixelGroup(row, s.sx, first);
        for (LONG g = OPT_TILE; g < s.w; g += OPT_TILE) {
            const LONG n = s.w - g < OPT_TILE ? s.w - g : OPT_TILE;
            if (PixelGroup(row, s.sx + g, n) != (ref & GroupMask(n))) return false;
        }
        if (j >= OPT_TILE && ref != PixelGroup(s.Row(j - OPT_TILE), s.sx, first)) return false;
    }
    return true;
}

uint64_t RotateRight(uint64_t v, unsigned n) {
    n %= 64;
    return n ? v >> n | v << (64 - n) : v;
}

LONG Mod64(LONG v) { return ((v % OPT_TILE) + OPT_TILE) % OPT_TILE; }

// The tile on the page grid: pattern pixel ((dx + k) mod 64, (dy + j) mod
// 64) is source pixel (sx + k, sy + j); pixels the image does not cover
// are set.
void BuildPattern(const OPTSOURCE& s, LONG dx, LONG dy, BYTE* pattern) {
    std::memset(pattern, 0xFF, OPT_PATTERN_BYTES);
    const LONG first = s.w < OPT_TILE ? s.w : OPT_TILE;
    const LONG rows = s.h < OPT_TILE ? s.h : OPT_TILE;
    for (LONG j = 0; j < rows; j++) {
        const uint64_t v = PixelGroup(s.Row(j), s.sx, first) | ~GroupMask(first);
        const uint64_t placed = RotateRight(v, unsigned(Mod64(dx)));
        BYTE* out = pattern + Mod64(dy + j) * (OPT_TILE / 8);
        for (int b = 0; b < 8; b++) out[b] = BYTE(placed >> (56 - 8 * b));
    }
}

COLORREF QuadColor(const RGBQUAD& q) { return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue); }

bool OptimizerOn(const DRVMODULES* m, const PDEV* dev) {
    if (!dev->dvOptimizer) return false;
    const bool model =
        m->pDataFile && (ModelDataDword(m->pDataFile, MDF_TAG_FLAGS) & MDT_IMAGE_TO_FILL);
    return model || dev->dvDevmode.pd.pdImageOptimize != 0;
}

// The one-bit path: the tile as one pattern fill of the destination.
bool FillFromTile(DRVMODULES* m, PDEV* dev, HDLCLIP clip, LONG dx, LONG dy, const OPTSOURCE& s,
                  DWORD dwRop, const DL_ATTR* attr) {
    const SHORT rop2 = FillRop2(dwRop);
    const BITMAPINFOHEADER& h = *s.pbih;
    if (!rop2 || (h.biClrUsed != 0 && h.biClrUsed < 2) || !RepeatsTile(s)) return false;
    const auto* palette =
        reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(&h) + h.biSize);
    DL_ATTR fill = attr ? *attr : DL_ATTR{};
    fill.wRop2 = rop2;
    fill.wBkMode = kOpaque;
    fill.crColorA = QuadColor(palette[1]);
    fill.crColorB = QuadColor(palette[0]);
    fill.fsImage = 1;
    BYTE* pattern = dev->dvOptimizer->abPattern;
    BuildPattern(s, dx, dy, pattern);
    DL_BRUSH brush = {DLBR_COLORPAT, 0, 0, fill.crColorA, fill.crColorB, 1, OPT_TILE, pattern};
    AdjustRecordColors(m, dev, &fill, &brush, nullptr);
    RECTL rc = {dx, dy, dx + s.w, dy + s.h};
    DlTable(m)->pfnDlFillRect(dev->dvWriter, &rc, &brush, &fill, clip);
    return true;
}

// The mask of a two-colour 24-bit image, with its header.
struct TWOCOLOURMASK {
    BITMAPINFOHEADER bih;
    RGBQUAD aColor[2];  // 0 colour B, 1 colour A, as the pixels hold them
};

DWORD PixelAt(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16; }

RGBQUAD PixelQuad(DWORD px) { return {BYTE(px), BYTE(px >> 8), BYTE(px >> 16), 0}; }

// The mask: set bits mark colour A (the first pixel's). false when a third
// colour turns up.
bool SplitColours(const OPTSOURCE& s, BYTE* mask, SIZE_T stride, TWOCOLOURMASK* hdr) {
    const DWORD a = PixelAt(s.Row(0) + 3 * SIZE_T(s.sx));
    DWORD b = a;
    bool haveB = false;
    for (LONG j = 0; j < s.h; j++) {
        const BYTE* px = s.Row(j) + 3 * SIZE_T(s.sx);
        BYTE* out = mask + SIZE_T(s.h - 1 - j) * stride;
        for (LONG i = 0; i < s.w; i++, px += 3) {
            const DWORD c = PixelAt(px);
            if (c == a) {
                out[i / 8] |= BYTE(0x80 >> (i % 8));
            } else if (!haveB) {
                b = c;
                haveB = true;
            } else if (c != b) {
                return false;
            }
        }
    }
    hdr->bih = {sizeof(BITMAPINFOHEADER),    s.w, s.h, 1, 1, BI_RGB,
                DWORD(stride * SIZE_T(s.h)), 0,   0,   2, 0};
    hdr->aColor[0] = PixelQuad(b);
    hdr->aColor[1] = PixelQuad(a);
    return true;
}

// The 24-bit path: the mask offered to the one-bit path, else sent as a
// one-bit image. Out of memory or a third colour declines.
bool MaskFromColours(DRVMODULES* m, PDEV* dev, HDLCLIP clip, LONG dx, LONG dy, const OPTSOURCE& s,
                     DWORD dwRop, DL_BRUSH* brush, DL_ATTR* attr) {
    const SIZE_T stride = StrideOf(s.w, 1);
    if (stride > ~SIZE_T(0) / SIZE_T(s.h)) return false;
    auto* mask = static_cast<BYTE*>(DrvAlloc(stride * SIZE_T(s.h)));
    if (!mask) return false;
    std::memset(mask, 0, stride * SIZE_T(s.h));
    TWOCOLOURMASK hdr;
    bool taken = SplitColours(s, mask, stride, &hdr);
    if (taken) {
        OPTSOURCE ms = {&hdr.bih, mask, stride, 0, 0, s.w, s.h};
        if (!FillFromTile(m, dev, clip, dx, dy, ms, dwRop, attr)) {
            DL_BLTINFO blt = {dev,   ConvertPaletteColors,
                              dwRop, 0,
                              0,     s.w,
                              s.h,   dx,
                              dy,    s.w,
                              s.h,   0,
                              0,     WORD(dev->dvDevmode.pd.pdColorSlider),
                              0};
            DlTable(m)->pfnDlStretchBlt(dev->dvWriter, &blt, &hdr.bih, mask, brush, attr, clip);
        }
    }
    DrvFree(mask);
    return taken;
}

}  // namespace

int CreateImageOptimizer(DRVMODULES*, PDEV* dev) {
    if (dev) dev->dvOptimizer = static_cast<IMAGEOPTIMIZER*>(DrvAlloc(sizeof(IMAGEOPTIMIZER)));
    return 1;
}

void DestroyImageOptimizer(DRVMODULES*, PDEV* dev) {
    if (!dev) return;
    DrvFree(dev->dvOptimizer);
    dev->dvOptimizer = nullptr;
}

PVOID OptimizeImage(DRVMODULES* m, PDEV* dev, HDLCLIP clip, LONG x, LONG y, LONG w, LONG h, LONG sx,
                    LONG sy, LONG sw, LONG sh, DWORD dwRop, BITMAPINFO* pbmi, PVOID pvBits,
                    DL_BRUSH* brush, DL_ATTR* attr) {
    if (!m || !dev || !DlTable(m) || !dev->dvWriter || !OptimizerOn(m, dev)) return nullptr;
    if (sw != w || sh != h) return nullptr;
    OPTSOURCE s;
    if (!OpenSource(pbmi, pvBits, sx, sy, w, h, &s)) return nullptr;
    const bool taken = s.pbih->biBitCount == 1
                           ? FillFromTile(m, dev, clip, x, y, s, dwRop, attr)
                           : MaskFromColours(m, dev, clip, x, y, s, dwRop, brush, attr);
    return taken ? dev->dvOptimizer : nullptr;
}
