// Images drawn at their own size or enlarged by the printer: the strips in
// the page's display list, decoded and compared with the source as it lies
// on the printer's page.
#include <functional>
#include <set>

#include "bandemit.h"
#include "image_fixture.h"
#include "support/blockcodec_decode.h"

namespace {

using tqtest::ImagePage;
using tqtest::ImageTest;
using tqtest::SentPixel;
using tqtest::Strip;
using tqtest::TestBitmap;

using Expect = std::function<uint32_t(LONG col, LONG line)>;

class ImagePathTest : public ImageTest {
protected:
    // Every strip lies in its band, the strips follow each other down the
    // destination, and each decoded pixel is the source pixel that lands
    // there on the printer's page (within tolerance per channel).
    void CheckUnscaled(const DL_BLTINFO& b, const Expect& expect, int tolerance = 0) {
        std::vector<Strip> strips = Strips();
        ASSERT_FALSE(strips.empty());
        LONG next = strips[0].ia.wDstY, lines = 0;
        for (const Strip& s : strips) {
            SCOPED_TRACE(testing::Message() << "strip at " << s.ia.wDstY);
            EXPECT_EQ(s.ia.wDstY, next);
            EXPECT_EQ(s.ia.wDstCy, s.ia.wSrcCy);
            EXPECT_EQ(s.ia.wDstCx, s.ia.wSrcCx);
            EXPECT_EQ(s.band, s.ia.wDstY / page_.band);
            EXPECT_EQ(s.band, (s.ia.wDstY + s.ia.wDstCy - 1) / page_.band);
            next = s.ia.wDstY + s.ia.wDstCy;
            lines += s.ia.wDstCy;
            kesl::ImageLines d = s.Decode();
            ASSERT_TRUE(d.ok) << d.error;
            int depth = kesl::ImageDepth(s.ia.bFlags);
            for (size_t k = 0; k < d.lines.size(); k++) {
                for (size_t X = 0; X < s.ia.wSrcCx; X++) {
                    LONG x, y;
                    Unturn(LONG(s.ia.wDstX + X), LONG(s.ia.wDstY + k), &x, &y);
                    uint32_t want = expect(x - b.xDst + b.xSrc, y - b.yDst + b.ySrc);
                    uint32_t got = SentPixel(d.lines[k], depth, X);
                    for (int c = 0; c < (depth == 24 ? 3 : 1); c++) {
                        int diff = int(want >> 8 * c & 0xFF) - int(got >> 8 * c & 0xFF);
                        ASSERT_LE(std::abs(diff), tolerance) << "pixel " << X << " of line " << k;
                    }
                }
            }
        }
        bool across = page_.angle == 90 || page_.angle == 270;
        EXPECT_EQ(lines, across ? b.cxSrc : b.cySrc);
    }
    static Expect Raw(const TestBitmap& bm) {
        return [&bm](LONG c, LONG l) { return bm.Raw(c, l); };
    }
};

TEST_F(ImagePathTest, EveryDepthAndRotationDecodesToTheTurnedSource) {
    for (int depth : {1, 4, 8, 16, 24, 32}) {
        for (SHORT angle : {0, 90, 180, 270}) {
            SCOPED_TRACE(testing::Message() << depth << " bits, " << angle << " degrees");
            Begin(ImagePage{angle});
            TestBitmap bm(depth, 45, 150, uint32_t(depth * 7 + angle));
            DL_ATTR attr = Attr();
            DL_BLTINFO b = Blt(3, 2, 40, 140, 100, 50);
            ASSERT_EQ(Stretch(b, bm, &attr), 0);
            Expect want = Raw(bm);
            if (depth == 16) want = [&bm](LONG c, LONG l) { return tqtest::Rgb555(bm.Raw(c, l)); };
            if (depth == 32) want = [&bm](LONG c, LONG l) { return bm.Raw(c, l) & 0xFFFFFF; };
            CheckUnscaled(b, want);
            std::vector<Strip> strips = Strips();
            ASSERT_FALSE(strips.empty());
            static const BYTE kCode[33] = {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 3,
                                           0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 3};
            EXPECT_EQ(strips[0].ia.bFlags, kCode[depth]);
            size_t entries = depth <= 8 ? 1u << depth : 0;
            for (const Strip& s : strips) {
                ASSERT_EQ(s.palette.size(), 3 * entries);
                EXPECT_EQ(s.node->pData, strips[0].node->pData) << "one palette per image";
            }
            for (size_t i = 0; i < entries; i++) {
                EXPECT_EQ(strips[0].palette[3 * i], bm.Table()[i].rgbBlue);
                EXPECT_EQ(strips[0].palette[3 * i + 2], bm.Table()[i].rgbRed);
            }
        }
    }
}

TEST_F(ImagePathTest, FamiliesOfTwentyFourBitLines) {
    struct Case {
        WORD fsImage;
        BYTE flags;  // beside the depth code
        int method;
        int tolerance;
    };
    const Case cases[] = {
        {0x0000, 0, 0, 0},
        {0xF000, 0, 0, 0},
        {DLIMG_PLANAR, IA_PLANAR, 0, 0},
        {DLIMG_BLOCK | 0x300, IA_METHODSTREAM, 4, 0},
        {DLIMG_BLOCK | 0x200, IA_METHODSTREAM, 3, tqtest::BlockMethodError(3).pixel},
        {DLIMG_BLOCK | 0x100, IA_METHODSTREAM, 2, 255},
        {DLIMG_BLOCK, IA_METHODSTREAM, 1, 255},
    };
    for (const Case& c : cases) {
        for (SHORT angle : {0, 90}) {
            SCOPED_TRACE(testing::Message() << std::hex << c.fsImage << std::dec << " at " << angle);
            Begin(ImagePage{angle});
            TestBitmap bm(24, 61, 77, 5);
            for (LONG y = 0; y < 77; y++) {  // photographic lines, which the lossy methods keep close
                std::vector<uint8_t> line = tqtest::RasterLine(tqtest::RasterKind::Photo, 61, size_t(y));
                std::memcpy(bm.Row(y), line.data(), line.size());
            }
            DL_ATTR attr = Attr(c.fsImage);
            DL_BLTINFO b = Blt(0, 0, 61, 77, 20, 30);
            ASSERT_EQ(Stretch(b, bm, &attr), 0);
            CheckUnscaled(b, Raw(bm), c.tolerance);
            for (const Strip& s : Strips()) {
                EXPECT_EQ(s.ia.bFlags, 3 | c.flags);
                if (c.method) {
                    EXPECT_EQ(s.data.at(0), c.method);
                }
            }
            EXPECT_EQ(attr.fsImage, c.fsImage);
        }
    }
}

TEST_F(ImagePathTest, BlockRequestOnIndexedSourcesGoesOutAsByteRuns) {
    Begin();
    TestBitmap bm(8, 20, 10, 3);
    DL_ATTR attr = Attr(DLIMG_BLOCK | 0x300 | DLIMG_PLAIN);
    DL_BLTINFO b = Blt(0, 0, 20, 10, 0, 0);
    ASSERT_EQ(Stretch(b, bm, &attr), 0);
    EXPECT_EQ(attr.fsImage, 0x300 | DLIMG_PLAIN);
    std::vector<Strip> strips = Strips();
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0].ia.bFlags, 2 | IA_PLAIN);
    CheckUnscaled(b, Raw(bm));
}

TEST_F(ImagePathTest, LongLinesFallBackToABlockMethodThatFits) {
    // Method 4's worst case for an A3 line at 600 dpi passes 16 bits.
    Begin(ImagePage{0, 7100, 200, 16});
    const LONG n = LONG(tqtest::kA3Pixels600);
    TestBitmap bm(24, n, 5, 9);
    for (LONG y = 0; y < 5; y++) {
        std::vector<uint8_t> line = tqtest::RasterLine(tqtest::RasterKind::Noise, size_t(n), size_t(y));
        std::memcpy(bm.Row(y), line.data(), line.size());
    }
    DL_ATTR attr = Attr(DLIMG_BLOCK | 0x300);
    DL_BLTINFO b = Blt(0, 0, n, 5, 0, 3);
    ASSERT_EQ(Stretch(b, bm, &attr), 0);
    std::vector<Strip> strips = Strips();
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0].data.at(0), 3);
    CheckUnscaled(b, Raw(bm), tqtest::BlockMethodError(3).pixel);
}

TEST_F(ImagePathTest, BlockStripOfFiveLinesIsTwoPairsAndOneLine) {
    Begin();
    TestBitmap bm(24, 10, 5, 4);
    DL_ATTR attr = Attr(DLIMG_BLOCK | 0x300);
    DL_BLTINFO b = Blt(0, 0, 10, 5, 0, 0);
    ASSERT_EQ(Stretch(b, bm, &attr), 0);
    std::vector<Strip> strips = Strips();
    ASSERT_EQ(strips.size(), 1u);
    const std::vector<uint8_t>& d = strips[0].data;
    // Walk the pieces the codec's own decoder recognises.
    size_t at = 1, pieces = 0;
    for (size_t y = 0; y < 5; y += 2, pieces++) {
        tqtest::BlockDecodeResult probe = tqtest::DecodeBlockStream(4, d.data() + at, d.size() - at, 10, y == 4);
        size_t cb = (probe.cBitsUsed + 31) / 32 * 4;
        ASSERT_GT(cb, 0u);
        at += cb;
    }
    EXPECT_EQ(pieces, 3u);
    EXPECT_EQ(at, d.size());
}

TEST_F(ImagePathTest, ZeroLineIsItsLengthAlone) {
    Begin();
    TestBitmap bm(8, 16, 3, 2);
    std::memset(bm.Row(1), 0, 16);
    DL_ATTR attr = Attr();
    ASSERT_EQ(Stretch(Blt(0, 0, 16, 3, 0, 0), bm, &attr), 0);
    std::vector<Strip> strips = Strips();
    ASSERT_EQ(strips.size(), 1u);
    const std::vector<uint8_t>& d = strips[0].data;
    size_t first = size_t(d[0]) << 24 | size_t(d[1]) << 16 | size_t(d[2]) << 8 | d[3];
    const uint8_t zero[4] = {0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(d.data() + 4 + first, zero, 4), 0);
}

TEST(ImageStrips, StripHeightFromTheCost) {
    struct Case {
        DWORD limit;
        LONG width;
        WORD band;
        LONG height;
    };
    const Case cases[] = {
        {100000, 1000, 128, 21},  // cost 512,032: six strips a band
        {512032, 1000, 128, 0},   // at the limit: whole bands
        {512031, 1000, 128, 64},
        {1000, 1000, 128, -1},    // one line costs more than the limit
        {0, 10, 128, -1},
        {0xFFFFFFFF, 32767, 65535, 32767},  // the cost passes 32 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageStripHeight(c.limit, c.width, c.band), c.height) << c.limit << " " << c.width;
}

TEST(ImageStrips, StripEndStopsAtTheBandTheStripHeightAndTheImage) {
    struct Case {
        LONG s, height;
        WORD band;
        LONG last, end;
    };
    const Case cases[] = {
        {0, 0, 128, 1000, 127},  {127, 0, 128, 1000, 127}, {128, 21, 128, 1000, 148},
        {250, 21, 128, 1000, 255}, {900, 0, 128, 950, 950}, {-5, 0, 128, 100, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ImageStripEnd(c.s, c.height, c.band, c.last), c.end) << c.s;
}

TEST_F(ImagePathTest, StripsFollowTheStripMemory) {
    Begin(ImagePage{0, 1200, 800, 128, 100000});
    TestBitmap bm(24, 1000, 300, 8);
    DL_ATTR attr = Attr();
    DL_BLTINFO b = Blt(0, 0, 1000, 300, 0, 100);
    ASSERT_EQ(Stretch(b, bm, &attr), 0);
    std::vector<Strip> strips = Strips();
    for (const Strip& s : strips) EXPECT_LE(s.ia.wDstCy, 21);
    CheckUnscaled(b, Raw(bm));
    // Lines 100 to 127 of the first band: 21 and 7.
    ASSERT_GE(strips.size(), 2u);
    EXPECT_EQ(strips[0].ia.wDstCy, 21);
    EXPECT_EQ(strips[1].ia.wDstCy, 7);
}

TEST_F(ImagePathTest, OneLineAtTheEndOfABandAndAnImageOverThreeBands) {
    Begin();
    TestBitmap one(24, 30, 1, 1);
    DL_ATTR attr = Attr();
    ASSERT_EQ(Stretch(Blt(0, 0, 30, 1, 5, 127), one, &attr), 0);
    std::vector<Strip> strips = Strips();
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0].band, 1);
    TestBitmap tall(24, 30, 140, 2);
    ASSERT_EQ(Stretch(Blt(0, 0, 30, 140, 5, 60), tall, &attr), 0);
    strips = Strips();
    EXPECT_GE(strips.size(), 4u);
    std::set<int> bands;
    for (const Strip& s : strips) bands.insert(s.band);
    EXPECT_EQ(bands, (std::set<int>{0, 1, 2, 3}));
}

TEST_F(ImagePathTest, UnaffordableLineFailsSameSizeButNotEnlargedImages) {
    Begin(ImagePage{0, 600, 800, 64, 100});
    TestBitmap bm(24, 100, 10, 1);
    DL_ATTR attr = Attr();
    ASSERT_EQ(Stretch(Blt(0, 0, 100, 10, 0, 0, 200, 20), bm, &attr), 0);
    EXPECT_TRUE(Strips().empty());
    EXPECT_EQ(w_->sStatus, 0);
    EXPECT_EQ(Stretch(Blt(0, 0, 100, 10, 0, 0), bm, &attr), DLERR_NOMEMORY);
    EXPECT_EQ(w_->sStatus, DLERR_NOMEMORY);
    EXPECT_EQ(Stretch(Blt(0, 0, 100, 10, 0, 0), bm, &attr), DLERR_NOMEMORY);
}

}  // namespace
