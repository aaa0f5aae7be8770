// The image writers through the recording writer: the destination mapped
// into the N-up cell, pictures at least as large as their cell area
// resampled in the driver (each sent pixel the one the mapping puts
// there), thin strips turned, and the halftoning offered as the raster
// operation and the resolution pair allow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "coloradjust.h"
#include "dib_picture.h"
#include "draw_device.h"
#include "imageout.h"
#include "model_data.h"
#include "support/drawing/alloc_failure.h"
#include "support/temp_root.h"

namespace {

using drawtest::Dib;
using drawtest::DlCall;
using drawtest::DlFn;
using drawtest::DrawDevice;

constexpr DWORD kSrcCopy = 0xCC0020;
constexpr DWORD kSrcAnd = 0x8800C6;

// A 24-bit picture whose pixels name their own column and row.
Dib Coded24(LONG w, LONG h) {
    Dib d(w, h, 24);
    for (LONG y = 0; y < h; y++)
        for (LONG x = 0; x < w; x++)
            d.Set24(x, y, RGB((x >> 8) | (y >> 8) << 4, y & 0xFF, x & 0xFF));
    return d;
}

// The column and row a pixel of a sent 24-bit image names.
POINTL CodedAt(const DlCall& c, LONG i, LONG j) {
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(c.header.data());
    size_t stride = ((size_t(h->biWidth) * 24 + 31) / 32) * 4;
    const BYTE* p = c.bits.data() + stride * size_t(h->biHeight - 1 - j) + 3 * size_t(i);
    return {p[0] | (p[2] & 0x0F) << 8, p[1] | (p[2] >> 4) << 8};
}

LONG Draw(DrawDevice& d, Dib& img, RECTL dst, DL_ATTR* attr, HDLCLIP clip = nullptr) {
    return EmitStretchBlt(&d.m, d.d(), d.d(), dst.left, dst.top, dst.right - dst.left,
                          dst.bottom - dst.top, 0, 0, img.w, img.h, img.bmi(), img.bits.data(),
                          kSrcCopy, nullptr, attr, clip);
}

RECTL Mapped(DrawDevice& d, RECTL r) {
    POINTL a = d.Map({r.left, r.top}), b = d.Map({r.right, r.bottom});
    return {a.x, a.y, b.x, b.y};
}

// Every sent pixel shows the source pixel the mapping of the whole image
// puts at its place on the sheet, to a pixel.
void ExpectResampled(const DlCall& c, RECTL mapped, LONG srcW, LONG srcH) {
    const DL_BLTINFO& b = *c.blt;
    const LONG mw = mapped.right - mapped.left, mh = mapped.bottom - mapped.top;
    for (LONG j = 0; j < b.cyDst; j += 7) {
        for (LONG i = 0; i < b.cxDst; i += 7) {
            POINTL s = CodedAt(c, i, j);
            LONG ex = (b.xDst + i - mapped.left) * srcW / mw;
            LONG ey = (b.yDst + j - mapped.top) * srcH / mh;
            ASSERT_LE(std::abs(s.x - ex), 2) << "pixel " << i << ", " << j;
            ASSERT_LE(std::abs(s.y - ey), 2) << "pixel " << i << ", " << j;
        }
    }
}

TEST(ImageOut, NupResamplesPicturesAtLeastAsLargeAsTheirCellArea) {
    DrawDevice d(4);
    ASSERT_TRUE(d.ok);
    const RECTL dst = {100, 100, 700, 700};
    const RECTL mapped = Mapped(d, dst);
    // About 300 pixels of the cell: fewer than the large picture has, more
    // than the small one.
    ASSERT_TRUE(mapped.right - mapped.left > 100 && mapped.right - mapped.left < 600);
    ASSERT_TRUE(mapped.bottom - mapped.top > 100 && mapped.bottom - mapped.top < 600);
    DL_ATTR attr = {13, 1, 0, 0xFFFFFF, 0};
    Dib big = Coded24(600, 600), small = Coded24(100, 100);
    ASSERT_EQ(Draw(d, big, dst, &attr), 0);
    ASSERT_EQ(Draw(d, small, dst, &attr), 0);
    std::vector<DlCall> calls = d.writer.Calls(DlFn::StretchBlt);
    ASSERT_EQ(calls.size(), 2u);
    HDLCLIP cellClip = reinterpret_cast<HDLCLIP>(d.writer.Calls(DlFn::ClipPath).at(0).result);
    for (const DlCall& c : calls) {
        EXPECT_EQ(c.clip, cellClip);
        EXPECT_EQ(c.blt->xDst, mapped.left);
        EXPECT_EQ(c.blt->yDst, mapped.top);
        EXPECT_EQ(c.blt->cxDst, mapped.right - mapped.left);
        EXPECT_EQ(c.blt->cyDst, mapped.bottom - mapped.top);
        EXPECT_EQ(c.blt->wImageRes, 0);
        EXPECT_EQ(c.blt->wDeviceRes, 0);
    }
    // The large one resampled in the driver to the mapped size.
    const DL_BLTINFO& r = *calls[0].blt;
    EXPECT_TRUE(r.xSrc == 0 && r.ySrc == 0 && r.cxSrc == r.cxDst && r.cySrc == r.cyDst);
    ExpectResampled(calls[0], mapped, 600, 600);
    // The small one with its own source; the writer enlarges it.
    const DL_BLTINFO& s = *calls[1].blt;
    EXPECT_TRUE(s.xSrc == 0 && s.ySrc == 0 && s.cxSrc == 100 && s.cySrc == 100);
    EXPECT_EQ(calls[1].bits, small.bits);
    // The caller's header is as it was.
    EXPECT_EQ(big.header().biWidth, 600);
    EXPECT_EQ(big.header().biHeight, 600);
}

// Scaled calls: the reduce test compares the size the writer would
// resample to, and the reduce case sends no resolution pair.
TEST(ImageOut, NupScaledReduceTestUsesTheResolutionPair) {
    struct Case {
        SHORT t, v;
        bool reduced;
    } cases[] = {{600, 600, false}, {600, 300, true}, {0, 300, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t << " / " << c.v);
        DrawDevice d(4);
        const RECTL dst = {100, 100, 700, 700};
        DL_ATTR attr = {13, 1, 0, 0xFFFFFF, 0};
        Dib img = Coded24(200, 200);
        ASSERT_EQ(EmitStretchBltScaled(&d.m, d.d(), d.d(), dst.left, dst.top, 600, 600, 0, 0, 200,
                                       200, img.bmi(), img.bits.data(), kSrcCopy, nullptr, &attr,
                                       nullptr, c.t, c.v),
                  0);
        std::vector<DlCall> calls = d.writer.Calls(DlFn::StretchBlt);
        ASSERT_EQ(calls.size(), 1u);
        const DL_BLTINFO& b = *calls[0].blt;
        EXPECT_EQ(b.cxSrc == 200, !c.reduced);
        EXPECT_EQ(b.wImageRes, c.reduced ? 0 : WORD(c.t));
        EXPECT_EQ(b.wDeviceRes, c.reduced ? 0 : WORD(c.v));
    }
}

TEST(ImageOut, EmptyMappedRectangleDrawsNothing) {
    DrawDevice d(4);
    const RECTL dst = {11, 11, 12, 12};
    RECTL m = Mapped(d, dst);
    ASSERT_TRUE(m.left == m.right || m.top == m.bottom) << "the case needs a collapsing rectangle";
    DL_ATTR attr = {13, 1, 0, 0xFFFFFF, 0};
    Dib img = Coded24(4, 4);
    EXPECT_EQ(Draw(d, img, dst, &attr), 0);
    EXPECT_EQ(d.writer.Count(DlFn::StretchBlt), 0);
}

// An image reaching past the logical page on every side is cut to the
// cell before the resampling: nothing is sent outside the cell, and what
// is sent shows the pixels the whole image's mapping puts there.
TEST(ImageOut, ImageLargerThanThePageIsCutToItsCell) {
    for (WORD cell : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "cell " << cell);
        DrawDevice d(2);
        ASSERT_TRUE(d.ok);
        d.d()->dvSheetSlots = cell;
        const RECTL dst = {-100, -100, 1100, 1100};
        const RECTL mapped = Mapped(d, dst);
        RECTL c = d.CellDst();
        ASSERT_TRUE(mapped.left < c.left && mapped.right > c.right + 1);
        DL_ATTR attr = {13, 1, 0, 0xFFFFFF, 0};
        Dib img = Coded24(1200, 1200);
        drawtest::DrvAllocFailure none(0);
        ASSERT_EQ(Draw(d, img, dst, &attr), 0);
        std::vector<DlCall> calls = d.writer.Calls(DlFn::StretchBlt);
        ASSERT_EQ(calls.size(), 1u);
        const DL_BLTINFO& b = *calls[0].blt;
        EXPECT_GE(b.xDst, c.left);
        EXPECT_GE(b.yDst, c.top);
        EXPECT_LE(b.xDst + b.cxDst, c.right + 1);
        EXPECT_LE(b.yDst + b.cyDst, c.bottom + 1);
        EXPECT_EQ(b.cxSrc, b.cxDst);
        EXPECT_EQ(b.cySrc, b.cyDst);
        ExpectResampled(calls[0], mapped, 1200, 1200);
        EXPECT_EQ(none.Leaked(), 0);
    }
}

// A resampling that cannot get its memory: -1, nothing sent, the header
// unchanged.
TEST(ImageOut, ResamplingFailureSendsNothing) {
    DrawDevice d(4);
    DL_ATTR attr = {13, 1, 0, 0xFFFFFF, 0};
    Dib img = Coded24(600, 600);
    drawtest::DrvAllocFailure fail(1);
    EXPECT_EQ(Draw(d, img, {100, 100, 700, 700}, &attr), -1);
    EXPECT_EQ(d.writer.Count(DlFn::StretchBlt), 0);
    EXPECT_EQ(img.header().biWidth, 600);
    EXPECT_EQ(img.header().biHeight, 600);
    EXPECT_EQ(fail.Leaked(), 0);
}

TEST(ImageOut, ThinStripsAreTurnedOnEachPageAngle) {
    struct Case {
        SHORT angle;
        LONG w, h;
        bool turned;
    } cases[] = {
        {0, 1, 50, true},  {0, 50, 1, false},  {180, 1, 50, true}, {180, 50, 1, false},
        {90, 50, 1, true}, {90, 1, 50, false}, {270, 50, 1, true}, {270, 1, 50, false},
        {0, 1, 1, false},  {90, 2, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " degrees, " << c.w << " x " << c.h);
        DrawDevice d;
        d.TagFlags(MDT_TURN_THIN_STRIPS);
        d.d()->dvAngle = c.angle;
        DL_ATTR attr = {13, 1, 0, 0xFFFFFF, DLIMG_PLAIN};
        Dib img = Coded24(c.w, c.h);
        ASSERT_EQ(Draw(d, img, {10, 10, 10 + c.w, 10 + c.h}, &attr), 0);
        std::vector<DlCall> calls = d.writer.Calls(DlFn::StretchBlt);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ((calls[0].attr->fsImage & DLIMG_TURN90) != 0, c.turned);
        EXPECT_EQ(attr.fsImage, DLIMG_PLAIN);
    }
}

TEST(ImageOut, RecordFieldsAndColourCallback) {
    DrawDevice d;
    d.d()->dvDevmode.pd.pdColorSlider = 3;
    DL_ATTR attr = {13, 1, 0, 0xFFFFFF, 0};
    Dib pal = drawtest::Picture8(8, 8), rgb = Coded24(8, 8);
    Draw(d, pal, {0, 0, 8, 8}, &attr);
    Draw(d, rgb, {0, 0, 8, 8}, &attr);
    EmitStretchBlt(&d.m, d.d(), nullptr, 0, 0, 8, 8, 0, 0, 8, 8, rgb.bmi(), rgb.bits.data(),
                   kSrcAnd, nullptr, &attr, nullptr);
    std::vector<DlCall> calls = d.writer.Calls(DlFn::StretchBlt);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].blt->pfnColor, &ConvertPaletteColors);
    EXPECT_EQ(calls[1].blt->pfnColor, &ConvertRgbScanline);
    EXPECT_EQ(calls[2].blt->pfnColor, nullptr);
    EXPECT_EQ(calls[2].blt->dwRop, kSrcAnd);
    for (const DlCall& c : calls) EXPECT_EQ(c.blt->wSmoothing, 3);
    EXPECT_EQ(d.d()->dvColorModules, &d.m);
}

// The driver halftoning of the generated model data file: a 200 x 200
// 24-bit picture drawn into 50 x 50 is far larger than its place.
class ImageHalftoneOffer : public tqtest::RootTest {
protected:
    void SetUp() override {
        std::vector<BYTE> bytes = tqtools::ModelDataBytes(*tqtools::ModelDataRowOf(1));
        tqtest::WriteHostFile(root_.host("c/zntg40.dat"), std::string(bytes.begin(), bytes.end()));
        file_ = LoadModelDataFile(TEXT("C:\\zntg40.dat"));
        ASSERT_NE(file_, nullptr);
    }
    void TearDown() override { FreeModelDataFile(file_); }
    MODELDATA* file_ = nullptr;
};

TEST_F(ImageHalftoneOffer, ScaledImagesAreOfferedByRopAndPair) {
    struct Case {
        bool scaled;
        DWORD rop;
        SHORT t, v;
        bool halftoned;
    } cases[] = {
        {true, kSrcAnd, 300, 600, false},
        {true, kSrcCopy, 300, 600, true},
        {true, kSrcAnd, 600, 600, true},
        {false, kSrcAnd, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << c.rop << std::dec << " " << c.t << "/" << c.v);
        DrawDevice d;
        d.m.pDataFile = file_;
        DRVDEVMODE& dm = d.d()->dvDevmode;
        dm.dm.dmColor = DMCOLOR_COLOR;
        dm.dm.dmPrintQuality = 300;
        dm.pd.pdImageQuality = 3;
        dm.pd.pdImageCorrect = 2;
        DL_ATTR attr = {13, 1, 0, 0xFFFFFF, 0};
        Dib img = Coded24(200, 200);
        drawtest::DrvAllocFailure none(0);
        LONG r = c.scaled
                     ? EmitStretchBltScaled(&d.m, d.d(), d.d(), 10, 10, 50, 50, 0, 0, 200, 200,
                                            img.bmi(), img.bits.data(), c.rop, nullptr, &attr,
                                            nullptr, c.t, c.v)
                     : EmitStretchBlt(&d.m, d.d(), d.d(), 10, 10, 50, 50, 0, 0, 200, 200, img.bmi(),
                                      img.bits.data(), c.rop, nullptr, &attr, nullptr);
        EXPECT_EQ(r, 0);
        std::vector<DlCall> calls = d.writer.Calls(DlFn::StretchBlt);
        ASSERT_EQ(calls.size(), 1u);
        const DL_BLTINFO& b = *calls[0].blt;
        const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(calls[0].header.data());
        if (c.halftoned) {
            EXPECT_NE(h->biBitCount, 24);
            EXPECT_TRUE(b.cxSrc == 50 && b.cySrc == 50 && b.xSrc == 0 && b.ySrc == 0);
            EXPECT_EQ(b.wImageRes, WORD(c.t));
            EXPECT_EQ(b.wDeviceRes, WORD(c.t));
        } else {
            EXPECT_EQ(h->biBitCount, 24);
            EXPECT_TRUE(b.cxSrc == 200 && b.cySrc == 200);
            EXPECT_EQ(b.wImageRes, WORD(c.t));
            EXPECT_EQ(b.wDeviceRes, WORD(c.v));
        }
        EXPECT_EQ(none.Leaked(), 0);
    }
}

}  // namespace
