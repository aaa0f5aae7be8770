// The device's surfaces and banding: the page surface with its hooks, the
// banding bitmap, bands cut from the page, white bands left out and the
// others sent as images of the colours drawn.
#include <cstring>
#include <vector>

#include "device_fixture.h"
#include "support/dib_reader.h"
#include "support/drawing/recording_writer.h"

namespace {

using drawtest::DlFn;

// One StretchBlt call as the writer saw it. The call's records are copied by value, so a SentImage
// does not depend on the writer's log. For a source rectangle that starts at 0,0, pixel (x, y) is
// at index y * cxSrc + x.
struct SentImage {
    DL_BLTINFO blt;
    DL_ATTR attr;
    std::vector<uint32_t> pixels;  // the source rectangle's colours, top row first
};

// The images the writer received, read back through their headers.
std::vector<SentImage> Sent(const drawtest::RecordingWriter& w) {
    std::vector<SentImage> out;
    for (const drawtest::DlCall& c : w.Calls(DlFn::StretchBlt)) {
        // The writer keeps the header and the bits apart, while ReadDib takes one contiguous
        // block, so they are joined again here.
        std::vector<BYTE> dib = c.header;
        dib.insert(dib.end(), c.bits.begin(), c.bits.end());
        tqtest::DibInfo info;
        std::string error;
        // An EXPECT is used because gtest's ASSERT macros return without a value, which a function
        // returning a vector does not allow.
        EXPECT_TRUE(tqtest::ReadDib(dib.data(), dib.size(), &info, &error)) << error;
        SentImage image{*c.blt, *c.attr, {}};
        for (LONG y = c.blt->ySrc; y < c.blt->ySrc + c.blt->cySrc; y++)
            for (LONG x = c.blt->xSrc; x < c.blt->xSrc + c.blt->cxSrc; x++)
                image.pixels.push_back(tqtest::PixelColour(dib.data(), info, x, y));
        out.push_back(std::move(image));
    }
    return out;
}

// Fixture for tests that need an enabled surface. Surfaced makes a device that draws through a
// recording writer and notes it for TearDown. Lock then maps one surface into pso_, and Pixel and
// Put write into it directly, standing in for the engine's drawing between banding calls.
class BandingTest : public tqtest::DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // The copy can only be taken after the base SetUp has run. Only the copy's writer table is
        // replaced, so m_ keeps its own.
        rec_ = *m_;
        rec_.pDlTable = writer_.Table();
    }
    void TearDown() override {
        // The order matters: the lock is dropped before its surface is disabled, the surfaces go
        // before the engine devices made for them, and the base TearDown comes last because
        // DrvDisableSurface still takes m_.
        if (pso_) EngUnlockSurface(pso_);
        for (PDEV* dev : surfaced_) DrvDisableSurface(m_, reinterpret_cast<DHPDEV>(dev));
        for (HDEV h : hdevs_) winplat::DeleteEngineDevice(h);
        DeviceTest::TearDown();
    }
    // A completed device with its surface enabled.
    PDEV* Surfaced(BYTE banding, LONG width = 0, LONG length = 0, SHORT hookText = -1,
                   SHORT fontMode = -1) {
        DRVDEVMODE d = Settings(600, 2, banding);
        PDEV* dev = Enable(&d);
        if (!dev) return nullptr;
        // 0 is a real value for the text hook, so -1 means "leave as enabled"; for the sizes 0 has
        // that meaning. The overrides must come before DrvEnableSurface, since the surface's hooks
        // and size follow from these fields.
        if (hookText >= 0) dev->dvHookText = hookText;
        if (fontMode >= 0) dev->dvFontMode = fontMode;
        if (width) dev->dvPrintWidthPx = static_cast<SHORT>(width);
        if (length) dev->dvPrintLengthPx = static_cast<SHORT>(length);
        auto dhpdev = reinterpret_cast<DHPDEV>(dev);
        HDEV hdev = winplat::MakeEngineDevice(dhpdev, dev->dvPalette);
        // Noted at once, so that TearDown deletes the engine device even when enabling the surface
        // fails below.
        hdevs_.push_back(hdev);
        DrvCompletePDEV(m_, dhpdev, hdev);
        dev->dvWriter = writer_.Context();
        dev->dvModules = &rec_;
        if (!DrvEnableSurface(m_, dhpdev)) return nullptr;
        // Reached only when the surface was enabled, so TearDown does not disable a surface that
        // was never made.
        surfaced_.push_back(dev);
        return dev;
    }
    void Lock(PDEV* dev) { pso_ = EngLockSurface(dev->dvSurface); }
    BYTE* Pixel(LONG x, LONG y) {
        // pvScan0 is the top row and lDelta is signed, so this holds for bitmaps stored in either
        // direction. Each pixel takes 3 bytes: (10, 5) is at 5 * lDelta + 30. Lock must have been
        // called first.
        return static_cast<BYTE*>(pso_->pvScan0) + y * pso_->lDelta + 3 * x;
    }
    // The band is the device's: red in byte 0.
    void Put(LONG x, LONG y, BYTE r, BYTE g, BYTE b) {
        BYTE* p = Pixel(x, y);
        p[0] = r, p[1] = g, p[2] = b;
    }

    drawtest::RecordingWriter writer_;
    DRVMODULES rec_;  // the driver's modules with the recording writer
    std::vector<PDEV*> surfaced_;
    std::vector<HDEV> hdevs_;
    // Null until Lock is called. It holds one surface at a time, so a test that needs a second one
    // locks and unlocks it itself.
    SURFOBJ* pso_ = nullptr;
};

TEST_F(BandingTest, PageSurfaceHooksTheDrawingCalls) {
    const FLONG draw = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_STROKEPATH | HOOK_FILLPATH |
                       HOOK_STROKEANDFILLPATH | HOOK_COPYBITS;
    // Text is hooked only when the text hook is on and the font mode allows it: modes 1 and 3 add
    // HOOK_TEXTOUT, while mode 4 leaves it out even with the hook on.
    const struct {
        SHORT hookText, fontMode;
        FLONG hooks;
    } cases[] = {
        {0, 1, draw}, {1, 1, draw | HOOK_TEXTOUT}, {1, 3, draw | HOOK_TEXTOUT}, {1, 4, draw}};
    // Pins the flags' numeric values at compile time: 1 + 2 + 0x20 + 0x40 + 0x80 + 0x400 = 0x4E3.
    static_assert(draw == 0x4E3);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hookText << " " << c.fontMode);
        PDEV* dev = Surfaced(0, 0, 0, c.hookText, c.fontMode);
        ASSERT_NE(dev, nullptr);
        FLONG hooks = 0;
        // Starts as the opposite of the expected answer, so an output that was never written fails
        // the check.
        bool banding = true;
        ASSERT_TRUE(winplat::SurfaceAssociation(dev->dvSurface, &hooks, &banding));
        EXPECT_FALSE(banding);
        EXPECT_EQ(hooks, c.hooks);
        SURFOBJ* so = EngLockSurface(dev->dvSurface);
        ASSERT_NE(so, nullptr);
        EXPECT_EQ(so->iType, STYPE_DEVICE);
        EXPECT_EQ(so->dhpdev, reinterpret_cast<DHPDEV>(dev));
        EXPECT_EQ(so->sizlBitmap.cx, dev->dvPrintWidthPx);
        EXPECT_EQ(so->sizlBitmap.cy, dev->dvPrintLengthPx);
        EXPECT_EQ(so->iBitmapFormat, ULONG(BMF_24BPP));
        EngUnlockSurface(so);
    }
}

TEST_F(BandingTest, BandingBitmapIsOneStripOfThePage) {
    PDEV* dev = Surfaced(1);
    ASSERT_NE(dev, nullptr);
    // With banding the device has one bitmap, held under both fields; there is no separate page
    // surface.
    EXPECT_EQ(dev->dvBandBitmap, dev->dvSurface);
    // Both outputs start at values that would fail, so the query has to write them. No hooks are
    // expected, because the engine draws into the band bitmap itself.
    FLONG hooks = 1;
    bool banding = false;
    ASSERT_TRUE(winplat::SurfaceAssociation(dev->dvSurface, &hooks, &banding));
    EXPECT_TRUE(banding);
    EXPECT_EQ(hooks, 0u);
    Lock(dev);
    EXPECT_EQ(pso_->iType, STYPE_BITMAP);
    // The strip is one band wide and the full page long, so bands follow each other across the
    // page's width, not down its length.
    EXPECT_EQ(pso_->sizlBitmap.cx, dev->dvBandSize);
    EXPECT_EQ(pso_->sizlBitmap.cy, dev->dvPrintLengthPx);
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16, while
    // 512 needs 1536 and takes no padding. The sign of lDelta gives only the row direction, so its
    // magnitude is compared.
    EXPECT_EQ(pso_->lDelta < 0 ? -pso_->lDelta : pso_->lDelta, (dev->dvBandSize * 3 + 3) / 4 * 4);
}

TEST_F(BandingTest, SurfacesAreDeletedWithNothingLeft) {
    const size_t surfaces = winplat::LiveSurfaces();
    for (BYTE banding : {0, 1}) {
        PDEV* dev = Surfaced(banding);
        ASSERT_NE(dev, nullptr);
        // One more surface in both modes, although a banding device fills two fields.
        EXPECT_EQ(winplat::LiveSurfaces(), surfaces + 1);
        DrvDisableSurface(m_, reinterpret_cast<DHPDEV>(dev));
        // Taken off the list so that TearDown does not disable the same surface a second time.
        std::erase(surfaced_, dev);
        EXPECT_EQ(dev->dvSurface, nullptr);
        EXPECT_EQ(dev->dvBandBitmap, nullptr);
        EXPECT_EQ(winplat::LiveSurfaces(), surfaces);
    }
}

// A page 4,961 pixels wide in bands of 512: ten bands, the last 353 wide.
// Only the bands with a pixel that is not white are sent, at their place on
// the page, in the colours drawn.
TEST_F(BandingTest, TenBandsWhiteOnesNotSent) {
    const LONG kLength = 48;
    PDEV* dev = Surfaced(1, 4961, kLength);
    ASSERT_NE(dev, nullptr);
    ASSERT_EQ(dev->dvBandSize, 512);
    Lock(dev);
    // Starts away from 0,0 so that the checks below prove DrvStartBanding wrote the origin.
    POINTL at{7, 7};
    ASSERT_TRUE(DrvStartBanding(&rec_, pso_, &at));
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(at.y, 0);
    EXPECT_EQ(dev->dvBandCount, 10u);
    // Nine full bands cover 9 * 512 = 4608 pixels, which leaves 4961 - 4608 = 353 for the tenth.
    EXPECT_EQ(dev->dvLastBandWidth, 353u);
    for (LONG band = 0; band < 10; band++) {
        SCOPED_TRACE(band);
        for (LONG y = 0; y < kLength; y++) ASSERT_EQ(Pixel(100, y)[1], 0xFF);  // erased
        if (band == 2) Put(10, 5, 1, 2, 3);
        if (band == 9) Put(352, kLength - 1, 4, 5, 6);  // the band's last pixel only
        ASSERT_TRUE(DrvNextBand(&rec_, pso_, &at));
        // DrvNextBand finishes the current band and gives the left edge of the next: 512 after
        // band 0, 4608 after band 8. After the last band it still succeeds, and -1,-1 marks the
        // end.
        EXPECT_EQ(at.x, band < 9 ? (band + 1) * 512 : -1);
        EXPECT_EQ(at.y, band < 9 ? 0 : -1);
    }
    const std::vector<SentImage> sent = Sent(writer_);
    // Two images also show that the bitmap is erased between bands: had the pixel put in band 2
    // stayed, band 3 would not be white and would have been sent too.
    ASSERT_EQ(sent.size(), 2u);
    const struct {
        LONG left, width, x, y;
        BYTE r, g, b;
    } expected[] = {{1024, 512, 10, 5, 1, 2, 3}, {4608, 353, 352, kLength - 1, 4, 5, 6}};
    for (size_t i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        const SentImage& s = sent[i];
        const auto& e = expected[i];
        // The destination is in page coordinates while the source starts at 0,0 of the band
        // bitmap. For the last band both widths are 353, so the unused columns of the 512-wide
        // bitmap are not sent.
        EXPECT_EQ(s.blt.xDst, e.left);
        EXPECT_EQ(s.blt.cxDst, e.width);
        EXPECT_EQ(s.blt.yDst, 0);
        EXPECT_EQ(s.blt.cyDst, kLength);
        EXPECT_EQ(s.blt.xSrc, 0);
        EXPECT_EQ(s.blt.cxSrc, e.width);
        EXPECT_EQ(s.blt.ySrc, 0);
        EXPECT_EQ(s.blt.cySrc, kLength);
        EXPECT_EQ(s.blt.dwRop, DWORD(SRCCOPY));
        EXPECT_EQ(s.attr.wRop2, R2_COPYPEN);
        EXPECT_EQ(s.attr.wBkMode, OPAQUE);
        EXPECT_EQ(s.attr.crColorA, 0xFFFFFFu);
        EXPECT_EQ(s.attr.crColorB, 0xFFFFFFu);
        EXPECT_EQ(s.attr.fsImage & (DLIMG_PLAIN | DLIMG_GRAYMAP | DLIMG_FLAG80), 0);
        // Every pixel white but the one drawn, in its colour: the band's
        // bytes are red, green, blue, as the device's palette says.
        const uint32_t drawn = uint32_t(e.r) << 16 | e.g << 8 | e.b;
        for (LONG y = 0; y < kLength; y++)
            for (LONG x = 0; x < e.width; x++)
                ASSERT_EQ(s.pixels[size_t(y) * e.width + x],
                          x == e.x && y == e.y ? drawn : 0xFFFFFFu)
                    << x << "," << y;
    }
}

TEST_F(BandingTest, BandThatCannotBeSentFails) {
    PDEV* dev = Surfaced(1, 1024, 8);
    ASSERT_NE(dev, nullptr);
    Lock(dev);
    POINTL at;
    ASSERT_TRUE(DrvStartBanding(&rec_, pso_, &at));
    // One black pixel keeps the band from being left out as white; without it StretchBlt would not
    // be called and the scripted failure would not be met.
    Put(0, 0, 0, 0, 0);
    // The writer's own error code has to reach the engine as a Win32 last error, here
    // ERROR_NOT_ENOUGH_MEMORY.
    writer_.Script(DlFn::StretchBlt, DLERR_NOMEMORY);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DrvNextBand(&rec_, pso_, &at));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
}

TEST_F(BandingTest, BadBandingCallsFail) {
    PDEV* paged = Surfaced(0);
    ASSERT_NE(paged, nullptr);
    // Held in a local because pso_ is needed for the banding surface below; the test unlocks it
    // itself.
    SURFOBJ* page = EngLockSurface(paged->dvSurface);
    PDEV* banded = Surfaced(1, 600, 8);
    ASSERT_NE(banded, nullptr);
    Lock(banded);
    POINTL at;
    SURFOBJ noDevice{};
    // In order: no surface, a surface with no device, no point to fill in, and a real page surface
    // whose device is not banding. Both banding calls must refuse each of them.
    const struct {
        SURFOBJ* so;
        POINTL* pt;
    } cases[] = {{nullptr, &at}, {&noDevice, &at}, {pso_, nullptr}, {page, &at}};
    for (const auto& c : cases) {
        for (auto hook : {DrvStartBanding, DrvNextBand}) {
            SetLastError(0xdeadbeef);
            EXPECT_FALSE(hook(&rec_, c.so, c.pt));
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
        }
    }
    EngUnlockSurface(page);
    // The refusals must come before anything reaches the writer.
    EXPECT_EQ(writer_.Count(DlFn::StretchBlt), 0);
}

TEST_F(BandingTest, SurfaceHooksRefuseNoDevice) {
    SetLastError(0xdeadbeef);
    EXPECT_EQ(DrvEnableSurface(m_, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SetLastError(0xdeadbeef);
    // There is no result to look at here, so the last error is the only sign of the refusal.
    DrvDisableSurface(m_, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

}  // namespace
