// The adjustment formulas of the preview and the conversion of a picture's
// colour table through them. Settings are bytes whose neutral value is 50;
// every division truncates toward zero.
#include <initializer_list>

#include "colorpreview.h"

namespace {

constexpr int kNeutral = 50;

struct Rgb {
    int r, g, b;
};

// Colours are in COLORREF order, with red in the low byte.
Rgb Split(DWORD colour) {
    return {int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)};
}

int Limit(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// The channels are limited before they are packed; a negative or too large value would otherwise
// spill into its neighbours.
DWORD Join(Rgb c) { return DWORD(Limit(c.r)) | DWORD(Limit(c.g)) << 8 | DWORD(Limit(c.b)) << 16; }

// The weights add up to 100, so channels within 0 to 255 give a luminance within 0 to 255.
int Luminance(Rgb c) { return (59 * c.g + 11 * c.b + 30 * c.r) / 100; }

// Pulls v toward 255 (setting above 50) or toward 0 (below): above 128 the
// distance to 255 scales, else v itself.
int Stretch(int setting, int v) {
    // Setting 70 gives o = 30: v = 100 becomes 100 * 158 / 128 = 123, and v = 200 becomes (7650 +
    // 19600) / 128 = 212. 0 and 255 stay where they are at every setting.
    int o = 3 * (setting - kNeutral) / 2;
    return v > 128 ? (255 * o + (128 - o) * v) / 128 : v * (o + 128) / 128;
}

// The line turns about 128. Setting 60 leaves 128 at 138 - 10 = 128, raises 200 to 215 - 10 = 205
// and lowers 50 to 53 - 10 = 43.
int Contrast(int setting, int v) { return (2 * (setting + 78) * v) / 256 - setting + kNeutral; }

int NotNegative(int v) { return v < 0 ? 0 : v; }

// Brightness moves the luminance, saturation the colour differences.
Rgb LuminanceAndSaturation(const DRVDEVMODE* s, Rgb c) {
    int y = Luminance(c);
    int dr = c.r - y, db = c.b - y;
    if (s->pd.pdBrightness != kNeutral) y = Stretch(s->pd.pdBrightness, y);
    if (s->pd.pdSaturation != kNeutral) {
        // A difference can be negative; it then takes the proportional branch of Stretch and grows
        // or shrinks like a small positive one.
        dr = Stretch(s->pd.pdSaturation, dr);
        db = Stretch(s->pd.pdSaturation, db);
    }
    // Green is solved from the luminance weights so that the new luminance holds: with dr = 59 and
    // db = 0 it lies 30 below y.
    int g = (-11 * db) / 59 - (30 * dr) / 59 + y;
    // Values above 255 are kept here, so that the level and contrast steps can still bring them
    // down; Join cuts what remains.
    return {NotNegative(y + dr), NotNegative(g), NotNegative(y + db)};
}

bool AllNeutral(const DRVDEVMODE* s) {
    for (BYTE v : {s->pd.pdBrightness, s->pd.pdContrast, s->pd.pdSaturation, s->pd.pdRedLevel,
                   s->pd.pdGreenLevel, s->pd.pdBlueLevel})
        if (v != kNeutral) return false;
    return true;
}

// One table entry's colour: from the cache, else converted and kept there.
template <typename Convert>
void ConvertPalette(PUICONTEXT context, UINT bits, const RGBQUAD* in, RGBQUAD* out,
                    Convert convert) {
    // With no cache the lookup misses and the store does nothing, so each entry is simply
    // converted.
    auto* cache = context ? static_cast<PPREVIEWCACHEENTRY>(context->ucColorPreview) : nullptr;
    DWORD entries = bits < 32 ? DWORD(1) << bits : 0;
    for (DWORD i = 0; i < entries; ++i) {
        // The key is the colour alone, without settings or kind of conversion. The cache must be
        // cleared when either changes, or entries of the former state are returned.
        DWORD key = DWORD(in[i].rgbRed) | DWORD(in[i].rgbGreen) << 8 | DWORD(in[i].rgbBlue) << 16;
        DWORD v;
        if (!LookupColorCache(cache, key, &v)) {
            v = convert(key);
            StoreColorCache(cache, key, v);
        }
        out[i] = {BYTE(v >> 16), BYTE(v >> 8), BYTE(v), 0};
    }
}

}  // namespace

DWORD AdjustColor(const DRVDEVMODE* settings, DWORD colour) {
    // This exit returns the colour exactly; the truncating divisions further down could shift
    // green slightly.
    if (AllNeutral(settings)) return colour;
    Rgb c = Split(colour);
    if (settings->pd.pdBrightness != kNeutral || settings->pd.pdSaturation != kNeutral)
        c = LuminanceAndSaturation(settings, c);
    // The levels shift the channels before contrast, so contrast spreads the shifted values.
    c.r += settings->pd.pdRedLevel - kNeutral;
    c.g += settings->pd.pdGreenLevel - kNeutral;
    c.b += settings->pd.pdBlueLevel - kNeutral;
    if (settings->pd.pdContrast != kNeutral) {
        c.r = Contrast(settings->pd.pdContrast, c.r);
        c.g = Contrast(settings->pd.pdContrast, c.g);
        c.b = Contrast(settings->pd.pdContrast, c.b);
    }
    return Join(c);
}

// The result is a single grey level from 0 to 255, not a packed colour.
DWORD AdjustGrey(const DRVDEVMODE* settings, DWORD colour) {
    int y = Luminance(Split(colour));
    if (settings->pd.pdMonoBrightness == kNeutral && settings->pd.pdMonoContrast == kNeutral)
        return DWORD(y);
    if (settings->pd.pdMonoBrightness != kNeutral) y = Stretch(settings->pd.pdMonoBrightness, y);
    if (settings->pd.pdMonoContrast != kNeutral) y = Contrast(settings->pd.pdMonoContrast, y);
    return DWORD(Limit(y));
}

void ConvertPaletteColor(PUICONTEXT context, const DRVDEVMODE* settings, UINT bits,
                         const RGBQUAD* tableIn, RGBQUAD* tableOut) {
    ConvertPalette(context, bits, tableIn, tableOut,
                   [settings](DWORD key) { return AdjustColor(settings, key); });
}

void ConvertPaletteGrey(PUICONTEXT context, const DRVDEVMODE* settings, UINT bits,
                        const RGBQUAD* tableIn, RGBQUAD* tableOut) {
    ConvertPalette(context, bits, tableIn, tableOut, [settings](DWORD key) {
        // The level is copied into all three channels before it is cached, 0x80 becoming 0x808080.
        DWORD g = AdjustGrey(settings, key);
        return g | g << 8 | g << 16;
    });
}
