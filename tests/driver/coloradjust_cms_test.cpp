// Which colour management the adjustment takes, on devices enabled in a
// prepared root whose printer has the driver's profile associated: the
// driver's own transforms, the system's (seen in the stand-in's record of
// translations), or none; and the caches of a document against the next.
#include <gtest/gtest.h>

#include "adjust_fixture.h"
#include "cms.h"
#include "device_fixture.h"

namespace {

// The three channels differ, so the colour falls outside the rule for greys and a swap of red and
// blue would show. It shares no channel value with kManaged, so a managed result cannot pass for
// an untouched one.
constexpr COLORREF kColour = RGB(200, 100, 50);
constexpr COLORREF kManaged = RGB(10, 20, 30);

// None expects the colour back unchanged with no translation recorded, Own expects kManaged with
// none recorded, and System expects exactly one recorded translation.
enum class Road { None, Own, System };

// The ways a colour reaches the adjustment: solid colours per object type,
// palettes in three and four bytes, 24-bit lines.
enum class Way { Text, Path, Brush, Palette3, Palette4, Line };

// Holds only the translations recorded during one Convert call, not the whole record.
struct Result {
    COLORREF colour;
    std::vector<winplat::ColorTranslation> translations;
};

// Sends kColour through one way and collects what came out. The caches are emptied first, because
// a result cached under an earlier combination would be returned without any transform being
// consulted.
Result Convert(PDEV* dev, Way way) {
    ResetColorCaches(dev);
    const size_t before = winplat::ColorTranslations().size();
    Result r{kColour, {}};
    const BYTE entry[4] = {GetBValue(kColour), GetGValue(kColour), GetRValue(kColour), 0};
    // Preloaded in blue, green, red order because the scanline way converts this buffer in place;
    // the palette ways read entry and write here.
    BYTE out[4] = {entry[0], entry[1], entry[2], 0};
    switch (way) {
    case Way::Text: r.colour = AdjustSolidColor(nullptr, dev, kColour, COLOROBJ_TEXT); break;
    case Way::Path: r.colour = AdjustSolidColor(nullptr, dev, kColour, COLOROBJ_PATH); break;
    case Way::Brush: r.colour = AdjustSolidColor(nullptr, dev, kColour, COLOROBJ_BRUSH); break;
    case Way::Palette3: ConvertPaletteColors(dev, 1, LONG_PTR(entry), LONG_PTR(out), 0); break;
    case Way::Palette4:
        ConvertPaletteColors(dev, 1 | COLORCB_QUAD_OUTPUT, LONG_PTR(entry), LONG_PTR(out), 0);
        break;
    case Way::Line: ConvertRgbScanline(dev, LONG_PTR(out), 1, 24, 0); break;
    }
    // Depends on the order of Way: the three solid ways come first and already set the colour,
    // while the ways from Palette3 on leave their result as bytes in out.
    if (way >= Way::Palette3) r.colour = RGB(out[2], out[1], out[0]);
    std::vector<winplat::ColorTranslation> all = winplat::ColorTranslations();
    // The record keeps growing from call to call, so the entries counted before the conversion are
    // skipped.
    r.translations.assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    return r;
}

// Must agree with the class the adjustment picks for each way, since the tests install their
// transforms by it. Paths and brushes share one class, as do palettes and lines.
int ClassOf(Way way) {
    if (way == Way::Text) return DV_CLASS_TEXT;
    if (way == Way::Path || way == Way::Brush) return DV_CLASS_GRAPHICS;
    return DV_CLASS_IMAGE;
}

class ColourRoadTest : public tqtest::DeviceTest {
protected:
    // Gives a device whose system colour management is up, with the driver's ICM method chosen and
    // pdColorMatchSystem at zero. Returns null when enabling or InitSystemCms fails, so callers
    // assert on the result first.
    PDEV* SystemReadyDevice() {
        DRVDEVMODE d = Settings();
        d.dm.dmICMMethod = DMICMMETHOD_DRIVER;
        d.pd.pdColorMatchSystem = 0;
        PDEV* dev = Enable(&d);
        if (!dev) return nullptr;
        // The merged settings do not carry the caller's device name.
        printerName_.copy(dev->dvDevmode.dm.dmDeviceName, CCHDEVICENAME - 1);
        return InitSystemCms(dev) ? dev : nullptr;
    }
    // Releases what the tests attached to each device before the base class tears down. The loop
    // variable is a reference to the pointer, so the null lands in the device's own slot and no
    // deleted transform stays reachable.
    void TearDown() override {
        for (PDEV* dev : devices_) {
            for (ICCXFORM*& x : dev->dvXform) {
                DeleteIccTransform(x);
                x = nullptr;
            }
            ReleaseSystemCms(dev);
        }
        DeviceTest::TearDown();
    }
};

TEST_F(ColourRoadTest, OwnEngineSystemOrNone) {
    PDEV* dev = SystemReadyDevice();
    ASSERT_NE(dev, nullptr);
    ASSERT_NE(dev->dvCmsState->hTransform, nullptr);
    // Kept aside because the loop puts null in the device's field for the combinations without a
    // transform.
    const HTRANSFORM system = dev->dvCmsState->hTransform;
    dev->dvDevmode.pd.pdFunctionFlags = 0;
    // Runs 2 * 4 * 2 * 6 = 96 combinations. The flag present governs both the system's transform
    // and the driver's own, so each road is also tried with its transform absent.
    for (BYTE driverMatching : {0, 1})
        for (short method :
             {DMICMMETHOD_NONE, DMICMMETHOD_SYSTEM, DMICMMETHOD_DRIVER, DMICMMETHOD_DEVICE})
            for (bool present : {false, true})
                for (Way way :
                     {Way::Text, Way::Path, Way::Brush, Way::Palette3, Way::Palette4, Way::Line}) {
                    dev->dvDriverMatching = driverMatching;
                    dev->dvDevmode.dm.dmICMMethod = method;
                    dev->dvCmsState->hTransform = present ? system : nullptr;
                    for (int cls = 0; cls < DV_CLASSES; cls++) {
                        // The transform from the previous combination is deleted before its slot
                        // is reused. Only the class this way belongs to gets a new one, so a
                        // lookup in a wrong class would find null and leave the colour unmanaged.
                        DeleteIccTransform(dev->dvXform[cls]);
                        dev->dvXform[cls] = present && cls == ClassOf(way)
                                                ? tqtest::ConstantXform(kManaged)
                                                : nullptr;
                    }
                    Road want = Road::None;
                    // The two conditions exclude each other through driverMatching. The driver's
                    // own matching wins whatever the ICM method is, while the system's needs
                    // DMICMMETHOD_DRIVER exactly; the other three methods give no management.
                    if (driverMatching && present) want = Road::Own;
                    if (!driverMatching && method == DMICMMETHOD_DRIVER && present)
                        want = Road::System;
                    SCOPED_TRACE(testing::Message()
                                 << "matching " << int(driverMatching) << " method " << method
                                 << " present " << present << " way " << int(way));
                    Result r = Convert(dev, way);
                    switch (want) {
                    case Road::None:
                        EXPECT_EQ(r.colour, kColour);
                        EXPECT_TRUE(r.translations.empty());
                        break;
                    case Road::Own:
                        EXPECT_EQ(r.colour, kManaged);
                        EXPECT_TRUE(r.translations.empty());
                        break;
                    case Road::System:
                        // An assertion rather than an expectation, because the lines below index
                        // the first entry.
                        ASSERT_EQ(r.translations.size(), 1u);
                        EXPECT_EQ(r.translations[0].transform, system);
                        EXPECT_EQ(r.translations[0].input,
                                  way == Way::Palette4 ? BM_xRGBQUADS : BM_RGBTRIPLETS);
                        // Pins the numeric format: 8 - 6 * 1 = 2 for triplets and 8 - 6 * 0 = 8
                        // for four-byte entries.
                        EXPECT_EQ(r.translations[0].input, 8 - 6 * (way != Way::Palette4));
                        EXPECT_TRUE(r.translations[0].succeeded);
                        break;
                    }
                }
    // Puts the handle back, since the last combinations may have left null there and TearDown
    // releases the system's state through the device.
    dev->dvCmsState->hTransform = system;
}

// A transform of another class does not serve this one.
TEST_F(ColourRoadTest, EachClassUsesItsOwnTransform) {
    PDEV* dev = SystemReadyDevice();
    ASSERT_NE(dev, nullptr);
    dev->dvDriverMatching = 1;
    // Each class gets a different constant, so the colour that comes back names the class whose
    // transform was used.
    const COLORREF per[DV_CLASSES] = {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)};
    for (int cls = 0; cls < DV_CLASSES; cls++) dev->dvXform[cls] = tqtest::ConstantXform(per[cls]);
    for (Way way : {Way::Text, Way::Path, Way::Brush, Way::Palette3, Way::Palette4, Way::Line})
        EXPECT_EQ(Convert(dev, way).colour, per[ClassOf(way)]) << int(way);
}

// The caches are emptied when a document starts: a colour worked out under
// the first document's settings is worked out again for the next, on the
// device a reset made with new settings.
TEST_F(ColourRoadTest, NewDocumentsAdjustAgain) {
    DRVDEVMODE d = Settings();
    // Greys are adjusted in full and left unmanaged.
    d.pd.pdBrightness = 100;
    d.pd.pdTrueGray = 66;
    d.pd.pdColorMatchSystem = 0;
    d.dm.dmICMMethod = DMICMMETHOD_NONE;
    PDEV* dev = Enable(&d);
    ASSERT_NE(dev, nullptr);
    // Confirms the requested brightness reached the device, since the expected 158 below depends
    // on it.
    ASSERT_EQ(dev->dvBrightness, 100);
    SURFOBJ so{};
    so.dhpdev = reinterpret_cast<DHPDEV>(dev);
    const COLORREF grey = RGB(100, 100, 100);
    ASSERT_TRUE(DrvStartDoc(m_, &so, nullptr, 1));
    EXPECT_EQ(AdjustSolidColor(m_, dev, grey, COLOROBJ_PATH), RGB(158, 158, 158));
    BYTE px[3] = {100, 100, 100};
    ConvertRgbScanline(dev, LONG_PTR(px), 1, 24, 0);
    EXPECT_EQ(px[0], 158);
    // Within the document the cached value stands.
    dev->dvBrightness = 50;
    // Brightness 50 is neutral and would leave the grey at 100, so 158 can only come from the
    // cache.
    EXPECT_EQ(AdjustSolidColor(m_, dev, grey, COLOROBJ_PATH), RGB(158, 158, 158));
    ASSERT_TRUE(DrvEndDoc(m_, &so, 0));

    d.pd.pdBrightness = 0;
    PDEV* reset = Enable(&d);
    ASSERT_NE(reset, nullptr);
    // The old device comes first and the new one second; both exist at this point. The surface is
    // pointed at the new device afterwards, before the next document starts.
    ASSERT_TRUE(DrvResetPDEV(m_, reinterpret_cast<DHPDEV>(dev), reinterpret_cast<DHPDEV>(reset)));
    so.dhpdev = reinterpret_cast<DHPDEV>(reset);
    ASSERT_TRUE(DrvStartDoc(m_, &so, nullptr, 2));
    // A cached 158 carried over from the old device would fail here, because brightness 0 darkens
    // the grey.
    EXPECT_EQ(AdjustSolidColor(m_, reset, grey, COLOROBJ_PATH), AdjustMonoColor(0, 50, grey));
    BYTE again[3] = {100, 100, 100};
    ConvertRgbScanline(reset, LONG_PTR(again), 1, 24, 0);
    EXPECT_EQ(again[0], GetRValue(AdjustMonoColor(0, 50, grey)));
    // The same device's next document too.
    ASSERT_TRUE(DrvEndDoc(m_, &so, 0));
    // The caches now hold results for brightness 0, so getting 158 after the next DrvStartDoc
    // shows that starting a document empties them without a reset.
    reset->dvBrightness = 100;
    ASSERT_TRUE(DrvStartDoc(m_, &so, nullptr, 3));
    EXPECT_EQ(AdjustSolidColor(m_, reset, grey, COLOROBJ_PATH), RGB(158, 158, 158));
    ASSERT_TRUE(DrvEndDoc(m_, &so, 0));
}

}  // namespace
