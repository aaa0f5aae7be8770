// Devices of tqdraw.dll made by printer DCs of the prepared root: enabled
// with the caller's settings, a document printed, deleted with nothing left.
#include <winddi.h>

#include "device_fixture.h"

namespace {

using tqtest::DeviceTest;

// Takes printer DCs through creation, a one-page document and deletion, for two resolutions with
// banding off and on. The platform's live counts are noted before the first DC and compared after
// each deletion, so a block, surface or palette left behind fails the case that left it.
TEST_F(DeviceTest, PrinterDcsEnableAndDeleteDevices) {
    const struct {
        SHORT dpi;
        BYTE banding;
    } cases[] = {{300, 0}, {300, 1}, {600, 0}, {600, 1}};
    const size_t blocks = winplat::LiveHeapBlocks(), surfaces = winplat::LiveSurfaces();
    const size_t palettes = winplat::LivePalettes(), engine = winplat::LiveEngineBlocks();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi banding " << int(c.banding));
        DRVDEVMODE d = Settings(c.dpi, 2, c.banding);
        HDC dc = CreateDCW(u"WINSPOOL", printerName_.c_str(), nullptr, &d.dm);
        ASSERT_NE(dc, nullptr) << GetLastError();
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.dpi);
        EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
        EXPECT_GT(GetDeviceCaps(dc, HORZRES), 0);
        // The product is checked, so it does not matter how the 24 bits are split between planes
        // and bits per pixel.
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES), 24);
        DOCINFOW doc{sizeof(DOCINFOW), u"Device test", nullptr, nullptr, 0};
        EXPECT_GT(StartDocW(dc, &doc), 0);
        // Once the document has started, exactly one surface exists beyond the baseline.
        EXPECT_EQ(winplat::LiveSurfaces(), surfaces + 1);
        EXPECT_GT(StartPage(dc), 0);
        EXPECT_GT(EndPage(dc), 0);
        EXPECT_GT(EndDoc(dc), 0);
        EXPECT_TRUE(DeleteDC(dc));
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
        EXPECT_EQ(winplat::LiveSurfaces(), surfaces);
        EXPECT_EQ(winplat::LivePalettes(), palettes);
        EXPECT_EQ(winplat::LiveEngineBlocks(), engine);
        // Handles are compared with 0 rather than a baseline: no engine device or DC may remain.
        EXPECT_EQ(winplat::LiveHandles("engine device"), 0u);
        EXPECT_EQ(winplat::LiveHandles("dc"), 0u);
    }
}

}  // namespace
