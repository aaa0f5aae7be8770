// The image colour callbacks: palette entries and 24-bit lines through the
// adjustment and colour management, one cache lookup per entry or pixel.
#include "adjuststeps.h"
#include "coloradjust.h"

namespace {

// Which formula an image's colours take, and the cache that holds them.
struct IMAGEROAD {
    COLORCACHE* cache;
    bool plain;    // brightness and contrast only, no colour management
    bool flagged;  // fsImage & 3: greys may stay unmanaged
};

IMAGEROAD RoadOf(const PDEV* dev, WORD fsImage) {
    const IMAGECACHES* c = dev->dvImageCaches;
    if (!IsColourPage(dev) || (fsImage & DLIMG_PLAIN))
        return {c ? c->pcPlain : nullptr, true, false};
    const bool flagged = (fsImage & 3) != 0;
    return {c ? (flagged ? c->pcFlagged : c->pcUnflagged) : nullptr, false, flagged};
}

bool KeepsGrey(const PDEV* dev, const IMAGEROAD& road, COLORREF v) {
    const int g = dev->dvTrueGray;
    return (g == 64 || g == 65 || g == 67) && road.flagged && IsGreyColor(v);
}

COLORREF ComputeImageColor(PDEV* dev, const IMAGEROAD& road, COLORREF c, int quad) {
    if (road.plain) return AdjustPlain(dev, c);
    COLORREF v = AdjustFull(dev, c);
    if (!(dev->dvColorAdjust & 1) || KeepsGrey(dev, road, v)) return v;
    if (SystemCmsChosen(dev)) return SystemCmsColor(dev, v, quad);
    if (dev->dvDriverMatching) return DriverCmsColor(dev, DV_CLASS_IMAGE, v);
    return v;
}

COLORREF ImageColor(PDEV* dev, const IMAGEROAD& road, COLORREF c, int quad) {
    COLORREF v;
    if (LookupColorCache(road.cache, c, &v)) return v;
    v = ComputeImageColor(dev, road, c, quad);
    StoreColorCache(road.cache, c, v);
    return v;
}

// Pixels and entries are blue, green, red in memory.
COLORREF FromBgr(const BYTE* p) { return RGB(p[2], p[1], p[0]); }

void ToBgr(COLORREF c, BYTE* p) {
    p[0] = GetBValue(c);
    p[1] = GetGValue(c);
    p[2] = GetRValue(c);
}

}  // namespace

LONG ConvertPaletteColors(PVOID pvUser, LONG_PTR count, LONG_PTR in, LONG_PTR out, WORD fsImage) {
    auto* dev = static_cast<PDEV*>(pvUser);
    const LONG n = static_cast<LONG>(count & 0xFFFF);
    const bool quad = (count & COLORCB_QUAD_OUTPUT) != 0;
    const auto* src = reinterpret_cast<const BYTE*>(in);
    auto* dst = reinterpret_cast<BYTE*>(out);
    if (!src || !dst) return 0;
    const bool adjust = dev && dev->dvColorAdjust;
    const IMAGEROAD road = adjust ? RoadOf(dev, fsImage) : IMAGEROAD{};
    for (LONG i = 0; i < n; i++, src += 4, dst += quad ? 4 : 3) {
        const COLORREF c = FromBgr(src);
        ToBgr(adjust ? ImageColor(dev, road, c, quad) : c, dst);
        if (quad) dst[3] = 0;
    }
    return n;
}

LONG ConvertRgbScanline(PVOID pvUser, LONG_PTR line, LONG_PTR pixels, LONG_PTR bits, WORD fsImage) {
    auto* dev = static_cast<PDEV*>(pvUser);
    auto* p = reinterpret_cast<BYTE*>(line);
    if (!dev || !dev->dvColorAdjust || bits != 24 || !p) return 0;
    const IMAGEROAD road = RoadOf(dev, fsImage);
    // Runs of one colour are common: the previous pixel's result is reused.
    COLORREF last = CLR_INVALID, value = 0;
    for (LONG_PTR i = 0; i < pixels; i++, p += 3) {
        const COLORREF c = FromBgr(p);
        if (c != last) {
            last = c;
            value = ImageColor(dev, road, c, 0);
        }
        ToBgr(value, p);
    }
    return 0;
}
