// The colour profile paths a device with the driver's own colour matching
// keeps per object class, and the colour-management capability it offers
// otherwise.
#include <filesystem>

#include "device_fixture.h"

namespace {

using tqtest::DeviceTest;

// Enables devices with different colour matching settings and checks which profile paths they
// keep. With the driver's own matching, a class whose mode is 1 or 2 gets an installed destination
// profile, and one such class is enough for a source profile. With system matching no path is
// kept, and the device offers colour management according to its ICM method.
bool Installed(const WCHAR* path) {
    return path && std::filesystem::exists(winplat::HostPath(path));
}

TEST_F(DeviceTest, OwnMatchingChoosesAProfilePerClass) {
    const struct {
        DWORD text, graphics, image;
    } cases[] = {{1, 2, 0}, {0, 0, 2}, {2, 1, 1}, {0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << c.graphics << c.image);
        DRVDEVMODE d = Settings();
        d.pd.pdColorMatchSystem = 1;
        d.pd.pdColorMatchText = c.text;
        d.pd.pdColorMatchGraphic = c.graphics;
        d.pd.pdColorMatchImage = c.image;
        PDEV* dev = Enable(&d);
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->dvDriverMatching, 1);
        const PRIVDEVMODE& s = dev->dvDevmode.pd;
        ASSERT_EQ(s.pdColorMatchSystem, 1u);
        // The expectations are built from the settings the device kept, so they stay right if
        // enabling adjusts the request.
        const DWORD modes[DV_CLASSES] = {s.pdColorMatchText, s.pdColorMatchGraphic,
                                         s.pdColorMatchImage};
        bool any = false;
        for (int cls = 0; cls < DV_CLASSES; cls++) {
            const bool chosen = s.pdColorMatchSystem == 1 && (modes[cls] == 1 || modes[cls] == 2);
            any = any || chosen;
            EXPECT_EQ(Installed(dev->dvDstProfile[cls]), chosen) << cls;
            // Installed is false both for a null path and for a file that does not exist; this
            // check tells the two apart.
            EXPECT_EQ(dev->dvDstProfile[cls] != nullptr, chosen) << cls;
        }
        EXPECT_EQ(Installed(dev->dvSrcProfile), any);
        EXPECT_FALSE(dev->dvGraphicsCaps & GCAPS_ICM);
        Disable(dev);
    }
}

TEST_F(DeviceTest, SystemMatchingKeepsNoProfiles) {
    for (DWORD method : {DWORD(DMICMMETHOD_DRIVER), DWORD(DMICMMETHOD_SYSTEM)}) {
        SCOPED_TRACE(method);
        DRVDEVMODE d = Settings();
        d.pd.pdColorMatchSystem = 0;
        // Mode 1 would choose a text profile under the driver's own matching; with that switched
        // off it must have no effect.
        d.pd.pdColorMatchText = 1;
        d.dm.dmICMMethod = method;
        // Marks the method in the record as set, as DEVMODE requires for a field to count.
        d.dm.dmFields |= DM_ICMMETHOD;
        PDEV* dev = Enable(&d);
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->dvDriverMatching, 0);
        EXPECT_EQ(dev->dvSrcProfile, nullptr);
        for (WCHAR* p : dev->dvDstProfile) EXPECT_EQ(p, nullptr);
        EXPECT_EQ((dev->dvGraphicsCaps & GCAPS_ICM) != 0,
                  dev->dvDevmode.dm.dmICMMethod == DMICMMETHOD_DRIVER);
        Disable(dev);
    }
}

}  // namespace
