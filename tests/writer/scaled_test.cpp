// Images that the writer resamples before sending: the index tables, the
// sample grid of a resolution pair or of a shrinking destination, and the
// sampled strips in every rotation.
#include <functional>

#include "image_fixture.h"

namespace {

using tqtest::ImagePage;
using tqtest::ImageTest;
using tqtest::SentPixel;
using tqtest::Strip;
using tqtest::TestBitmap;

TEST(ScaleIndex, GrowingRepeatsAndShrinkingSkips) {
    struct Case {
        LONG n, o, m;
        std::vector<WORD> table;
    };
    // The tables fit entry i = o + ((i + 1) * n - 1) / m in whole numbers. For n = 7 and m = 3 the
    // offsets are 6 / 3 = 2, 13 / 3 = 4 and 20 / 3 = 6, so a shrink takes the last source pixel of
    // a share, and m = n gives the identity.
    const Case cases[] = {
        {3, 10, 7, {10, 10, 11, 11, 12, 12, 12}}, {7, 10, 3, {12, 14, 16}}, {4, 0, 4, {0, 1, 2, 3}},
        {1, 65534, 3, {65534, 65534, 65534}},     {300, 0, 1, {299}},
    };
    for (const Case& c : cases) {
        // The filler occurs in none of the expected tables, so an entry left unwritten shows up as
        // a mismatch.
        std::vector<WORD> t(size_t(c.m), 0xEEEE);
        BuildScaleIndex(c.n, c.o, c.m, t.data());
        EXPECT_EQ(t, c.table) << c.n << " to " << c.m;
    }
}

class ScaledTest : public ImageTest {
protected:
    // Sums the grid lines the strips carry once each, checks that each strip
    // starts at column 0 with the grid width, and that the destination is
    // covered from its top without gaps.
    LONG GridLines(const std::vector<Strip>& strips, LONG sw, LONG w, LONG h) {
        // at(0) throws on an empty list, so a stretch that sent no strips fails here.
        LONG next = 0, top = strips.at(0).ia.wDstY, covered = top;
        for (const Strip& s : strips) {
            EXPECT_EQ(s.ia.wSrcX, 0);
            EXPECT_EQ(s.ia.wSrcCx, sw);
            EXPECT_EQ(s.ia.wDstCx, w);
            // A strip may start before the previous one's end, because a grid line enlarged over a
            // band boundary is sent again; a start beyond it would mean a lost line.
            EXPECT_LE(s.ia.wSrcY, next);
            EXPECT_LE(s.ia.wDstY, covered);
            next = s.ia.wSrcY + s.ia.wSrcCy;
            covered = s.ia.wDstY + s.ia.wDstCy;
        }
        EXPECT_EQ(covered, top + h);
        return next;
    }
};

TEST_F(ScaledTest, ResolutionPairSamplesTheGridTheCallerNamed) {
    for (SHORT angle : {0, 90, 180, 270}) {
        SCOPED_TRACE(angle);
        Begin(ImagePage{angle, 1200, 1200, 128});
        TestBitmap bm(24, 250, 100, uint32_t(angle + 1));
        DL_ATTR attr = Attr();
        DL_BLTINFO b = Blt(0, 0, 250, 100, 100, 60, 1000, 400);
        // 600 / 150 makes a sample 4 device pixels wide, so the 1000 x 400 destination needs 250 x
        // 100 samples, exactly the source size.
        b.wImageRes = 150;
        b.wDeviceRes = 600;
        ASSERT_EQ(Stretch(b, bm, &attr), 0);
        std::vector<Strip> strips = Strips();
        // On a quarter turn the printer's rows run along the image's columns, so the grid and
        // destination sizes swap.
        bool across = angle % 180 != 0;
        LONG sw = across ? 100 : 250, sh = across ? 250 : 100;
        EXPECT_EQ(GridLines(strips, sw, across ? 400 : 1000, across ? 1000 : 400), sh);
        // Each sample is the source pixel under the middle of its 4 x 4 cell.
        for (const Strip& s : strips) {
            kesl::ImageLines d = s.Decode();
            ASSERT_TRUE(d.ok) << d.error;
            for (size_t k = 0; k < d.lines.size(); k++) {
                LONG gy = s.ia.wSrcY + LONG(k);
                // gy counts from the top of the whole image, so it is placed from the first
                // strip's top and not from this strip's.
                LONG top = strips[0].ia.wDstY;
                for (LONG X = 0; X < sw; X++) {
                    LONG x, y;
                    // Offset 1 in a cell of 4 becomes 2 when the axis is reversed; the division by
                    // 4 below drops either, so both name the same source pixel.
                    Unturn(s.ia.wDstX + 4 * X + 1, top + 4 * gy + 1, &x, &y);
                    ASSERT_EQ(SentPixel(d.lines[k], 24, size_t(X)),
                              bm.Raw((x - 100) / 4, (y - 60) / 4))
                        << "sample " << X << " of grid line " << gy;
                }
            }
        }
    }
}

TEST_F(ScaledTest, ShrinkingDirectionSamplesToTheDestinationGrowingKeepsTheSource) {
    Begin();
    TestBitmap bm(8, 300, 200, 3);
    DL_ATTR attr = Attr();
    // No resolution pair is set, so the sizes decide: 300 columns shrink to 150, while the 200
    // rows that grow to 400 are sent as they are.
    DL_BLTINFO b = Blt(0, 0, 300, 200, 10, 20, 150, 400);
    ASSERT_EQ(Stretch(b, bm, &attr), 0);
    std::vector<Strip> strips = Strips();
    EXPECT_EQ(GridLines(strips, 150, 150, 400), 200);
    for (const Strip& s : strips) {
        EXPECT_EQ(s.palette.size(), 768u);
        kesl::ImageLines d = s.Decode();
        ASSERT_TRUE(d.ok) << d.error;
        // Halving keeps the right column of a pair: sample 0 is column 1 and sample 149 is column
        // 299. Rows are not resampled, so the grid line is the source row.
        for (size_t k = 0; k < d.lines.size(); k++)
            for (size_t X = 0; X < 150; X++)
                ASSERT_EQ(SentPixel(d.lines[k], 8, X),
                          bm.Raw(LONG(2 * X + 1), s.ia.wSrcY + LONG(k)));
    }
}

TEST_F(ScaledTest, OneGridLineOverTwoBandsGoesInBothStrips) {
    Begin(ImagePage{0, 600, 800, 128});
    TestBitmap bm(24, 40, 1, 3);
    DL_ATTR attr = Attr();
    DL_BLTINFO b = Blt(0, 0, 40, 1, 0, 100, 40, 100);
    b.wImageRes = 1;
    // At 100 device pixels to a sample, the single grid line fills rows 100 to 199, which cross
    // the band boundary at 128.
    b.wDeviceRes = 100;
    ASSERT_EQ(Stretch(b, bm, &attr), 0);
    std::vector<Strip> strips = Strips();
    ASSERT_EQ(strips.size(), 2u);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(strips[size_t(i)].band, i);
        EXPECT_EQ(strips[size_t(i)].ia.wSrcY, 0);
        EXPECT_EQ(strips[size_t(i)].ia.wSrcCy, 1);
        // Both strips name the full destination, not just the part inside their own band.
        EXPECT_EQ(strips[size_t(i)].ia.wDstY, 100);
        EXPECT_EQ(strips[size_t(i)].ia.wDstCy, 100);
    }
}

TEST_F(ScaledTest, EveryDepthAndRotationShrunk) {
    for (int depth : {1, 4, 8, 16, 24, 32}) {
        for (SHORT angle : {0, 90, 180, 270}) {
            SCOPED_TRACE(testing::Message() << depth << " bits at " << angle);
            Begin(ImagePage{angle});
            TestBitmap bm(depth, 70, 90, uint32_t(depth + angle));
            DL_ATTR attr = Attr(depth == 24 ? DLIMG_BLOCK | 0x300 : 0);
            // The source rectangle starts at (5, 4) inside a larger bitmap, so a dropped source
            // offset would pick wrong pixels.
            DL_BLTINFO b = Blt(5, 4, 60, 80, 33, 44, 25, 170);
            ASSERT_EQ(Stretch(b, bm, &attr), 0);
            // x shrinks to the destination's 25; y grows by 170 / 80 and
            // keeps ceil(47 x 170 / 100) = 80 lines for the printer to enlarge.
            std::vector<WORD> xt(25), yt(80);
            // The expected indexes come from the writer's own function, so this test checks how
            // they are applied; the ScaleIndex test pins their values.
            BuildScaleIndex(60, 5, 25, xt.data());
            BuildScaleIndex(80, 4, 80, yt.data());
            LONG sx = 25, sy = 80;
            bool across = angle % 180 != 0;
            LONG sw = across ? sy : sx;
            std::vector<Strip> strips = Strips();
            EXPECT_EQ(GridLines(strips, sw, across ? 170 : 25, across ? 25 : 170),
                      across ? sx : sy);
            for (const Strip& s : strips) {
                kesl::ImageLines d = s.Decode();
                ASSERT_TRUE(d.ok) << d.error;
                for (size_t k = 0; k < d.lines.size(); k++) {
                    LONG Y = s.ia.wSrcY + LONG(k);
                    for (LONG X = 0; X < sw; X++) {
                        // c and l are the column and line in the unturned 25 x 80 grid. The first
                        // printed sample (0, 0) is (24, 0) at 90 degrees, (24, 79) at 180 and (0,
                        // 79) at 270.
                        LONG c = X, l = Y;
                        if (angle == 90) c = sx - 1 - Y, l = X;
                        if (angle == 180) c = sx - 1 - X, l = sy - 1 - Y;
                        if (angle == 270) c = Y, l = sy - 1 - X;
                        uint32_t raw = bm.Raw(xt[size_t(c)], yt[size_t(l)]);
                        if (depth == 16) raw = tqtest::Rgb555(raw);
                        // A 32-bit pixel is compared by its low three bytes only.
                        if (depth == 32) raw &= 0xFFFFFF;
                        // The sample depth is read from the strip's flags, since it can differ
                        // from the depth of the source bitmap.
                        ASSERT_EQ(SentPixel(d.lines[k], kesl::ImageDepth(s.ia.bFlags), size_t(X)),
                                  raw);
                    }
                }
            }
        }
    }
}

}  // namespace
