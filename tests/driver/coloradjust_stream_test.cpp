// Adjusted colours in the printer's stream: a device of a prepared root
// draws fills, a pattern brush, a palette image, a 24-bit image and text through
// the writer, and the decoded stream carries the adjusted colours; the
// system's colour management with a profile that swaps red and green sends
// red as green; the driver's own matching with the shipped profiles stays
// within the engine's bound of lcms2's transform.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdlib>
#include <filesystem>

#include "colour_pages.h"
#include "coloradjust.h"
#include "device_fixture.h"

namespace {

namespace fs = std::filesystem;
using tqtools::ColourPageColours;
using tqtools::ColourPageReport;
using tqtools::ColourSettings;
using tqtools::Matching;

constexpr char kSwappedFile[] = "/usr/share/color/icc/colord/SwappedRedAndGreen.icc";

class ColourStreamTest : public tqtest::DeviceTest {
protected:
    ColourPageReport Print(const ColourSettings& s) {
        ColourPageReport r;
        EXPECT_TRUE(tqtools::PrintColourPage(m_, printerName_, s, &r)) << r.error;
        return r;
    }
};

int Distance(COLORREF a, COLORREF b) {
    return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                     std::abs(GetBValue(a) - GetBValue(b))});
}

TEST_F(ColourStreamTest, StreamCarriesTheAdjustedColours) {
    const ColourSettings cases[] = {{"brightness", 80, 50, 50, 50, 50, 50, Matching::None},
                                    {"contrast", 50, 20, 50, 50, 50, 50, Matching::None},
                                    {"saturation", 50, 50, 90, 50, 50, 50, Matching::None},
                                    {"levels", 50, 50, 50, 65, 40, 55, Matching::None},
                                    {"all", 35, 70, 20, 45, 60, 50, Matching::None}};
    const std::vector<COLORREF>& colours = ColourPageColours();
    const BYTE trueGray = Settings().pd.pdTrueGray;
    const bool trueGrey = (ModelDataDword(m_->pDataFile, MDF_FEATURES2) & MDY_TRUE_GREY) &&
                          (trueGray == 64 || trueGray == 65);
    for (const ColourSettings& s : cases) {
        SCOPED_TRACE(s.name);
        // Images take the whole adjustment; solid greys only brightness and
        // contrast under the model's true-grey rule.
        std::vector<COLORREF> want, solids;
        for (COLORREF c : colours) {
            want.push_back(
                AdjustColor(s.brightness, s.contrast, s.saturation, s.red, s.green, s.blue, c));
            const bool grey = GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c);
            solids.push_back(trueGrey && grey ? AdjustMonoColor(s.brightness, s.contrast, c)
                                              : want.back());
        }
        ColourPageReport r = Print(s);
        ASSERT_EQ(r.fills.size(), colours.size() + 1);
        ASSERT_FALSE(r.text.empty());
        ASSERT_GE(r.palette.size(), colours.size());
        EXPECT_EQ(std::vector<COLORREF>(r.fills.begin(), r.fills.begin() + colours.size()), solids);
        EXPECT_EQ(r.fills[colours.size()], solids[1]);  // the pattern's set bits
        EXPECT_EQ(r.text[0], solids[4]);
        EXPECT_EQ(std::vector<COLORREF>(r.palette.begin(), r.palette.begin() + colours.size()),
                  want);
        EXPECT_EQ(r.pixels, want);
    }
}

TEST_F(ColourStreamTest, SwappedProfileSendsRedAsGreen) {
    if (!fs::exists(kSwappedFile)) GTEST_SKIP() << "no profile";
    const std::string dir = root_.host("c/WINDOWS/system32/spool/drivers/color/");
    fs::copy_file(kSwappedFile, dir + "swapped.icc");
    ASSERT_TRUE(winplat::SetPrinterColorProfiles(printerName_, {u"swapped.icc"}));
    ColourPageReport r = Print({"system", 50, 50, 50, 50, 50, 50, Matching::System});
    ASSERT_TRUE(r.matched);
    ASSERT_FALSE(r.fills.empty());
    ASSERT_FALSE(r.palette.empty());
    ASSERT_FALSE(r.pixels.empty());
    for (COLORREF sent : {r.fills[0], r.palette[0], r.pixels[0]}) {
        EXPECT_LE(Distance(sent, RGB(0, 255, 0)), 8) << std::hex << sent;
    }
    // Green comes back as red; the text (200, 100, 50) is sent as (100, 200, 50).
    EXPECT_LE(Distance(r.fills[1], RGB(255, 0, 0)), 8) << std::hex << r.fills[1];
    ASSERT_FALSE(r.text.empty());
    EXPECT_LE(Distance(r.text[0], RGB(100, 200, 50)), 8) << std::hex << r.text[0];
}

// lcms2's evaluation of a destination profile's table, which takes the
// device colours the driver's engine gives it.
class LcmsMatch {
public:
    explicit LcmsMatch(const std::u16string& dst)
        : profile_(cmsOpenProfileFromFile(winplat::HostPath(dst).c_str(), "r")) {
        if (profile_) lut_ = static_cast<cmsPipeline*>(cmsReadTag(profile_, cmsSigBToA0Tag));
    }
    ~LcmsMatch() {
        if (profile_) cmsCloseProfile(profile_);
    }
    bool ok() const { return lut_ && cmsPipelineInputChannels(lut_) == 3; }
    COLORREF operator()(COLORREF c) const {
        const BYTE in[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
        cmsUInt16Number at[3], got[3];
        for (int i = 0; i < 3; i++)
            at[i] =
                static_cast<cmsUInt16Number>(in[i] == 255 ? 65535 : (in[i] * 65535 + 128) / 256);
        cmsPipelineEval16(at, got, lut_);
        return RGB((got[0] + 128) / 257, (got[1] + 128) / 257, (got[2] + 128) / 257);
    }

private:
    cmsHPROFILE profile_;
    cmsPipeline* lut_ = nullptr;  // owned by the profile
};

TEST_F(ColourStreamTest, DriverMatchingStaysWithinTheEngineBound) {
    const ColourSettings s{"driver", 60, 45, 55, 50, 50, 50, Matching::Driver};
    ColourPageReport r = Print(s);
    ASSERT_TRUE(r.matched);
    LcmsMatch graphics(r.graphics), images(r.images);
    ASSERT_TRUE(graphics.ok());
    ASSERT_TRUE(images.ok());
    const std::vector<COLORREF>& colours = ColourPageColours();
    ASSERT_GE(r.fills.size(), colours.size());
    ASSERT_GE(r.palette.size(), colours.size());
    ASSERT_EQ(r.pixels.size(), colours.size());
    for (size_t i = 0; i < colours.size(); i++) {
        const COLORREF adjusted =
            AdjustColor(s.brightness, s.contrast, s.saturation, s.red, s.green, s.blue, colours[i]);
        SCOPED_TRACE(testing::Message() << std::hex << adjusted);
        const bool blackOrWhite = adjusted == 0 || adjusted == 0xFFFFFF;
        if (blackOrWhite)
            EXPECT_EQ(r.fills[i], adjusted);
        else
            EXPECT_LE(Distance(r.fills[i], graphics(adjusted)), 8);
        EXPECT_LE(Distance(r.palette[i], images(adjusted)), 8);
        EXPECT_LE(Distance(r.pixels[i], images(adjusted)), 8);
    }
}

}  // namespace
