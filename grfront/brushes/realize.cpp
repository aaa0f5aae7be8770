// Pattern brushes: a pattern surface of any format becomes a 32 x 32
// two-colour or 24-bit pattern behind a DL_BRUSH header, in memory the
// engine keeps with the brush.
#include <cstring>

#include "coloradjust.h"
#include "hooks.h"
#include "pdev.h"
#include "rbrush.h"

namespace {

constexpr LONG kPixels = RBRUSH_EDGE * RBRUSH_EDGE;

int BitsPerPixel(ULONG iFormat) {
    switch (iFormat) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
    }
}

// The pattern's rows as the surface holds them, image row 0 at pvScan0.
struct PatternView {
    const BYTE* scan0;
    LONG delta;
    LONG cx, cy;
    int bpp;
};

// False when the surface does not describe rows it holds.
bool ViewPattern(const SURFOBJ* pso, int bpp, PatternView* v) {
    const LONG cx = pso->sizlBitmap.cx, cy = pso->sizlBitmap.cy;
    if (!pso->pvScan0 || cx <= 0 || cy <= 0 || cx > 0x10000 || cy > 0x10000) return false;
    const LONGLONG rowBytes = (LONGLONG{cx} * bpp + 7) / 8;
    const LONGLONG stride = pso->lDelta < 0 ? -LONGLONG{pso->lDelta} : pso->lDelta;
    if (stride < rowBytes) return false;
    *v = {static_cast<const BYTE*>(pso->pvScan0), pso->lDelta, cx, cy, bpp};
    return true;
}

// The raw value of image pixel (x mod cx, y mod cy): the index, the
// little-endian 16-bit word, or p0 << 16 | p1 << 8 | p2 of its bytes.
ULONG RawPixel(const PatternView& v, LONG x, LONG y) {
    x %= v.cx;
    const BYTE* row = v.scan0 + static_cast<ptrdiff_t>(y % v.cy) * v.delta;
    switch (v.bpp) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4;
    case 8: return row[x];
    case 16: return ULONG(row[2 * x]) | ULONG(row[2 * x + 1]) << 8;
    default: {
        const BYTE* p = row + x * (v.bpp / 8);
        return ULONG(p[0]) << 16 | ULONG(p[1]) << 8 | p[2];
    }
    }
}

// The 32 x 32 tile of raw values, row-major.
void SamplePattern(const PatternView& v, ULONG* raw) {
    for (LONG y = 0; y < RBRUSH_EDGE; y++)
        for (LONG x = 0; x < RBRUSH_EDGE; x++) raw[y * RBRUSH_EDGE + x] = RawPixel(v, x, y);
}

int TwoColors(const ULONG* values, LONG n, ULONG colors[2]) {
    colors[0] = values[0];
    colors[1] = 0;
    bool second = false;
    for (LONG i = 1; i < n; i++) {
        if (values[i] == colors[0] || (second && values[i] == colors[1])) continue;
        if (second) return 0;
        colors[1] = values[i];
        second = true;
    }
    return 1;
}

ULONG SwapOuter(ULONG v) { return (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF); }

// Set bits where the pixel's raw value is setValue.
void FillMono(RBRUSH* rb, const ULONG* raw, ULONG setValue) {
    for (LONG i = 0; i < kPixels; i++)
        if (raw[i] == setValue) SetMonoBit(rb->ajPattern, i % RBRUSH_EDGE, i / RBRUSH_EDGE);
}

BOOL RealizeMono(BRUSHOBJ* pbo, XLATEOBJ* pxlo, const ULONG* raw, const ULONG* colors) {
    RBRUSH* rb = AllocRealizedBrush(pbo, RBRUSH_MONO_BYTES);
    if (!rb) return FALSE;
    if (colors) {  // 24 bpp: set where the first colour is
        FillMono(rb, raw, colors[0]);
        rb->hdr.crColorA = SwapOuter(colors[0]);
        rb->hdr.crColorB = SwapOuter(colors[1]);
    } else {  // 1 bpp: set where index 0 is
        FillMono(rb, raw, 0);
        rb->hdr.crColorA = pxlo ? XlateEntry(pxlo, 0) : 0;
        rb->hdr.crColorB = pxlo ? XlateEntry(pxlo, 1) : 0xFFFFFF;
    }
    return TRUE;
}

// The colour value of a raw pixel: indexed ones translated, 16-bit ones
// widened by c * 255 / 32.
ULONG ColorValue(int bpp, XLATEOBJ* pxlo, ULONG raw) {
    if (bpp == 4 || bpp == 8) return pxlo ? XlateEntry(pxlo, raw) : raw;
    if (bpp != 16) return raw;
    auto widen = [](ULONG c) { return (c & 0x1F) * 255 / 32; };
    return widen(raw) << 16 | widen(raw >> 5) << 8 | widen(raw >> 10);
}

BOOL RealizeColor(DRVMODULES* m, PDEV* dev, BRUSHOBJ* pbo, XLATEOBJ* pxlo, int bpp,
                  const ULONG* raw) {
    RBRUSH* rb = AllocRealizedBrush(pbo, RBRUSH_COLOR_BYTES);
    if (!rb) return FALSE;
    rb->hdr.wKind = DLBR_COLORPAT;
    rb->hdr.cBitsPixel = 24;
    rb->hdr.crColorA = 0;
    rb->hdr.crColorB = 0xFFFFFF;
    if (!raw) return TRUE;  // a format not read: all 0
    for (LONG i = 0; i < kPixels; i++) {
        ULONG v = AdjustSolidColor(m, dev, ColorValue(bpp, pxlo, raw[i]), COLOROBJ_BRUSH);
        BYTE* px = rb->ajPattern + 3 * i;
        px[0] = BYTE(v >> 16), px[1] = BYTE(v >> 8), px[2] = BYTE(v);
    }
    return TRUE;
}

BOOL RealizePattern(DRVMODULES* m, PDEV* dev, BRUSHOBJ* pbo, SURFOBJ* pso, XLATEOBJ* pxlo) {
    const int bpp = BitsPerPixel(pso->iBitmapFormat);
    if (!bpp) return RealizeColor(m, dev, pbo, pxlo, 0, nullptr);
    PatternView v;
    if (!ViewPattern(pso, bpp, &v)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ULONG raw[kPixels];
    SamplePattern(v, raw);
    ULONG colors[2];
    if (bpp == 1) return RealizeMono(pbo, pxlo, raw, nullptr);
    if (bpp == 24 && TwoColors(raw, kPixels, colors)) return RealizeMono(pbo, pxlo, raw, colors);
    return RealizeColor(m, dev, pbo, pxlo, bpp, raw);
}

}  // namespace

RBRUSH* AllocRealizedBrush(BRUSHOBJ* pbo, ULONG cbPattern) {
    auto* rb = static_cast<RBRUSH*>(BRUSHOBJ_pvAllocRbrush(pbo, RBRUSH_HEADER_SIZE + cbPattern));
    if (!rb) return nullptr;
    std::memset(rb, 0, RBRUSH_HEADER_SIZE + cbPattern);
    rb->hdr.wKind = DLBR_MONOPAT;
    rb->hdr.cBitsPixel = 1;
    rb->hdr.cxPattern = RBRUSH_EDGE;
    rb->hdr.pBits = rb->ajPattern;
    return rb;
}

ULONG XlateEntry(XLATEOBJ* pxlo, ULONG i) {
    if ((pxlo->flXlate & XO_TABLE) && pxlo->pulXlate)
        return i < pxlo->cEntries ? pxlo->pulXlate[i] : 0;
    return XLATEOBJ_iXlate(pxlo, i);
}

int IsTwoColorPattern(const BYTE* pjBits, ULONG iFormat, ULONG aulColors[2]) {
    if (iFormat != BMF_24BPP || !pjBits) return 0;
    ULONG values[64];
    for (int i = 0; i < 64; i++) {
        const BYTE* p = pjBits + 3 * i;
        values[i] = ULONG(p[0]) << 16 | ULONG(p[1]) << 8 | p[2];
    }
    return TwoColors(values, 64, aulColors);
}

BOOL DrvRealizeBrush(DRVMODULES* m, BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern,
                     SURFOBJ*, XLATEOBJ* pxlo, ULONG iHatch) {
    PDEV* dev = SurfaceDevice(psoTarget);
    if (!dev) return FALSE;
    if (!pbo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (iHatch >= HATCH_STYLES && psoPattern) return RealizePattern(m, dev, pbo, psoPattern, pxlo);
    if (iHatch >= HATCH_STYLES) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return RealizeHatch(dev, pbo, pxlo, iHatch);
}
