// DLOP_SETROTATION through the module's table: span regions, pixels and
// images drawn after it turn by the code it set, judged by the decoded
// page (where the spans and image strips land, and in which band).
#include <algorithm>

#include "kesl_images.h"
#include "kesl_raster.h"
#include "writer_fixture.h"

namespace tqtest {
namespace {

class SetRotationTest : public WriterTest {
protected:
    static constexpr WORD kSide = 512, kBand = 128;
    static DL_PAGEINFO Square() {
        DL_PAGEINFO p = A4Page(kBand);
        p.cxPage = p.cxPaper = p.cyPage = p.cyPaper = kSide;
        p.wPaper = 256;
        return p;
    }
    // A point of the driver's page in the printer's page under a code.
    static POINT Turned(WORD code, LONG x, LONG y) {
        LONG m = kSide - 1;
        switch (code) {
        case 1: return {y, m - x};
        case 2: return {m - x, m - y};
        case 3: return {m - y, x};
        default: return {x, y};
        }
    }
    // One job of one unturned page drawn after DLOP_SETROTATION with the code.
    kesl::Page Print(SHORT code, const std::function<void(DLCONTEXT*)>& draw) {
        winplat::ClearPrinterWrites();
        DLCONTEXT* ctx = Init();
        EXPECT_NE(ctx, nullptr);
        DL_JOBINFO job = Job();
        DL_PAGEINFO page = Square();
        EXPECT_EQ(dl_->pfnDlJobStart(ctx, &job), 0);
        EXPECT_EQ(dl_->pfnDlPageStart(ctx, &page), 0);
        EXPECT_EQ(dl_->pfnDlControl(ctx, DLOP_SETROTATION, &code, 0), 0);
        EXPECT_EQ(dl_->pfnDlGetInfo(ctx, DLGI_ROTATION, 0), code);
        draw(ctx);
        EXPECT_EQ(dl_->pfnDlPageEnd(ctx, nullptr), 0);
        EXPECT_EQ(dl_->pfnDlJobEnd(ctx, nullptr), 0);
        dl_->pfnDlTerminate(ctx);
        std::vector<kesl::FramedJob> jobs = PrintedJobs();
        if (jobs.size() != 1 || jobs[0].pages.size() != 1) {
            ADD_FAILURE() << "one page expected";
            return kesl::Page{};
        }
        return jobs[0].pages[0];
    }
    DL_ATTR attr_{13, 1, 0, 0xFFFFFF, 0};
    DL_BRUSH solid_{DLBR_SOLID, 0, 0, 0x0000FF, 0, 0, 0, nullptr};
};

// Lines 10 to 29 from x 40 to 99 and the pixel (200, 300) land turned, each
// span in the band that holds its row.
TEST_F(SetRotationTest, SpanRegionsAndPixelsTurnByTheSetCode) {
    for (SHORT code : {0, 1, 2, 3}) {
        SCOPED_TRACE(code);
        kesl::Page page = Print(code, [&](DLCONTEXT* ctx) {
            ASSERT_EQ(dl_->pfnDlBeginNscan(ctx, nullptr, &solid_, &attr_, nullptr), 0);
            for (LONG y = 10; y < 30; y++) {
                const DL_SPAN line[2] = {{0, y}, {40, 100}};
                EXPECT_EQ(dl_->pfnDlScanline(ctx, 2, line, 0), 0);
            }
            EXPECT_EQ(dl_->pfnDlEndNscan(ctx), 0);
            EXPECT_EQ(dl_->pfnDlPixel(ctx, 200, 300, &attr_), 0);
        });
        std::vector<kesl::SpanRegion> regions;
        std::string error;
        ASSERT_TRUE(kesl::PageSpanRegions(page, &regions, &error)) << error;
        kesl::Coverage got(kSide, kSide), want(kSide, kSide);
        for (const kesl::SpanRegion& r : regions) {
            for (const kesl::Span& s : r.spans) {
                got.Draw(s);
                if (s.length) {
                    EXPECT_EQ(s.y / kBand, r.band) << "row " << s.y;
                }
            }
        }
        for (LONG y = 10; y < 30; y++)
            for (LONG x = 40; x < 100; x++) {
                POINT p = Turned(code, x, y);
                want.Draw(kesl::Span{int(p.x), int(p.y), 1});
            }
        POINT px = Turned(code, 200, 300);
        want.Draw(kesl::Span{int(px.x), int(px.y), 1});
        EXPECT_EQ(got.Outside(), 0u);
        EXPECT_EQ(got.Twice(), 0u);
        for (int y = 0; y < kSide; y++)
            for (int x = 0; x < kSide; x++)
                ASSERT_EQ(got.At(x, y) > 0, want.At(x, y) > 0) << x << ", " << y;
    }
}

// A 24-bit image at (100, 20) of 30 x 10 pixels: its strips cover the
// turned destination, each in the band that holds its first line, and the
// pixels follow the turn (the left column red, the rest white).
TEST_F(SetRotationTest, ImagesTurnByTheSetCode) {
    const LONG cx = 30, cy = 10, x0 = 100, y0 = 20;
    const LONG stride = (cx * 3 + 3) / 4 * 4;
    std::vector<BYTE> bits(size_t(stride) * cy, 0xFF);
    for (LONG r = 0; r < cy; r++) bits[size_t(r) * stride] = bits[size_t(r) * stride + 1] = 0;
    BITMAPINFOHEADER bh{sizeof(BITMAPINFOHEADER), cx, cy, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    for (SHORT code : {0, 1, 2, 3}) {
        SCOPED_TRACE(code);
        kesl::Page page = Print(code, [&](DLCONTEXT* ctx) {
            DL_BLTINFO blt{};
            blt.dwRop = 0xCC0020;
            blt.cxSrc = blt.cxDst = cx;
            blt.cySrc = blt.cyDst = cy;
            blt.xDst = x0;
            blt.yDst = y0;
            EXPECT_EQ(dl_->pfnDlStretchBlt(ctx, &blt, &bh, bits.data(), nullptr, &attr_, nullptr),
                      0);
        });
        POINT a = Turned(code, x0, y0), b = Turned(code, x0 + cx - 1, y0 + cy - 1);
        LONG left = std::min(a.x, b.x), top = std::min(a.y, b.y);
        LONG right = std::max(a.x, b.x), bottom = std::max(a.y, b.y);
        kesl::Coverage covered(kSide, kSide), red(kSide, kSide);
        size_t strips = 0;
        for (const kesl::Band& band : page.bands) {
            for (const kesl::Command& c : band.commands) {
                if (c.op != 0x29) continue;
                strips++;
                kesl::ImageCommand ic;
                std::string error;
                ASSERT_TRUE(kesl::ParseImage(c, &ic, &error)) << error;
                EXPECT_EQ(ic.dstY / kBand, band.index);
                kesl::ImageLines lines = kesl::DecodeImage(ic);
                ASSERT_TRUE(lines.ok) << lines.error;
                ASSERT_EQ(lines.lines.size(), size_t(ic.srcCy));
                ASSERT_EQ(ic.srcCx, ic.dstCx);
                for (int l = 0; l < ic.srcCy; l++) {
                    covered.Draw(kesl::Span{ic.dstX, ic.dstY + l, ic.dstCx});
                    for (int p = 0; p < ic.srcCx; p++)
                        if (lines.lines[l][3 * p] == 0)
                            red.Draw(kesl::Span{ic.dstX + p, ic.dstY + l, 1});
                }
            }
        }
        EXPECT_GE(strips, 1u);
        EXPECT_TRUE(covered.IsRect(left, top, right, bottom));
        for (LONG r = 0; r < cy; r++) {
            // Source column 0 of image line r: the image's left column.
            POINT p = Turned(code, x0, y0 + r);
            EXPECT_EQ(red.At(p.x, p.y), 1) << "line " << r;
        }
        EXPECT_EQ(red.Covered(), size_t(cy));
    }
}

}  // namespace
}  // namespace tqtest
