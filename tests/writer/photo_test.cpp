// Photographic images as JPEG strips, judged with libjpeg: every strip
// decodes, has the strip's size in the printer's orientation and is close
// to the source as it lies on the printer's page.
#include "image_fixture.h"
#include "jpeg_fixture.h"

namespace {

using tqtest::ImagePage;
using tqtest::ImageTest;
using tqtest::Strip;
using tqtest::TestBitmap;

// Draws photographic bitmaps onto a test page and checks the JPEG strips that come out. Begin
// opens the page, Paint fills the source and Stretch draws it; CheckPhoto then decodes each strip
// and measures its distance from the source. For that, every decoded pixel is traced back through
// the strip's destination, the page rotation and the scaling to a source pixel. JPEG is lossy, so
// the pictures are compared by a minimum PSNR and not byte for byte.
class PhotoTest : public ImageTest {
protected:
    // A smooth picture, so that the encoder keeps it close.
    static void Paint(TestBitmap& bm) {
        for (LONG y = 0; y < bm.H; y++) {
            std::vector<uint8_t> line =
                tqtest::RasterLine(tqtest::RasterKind::Photo, size_t(bm.W), size_t(y));
            for (LONG x = 0; x < bm.W; x++) {
                uint32_t v = uint32_t(line[3 * size_t(x)] | line[3 * size_t(x) + 1] << 8 |
                                      line[3 * size_t(x) + 2] << 16);
                // Packs the top five bits of each byte into 5-5-5, with the first byte lowest:
                // bytes FF, 00, 00 become 0x001F.
                if (bm.bits == 16) v = (v >> 3 & 31) | (v >> 11 & 31) << 5 | (v >> 19 & 31) << 10;
                bm.SetRaw(x, y, v);
            }
        }
    }
    // Decoded strip against the source pixel under each of its pixels:
    // (x, y) of the driver's page maps to the source through 'source'.
    static double StripPsnr(const Strip& s, const jpegtest::Decoded& d,
                            const std::function<uint32_t(LONG px, LONG py)>& source) {
        jpegtest::Image want;
        want.width = d.image.width;
        want.height = d.image.height;
        for (int y = 0; y < want.height; y++)
            for (int x = 0; x < want.width; x++) {
                // Scales the decoded position to the printed size of the strip. With 600 pixels
                // printed 1200 wide, pixel 10 lies 20 to the right of the strip's left edge.
                uint32_t v = source(s.ia.wDstX + x * s.ia.wDstCx / want.width,
                                    s.ia.wDstY + y * s.ia.wDstCy / want.height);
                want.rgb.push_back(uint8_t(v >> 16));
                want.rgb.push_back(uint8_t(v >> 8));
                want.rgb.push_back(uint8_t(v));
            }
        return jpegtest::Psnr(want, d.image);
    }
    std::function<uint32_t(LONG, LONG)> Under(const TestBitmap& bm, const DL_BLTINFO& b) {
        // The blit is copied but the bitmap is only referenced, so the bitmap must outlive the
        // returned function.
        return [this, &bm, b](LONG px, LONG py) {
            LONG x, y;
            // Strips lie in the printer's orientation, so the point is turned back to the driver's
            // page before the scaling is undone.
            Unturn(px, py, &x, &y);
            LONG col = b.xSrc + (x - b.xDst) * b.cxSrc / b.cxDst,
                 line = b.ySrc + (y - b.yDst) * b.cySrc / b.cyDst;
            uint32_t v = bm.Raw(col, line);
            return bm.bits == 16 ? tqtest::Rgb555(v) : v & 0xFFFFFF;
        };
    }
    // Every strip: flags, no palette, zero origins, a clean JPEG of the
    // strip's size, close to the source.
    void CheckPhoto(const TestBitmap& bm, const DL_BLTINFO& b, double minPsnr) {
        std::vector<Strip> strips = Strips();
        ASSERT_FALSE(strips.empty());
        LONG covered = strips[0].ia.wDstY;
        for (const Strip& s : strips) {
            SCOPED_TRACE(testing::Message() << "strip at " << s.ia.wDstY);
            EXPECT_EQ(s.ia.bFlags, 3 | IA_METHODSTREAM);
            EXPECT_TRUE(s.palette.empty());
            EXPECT_EQ(s.ia.wSrcX, 0);
            EXPECT_EQ(s.ia.wSrcY, 0);
            // A strip may start at or above the end of the one before, but not below it. Gaps
            // fail, while overlaps pass, because a line across a band boundary can be sent twice.
            EXPECT_LE(s.ia.wDstY, covered);
            covered = s.ia.wDstY + s.ia.wDstCy;
            jpegtest::Decoded d = jpegtest::DecodePixels(s.data);
            // Must stop here on a decoding error, since the comparisons below need a decoded
            // image.
            ASSERT_EQ(d.error, "");
            EXPECT_EQ(d.image.width, s.ia.wSrcCx);
            EXPECT_EQ(d.image.height, s.ia.wSrcCy);
            EXPECT_GE(StripPsnr(s, d, Under(bm, b)), minPsnr);
        }
    }
};

TEST_F(PhotoTest, EveryDepthAndRotationAtItsOwnSize) {
    for (int depth : {16, 24, 32}) {
        for (SHORT angle : {0, 90, 180, 270}) {
            SCOPED_TRACE(testing::Message() << depth << " bits at " << angle);
            Begin(ImagePage{angle});
            TestBitmap bm(depth, 90, 150, 1);
            Paint(bm);
            DL_ATTR attr = Attr(DLIMG_PHOTO);
            DL_BLTINFO b = Blt(4, 3, 83, 140, 120, 45);
            ASSERT_EQ(Stretch(b, bm, &attr), 0);
            EXPECT_GE(Strips().size(), 2u);
            CheckPhoto(bm, b, 30);
        }
    }
}

TEST_F(PhotoTest, EnlargedPhotoSendsItsSourceLinesInBandStrips) {
    Begin(ImagePage{0, 1300, 900, 128});
    TestBitmap bm(24, 600, 400, 2);
    Paint(bm);
    DL_ATTR attr = Attr(DLIMG_PHOTO);
    DL_BLTINFO b = Blt(0, 0, 600, 400, 50, 40, 1200, 800);
    ASSERT_EQ(Stretch(b, bm, &attr), 0);
    std::vector<Strip> strips = Strips();
    LONG lines = 0;
    for (const Strip& s : strips) {
        EXPECT_EQ(s.ia.wSrcCx, 600);
        EXPECT_EQ(s.ia.wDstCx, 1200);
        EXPECT_EQ(s.ia.wDstCy, 2 * s.ia.wSrcCy);
        // A strip belongs to the band that holds its last printed line.
        EXPECT_EQ(s.band, (s.ia.wDstY + s.ia.wDstCy - 1) / 128);
        lines += s.ia.wSrcCy;
    }
    EXPECT_EQ(lines, 400);  // band boundaries fall between source lines here
    CheckPhoto(bm, b, 30);
}

TEST_F(PhotoTest, ResolutionPairResamplesEveryOtherPixel) {
    for (SHORT angle : {0, 90}) {
        SCOPED_TRACE(angle);
        Begin(ImagePage{angle, 1300, 1300, 128});
        TestBitmap bm(24, 600, 400, 3);
        Paint(bm);
        DL_ATTR attr = Attr(DLIMG_PHOTO);
        DL_BLTINFO b = Blt(0, 0, 600, 400, 50, 40, 1200, 800);
        b.wImageRes = 150;
        b.wDeviceRes = 600;
        ASSERT_EQ(Stretch(b, bm, &attr), 0);
        std::vector<Strip> strips = Strips();
        LONG grid = 0;
        for (const Strip& s : strips) {
            // 1200 printed pixels at 600 dpi make 300 at 150 dpi, and 800 make 200. A quarter turn
            // exchanges the two, so the strip is then 200 wide.
            EXPECT_EQ(s.ia.wSrcCx, angle ? 200 : 300);
            EXPECT_EQ(s.ia.wDstCx, angle ? 800 : 1200);
            grid += s.ia.wSrcCy;
        }
        // A grid line over a band boundary goes out in both strips.
        LONG lines = angle ? 300 : 200;
        EXPECT_GE(grid, lines);
        // Each boundary between two strips can repeat at most one grid line, which allows one
        // extra line per strip after the first.
        EXPECT_LE(grid, lines + LONG(strips.size()) - 1);
        CheckPhoto(bm, b, 28);
    }
}

TEST_F(PhotoTest, LineCallbackGetsEveryRowWithoutFlags) {
    struct Log {
        size_t rows = 0;
        bool allPlain = true;
    } log;
    Begin();
    TestBitmap bm(24, 30, 20, 4);
    Paint(bm);
    DL_BLTINFO b = Blt(0, 0, 30, 20, 0, 0);
    b.pvUser = &log;
    b.pfnColor = [](PVOID user, LONG_PTR, LONG_PTR pixels, LONG_PTR bits, WORD fs) -> LONG {
        auto* l = static_cast<Log*>(user);
        l->rows++;
        // Once a row has failed, the value stays false, so one check at the end covers all rows.
        l->allPlain = l->allPlain && fs == 0 && pixels == 30 && bits == 24;
        return 0;
    };
    DL_ATTR attr = Attr(DLIMG_PHOTO | DLIMG_PLAIN);
    ASSERT_EQ(ImageStretchBlt(w_, &b, bm.Header(), bm.data.data(), nullptr, &attr, nullptr), 0);
    EXPECT_EQ(log.rows, 20u);
    EXPECT_TRUE(log.allPlain);
}

TEST_F(PhotoTest, IndexedPhotoFailsAndUnaffordableLineDrawsNothing) {
    Begin();
    TestBitmap indexed(8, 30, 20, 1);
    DL_ATTR attr = Attr(DLIMG_PHOTO);
    // A palette image cannot go out as a photo: the call fails, nothing is sent and the writer
    // keeps the status.
    EXPECT_EQ(Stretch(Blt(0, 0, 30, 20, 0, 0), indexed, &attr), DLERR_NOMEMORY);
    EXPECT_TRUE(Strips().empty());
    EXPECT_EQ(w_->sStatus, DLERR_NOMEMORY);
    Begin(ImagePage{0, 600, 800, 64, 100});
    TestBitmap photo(24, 30, 20, 1);
    // Here the line is dropped quietly: the result and the writer's status are both 0, so only the
    // absence of strips shows that nothing was drawn.
    EXPECT_EQ(Stretch(Blt(0, 0, 30, 20, 0, 0), photo, &attr), 0);
    EXPECT_TRUE(Strips().empty());
    EXPECT_EQ(w_->sStatus, 0);
}

}  // namespace
