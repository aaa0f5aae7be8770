// Images drawn at their own size or enlarged by the printer: the strips in
// the page's display list, decoded and compared with the source as it lies
// on the printer's page.
#include <functional>
#include <set>

#include "bandemit.h"
#include "image_fixture.h"
#include "writer_fixture.h"
#include "blockcodec_decode.h"

namespace {

using tqtest::ImagePage;
using tqtest::ImageTest;
using tqtest::SentPixel;
using tqtest::Strip;
using tqtest::TestBitmap;

using Expect = std::function<uint32_t(LONG col, LONG line)>;

// Draws bitmaps and surfaces and compares the strips in the display list with the source pixels. A
// typical test calls Begin for a fresh page, draws with a record from Blt, and hands that record
// to CheckUnscaled with a function giving the expected value of a source pixel. CheckUnscaled
// reads the whole page, so the image must be alone on it and sent at its own size; enlarged images
// and turned lines are compared in their own tests. Strip arithmetic and pixel readers are tested
// without a page, and the last test goes through the module to the printed stream.
class ImagePathTest : public ImageTest {
protected:
    // Every strip lies in its band, the strips follow each other down the
    // destination, and each decoded pixel is the source pixel that lands
    // there on the printer's page (within tolerance per channel).
    void CheckUnscaled(const DL_BLTINFO& b, const Expect& expect, int tolerance = 0) {
        std::vector<Strip> strips = Strips();
        ASSERT_FALSE(strips.empty());
        // The first strip sets the starting line, so this loop checks that strips join without gap
        // or overlap. A wrong start shows up in the pixel comparison, where source positions are
        // computed from wDstY.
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
                    // A 24-bit value is compared byte by byte, so the tolerance holds for each
                    // channel alone. Lower depths have one value, an index, a bit or a grey level,
                    // in the low byte.
                    for (int c = 0; c < (depth == 24 ? 3 : 1); c++) {
                        int diff = int(want >> 8 * c & 0xFF) - int(got >> 8 * c & 0xFF);
                        ASSERT_LE(std::abs(diff), tolerance) << "pixel " << X << " of line " << k;
                    }
                }
            }
        }
        // On a page turned by 90 or 270 degrees the sent lines run along the source's columns, so
        // a rectangle 40 wide and 140 high gives 40 lines instead of 140.
        bool across = page_.angle == 90 || page_.angle == 270;
        EXPECT_EQ(lines, across ? b.cxSrc : b.cySrc);
    }
    // The returned function refers to the bitmap and does not copy it, so the bitmap must outlive
    // the function.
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
            // Depths up to 8 are sent as raw indexes and 24 bits as they are. A 16-bit source
            // without masks is read as 5-5-5 and widened, and a 32-bit source loses its top byte.
            if (depth == 16) want = [&bm](LONG c, LONG l) { return tqtest::Rgb555(bm.Raw(c, l)); };
            if (depth == 32) want = [&bm](LONG c, LONG l) { return bm.Raw(c, l) & 0xFFFFFF; };
            CheckUnscaled(b, want);
            std::vector<Strip> strips = Strips();
            ASSERT_FALSE(strips.empty());
            // The depth code, looked up by source depth: 1 gives 0, 4 gives 1, 8 gives 2, and 16,
            // 24 and 32 give 3, since those three go out as 24-bit pixels.
            static const BYTE kCode[33] = {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 3,
                                           0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 3};
            EXPECT_EQ(strips[0].ia.bFlags, kCode[depth]);
            size_t entries = depth <= 8 ? 1u << depth : 0;
            for (const Strip& s : strips) {
                // The sent palette has 3 bytes per entry, blue first, where the bitmap's table has
                // 4. A 4-bit image therefore carries 48 bytes, and images above 8 bits carry none.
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
    // With DLIMG_BLOCK, the two bits under 0x300 choose the method: 0x300 gives 4, 0x200 gives 3,
    // 0x100 gives 2 and 0 gives 1. A tolerance of 255 accepts any byte, so for methods 2 and 1 the
    // test checks the strips' layout, flags and decoding but not the pixel values.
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
            SCOPED_TRACE(testing::Message()
                         << std::hex << c.fsImage << std::dec << " at " << angle);
            Begin(ImagePage{angle});
            TestBitmap bm(24, 61, 77, 5);
            for (LONG y = 0; y < 77;
                 y++) {  // photographic lines, which the lossy methods keep close
                std::vector<uint8_t> line =
                    tqtest::RasterLine(tqtest::RasterKind::Photo, 61, size_t(y));
                std::memcpy(bm.Row(y), line.data(), line.size());
            }
            DL_ATTR attr = Attr(c.fsImage);
            DL_BLTINFO b = Blt(0, 0, 61, 77, 20, 30);
            ASSERT_EQ(Stretch(b, bm, &attr), 0);
            CheckUnscaled(b, Raw(bm), c.tolerance);
            for (const Strip& s : Strips()) {
                EXPECT_EQ(s.ia.bFlags, 3 | c.flags);
                // A block strip starts with one byte that holds the method number.
                if (c.method) {
                    EXPECT_EQ(s.data.at(0), c.method);
                }
            }
            // For a 24-bit source the caller's request word must come back unchanged. An indexed
            // source is different, as the next test shows.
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
    // The block method is refused for an 8-bit source, and the caller can see it: DLIMG_BLOCK is
    // gone from the attribute, while the method bits and DLIMG_PLAIN stay. The pixels then have to
    // match exactly.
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
        std::vector<uint8_t> line =
            tqtest::RasterLine(tqtest::RasterKind::Noise, size_t(n), size_t(y));
        std::memcpy(bm.Row(y), line.data(), line.size());
    }
    DL_ATTR attr = Attr(DLIMG_BLOCK | 0x300);
    DL_BLTINFO b = Blt(0, 0, n, 5, 0, 3);
    ASSERT_EQ(Stretch(b, bm, &attr), 0);
    std::vector<Strip> strips = Strips();
    ASSERT_EQ(strips.size(), 1u);
    // The request asks for method 4, and the strip's first byte shows that method 3 was used. The
    // comparison below has to allow for the error of method 3.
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
        tqtest::BlockDecodeResult probe =
            tqtest::DecodeBlockStream(4, d.data() + at, d.size() - at, 10, y == 4);
        // The decoder reports bits used, and each piece fills whole 32-bit words: 33 bits take (33
        // + 31) / 32 * 4 = 8 bytes.
        size_t cb = (probe.cBitsUsed + 31) / 32 * 4;
        ASSERT_GT(cb, 0u);
        at += cb;
    }
    EXPECT_EQ(pieces, 3u);
    // The three pieces must use up the data exactly, with no bytes left behind them.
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
    // The expected heights agree with a cost of 4 * width * band + 32 and a band cut into as many
    // strips as the limit requires. For 1000 by 128 that is 512,032; a limit of 100,000 needs 6
    // strips, and 128 / 6 gives 21. One less than the cost already needs 2 strips of 64. In the
    // last case the cost is about 8.59 billion, which needs 2 strips, and 65535 / 2 gives 32767.
    const Case cases[] = {
        {100000, 1000, 128, 21},                         // cost 512,032: six strips a band
        {512032, 1000, 128, 0},                          // at the limit: whole bands
        {512031, 1000, 128, 64}, {1000, 1000, 128, -1},  // one line costs more than the limit
        {0, 10, 128, -1},        {0xFFFFFFFF, 32767, 65535, 32767},  // the cost passes 32 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageStripHeight(c.limit, c.width, c.band), c.height)
            << c.limit << " " << c.width;
}

TEST(ImageStrips, StripEndStopsAtTheBandTheStripHeightAndTheImage) {
    struct Case {
        LONG s, height;
        WORD band;
        LONG last, end;
    };
    const Case cases[] = {
        {0, 0, 128, 1000, 127},    {127, 0, 128, 1000, 127}, {128, 21, 128, 1000, 148},
        {250, 21, 128, 1000, 255}, {900, 0, 128, 950, 950},  {-5, 0, 128, 100, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageStripEnd(c.s, c.height, c.band, c.last), c.end) << c.s;
}

TEST_F(ImagePathTest, StripsFollowTheStripMemory) {
    // These are the numbers of the first case of StripHeightFromTheCost: 1000 pixels, bands of 128
    // and a limit of 100,000 give at most 21 lines a strip.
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
    // A strip memory of 100 can't pay for even one line of 100 pixels, so no strip height fits.
    Begin(ImagePage{0, 600, 800, 64, 100});
    TestBitmap bm(24, 100, 10, 1);
    DL_ATTR attr = Attr();
    // Enlarging to twice the size takes another way through the writer: the call answers 0, draws
    // no strip and leaves the writer's status at 0.
    ASSERT_EQ(Stretch(Blt(0, 0, 100, 10, 0, 0, 200, 20), bm, &attr), 0);
    EXPECT_TRUE(Strips().empty());
    EXPECT_EQ(w_->sStatus, 0);
    EXPECT_EQ(Stretch(Blt(0, 0, 100, 10, 0, 0), bm, &attr), DLERR_NOMEMORY);
    // At the same size the failure is also stored in the writer's status, and drawing again gives
    // the same error.
    EXPECT_EQ(w_->sStatus, DLERR_NOMEMORY);
    EXPECT_EQ(Stretch(Blt(0, 0, 100, 10, 0, 0), bm, &attr), DLERR_NOMEMORY);
}

// One pixel of a bitmap read back as the sent 3-byte pixel.
uint32_t ReadOne(TestBitmap& bm) {
    DL_BLTINFO b{};
    b.cxSrc = b.cySrc = 1;
    IMG_READER rd;
    EXPECT_EQ(BitmapReader(bm.Header(), bm.data.data(), &b, &rd), 0);
    // The line length is set by hand after BitmapReader has filled the reader, because
    // ReadImageLine is called here without the strip code around it.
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
    // Channels narrower than 8 bits are shifted up, and wider ones keep their top 8 bits. In
    // 16-bit pixels the highest level becomes 255: 5-bit level 1 gives 8, level 15 gives 120
    // (0x78) and level 31 gives 255. In 32-bit pixels a 6-bit channel at 63 stays 252 (0xFC). With
    // 10-bit masks, 0x20080200 holds 0x200 in each channel, which gives 0x80.
    const Case cases[] = {
        {16, 0, 0, 0, 0x7FFF, 0xFFFFFF},
        {16, 0, 0, 0, 0x0421, 0x080808},
        {16, 0, 0, 0, 0x7C00, 0xFF0000},
        {16, 0, 0, 0, 0x3DEF, 0x787878},                 // level 15 of 31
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
        // Without masks the compression field stays 0, and the reader has to use the default
        // layout of the depth.
        if (c.r || c.g || c.b) bm.Masks(c.r, c.g, c.b);
        if (!c.r && c.g) bm.Masks(0, c.g, c.b);
        bm.SetRaw(0, 0, c.pixel);
        EXPECT_EQ(ReadOne(bm), c.sent) << std::hex << c.pixel;
    }
}

// Palette form: records its arguments and writes the complement of each entry.
struct CallbackLog {
    // Both callbacks append to flags, so the test can compare what each call received. pixels and
    // bits keep the values of the latest line, and -1 shows that LineInvert was never called.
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
    // The entry count is taken from the low 16 bits, while the log keeps the full argument.
    // Entries come in as 4-byte RGBQUADs and go out as 3 bytes, blue first.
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
    // Works in place on 3 bytes per pixel, so it fits lines that have already been converted to 24
    // bits.
    for (LONG_PTR i = 0; i < 3 * pixels; i++) p[i] = BYTE(~p[i]);
    return 0;
}

TEST_F(ImagePathTest, PaletteCallbackConvertsTheUsedEntriesOfAFullRecord) {
    Begin();
    TestBitmap bm(8, 12, 6, 3, 3);
    // Replaces the random indexes with 0, 1 and 2, because the bitmap's table has just three
    // entries.
    for (LONG y = 0; y < 6; y++)
        for (LONG x = 0; x < 12; x++) bm.SetRaw(x, y, uint32_t(x + y) % 3);
    CallbackLog log;
    DL_BLTINFO b = Blt(0, 0, 12, 6, 0, 0);
    b.pvUser = &log;
    b.pfnColor = PaletteInvert;
    DL_ATTR attr = Attr(DLIMG_PLAIN);
    ASSERT_EQ(ImageStretchBlt(w_, &b, bm.Header(), bm.data.data(), nullptr, &attr, nullptr), 0);
    // The callback must run once for the image and be told of the 3 entries in use, not of the 256
    // that 8 bits allow.
    ASSERT_EQ(log.paletteCounts, std::vector<LONG_PTR>{3});
    EXPECT_EQ(log.flags, std::vector<WORD>{DLIMG_PLAIN});
    std::vector<Strip> strips = Strips();
    ASSERT_EQ(strips.size(), 1u);
    // The printer still gets a full palette of 256 * 3 = 768 bytes, of which the first three
    // entries are the converted ones. The pixels remain indexes and are sent unchanged.
    ASSERT_EQ(strips[0].palette.size(), 768u);
    for (size_t i = 0; i < 3; i++)
        EXPECT_EQ(strips[0].palette[3 * i + 1], BYTE(~bm.Table()[i].rgbGreen));
    CheckUnscaled(b, Raw(bm));
}

TEST_F(ImagePathTest, LineCallbackSeesEveryLineAfterSmoothing) {
    for (WORD smoothing : {0, 40}) {
        for (WORD family : {0, DLIMG_BLOCK | 0x300}) {
            SCOPED_TRACE(testing::Message() << smoothing << " " << family);
            Begin(ImagePage{90});
            TestBitmap bm(24, 9, 70, 6);
            CallbackLog log;
            // On the page turned by 90 degrees the source's 8 columns become 8 lines of 66 pixels
            // each. The height of 66 is above one band's 64 lines, but the turned image needs just
            // 8.
            DL_BLTINFO b = Blt(1, 2, 8, 66, 10, 10);
            b.pvUser = &log;
            b.pfnColor = LineInvert;
            b.wSmoothing = smoothing;
            DL_ATTR attr = Attr(family);
            ASSERT_EQ(ImageStretchBlt(w_, &b, bm.Header(), bm.data.data(), nullptr, &attr, nullptr),
                      0);
            // Eight calls for eight lines also means that no line is converted twice, even when
            // the block method takes lines in pairs.
            EXPECT_EQ(log.lines, 8u);  // one per sent line: the page is turned
            EXPECT_EQ(log.pixels, 66);
            EXPECT_EQ(log.bits, 24);
            for (WORD f : log.flags) EXPECT_EQ(f, family);
            // Smoothing only merges values within its tolerance, so compare loosely then.
            CheckUnscaled(
                b, [&bm](LONG c, LONG l) { return ~bm.Raw(c, l) & 0xFFFFFF; }, smoothing ? 255 : 0);
        }
    }
}

TEST_F(ImagePathTest, GreyMapsSendNoPalette) {
    struct Case {
        BYTE blue0, blue1;
        std::function<uint32_t(uint32_t)> bit;
    };
    // For 1-bit images, the blue bytes of the two table entries decide how the bits are sent. Zero
    // for both clears every bit, nonzero for both (9 and 200) sets every bit, 0 and 255 keep the
    // bits, and 255 and 0 turn them over.
    const Case cases[] = {
        {0, 0, [](uint32_t) { return 0u; }},
        {9, 200, [](uint32_t) { return 1u; }},
        {0, 255, [](uint32_t v) { return v; }},
        {255, 0, [](uint32_t v) { return v ^ 1; }},
    };
    for (const Case& c : cases) {
        Begin();
        TestBitmap bm(1, 40, 20, 7);
        // Blue is the first byte of an RGBQUAD, so the two entries' blue bytes lie 0 and 4 bytes
        // behind the header.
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
    // The palette callback runs first, and its blue byte then replaces the index. A pixel whose
    // table entry has blue 0x20 is sent as 0xDF.
    CheckUnscaled(
        b, [&bm](LONG c, LONG l) { return uint32_t(BYTE(~bm.Table()[bm.Raw(c, l)].rgbBlue)); });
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
    // Strips are not cut to the clip rectangle. They go out whole and carry the clip node, which
    // limits them when they are printed.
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
            // Neighbouring strips may overlap, since a source line that crosses a band boundary is
            // sent in both bands, but they may not leave a gap.
            EXPECT_LE(s.ia.wDstY, covered);
            covered = s.ia.wDstY + s.ia.wDstCy;
            kesl::ImageLines d = s.Decode();
            ASSERT_TRUE(d.ok) << d.error;
            // Each sent line is the source line under the middle of its destination lines.
            for (size_t k = 0; k < d.lines.size(); k++) {
                // Of the three page lines made from sent line k, + 1 picks the middle one, and the
                // same is done across. The middle stays the middle however the page is turned, so
                // the division by 3 below finds the same source pixel.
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

TEST_F(ImagePathTest, SourcesOutsideTheContractAreRefusedBeforeAnythingIsDrawn) {
    struct Case {
        const char* what;
        std::function<void(TestBitmap&, DL_BLTINFO&, DL_ATTR&)> spoil;
    };
    const Case cases[] = {
        {"more colours than the depth holds",
         [](TestBitmap& bm, DL_BLTINFO&, DL_ATTR&) { bm.Header()->biClrUsed = 257; }},
        {"top-down rows",
         [](TestBitmap& bm, DL_BLTINFO&, DL_ATTR&) { bm.Header()->biHeight = -20; }},
        {"depth 2", [](TestBitmap& bm, DL_BLTINFO&, DL_ATTR&) { bm.Header()->biBitCount = 2; }},
        {"run-length rows",
         [](TestBitmap& bm, DL_BLTINFO&, DL_ATTR&) { bm.Header()->biCompression = 1; }},
        {"right edge outside", [](TestBitmap&, DL_BLTINFO& b, DL_ATTR&) { b.cxSrc = 31; }},
        {"bottom edge outside", [](TestBitmap&, DL_BLTINFO& b, DL_ATTR&) { b.ySrc = 1; }},
        {"left edge outside", [](TestBitmap&, DL_BLTINFO& b, DL_ATTR&) { b.xSrc = -1; }},
        {"no width", [](TestBitmap&, DL_BLTINFO& b, DL_ATTR&) { b.cxSrc = b.cxDst = 0; }},
        {"turned line wider than the image is high",
         [](TestBitmap&, DL_BLTINFO&, DL_ATTR& a) { a.fsImage |= DLIMG_TURN90; }},
        {"sample grid past 16 bits",
         [](TestBitmap&, DL_BLTINFO& b, DL_ATTR&) { b.wImageRes = 65535, b.wDeviceRes = 1; }},
        {"scaled, turned line too wide",
         [](TestBitmap&, DL_BLTINFO& b, DL_ATTR& a) { a.fsImage |= DLIMG_TURN90, b.cyDst = 5; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Begin();
        TestBitmap bm(8, 30, 20, 1);
        DL_BLTINFO b = Blt(0, 0, 30, 20, 0, 0);
        DL_ATTR attr = Attr();
        c.spoil(bm, b, attr);
        EXPECT_EQ(Stretch(b, bm, &attr), DLERR_PARAM);
        // A refused request is the caller's error and leaves the writer's status at 0, unlike a
        // failed allocation. Neither an object nor a pattern may be left in the list.
        EXPECT_EQ(w_->sStatus, 0);
        EXPECT_EQ(w_->list.cObjects, 0);
        EXPECT_EQ(w_->list.pPatterns, nullptr);
    }
}

TEST(ImageInit, StripMemoryOfZeroIsRefused) {
    // The strip memory is the fourth limit, in the same place where Begin passes it. Here it is 0
    // while the three before it are usable, and then the limits are left out altogether.
    DWORD limits[5] = {1u << 20, 1u << 20, 1u << 20, 0, 0};
    DL_INITINFO init = {0, 5, limits, nullptr, 1, nullptr, nullptr};
    EXPECT_EQ(DirectCreate(&init), nullptr);
    init.pdwLimits = nullptr;
    EXPECT_EQ(DirectCreate(&init), nullptr);
}

TEST_F(ImagePathTest, AttachedBrushGivesItsColoursAndPattern) {
    static const BYTE kBits[32] = {0xAA, 0x55};
    struct Case {
        DWORD rop;
        WORD kind;
        WORD flag;
        DWORD colorA, colorB;
        bool pattern;
    };
    // The raster operation decides whether the brush counts. The plain copy ignores it: the flag
    // is 0 and both colours stay those of the attribute. With 0x00B8074A the brush gives colour A,
    // and a pattern brush gives colour B and the pattern too.
    const Case cases[] = {
        {0x00CC0020, DLBR_SOLID, 0, 0xFFFFFF, 0xFFFFFF, false},
        {0x00B8074A, DLBR_SOLID, 2, 0x123456, 0xFFFFFF, false},
        {0x00B8074A, DLBR_MONOPAT, 2, 0x123456, 0x654321, true},
    };
    for (const Case& c : cases) {
        Begin();
        TestBitmap bm(24, 8, 8, 1);
        DL_BRUSH brush = {c.kind, 0x105, 0x203, 0x123456, 0x654321, 1, 16, kBits};
        DL_ATTR attr = Attr();
        DL_BLTINFO b = Blt(0, 0, 8, 8, 0, 0);
        b.dwRop = c.rop;
        ASSERT_EQ(Stretch(b, bm, &attr, &brush), 0);
        std::vector<Strip> strips = Strips();
        ASSERT_EQ(strips.size(), 1u);
        const IMAGEATTR& ia = strips[0].ia;
        EXPECT_EQ(ia.wBrushFlag, c.flag);
        // The ternary code is the third byte of the raster operation: 0x00B8074A gives 0xB8.
        EXPECT_EQ(ia.bRop3, BYTE(c.rop >> 16));
        EXPECT_EQ(ia.crColorA, c.colorA);
        EXPECT_EQ(ia.crColorB, c.colorB);
        // The brush origin is reduced to its low bits: 0x105 becomes 5 and 0x203 becomes 3.
        // Without a brush in use both stay 0.
        EXPECT_EQ(ia.bBrushX, c.flag ? 5 : 0);
        EXPECT_EQ(ia.bBrushY, c.flag ? 3 : 0);
        EXPECT_EQ(strips[0].node->pPattern != nullptr, c.pattern);
    }
}

// Surfaces of DlBitBltEx: rows top-down at their stride.
struct TestSurface {
    DL_SURFACE s{};
    std::vector<uint8_t> bits;
    TestSurface(SHORT depth, LONG cx, LONG lines, LONG stride, uint32_t seed) {
        s.cx = cx;
        s.cLines = lines;
        s.lStride = stride;
        // Depth 8 stands for three planes of 8 bits, which make one 24-bit pixel. The other depths
        // have a single plane.
        s.cPlanes = depth == 8 ? 3 : 1;
        s.cBitsPixel = depth;
        bits.resize(size_t(stride) * size_t(lines) * (depth == 8 ? 3 : 1));
        for (auto& v : bits) v = uint8_t(tqtest::NextRandom(&seed) >> 24);
        // pvBits points into this object's own vector, so a copy of a TestSurface would still
        // point at the original's bytes.
        s.pvBits = bits.data();
    }
    uint32_t Raw(LONG x, LONG y) const {
        // With planes, a row is three lines of lStride bytes, blue, green and red. At a stride of
        // 41, row 2 starts at byte 2 * 41 * 3 = 246, its green at 287 and its red at 328.
        const uint8_t* r =
            bits.data() + size_t(y) * size_t(s.lStride) * (s.cBitsPixel == 8 ? 3 : 1);
        switch (s.cBitsPixel) {
        case 1: return r[x / 8] >> (7 - x % 8) & 1;
        case 8: return uint32_t(r[x] | r[s.lStride + x] << 8 | r[2 * s.lStride + x] << 16);
        default: return uint32_t(r[3 * x] | r[3 * x + 1] << 8 | r[3 * x + 2] << 16);
        }
    }
};

TEST_F(ImagePathTest, SurfacesOfEveryDepthAndRotation) {
    struct Case {
        SHORT depth;
        LONG stride;
        WORD fsImage;
        size_t palette;
        BYTE flags;
    };
    // The strides vary on purpose: 41 and 121 are one byte more than 40 pixels need, so a reader
    // that computes the stride from the width would drift with each row. Three-plane surfaces are
    // sent as 24-bit pixels, with depth code 3.
    const Case cases[] = {
        {1, 6, 0, 6, 0},
        {1, 6, DLIMG_GRAYMAP, 0, IA_GRAY},
        {8, 41, 0, 0, 3},
        {8, 40, DLIMG_PLANAR, 0, 3 | IA_PLANAR},
        {24, 121, 0, 0, 3},
        {24, 120, DLIMG_PLANAR, 0, 3 | IA_PLANAR},  // odd widths pad lines to even, planes to 4
        {24, 120, DLIMG_BLOCK | 0x300, 0, 3 | IA_METHODSTREAM},
    };
    for (const Case& c : cases) {
        for (SHORT angle : {0, 90, 180, 270}) {
            SCOPED_TRACE(testing::Message() << c.depth << " bits " << c.fsImage << " at " << angle);
            Begin(ImagePage{angle});
            TestSurface surf(c.depth, 40, 90, c.stride, uint32_t(c.depth + angle));
            DL_ATTR attr = Attr(c.fsImage);
            // A 1-bit surface has no colour table, so its palette comes from the attribute:
            // crColorA for bit 0 and crColorB for bit 1. The low byte of these colours is red and
            // the palette starts with blue, so 0x0000FF is sent as 0, 0, 0xFF.
            attr.crColorA = 0x0000FF;
            attr.crColorB = 0x00FF00;
            DL_BLTINFO b = Blt(1, 3, 39, 85, 200, 30);
            ASSERT_EQ(ImageBitBltEx(w_, &b, &surf.s, nullptr, &attr, nullptr, nullptr), 0);
            CheckUnscaled(b, [&surf](LONG x, LONG y) { return surf.Raw(x, y); });
            for (const Strip& s : Strips()) {
                EXPECT_EQ(s.ia.bFlags, c.flags);
                ASSERT_EQ(s.palette.size(), c.palette);
            }
            if (c.palette) {
                const std::vector<uint8_t> two = {0, 0, 0xFF, 0, 0xFF, 0};
                EXPECT_EQ(Strips()[0].palette, two);
            }
        }
    }
    Begin();
    TestSurface flat(8, 10, 10, 10, 1);
    // Two requests that must be refused: 8 bits with a single plane, and then a stride of 9 bytes
    // for rows of 10 pixels.
    flat.s.cPlanes = 1;
    DL_ATTR attr = Attr();
    DL_BLTINFO b = Blt(0, 0, 10, 10, 0, 0);
    EXPECT_EQ(ImageBitBltEx(w_, &b, &flat.s, nullptr, &attr, nullptr, nullptr), DLERR_PARAM);
    flat.s.cPlanes = 3;
    flat.s.lStride = 9;
    EXPECT_EQ(ImageBitBltEx(w_, &b, &flat.s, nullptr, &attr, nullptr, nullptr), DLERR_PARAM);
}

struct FillLog {
    int calls = 0;
    RECTL rc{};
    SHORT rop2 = 0;
    WORD bkMode = 0;
};
// The fill function has no argument for user data, so its log has to be global. The test clears it
// before each call.
FillLog g_fill;

LONG RecordFill(DLCONTEXT*, const RECTL* rc, DL_BRUSH*, DL_ATTR* attr, HDLCLIP) {
    g_fill.calls++;
    g_fill.rc = *rc;
    g_fill.rop2 = attr->wRop2;
    // The values are copied during the call because the attribute holds the fill's settings just
    // for that time; the test finds the caller's own values in it afterwards.
    g_fill.bkMode = attr->wBkMode;
    return 0;
}

TEST_F(ImagePathTest, NoSurfaceFillsWithTheBrushUnderItsR2Code) {
    struct Case {
        DWORD rop;
        WORD kind;
        int calls;
        SHORT rop2;
    };
    const Case cases[] = {
        {0x00F00021, DLBR_SOLID, 1, 15},    // PATCOPY
        {0x00000042, DLBR_SOLID, 1, 1},     // BLACKNESS
        {0x00FF0062, DLBR_MONOPAT, 1, 16},  // WHITENESS
        {0x00F00021, DLBR_NULL, 0, 0},
    };
    // One page serves all cases, since RecordFill only records the call and draws nothing.
    Begin();
    for (const Case& c : cases) {
        g_fill = FillLog{};
        DL_BRUSH brush = {c.kind, 0, 0, 0x123456, 0, 1, 16, nullptr};
        DL_ATTR attr = Attr();
        attr.wBkMode = 1;
        DL_BLTINFO b = Blt(0, 0, 30, 20, 5, 6);
        b.dwRop = c.rop;
        EXPECT_EQ(ImageBitBltEx(w_, &b, nullptr, &brush, &attr, nullptr, RecordFill), 0);
        EXPECT_EQ(g_fill.calls, c.calls);
        if (c.calls) {
            EXPECT_EQ(g_fill.rop2, c.rop2);
            // The fill must see background mode 2 although the caller set 1. The rectangle is the
            // destination, with its bottom one past the last line: 6 + 20 = 26.
            EXPECT_EQ(g_fill.bkMode, 2);
            EXPECT_EQ(g_fill.rc.left, 5);
            EXPECT_EQ(g_fill.rc.bottom, 26);
        }
        // The caller's raster code and background mode must be back in place after the call,
        // whether or not a fill took place.
        EXPECT_EQ(attr.wRop2, 13);
        EXPECT_EQ(attr.wBkMode, 1);
    }
    g_fill = FillLog{};
    DL_ATTR attr = Attr();
    DL_BLTINFO b = Blt(0, 0, 30, 20, 5, 6);
    // With neither a surface nor a brush there is nothing to draw, and the call still succeeds.
    EXPECT_EQ(ImageBitBltEx(w_, &b, nullptr, nullptr, &attr, nullptr, RecordFill), 0);
    EXPECT_EQ(g_fill.calls, 0);
}

TEST_F(ImagePathTest, HeapFailureStopsTheImageAndKeepsItsFirstStrips) {
    TestBitmap bm(24, 700, 600, 2);
    DL_BLTINFO b = Blt(0, 0, 700, 600, 0, 100);
    for (unsigned long nth = 1; nth <= 12; nth++) {
        SCOPED_TRACE(nth);
        Begin();
        DL_ATTR attr = Attr();
        // The failure is armed after Begin, so allocations made while opening the page are not
        // counted. It is switched off again before the strips are read back.
        winplat::FailHeapAt(nth);
        LONG st = Stretch(b, bm, &attr);
        winplat::FailHeapAt(0);
        // Both results are allowed, since a late nth may lie beyond the allocations the image
        // needs. In either case the returned value and the writer's status must agree.
        ASSERT_TRUE(st == 0 || st == DLERR_NOMEMORY) << st;
        EXPECT_EQ(w_->sStatus, st);
        // What is on the page is the image's top, strip after strip.
        LONG next = 100;
        for (const Strip& s : Strips()) {
            EXPECT_EQ(s.ia.wDstY, next);
            next = s.ia.wDstY + s.ia.wDstCy;
            EXPECT_TRUE(s.Decode().ok);
        }
        if (st == 0) {
            EXPECT_EQ(next, 700);
        }
    }
}

TEST_F(ImagePathTest, TurnedLinesStepDownTheSourceAndStopAtItsRectangle) {
    // Line Y holds column 1 of lines Y to Y + w - 1; lines past the
    // rectangle read as 0. A one-pixel column sends one pixel per line.
    for (LONG w : {1, 3}) {
        Begin();
        TestBitmap bm(24, 5, 12, 6);
        DL_ATTR attr = Attr(DLIMG_TURN90);
        ASSERT_EQ(Stretch(Blt(1, 1, w, 10, 0, 0), bm, &attr), 0);
        std::vector<Strip> strips = Strips();
        ASSERT_EQ(strips.size(), 1u);
        kesl::ImageLines d = strips[0].Decode();
        ASSERT_TRUE(d.ok) << d.error;
        for (LONG Y = 0; Y < 10; Y++)
            for (LONG k = 0; k < w; k++)
                EXPECT_EQ(SentPixel(d.lines[size_t(Y)], 24, size_t(k)),
                          Y + k < 10 ? bm.Raw(1, 1 + Y + k) : 0u);
    }
}

// Through the module: the images reach the printer as 0x29 commands in
// their bands, and decode to the source.
class ImageStreamTest : public tqtest::WriterTest {};

TEST_F(ImageStreamTest, ImagesGoOutAsImageCommandsInTheirBands) {
    DLCONTEXT* ctx = Init();
    ASSERT_NE(ctx, nullptr);
    DL_JOBINFO job = Job();
    ASSERT_EQ(dl_->pfnDlJobStart(ctx, &job), 0);
    DL_PAGEINFO page = A4();
    page.cyBand = 128;
    ASSERT_EQ(dl_->pfnDlPageStart(ctx, &page), 0);
    TestBitmap bm(8, 50, 300, 11);
    DL_BLTINFO b{};
    b.dwRop = 0x00CC0020;
    b.cxSrc = b.cxDst = 50;
    b.cySrc = b.cyDst = 300;
    b.xDst = 70;
    b.yDst = 100;
    DL_ATTR attr{13, 2, 0xFFFFFF, 0xFFFFFF, 0};
    EXPECT_EQ(dl_->pfnDlStretchBlt(ctx, &b, bm.Header(), bm.data.data(), nullptr, &attr, nullptr),
              0);
    TestSurface surf(24, 40, 30, 120, 5);
    // The copy keeps b's destination size of 50 by 300, yet 30 surface lines are expected at the
    // end: a surface goes out at its source size.
    DL_BLTINFO s = b;
    s.cxSrc = 40;
    s.cySrc = 30;
    s.yDst = 500;
    DL_ATTR block{13, 2, 0xFFFFFF, 0xFFFFFF, DLIMG_BLOCK | 0x300};
    EXPECT_EQ(dl_->pfnDlBitBltEx(ctx, &s, &surf.s, nullptr, &block, nullptr), 0);
    // Outside the contract: refused, and DlStretchBlt still answers 0.
    bm.Header()->biHeight = -300;
    EXPECT_EQ(dl_->pfnDlStretchBlt(ctx, &b, bm.Header(), bm.data.data(), nullptr, &attr, nullptr),
              0);
    bm.Header()->biHeight = 300;
    EXPECT_EQ(dl_->pfnDlBitBltEx(nullptr, &s, &surf.s, nullptr, &block, nullptr), DLERR_PARAM);
    // Without a surface the brush fills the rectangle through DlFillRect.
    LONG objects = dl_->pfnDlGetInfo(ctx, DLGI_OBJECTCOUNT, 0);
    DL_BRUSH solid = {DLBR_SOLID, 0, 0, 0x0000FF, 0, 1, 16, nullptr};
    DL_BLTINFO fill = s;
    fill.dwRop = 0x00F00021;
    fill.yDst = 2000;
    EXPECT_EQ(dl_->pfnDlBitBltEx(ctx, &fill, nullptr, &solid, &attr, nullptr), 0);
    EXPECT_GT(dl_->pfnDlGetInfo(ctx, DLGI_OBJECTCOUNT, 0), objects);
    EXPECT_EQ(attr.wRop2, 13);
    EXPECT_EQ(attr.wBkMode, 2);
    // The page and the job have to be ended, and the writer terminated, before the printed jobs
    // are read.
    ASSERT_EQ(dl_->pfnDlPageEnd(ctx, nullptr), 0);
    ASSERT_EQ(dl_->pfnDlJobEnd(ctx, nullptr), 0);
    dl_->pfnDlTerminate(ctx);
    std::vector<kesl::FramedJob> jobs = PrintedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_EQ(jobs[0].pages.size(), 1u);
    LONG bitmapLines = 0, surfaceLines = 0;
    for (const kesl::Band& band : jobs[0].pages[0].bands) {
        for (const kesl::Command& c : band.commands) {
            if (c.op != 0x29) continue;
            kesl::ImageCommand img;
            std::string error;
            ASSERT_TRUE(kesl::ParseImage(c, &img, &error)) << error;
            // The strip's last line must lie in the band that carries the command, with bands of
            // 128 lines.
            EXPECT_EQ(band.index, (img.dstY + img.dstCy - 1) / 128);
            kesl::ImageLines d = kesl::DecodeImage(img);
            ASSERT_TRUE(d.ok) << d.error;
            bool surface = img.dstY >= 500;
            (surface ? surfaceLines : bitmapLines) += img.dstCy;
            for (size_t k = 0; k < d.lines.size(); k++) {
                for (size_t x = 0; x < img.srcCx; x++) {
                    LONG line = img.dstY + LONG(k) - (surface ? 500 : 100);
                    uint32_t want = surface ? surf.Raw(LONG(x), line) : bm.Raw(LONG(x), line);
                    ASSERT_EQ(SentPixel(d.lines[k], kesl::ImageDepth(img.flags), x), want);
                }
            }
            if (!surface) {
                ASSERT_EQ(img.palette.size(), 768u);
                EXPECT_EQ(img.palette[3], bm.Table()[1].rgbBlue);
            } else {
                EXPECT_EQ(d.method, 4);
            }
        }
    }
    // The sums show that no strip was lost or sent twice on the way to the printer, which the
    // comparison of single strips can't tell.
    EXPECT_EQ(bitmapLines, 300);
    EXPECT_EQ(surfaceLines, 30);
}

}  // namespace
