// The engine's font hooks over the device-font table: metrics in place in
// the resource copies, glyph sets, and the measures of a glyph and of the
// font at the engine's font transform. Glyphs are never rendered here.
#include <climits>
#include <cmath>
#include <cstdlib>

#include "devfont.h"
#include "hooks.h"
#include "pdev.h"

namespace {

constexpr LONG kDeviceMetricsSize = sizeof(FD_DEVICEMETRICS);

// Nearest whole pixel of a 28.4 value, kept within a FIX.
FIX RoundFix(LONGLONG v) {
    v = (v + 8) & ~LONGLONG(15);
    return FIX(v > INT_MAX - 15 ? INT_MAX - 15 : v < INT_MIN ? INT_MIN : v);
}

// The notional vector (x, y) through the font transform.
struct FontXform {
    XFORMOBJ* pxo;
    bool Apply(ULONG mode, LONG x, LONG y, POINTL* out) const {
        POINTL in = {x, y};
        return XFORMOBJ_bApplyXform(pxo, mode, 1, &in, out) != FALSE;
    }
    // Length in 28.4 of the transformed vector.
    bool Length(LONG x, LONG y, ULONGLONG* len) const {
        POINTL fx;
        if (!Apply(XF_LTOFX, x, y, &fx)) return false;
        *len = VectorLength(fx.x, fx.y);
        return true;
    }
};

// Rounded 28.4 length of (0, v), negative when v is.
bool SignedHeight(const FontXform& f, LONG v, FIX* out) {
    ULONGLONG len;
    if (!f.Length(0, v, &len)) return false;
    *out = RoundFix(v < 0 ? -LONGLONG(len) : LONGLONG(len));
    return true;
}

LONG GlyphAndBitmap(BYTE* res, const FontXform& f, HGLYPH hg, GLYPHDATA* pgd) {
    if (!pgd) return 0;
    const IFIMETRICS* ifi = DeviceFontMetrics(res);
    LONGLONG width = GetDeviceCharWidth(res, hg);
    ULONGLONG unit;
    POINTL base;
    if (!f.Length(4096, 0, &unit) || !f.Apply(XF_LTOFX, 4096, 0, &base) ||
        !SignedHeight(f, ifi->rclFontBox.top, &pgd->fxInkTop) ||
        !SignedHeight(f, ifi->rclFontBox.bottom, &pgd->fxInkBottom))
        return LONG(FD_ERROR);
    pgd->hg = hg;
    pgd->fxD = RoundFix(LONGLONG((ULONGLONG(width) * unit) >> 12));
    pgd->fxA = 0;
    pgd->fxAB = pgd->fxD;
    pgd->ptqD.x.HighPart = RoundFix((base.x * width) >> 12);
    pgd->ptqD.x.LowPart = 0;
    pgd->ptqD.y.HighPart = RoundFix((base.y * width) >> 12);
    pgd->ptqD.y.LowPart = 0;
    return 0;
}

// The transformed notional vector as a unit vector.
bool UnitVector(const FontXform& f, LONG x, LONG y, POINTE* out) {
    POINTL fx;
    if (!f.Apply(XF_LTOFX, x, y, &fx)) return false;
    double len = double(VectorLength(fx.x, fx.y));
    *out = len > 0 ? POINTE{FLOATL(fx.x / len), FLOATL(fx.y / len)} : POINTE{0, 0};
    return true;
}

// Descent in font units; a proportional face whose box is taller than its
// em gives the excess back, not below 0.
LONG MaxDescent(const IFIMETRICS* ifi) {
    LONGLONG d = std::llabs(LONGLONG(ifi->rclFontBox.bottom));
    if ((ifi->jWinPitchAndFamily & 0x01) && !(ifi->flInfo & FM_INFO_DBCS_FIXED_PITCH)) {
        d -= LONGLONG(ifi->rclFontBox.top) - ifi->rclFontBox.bottom - 1000;
        if (d < 0) d = 0;
    }
    return LONG(d > INT_MAX ? INT_MAX : d);
}

bool FillLines(const IFIMETRICS* ifi, const FontXform& f, FD_DEVICEMETRICS* dm) {
    return f.Apply(XF_LTOL, 0, -ifi->fwdUnderscorePosition, &dm->ptlUnderline1) &&
           f.Apply(XF_LTOL, 0, -ifi->fwdStrikeoutPosition, &dm->ptlStrikeOut) &&
           f.Apply(XF_LTOL, 0, ifi->fwdUnderscoreSize, &dm->ptlULThickness);
}

LONG MaxExtents(BYTE* res, const FontXform& f, PVOID pv, ULONG cjSize) {
    if (!pv) return kDeviceMetricsSize;
    if (cjSize < ULONG(kDeviceMetricsSize)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return LONG(FD_ERROR);
    }
    const IFIMETRICS* ifi = DeviceFontMetrics(res);
    FD_DEVICEMETRICS m = *static_cast<FD_DEVICEMETRICS*>(pv);
    POINTL inc;
    ULONGLONG ascent, descent;
    if (!UnitVector(f, 1000, 0, &m.pteBase) || !UnitVector(f, 0, -1000, &m.pteSide) ||
        !f.Apply(XF_LTOL, ifi->fwdMaxCharInc, 0, &inc) ||
        !f.Length(0, ifi->rclFontBox.top, &ascent) || !f.Length(0, MaxDescent(ifi), &descent) ||
        !FillLines(ifi, f, &m))
        return LONG(FD_ERROR);
    ULONGLONG cx = VectorLength(inc.x, inc.y);
    m.flRealizedType = 0;
    m.cxMax = ULONG(cx > ULONG_MAX ? ULONG_MAX : cx);
    m.lD = (ifi->flInfo & FM_INFO_CONSTANT_WIDTH) ? LONG(m.cxMax > INT_MAX ? INT_MAX : m.cxMax) : 0;
    m.fxMaxAscender = RoundFix(LONGLONG(ascent));
    m.fxMaxDescender = RoundFix(LONGLONG(descent));
    m.ptlSOThickness = m.ptlULThickness;
    *static_cast<FD_DEVICEMETRICS*>(pv) = m;
    return kDeviceMetricsSize;
}

// The empty list of kerning pairs: one zero pair ends it.
const FD_KERNINGPAIR kNoKerningPairs = {0, 0, 0};

}  // namespace

LONG GetDeviceCharWidth(BYTE* res, ULONG code) {
    const IFIMETRICS* ifi = DeviceFontMetrics(res);
    bool half = code <= 0xFF || code == 0x8640 || (code >> 8) == 0x85;
    return half ? ifi->fwdAveCharWidth : ifi->fwdMaxCharInc;
}

// Computed exactly in 64 bits: the smallest r with r * r >= x * x + y * y.
ULONGLONG VectorLength(LONG x, LONG y) {
    ULONGLONG ax = ULONGLONG(std::llabs(LONGLONG(x))), ay = ULONGLONG(std::llabs(LONGLONG(y)));
    if (ax == 0) return ay;
    if (ay == 0) return ax;
    ULONGLONG n = ax * ax + ay * ay;  // at most 2^63
    auto r = ULONGLONG(std::sqrt(static_cast<long double>(n)));
    while (r * r < n) r++;
    while (r > 0 && (r - 1) * (r - 1) >= n) r--;
    return r;
}

PIFIMETRICS DrvQueryFont(DRVMODULES*, DHPDEV dhpdev, ULONG_PTR, ULONG iFace, ULONG_PTR* pid) {
    if (pid) *pid = 0;
    PDEV* dev = DeviceOf(dhpdev);
    BYTE* res = dev ? GetDeviceFontRes(dev->dvFontTable, iFace) : nullptr;
    if (!res) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    IFIMETRICS* ifi = DeviceFontMetrics(res);
    ifi->flInfo = (ifi->flInfo & ~FM_INFO_ARB_XFORMS) | FM_INFO_90DEGREE_ROTATIONS;
    return ifi;
}

PVOID DrvQueryFontTree(DRVMODULES*, DHPDEV dhpdev, ULONG_PTR, ULONG iFace, ULONG iMode,
                       ULONG_PTR* pid) {
    if (pid) *pid = 0;
    PDEV* dev = DeviceOf(dhpdev);
    if (dev && iMode == QFT_KERNPAIRS) return const_cast<FD_KERNINGPAIR*>(&kNoKerningPairs);
    if (dev && iMode == QFT_GLYPHSET) return GetFaceGlyphSet(dev->dvFontTable, iFace);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

LONG DrvQueryFontData(DRVMODULES*, DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg,
                      GLYPHDATA* pgd, PVOID pv, ULONG cjSize) {
    PDEV* dev = DeviceOf(dhpdev);
    BYTE* res = dev && pfo ? GetDeviceFontRes(dev->dvFontTable, pfo->iFace) : nullptr;
    FontXform f = {res ? FONTOBJ_pxoGetXform(pfo) : nullptr};
    if (!f.pxo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return LONG(FD_ERROR);
    }
    if (iMode == QFD_GLYPHANDBITMAP) return GlyphAndBitmap(res, f, hg, pgd);
    if (iMode == QFD_MAXEXTENTS) return MaxExtents(res, f, pv, cjSize);
    return LONG(FD_ERROR);
}
