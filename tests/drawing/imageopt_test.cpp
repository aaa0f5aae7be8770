// The image-to-fill optimiser through the image writers and the recording
// writer: a tile that repeats becomes one pattern fill whose pattern,
// placed on the page grid, gives every pixel of the image; anything the
// pattern would not reproduce goes out as an image; two-colour 24-bit
// images become one-bit masks in the writer's colour order.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "coloradjust.h"
#include "dib_picture.h"
#include "draw_device.h"
#include "imageopt.h"
#include "imageout.h"
#include "support/drawing/alloc_failure.h"

namespace {

using drawtest::Dib;
using drawtest::DlCall;
using drawtest::DlFn;
using drawtest::DrawDevice;

constexpr DWORD kSrcCopy = 0xCC0020;

// A device with the optimiser's buffer and its settings switch.
struct OptDevice : DrawDevice {
    // The work buffer is created even when the switch is off, so a test that passes false sees the
    // effect of the switch alone.
    explicit OptDevice(bool on = true) {
        CreateImageOptimizer(&m, d());
        d()->dvDevmode.pd.pdImageOptimize = on ? 1 : 0;
    }
    // The body runs before the DrawDevice base is destroyed, so the module and device it passes
    // are still alive.
    ~OptDevice() { DestroyImageOptimizer(&m, d()); }
    // A w or h of 0 means the image's own size, which draws it unstretched; the source rectangle
    // is the whole bitmap either way.
    LONG Draw(Dib& img, LONG x, LONG y, DWORD rop = kSrcCopy, LONG w = 0, LONG h = 0) {
        // Neither colour here occurs in kTwo, so a fill that took its colours from the attributes
        // instead of the image's palette would fail ExpectTileFill.
        DL_ATTR attr = {13, 1, 0x111111, 0x222222, 0};
        return EmitStretchBlt(&m, d(), d(), x, y, w ? w : img.w, h ? h : img.h, 0, 0, img.w, img.h,
                              img.bmi(), img.bits.data(), rop, nullptr, &attr, nullptr);
    }
};

// RGBQUAD lists blue first, so entry 0 is RGB(0x30, 0x20, 0x10). The three channels differ in both
// entries, which makes a red and blue swap visible.
const std::vector<RGBQUAD> kTwo = {{0x10, 0x20, 0x30, 0}, {0xA0, 0xB0, 0xC0, 0}};

// A one-bit image of w x h whose pixel (x, y) is on(x, y).
template <typename F>
Dib OneBit(LONG w, LONG h, F on) {
    Dib d(w, h, 1, kTwo);
    for (LONG y = 0; y < h; y++)
        for (LONG x = 0; x < w; x++) d.Set1(x, y, on(x, y));
    return d;
}

// Both coordinates are reduced modulo 64 first, so the picture repeats every 64 pixels each way:
// pixel (64, 0) equals pixel (0, 0), where the sum is 0 and the bit is set.
bool TileBit(LONG x, LONG y) { return ((x % 64 * 5 + y % 64 * 3) % 7) < 3 || x % 64 == 17; }

// Reads the pattern at a page position. A row is 8 bytes with the leftmost pixel in the top bit.
// The second modulo keeps negative positions in range: x = -13 gives -13, then 51, which is byte
// 6, shifted right by 4.
bool PatternBit(const std::vector<BYTE>& p, LONG x, LONG y) {
    LONG px = ((x % 64) + 64) % 64, py = ((y % 64) + 64) % 64;
    return p[size_t(py) * 8 + size_t(px) / 8] >> (7 - px % 8) & 1;
}

// One fill of the image's rectangle whose pattern, on the page grid,
// gives every pixel of the image, in the image's two colours.
void ExpectTileFill(const DrawDevice& d, const Dib& img, LONG x, LONG y, SHORT rop2 = 13) {
    EXPECT_EQ(d.writer.Count(DlFn::StretchBlt), 0);
    std::vector<DlCall> fills = d.writer.Calls(DlFn::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    const DlCall& f = fills[0];
    // A failed ASSERT leaves only this helper, not the test that called it; here it stops null
    // pointers from being dereferenced below.
    ASSERT_TRUE(f.rect && f.brush && f.attr);
    EXPECT_EQ(f.rect->left, x);
    EXPECT_EQ(f.rect->top, y);
    EXPECT_EQ(f.rect->right, x + img.w);
    EXPECT_EQ(f.rect->bottom, y + img.h);
    EXPECT_EQ(f.brush->wKind, DLBR_COLORPAT);
    EXPECT_EQ(f.brush->cBitsPixel, 1);
    EXPECT_EQ(f.brush->cxPattern, 64);
    // With the origin at 0 the pattern is anchored to the page, not to the image, so the image's
    // offset has to be worked into the pattern bits themselves.
    EXPECT_EQ(f.brush->xOrigin, 0);
    EXPECT_EQ(f.brush->yOrigin, 0);
    EXPECT_EQ(f.attr->wRop2, rop2);
    // Draw passes mode 1, so the fill must carry its own attributes: mode 2 is opaque, which makes
    // the clear bits paint crColorB.
    EXPECT_EQ(f.attr->wBkMode, 2);
    const RGBQUAD* pal = const_cast<Dib&>(img).palette();
    EXPECT_EQ(f.brush->crColorA, RGB(pal[1].rgbRed, pal[1].rgbGreen, pal[1].rgbBlue));
    EXPECT_EQ(f.brush->crColorB, RGB(pal[0].rgbRed, pal[0].rgbGreen, pal[0].rgbBlue));
    // 64 rows of 8 bytes. The size is checked before PatternBit indexes the vector, which has no
    // bounds check.
    ASSERT_EQ(f.pattern.size(), 512u);
    // Only pattern bits under the image are compared. An image 40 pixels wide leaves 24 columns of
    // the pattern unchecked.
    for (LONG j = 0; j < img.h; j++)
        for (LONG i = 0; i < img.w; i++)
            ASSERT_EQ(PatternBit(f.pattern, x + i, y + j), img.Get1(i, j))
                << "pixel " << i << ", " << j;
}

// The depth tells the outcomes apart for a 24-bit source: 24 means the image itself went out, 1
// would mean a mask replaced it.
void ExpectImage(const DrawDevice& d, WORD bpp) {
    EXPECT_EQ(d.writer.Count(DlFn::FillRect), 0);
    std::vector<DlCall> calls = d.writer.Calls(DlFn::StretchBlt);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(reinterpret_cast<const BITMAPINFOHEADER*>(calls[0].header.data())->biBitCount, bpp);
}

TEST(ImageOptimizer, RepeatingTileBecomesOnePatternFill) {
    OptDevice d;
    Dib img = OneBit(256, 10, TileBit);
    ASSERT_EQ(d.Draw(img, 128, 40), 0);
    ExpectTileFill(d, img, 128, 40);
    // Pattern row 40 holds source row 0.
    ASSERT_EQ(d.writer.Count(DlFn::FillRect), 1);
    // The count is asserted again above because a fatal failure inside ExpectTileFill does not end
    // this test, and indexing an empty list would be undefined. Since 128 is a multiple of 64,
    // pattern column i is source column i.
    const std::vector<BYTE> p = d.writer.Calls(DlFn::FillRect)[0].pattern;
    for (LONG i = 0; i < 64; i++) EXPECT_EQ(PatternBit(p, i, 40), img.Get1(i, 0));
}

// The failing cases flip a single pixel of a good tile. In the 100-wide image, x = 80 lies in the
// partial group 64 to 99 and must match column 16; in the tall one, row 150 must match row 86. At
// x = 61 the 40-wide image wraps from pattern column 63 to 0.
TEST(ImageOptimizer, AcceptsOnlyWhatThePatternReproduces) {
    struct Case {
        const char* name;
        LONG w, h, x, y;
        // A plain function pointer, so a case can hold TileBit or a lambda without captures.
        bool (*on)(LONG, LONG);
        bool fill;
    } cases[] = {
        {"wide, one pixel off in its last group", 256, 10, 128, 40,
         [](LONG x, LONG y) { return TileBit(x, y) != (x == 250 && y == 3); }, false},
        {"narrow, whole tile and a partial group", 100, 20, 3, 5, TileBit, true},
        {"narrow, its partial group differs", 100, 20, 3, 5,
         [](LONG x, LONG y) { return TileBit(x, y) != (x == 80 && y == 7); }, false},
        {"narrower than the tile", 40, 30, 61, 9, [](LONG x, LONG y) { return (x * y) % 5 == 1; },
         true},
        {"tall, rows repeating every 64", 64, 200, 10, 70, TileBit, true},
        {"tall, one row differs from the row 64 above", 64, 200, 10, 70,
         [](LONG x, LONG y) { return TileBit(x, y) != (x == 5 && y == 150); }, false},
        {"64 x 64 of any bits", 64, 64, 37, 21,
         [](LONG x, LONG y) { return ((x * 7919 + y * 104729) >> 3) % 3 == 0; }, true},
        {"an odd offset on the page", 190, 130, -13, 1001, TileBit, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OptDevice d;
        Dib img = OneBit(c.w, c.h, c.on);
        ASSERT_EQ(d.Draw(img, c.x, c.y), 0);
        if (c.fill) {
            ExpectTileFill(d, img, c.x, c.y);
        } else {
            ExpectImage(d, 1);
        }
    }
}

TEST(ImageOptimizer, RasterOperations) {
    // The ternary codes map to the binary operation with the same effect on a solid source: SRCAND
    // becomes 9 (R2_MASKPEN), SRCPAINT 15 (R2_MERGEPEN). The attributes arrive with 13, so the
    // other values must come from the code.
    struct Case {
        DWORD rop;
        SHORT rop2;  // 0: declined
    } cases[] = {{0x000042, 1},  {0x8800C6, 9}, {0xCC0020, 13}, {0xEE0086, 15},
                 {0xFF0062, 16}, {0x660046, 0}, {0x330008, 0},  {0xF00021, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.rop);
        OptDevice d;
        Dib img = OneBit(128, 8, TileBit);
        ASSERT_EQ(d.Draw(img, 0, 0, c.rop), 0);
        if (c.rop2) {
            ExpectTileFill(d, img, 0, 0, c.rop2);
        } else {
            ExpectImage(d, 1);
        }
    }
}

// The one-bit cases use a tile that would otherwise become a fill, so what the case changes is
// what causes the refusal.
TEST(ImageOptimizer, DeclinedOffers) {
    struct Case {
        const char* name;
        bool on;
        bool buffer;
        LONG w, h;  // destination; 0 the image's size
        WORD bpp;
    } cases[] = {
        {"switched off", false, true, 0, 0, 1},
        {"no work buffer", true, false, 0, 0, 1},
        {"stretched", true, true, 256, 20, 1},
        {"an 8-bit image", true, true, 0, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OptDevice d(c.on);
        // The destructor of OptDevice calls this again, so DestroyImageOptimizer has to accept a
        // second call on the same device.
        if (!c.buffer) DestroyImageOptimizer(&d.m, d.d());
        Dib img = c.bpp == 1 ? OneBit(128, 10, TileBit) : Dib(128, 10, 8, drawtest::TestPalette(2));
        ASSERT_EQ(d.Draw(img, 0, 0, kSrcCopy, c.w, c.h), 0);
        ExpectImage(d, c.bpp);
    }
}

// The model data file's switch works as the settings' does.
TEST(ImageOptimizer, ModelSwitch) {
    // The settings switch stays 0, so the fill can only come from the model flag.
    OptDevice d(false);
    d.TagFlags(MDT_IMAGE_TO_FILL);
    Dib img = OneBit(128, 10, TileBit);
    ASSERT_EQ(d.Draw(img, 0, 0), 0);
    ExpectTileFill(d, img, 0, 0);
}

// A source rectangle reaching outside the bitmap is never read.
TEST(ImageOptimizer, SourceOutsideTheBitmapDeclines) {
    OptDevice d;
    Dib img = OneBit(128, 10, TileBit);
    DL_ATTR attr = {13, 1, 0, 0, 0};
    // Source and destination sizes are equal, so stretching is not the reason for refusal. The
    // first case ends at column 1 + 128 = 129 of a bitmap 128 wide.
    struct Src {
        LONG sx, sy, w, h;
    } cases[] = {{1, 0, 128, 10}, {0, 1, 128, 10}, {-1, 0, 64, 10}, {0, 0, 129, 10}};
    for (const Src& s : cases)
        EXPECT_EQ(OptimizeImage(&d.m, d.d(), nullptr, 0, 0, s.w, s.h, s.sx, s.sy, s.w, s.h,
                                kSrcCopy, img.bmi(), img.bits.data(), nullptr, &attr),
                  nullptr);
    // A negative height marks a top-down bitmap; it is declined although the 128 x 10 rectangle
    // fits.
    img.header().biHeight = -10;
    EXPECT_EQ(OptimizeImage(&d.m, d.d(), nullptr, 0, 0, 128, 10, 0, 0, 128, 10, kSrcCopy, img.bmi(),
                            img.bits.data(), nullptr, &attr),
              nullptr);
    EXPECT_EQ(d.writer.Calls().size(), 0u);
}

Dib TwoColour24(LONG w, LONG h, COLORREF a, COLORREF b, bool (*first)(LONG, LONG)) {
    Dib d(w, h, 24);
    for (LONG y = 0; y < h; y++)
        for (LONG x = 0; x < w; x++) d.Set24(x, y, first(x, y) ? a : b);
    return d;
}

// Repeats every 11, not every 64: (0, 0) gives 0 and is set, while (64, 0) gives 1984 % 11 = 4 and
// is clear, so no 64-pixel tile fits.
bool Scattered(LONG x, LONG y) { return x == 0 && y == 0 ? true : ((x * 31 + y * 17) % 11) < 4; }

// A two-colour 24-bit image that no tile reproduces: a one-bit mask whose
// set bits mark the first pixel's colour, its palette in the writer's
// order (blue, green, red), so that it shows what the image would.
TEST(ImageOptimizer, TwoColourImageBecomesAMask) {
    OptDevice d;
    const COLORREF a = RGB(0xC0, 0x20, 0x05), b = RGB(0x01, 0x80, 0xFE);
    Dib img = TwoColour24(150, 90, a, b, Scattered);
    ASSERT_EQ(d.Draw(img, 7, 9), 0);
    std::vector<DlCall> calls = d.writer.Calls(DlFn::StretchBlt);
    ASSERT_EQ(calls.size(), 1u);
    const DlCall& c = calls[0];
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(c.header.data());
    ASSERT_EQ(h->biBitCount, 1);
    ASSERT_EQ(h->biClrUsed, 2u);
    const auto* pal = reinterpret_cast<const RGBQUAD*>(c.header.data() + h->biSize);
    EXPECT_EQ(RGB(pal[1].rgbRed, pal[1].rgbGreen, pal[1].rgbBlue), a);
    EXPECT_EQ(RGB(pal[0].rgbRed, pal[0].rgbGreen, pal[0].rgbBlue), b);
    // The source was 24-bit, but the mask has a palette, so the colour callback must be the one
    // for palettes.
    EXPECT_EQ(c.blt->pfnColor, &ConvertPaletteColors);
    EXPECT_TRUE(c.blt->xDst == 7 && c.blt->yDst == 9 && c.blt->cxDst == 150 && c.blt->cyDst == 90);
    Dib mask(150, 90, 1);
    mask.bits = c.bits;
    for (LONG y = 0; y < 90; y++)
        for (LONG x = 0; x < 150; x++) ASSERT_EQ(mask.Get1(x, y), Scattered(x, y)) << x << "," << y;
}

TEST(ImageOptimizer, TwoColourTileBecomesAFill) {
    OptDevice d;
    const COLORREF a = RGB(0x11, 0x22, 0x33), b = RGB(0xEE, 0xDD, 0xCC);
    // Rows 64 to 69 repeat rows 0 to 5, and 200 columns are three whole groups and 8 pixels more.
    Dib img = TwoColour24(200, 70, a, b, [](LONG x, LONG y) { return TileBit(x, y % 64); });
    ASSERT_EQ(d.Draw(img, 64, 128), 0);
    EXPECT_EQ(d.writer.Count(DlFn::StretchBlt), 0);
    std::vector<DlCall> fills = d.writer.Calls(DlFn::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    // Colour A belongs to the first pixel, whichever of the two colours that is; the conditions
    // keep the check right if TileBit changes.
    EXPECT_EQ(fills[0].brush->crColorA, TileBit(0, 0) ? a : b);
    EXPECT_EQ(fills[0].brush->crColorB, TileBit(0, 0) ? b : a);
    for (LONG y = 0; y < 70; y++)
        for (LONG x = 0; x < 200; x++)
            ASSERT_EQ(PatternBit(fills[0].pattern, 64 + x, 128 + y),
                      TileBit(x, y % 64) == TileBit(0, 0));
}

TEST(ImageOptimizer, ThirdColourSendsTheImage) {
    OptDevice d;
    Dib img = TwoColour24(100, 20, RGB(1, 2, 3), RGB(4, 5, 6), Scattered);
    // The last pixel of the last row, so a scan that stops early or samples the image would miss
    // it.
    img.Set24(99, 19, RGB(7, 8, 9));
    ASSERT_EQ(d.Draw(img, 0, 0), 0);
    ExpectImage(d, 24);
    EXPECT_EQ(d.writer.Calls(DlFn::StretchBlt)[0].bits, img.bits);
}

// No memory for the mask: the offer is declined and the image goes out
// as it is, nothing left behind.
TEST(ImageOptimizer, MaskAllocationFailureSendsTheImage) {
    OptDevice d;
    Dib img = TwoColour24(100, 20, RGB(1, 2, 3), RGB(4, 5, 6), Scattered);
    // Set up after the device and the picture, so that creating the optimiser's buffer is not what
    // fails.
    drawtest::DrvAllocFailure fail(1);
    // The optimisation is optional, so losing its memory is no error and the draw still returns 0.
    ASSERT_EQ(d.Draw(img, 0, 0), 0);
    ExpectImage(d, 24);
    EXPECT_EQ(fail.Leaked(), 0);
}

}  // namespace
