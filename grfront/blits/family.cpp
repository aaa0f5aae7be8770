// The compression family and the resolution an image is sent at.
#include "imageanalysis.h"

namespace {

constexpr WORD kBlock1 = DLIMG_BLOCK | 0x100;
constexpr WORD kBlock2 = DLIMG_BLOCK | 0x200;
constexpr WORD kBlock3 = DLIMG_BLOCK | 0x300;

// Rows: bit 0x80 set and a photo, set and not, clear and a photo, clear
// and not; columns: quality 1 to 3.
const IMAGEFAMILY kFamilies[4][3] = {
    {{kBlock2, TRUE}, {kBlock1, TRUE}, {kBlock3, FALSE}},
    {{kBlock3, FALSE}, {kBlock3, FALSE}, {kBlock3, FALSE}},
    {{kBlock1, TRUE}, {0, FALSE}, {kBlock2, TRUE}},
    {{0, FALSE}, {0, FALSE}, {0, FALSE}},
};

// Quality 1 and 2: the area divisor below and from 600 dpi on, the image
// resolution of a reduction and the correction factor in tenths.
struct QualityRule {
    LONGLONG divLow, divHigh;
    LONG reducedRes;
    LONGLONG tenths;
};
const QualityRule kRules[2] = {{1, 4, 300, 9}, {4, 16, 150, 7}};

}  // namespace

IMAGEFAMILY BlockFamily(BOOL fFlag80, BOOL fPhoto, int quality) {
    if (quality < 1 || quality > 3) return {0, FALSE};
    return kFamilies[(fFlag80 ? 0 : 2) + (fPhoto ? 0 : 1)][quality - 1];
}

IMAGERES ImageResolution(LONG sw, LONG sh, LONG dw, LONG dh, int quality, LONG dpi, BOOL fCorrect) {
    const LONGLONG sa = LONGLONG(sw) * sh, da = LONGLONG(dw) * dh;
    if (quality == 3) return sa > da ? IMAGERES{TRUE, dpi, dpi} : IMAGERES{FALSE, 0, 0};
    if (quality != 1 && quality != 2) return {FALSE, 0, 0};
    const QualityRule& r = kRules[quality - 1];
    if (sa > da / (dpi < 600 ? r.divLow : r.divHigh)) return {TRUE, r.reducedRes, dpi};
    if (!fCorrect) return {FALSE, 0, 0};
    const bool wide = LONGLONG(dw) - sw > LONGLONG(dh) - sh;
    LONGLONG d = (wide ? LONGLONG(sw) : LONGLONG(sh)) * r.tenths / 10;
    return {TRUE, LONG(d < 1 ? 1 : d), wide ? dw : dh};
}
