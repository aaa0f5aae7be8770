// Brightness, contrast, saturation and the colour levels; solid colours
// with the true-grey rule, their caches and their colour management.
#include "coloradjust.h"

#include <initializer_list>

#include "adjuststeps.h"
#include "cms.h"
#include "drvmodules.h"
#include "icc.h"
#include "modeldata.h"

namespace {

// The scaling of brightness and saturation: t = 3 (x - 50) / 2 pulls values
// above 128 toward 255 and scales the others.
int Stretch(int v, int x) {
    // x = 50 gives t = 0 and leaves v as it is. With x = 100, t is 75: 200 becomes (53 * 200 + 255
    // * 75) / 128 = 232, and 100 becomes 203 * 100 / 128 = 158.
    const int t = 3 * (x - 50) / 2;
    return v > 128 ? ((128 - t) * v + 255 * t) / 128 : (128 + t) * v / 128;
}

int Clamp(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

bool TrueGreySetting(int g, int type) {
    return g == 64 || g == 65 || (g == 67 && type == COLOROBJ_TEXT);
}

bool TrueGreyBit(const DRVMODULES* m, const PDEV* dev) {
    if (!m) m = dev->dvModules;
    return m && m->pDataFile && (ModelDataDword(m->pDataFile, MDF_FEATURES2) & MDY_TRUE_GREY);
}

// Text has a table of its own because TrueGreySetting and ClassOf treat it apart, so one colour
// can have a different result as text.
COLORCACHE* SolidCache(const PDEV* dev, int type) {
    return dev->dvColorCache[type == COLOROBJ_TEXT ? 0 : 1];
}

bool Neutral(const PDEV* dev) { return dev->dvBrightness == 50 && dev->dvContrast == 50; }

// Monochrome pages and true greys get brightness and contrast only; the levels and colour
// management could tint a grey.
COLORREF ComputeSolid(const DRVMODULES* m, PDEV* dev, COLORREF c, bool trueGrey, int type) {
    if (!IsColourPage(dev)) return AdjustPlain(dev, c);
    if (trueGrey) return AdjustMonoColor(dev->dvBrightness, dev->dvContrast, c);
    COLORREF v = AdjustFull(dev, c);
    return (dev->dvColorAdjust & 1) ? IcmOneColor(m, dev, v, type) : v;
}

// The management mode of a colour: 1 managed, 2 managed and made grey
// again, 0 left alone.
int IcmMode(const PDEV* dev, COLORREF c) {
    if (!IsGreyColor(c)) return 1;
    // Black and white are left alone even when dvTrueGray is 66, because this test comes first.
    if ((c & 0xFFFFFF) == 0 || (c & 0xFFFFFF) == 0xFFFFFF) return 0;
    if (dev->dvTrueGray == 66) return 1;
    return (FunctionFlags(dev) & DRVFUNC_NEUTRAL_MANAGED_GREYS) ? 2 : 0;
}

int ClassOf(int type) {
    if (type == COLOROBJ_TEXT) return DV_CLASS_TEXT;
    if (type == COLOROBJ_PATH || type == COLOROBJ_BRUSH) return DV_CLASS_GRAPHICS;
    return DV_CLASS_IMAGE;
}

}  // namespace

COLORREF AdjustColor(int b, int k, int s, int rl, int gl, int bl, COLORREF color) {
    const COLORREF c = color & 0xFFFFFF;
    if (c == 0 || c == 0xFFFFFF) return color;
    int r = GetRValue(c), g = GetGValue(c), bb = GetBValue(c);
    // The trip through luma rounds, so it is skipped when neither setting asks for it: (200, 100,
    // 50) gives y = 124, cr = 76 and cb = -74, and green would come back as 124 - 38 + 13 = 99.
    if (b != 50 || s != 50) {
        int y = (30 * r + 59 * g + 11 * bb) / 100;
        int cr = r - y, cb = bb - y;
        if (b != 50) y = Stretch(y, b);
        if (s != 50) {
            cr = Stretch(cr, s);
            cb = Stretch(cb, s);
        }
        r = y + cr;
        g = y - 30 * cr / 59 - 11 * cb / 59;
        bb = y + cb;
        if (r < 0) r = 0;
        if (g < 0) g = 0;
        if (bb < 0) bb = 0;
    }
    r += rl - 50;
    g += gl - 50;
    bb += bl - 50;
    // Contrast turns about 128: with k = 100, 356 * v / 256 - 50 keeps 128, takes 200 to 228 and
    // 100 to 89. Values above 255 are carried this far and cut only at the return.
    if (k != 50) {
        for (int* v : {&r, &g, &bb}) *v = (2 * k + 156) * *v / 256 + 50 - k;
    }
    return RGB(Clamp(r), Clamp(g), Clamp(bb));
}

COLORREF AdjustMonoColor(int b, int k, COLORREF color) {
    return AdjustColor(b, k, 50, 50, 50, 50, color);
}

COLORREF AdjustFull(const PDEV* dev, COLORREF c) {
    return AdjustColor(dev->dvBrightness, dev->dvContrast, dev->dvSaturation, dev->dvRedLevel,
                       dev->dvGreenLevel, dev->dvBlueLevel, c);
}

COLORREF AdjustPlain(const PDEV* dev, COLORREF c) {
    return AdjustMonoColor(dev->dvBrightness, dev->dvContrast, c);
}

COLORREF AdjustSolidColor(const DRVMODULES* m, PDEV* dev, COLORREF color, int type) {
    if (!dev || !dev->dvColorAdjust) return color;
    const bool trueGrey =
        TrueGreyBit(m, dev) && IsGreyColor(color) && TrueGreySetting(dev->dvTrueGray, type);
    // With neutral brightness and contrast these two cases would compute the colour itself. Other
    // colours on a colour page go on, since saturation, levels or management can still change
    // them.
    if (!(FunctionFlags(dev) & DRVFUNC_NO_NEUTRAL_SHORTCUT) && Neutral(dev) &&
        (!IsColourPage(dev) || trueGrey))
        return color;
    // The key is the colour alone, so after a change of settings the old values come back until
    // the table is cleared. A null cache misses, and the value is computed each time.
    COLORCACHE* cache = SolidCache(dev, type);
    COLORREF value;
    if (LookupColorCache(cache, color, &value)) return value;
    value = ComputeSolid(m, dev, color, trueGrey, type);
    StoreColorCache(cache, color, value);
    return value;
}

void AdjustRecordColors(const DRVMODULES* m, PDEV* dev, DL_ATTR* attr, DL_BRUSH* brush,
                        DL_PEN* pen) {
    if (!dev || !dev->dvColorAdjust) return;
    // Colours are overwritten in place, so a second call on the same records adjusts them again.
    // COLOROBJ_BRUSH selects the graphics transform and the non-text cache.
    auto adjust = [&](DWORD& c) { c = AdjustSolidColor(m, dev, c, COLOROBJ_BRUSH); };
    if (attr) {
        adjust(attr->crColorB);
        adjust(attr->crColorA);
    }
    if (brush) {
        adjust(brush->crColorA);
        adjust(brush->crColorB);
    }
    if (pen) adjust(pen->crColor);
}

COLORREF SystemCmsColor(PDEV* dev, COLORREF c, int quad) {
    DWORD pixel = c, out = c;
    return TranslateCmsColor(dev->dvCmsState, &pixel, &out, quad) ? out : c;
}

COLORREF DriverCmsColor(PDEV* dev, int cls, COLORREF c) {
    COLORREF out = c;
    return dev->dvXform[cls] && TranslateIccColor(dev->dvXform[cls], c, &out, nullptr) ? out : c;
}

COLORREF IcmOneColor(const DRVMODULES*, PDEV* dev, COLORREF color, int type) {
    if (!dev || !(dev->dvColorAdjust & 1)) return color;
    // This path does not ask IcmMode, so greys, black and white go through the system transform
    // too.
    if (SystemCmsChosen(dev)) return SystemCmsColor(dev, color, 0);
    if (!dev->dvDriverMatching) return color;
    const int mode = IcmMode(dev, color);
    if (!mode) return color;
    COLORREF out = color;
    ICCXFORM* xform = dev->dvXform[ClassOf(type)];
    if (!xform || !TranslateIccColor(xform, color, &out, nullptr)) return color;
    if (mode != 2) return out;
    // The average takes out any tint the transform gave: (120, 126, 131) sums to 377 and becomes
    // 125 in each channel.
    const BYTE v = static_cast<BYTE>((GetRValue(out) + GetGValue(out) + GetBValue(out)) / 3);
    return RGB(v, v, v);
}
