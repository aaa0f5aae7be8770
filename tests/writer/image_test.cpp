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

namespace {

// One pixel of a bitmap read back as the sent 3-byte pixel.
uint32_t ReadOne(TestBitmap& bm) {
    DL_BLTINFO b{};
    b.cxSrc = b.cySrc = 1;
    IMG_READER rd;
    EXPECT_EQ(BitmapReader(bm.Header(), bm.data.data(), &b, &rd), 0);
    rd.cPixels = 1;
    BYTE out[4] = {};
    ReadImageLine(&rd, 0, out);
    return uint32_t(out[0] | out[1] << 8 | out[2] << 16);
}

TEST(ImageReaders, SixteenAndThirtyTwoBitPixelsThroughTheirMasks) {
    struct Case {
        int depth;
        DWORD r, g, b;  // 0: the default masks
        uint32_t pixel;
        uint32_t sent;  // blue | green << 8 | red << 16
    };
    const Case cases[] = {
        {16, 0, 0, 0, 0x7FFF, 0xFFFFFF},
        {16, 0, 0, 0, 0x0421, 0x080808},
        {16, 0, 0, 0, 0x7C00, 0xFF0000},
        {16, 0, 0, 0, 0x3DEF, 0x787878},  // level 15 of 31
        {16, 0xF800, 0x07E0, 0x001F, 0x07E0, 0x00FF00},  // 6-bit green saturates at 252
        {16, 0xF800, 0x07E0, 0x001F, 0x0020, 0x000400},
        {32, 0, 0, 0, 0x00123456, 0x123456},
        {32, 0x3F0000, 0x003F00, 0x00003F, 0x003F3F3F, 0xFCFCFC},  // no saturation
        {32, 0x3FF00000, 0x000FFC00, 0x000003FF, 0x3FFFFFFF, 0xFFFFFF},
        {32, 0x3FF00000, 0x000FFC00, 0x000003FF, 0x20080200, 0x808080},
        {32, 0, 0x00FF00, 0x0000FF, 0x00FFFFFF, 0x00FFFF},  // an absent channel reads as 0
    };
    for (const Case& c : cases) {
        TestBitmap bm(c.depth, 1, 1);
        if (c.r || c.g || c.b) bm.Masks(c.r, c.g, c.b);
        if (!c.r && c.g) bm.Masks(0, c.g, c.b);
        bm.SetRaw(0, 0, c.pixel);
        EXPECT_EQ(ReadOne(bm), c.sent) << std::hex << c.pixel;
    }
}

// Palette form: records its arguments and writes the complement of each entry.
struct CallbackLog {
    std::vector<LONG_PTR> paletteCounts;
    std::vector<WORD> flags;
    size_t lines = 0;
    LONG_PTR pixels = -1, bits = -1;
};

LONG PaletteInvert(PVOID user, LONG_PTR count, LONG_PTR in, LONG_PTR out, WORD fs) {
    auto* log = static_cast<CallbackLog*>(user);
    log->paletteCounts.push_back(count);
    log->flags.push_back(fs);
    auto* q = reinterpret_cast<const RGBQUAD*>(in);
    auto* o = reinterpret_cast<BYTE*>(out);
    for (LONG_PTR i = 0; i < (count & 0xFFFF); i++) {
        o[3 * i] = BYTE(~q[i].rgbBlue);
        o[3 * i + 1] = BYTE(~q[i].rgbGreen);
        o[3 * i + 2] = BYTE(~q[i].rgbRed);
    }
    return LONG(count & 0xFFFF);
}

LONG LineInvert(PVOID user, LONG_PTR line, LONG_PTR pixels, LONG_PTR bits, WORD fs) {
    auto* log = static_cast<CallbackLog*>(user);
    log->lines++;
    log->pixels = pixels;
    log->bits = bits;
    log->flags.push_back(fs);
    auto* p = reinterpret_cast<BYTE*>(line);
    for (LONG_PTR i = 0; i < 3 * pixels; i++) p[i] = BYTE(~p[i]);
    return 0;
}

}  // namespace

TEST_F(ImagePathTest, PaletteCallbackConvertsTheUsedEntriesOfAFullRecord) {
    Begin();
    TestBitmap bm(8, 12, 6, 3, 3);
    for (LONG y = 0; y < 6; y++)
        for (LONG x = 0; x < 12; x++) bm.SetRaw(x, y, uint32_t(x + y) % 3);
    CallbackLog log;
    DL_BLTINFO b = Blt(0, 0, 12, 6, 0, 0);
    b.pvUser = &log;
    b.pfnColor = PaletteInvert;
    DL_ATTR attr = Attr(DLIMG_PLAIN);
    ASSERT_EQ(ImageStretchBlt(w_, &b, bm.Header(), bm.data.data(), nullptr, &attr, nullptr), 0);
    ASSERT_EQ(log.paletteCounts, std::vector<LONG_PTR>{3});
    EXPECT_EQ(log.flags, std::vector<WORD>{DLIMG_PLAIN});
    std::vector<Strip> strips = Strips();
    ASSERT_EQ(strips.size(), 1u);
    ASSERT_EQ(strips[0].palette.size(), 768u);
    for (size_t i = 0; i < 3; i++) EXPECT_EQ(strips[0].palette[3 * i + 1], BYTE(~bm.Table()[i].rgbGreen));
    CheckUnscaled(b, Raw(bm));
}

TEST_F(ImagePathTest, LineCallbackSeesEveryLineAfterSmoothing) {
    for (WORD smoothing : {0, 40}) {
        for (WORD family : {0, DLIMG_BLOCK | 0x300}) {
            SCOPED_TRACE(testing::Message() << smoothing << " " << family);
            Begin(ImagePage{90});
            TestBitmap bm(24, 9, 70, 6);
            CallbackLog log;
            DL_BLTINFO b = Blt(1, 2, 8, 66, 10, 10);
            b.pvUser = &log;
            b.pfnColor = LineInvert;
            b.wSmoothing = smoothing;
            DL_ATTR attr = Attr(family);
            ASSERT_EQ(ImageStretchBlt(w_, &b, bm.Header(), bm.data.data(), nullptr, &attr, nullptr), 0);
            EXPECT_EQ(log.lines, 8u);  // one per sent line: the page is turned
            EXPECT_EQ(log.pixels, 66);
            EXPECT_EQ(log.bits, 24);
            for (WORD f : log.flags) EXPECT_EQ(f, family);
            // Smoothing only merges values within its tolerance, so compare loosely then.
            CheckUnscaled(b, [&bm](LONG c, LONG l) { return ~bm.Raw(c, l) & 0xFFFFFF; }, smoothing ? 255 : 0);
        }
    }
}

TEST_F(ImagePathTest, GreyMapsSendNoPalette) {
    struct Case {
        BYTE blue0, blue1;
        std::function<uint32_t(uint32_t)> bit;
    };
    const Case cases[] = {
        {0, 0, [](uint32_t) { return 0u; }},
        {9, 200, [](uint32_t) { return 1u; }},
        {0, 255, [](uint32_t v) { return v; }},
        {255, 0, [](uint32_t v) { return v ^ 1; }},
    };
    for (const Case& c : cases) {
        Begin();
        TestBitmap bm(1, 40, 20, 7);
        bm.head[sizeof(BITMAPINFOHEADER)] = c.blue0;
        bm.head[sizeof(BITMAPINFOHEADER) + 4] = c.blue1;
        DL_ATTR attr = Attr(DLIMG_GRAYMAP);
        DL_BLTINFO b = Blt(0, 0, 40, 20, 0, 0);
        ASSERT_EQ(Stretch(b, bm, &attr), 0);
        for (const Strip& s : Strips()) {
            EXPECT_TRUE(s.palette.empty());
            EXPECT_EQ(s.ia.bFlags, IA_GRAY);
        }
        CheckUnscaled(b, [&](LONG col, LONG line) { return c.bit(bm.Raw(col, line)); });
    }
    // 8 bits: each index through the blue bytes of the converted palette.
    Begin();
    TestBitmap bm(8, 16, 16, 2);
    CallbackLog log;
    DL_BLTINFO b = Blt(0, 0, 16, 16, 0, 0);
    b.pvUser = &log;
    b.pfnColor = PaletteInvert;
    DL_ATTR attr = Attr(DLIMG_GRAYMAP);
    ASSERT_EQ(ImageStretchBlt(w_, &b, bm.Header(), bm.data.data(), nullptr, &attr, nullptr), 0);
    for (const Strip& s : Strips()) EXPECT_EQ(s.ia.bFlags, 2 | IA_GRAY);
    CheckUnscaled(b, [&bm](LONG c, LONG l) { return uint32_t(BYTE(~bm.Table()[bm.Raw(c, l)].rgbBlue)); });
    // 4 bits: plain nibbles.
    Begin();
    TestBitmap nib(4, 16, 16, 2);
    ASSERT_EQ(Stretch(Blt(0, 0, 16, 16, 0, 0), nib, &attr), 0);
    for (const Strip& s : Strips()) EXPECT_TRUE(s.palette.empty());
    CheckUnscaled(Blt(0, 0, 16, 16, 0, 0), Raw(nib));
}

TEST_F(ImagePathTest, ClipRangeSkipsStripsAboveAndStopsBelow) {
    Begin();
    TestBitmap bm(8, 20, 300, 1);
    RECTL rc = {0, 100, 600, 181};
    HDLCLIP clip = ClipRectNode(&w_->list, &rc);
    ASSERT_NE(clip, nullptr);
    DL_ATTR attr = Attr();
    ASSERT_EQ(Stretch(Blt(0, 0, 20, 300, 0, 0), bm, &attr, nullptr, clip), 0);
    std::vector<Strip> strips = Strips();
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_EQ(strips[0].ia.wDstY, 64);
    EXPECT_EQ(strips[1].ia.wDstY + strips[1].ia.wDstCy, 192);
    for (const Strip& s : strips) EXPECT_EQ(s.node->pClip, clip);
}

TEST_F(ImagePathTest, EnlargedImagesCarryWholeSourceLines) {
    for (SHORT angle : {0, 90, 180, 270}) {
        SCOPED_TRACE(angle);
        Begin(ImagePage{angle});
        TestBitmap bm(24, 10, 10, 3);
        DL_ATTR attr = Attr();
        DL_BLTINFO b = Blt(0, 0, 10, 10, 56, 56, 30, 30);
        ASSERT_EQ(Stretch(b, bm, &attr), 0);
        std::vector<Strip> strips = Strips();
        ASSERT_GE(strips.size(), angle == 0 ? 2u : 1u);
        LONG top = strips[0].ia.wDstY, covered = top;
        for (const Strip& s : strips) {
            EXPECT_EQ(s.ia.wDstCx, 30);
            EXPECT_EQ(s.ia.wDstCy, 3 * s.ia.wSrcCy) << "whole source lines";
            EXPECT_LE(s.ia.wDstY, covered);
            covered = s.ia.wDstY + s.ia.wDstCy;
            kesl::ImageLines d = s.Decode();
            ASSERT_TRUE(d.ok) << d.error;
            // Each sent line is the source line under the middle of its destination lines.
            for (size_t k = 0; k < d.lines.size(); k++) {
                LONG py = LONG(s.ia.wDstY + 3 * k + 1);
                for (size_t X = 0; X < 10; X++) {
                    LONG x, y;
                    Unturn(s.ia.wDstX + LONG(3 * X + 1), py, &x, &y);
                    ASSERT_EQ(SentPixel(d.lines[k], 24, X), bm.Raw((x - 56) / 3, (y - 56) / 3));
                }
            }
        }
        EXPECT_EQ(covered, top + 30);
        if (angle == 0) {
            // Page line 64 lies in source line 2, which covers 62 to 64: the
            // strips on both sides of the band boundary carry it.
            EXPECT_EQ(strips[0].ia.wDstY + strips[0].ia.wDstCy, 65);
            EXPECT_EQ(strips[1].ia.wDstY, 62);
            EXPECT_EQ(strips[1].ia.wSrcY, 2);
        }
    }
}
