// Images through a real writer context, the printed page painted back by
// the test painter: strips merged or not, and images optimised into fills
// or not, must paint the same page; the merged and optimised pages carry
// fewer image commands.
#include <gtest/gtest.h>

#include <functional>

#include "dib_picture.h"
#include "imageopt.h"
#include "imageout.h"
#include "support/page_painter.h"
#include "writer_page.h"

namespace {

using drawtest::Dib;
using drawtest::DrawDevice;

constexpr DWORD kSrcCopy = 0xCC0020;
constexpr DWORD kSrcAnd = 0x8800C6;
constexpr DWORD kSrcPaint = 0xEE0086;

class ImagePaint : public drawtest::WriterPageTest {
protected:
    // The page one drawing gives on a device set up by prepare.
    tqtest::PagePicture Paint(const std::function<void(DrawDevice&)>& prepare,
                              const std::function<void(DrawDevice&)>& draw, size_t* images) {
        DrawDevice d;
        prepare(d);
        Start(d);
        draw(d);
        kesl::Page page = Finish(d);
        DestroyImageOptimizer(&d.m, d.d());
        tqtest::PagePicture picture(kSize, kSize);
        tqtest::PaintReport r = tqtest::PaintPage(page, &picture);
        EXPECT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.pixelsOff, 0u);
        *images = drawtest::CountCommands(page, 0x29);
        return picture;
    }
};

void Background(DrawDevice& d) {
    RECTL rc = {0, 0, 1000, 1000};
    DL_BRUSH brush = {DLBR_SOLID, 0, 0, RGB(0x30, 0x90, 0xF0), 0, 0, 0, nullptr};
    DL_ATTR attr = {R2_COPYPEN, 2, 0, 0xFFFFFF, 0};
    DispatchBltFill(&d.m, d.d(), &rc, &brush, &attr, nullptr);
}

void Draw(DrawDevice& d, Dib& img, LONG x, LONG y, DWORD rop) {
    DL_ATTR attr = {13, 2, 0, 0xFFFFFF, 0};
    DispatchImage(&d.m, d.d(), d.d(), x, y, img.w, img.h, 0, 0, img.w, img.h, img.bmi(),
                  img.bits.data(), rop, nullptr, &attr, nullptr);
}

TEST_F(ImagePaint, MergedStripsPaintTheSamePage) {
    Dib picture = drawtest::Picture8(300, 256);
    auto draw = [&](DrawDevice& d) {
        for (LONG top = 0; top < 256; top += 32) {
            Dib strip = picture.Rows(top, 32);
            Draw(d, strip, 100, 200 + top, kSrcCopy);
        }
    };
    size_t merged = 0, plain = 0;
    tqtest::PagePicture a =
        Paint([](DrawDevice& d) { d.TagFlags(MDT_MERGE_STRIPS); }, draw, &merged);
    tqtest::PagePicture b = Paint([](DrawDevice& d) { d.TagFlags(0); }, draw, &plain);
    EXPECT_EQ(a.Differences(b), 0u);
    // Both show the picture where it was drawn.
    for (LONG y = 0; y < 256; y += 5)
        for (LONG x = 0; x < 300; x += 7) {
            const RGBQUAD& q = picture.palette()[picture.row(y)[x]];
            ASSERT_EQ(a.At(100 + x, 200 + y),
                      uint32_t(q.rgbRed) << 16 | q.rgbGreen << 8 | q.rgbBlue);
        }
    // One image: a strip per band it crosses (200 to 455: bands 3 to 7).
    EXPECT_EQ(merged, 5u);
    EXPECT_EQ(plain, 8u + 4u);
}

// Flat artwork drawn with and without the optimiser: tiles, a two-colour
// 24-bit image, a 64 x 64 image at an odd place, under copy, and and
// paint, over a coloured background.
TEST_F(ImagePaint, OptimiserOnAndOffPaintTheSamePage) {
    const std::vector<RGBQUAD> two = {{0x20, 0x40, 0x60, 0}, {0xF0, 0xE0, 0xD0, 0}};
    Dib tile(320, 100, 1, two), small(64, 64, 1, two), colours(150, 90, 24);
    for (LONG y = 0; y < 100; y++)
        for (LONG x = 0; x < 320; x++) tile.Set1(x, y, ((x % 64) * 3 + (y % 64) * 5) % 11 < 4);
    for (LONG y = 0; y < 64; y++)
        for (LONG x = 0; x < 64; x++) small.Set1(x, y, (x * x + y * 7) % 5 == 0);
    for (LONG y = 0; y < 90; y++)
        for (LONG x = 0; x < 150; x++)
            colours.Set24(x, y, (x * 31 + y * 17) % 11 < 4 ? RGB(200, 30, 5) : RGB(1, 128, 254));
    auto draw = [&](DrawDevice& d) {
        Background(d);
        Draw(d, tile, 128, 40, kSrcCopy);
        Draw(d, small, 437, 221, kSrcCopy);
        Draw(d, colours, 600, 500, kSrcCopy);
        Draw(d, tile, 40, 700, kSrcAnd);
        Draw(d, small, 700, 800, kSrcPaint);
    };
    auto optimiser = [](bool on) {
        return [on](DrawDevice& d) {
            CreateImageOptimizer(&d.m, d.d());
            d.d()->dvDevmode.pd.pdImageOptimize = on ? 1 : 0;
        };
    };
    size_t on = 0, off = 0;
    tqtest::PagePicture a = Paint(optimiser(true), draw, &on);
    tqtest::PagePicture b = Paint(optimiser(false), draw, &off);
    EXPECT_EQ(a.Differences(b), 0u);
    EXPECT_LT(on, off);
    // What was painted: the tile under copy, and under and over the
    // background.
    auto colour = [&](LONG x, LONG y) {
        const RGBQUAD& q = two[tile.Get1(x, y)];
        return uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue;
    };
    const uint32_t back = 0x3090F0;
    for (LONG y = 0; y < 100; y += 3)
        for (LONG x = 0; x < 320; x += 5) {
            ASSERT_EQ(a.At(128 + x, 40 + y), colour(x, y)) << x << ", " << y;
            ASSERT_EQ(a.At(40 + x, 700 + y), colour(x, y) & back) << x << ", " << y;
        }
}

}  // namespace
