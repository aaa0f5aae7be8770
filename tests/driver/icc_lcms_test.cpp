// The driver's own profiles, made with lcms2, through the colour engine:
// colours match as lcms2 matches them, exactly at the grid's nodes and
// closely between them; a system profile serves as a source only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "arena.h"
#include "driver_profiles.h"
#include "model_data.h"
#include "icc.h"
#include "modeldata.h"
#include "support/temp_root.h"
#include "winplat_test.h"

namespace {

class IccLcmsTest : public tqtest::RootTest {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(tqtools::WriteDriverProfiles(row_, root_.host("c"), &error)) << error;
    }
    static std::u16string Path(const std::u16string& name) { return u"C:\\" + name; }
    std::u16string Source() const { return Path(row_.sourceProfile); }
    std::u16string Dest(int index) const { return Path(tqtools::DestProfileName(row_, index)); }
    const tqtools::ModelDataRow& row_ = tqtools::BuildModelDataRow();
};

int Input(int n) { return n == 16 ? 255 : 16 * n; }

TEST_F(IccLcmsTest, ColoursMatchAsLcmsMatchesThem) {
    std::u16string src = Source();
    for (int index = 0; index < MDF_DEST_PROFILE_COUNT; index++) {
        std::u16string dst = Dest(index);
        ICCXFORM* x = CreateIccTransform(src.c_str(), dst.c_str(), 0);
        ASSERT_NE(x, nullptr) << index;
        EXPECT_EQ(x->pDest->bGrid, ICC_NODES);
        tqtools::PrinterMatcher lcms(index);
        ASSERT_TRUE(lcms.ok());
        int worst = 0;
        long far = 0, count = 0;
        for (int r = 0; r < 256; r += 3)
            for (int g = 0; g < 256; g += 5)
                for (int b = 0; b < 256; b += 7) {
                    // Nodes exactly, everything else within the grid's error.
                    bool node = r % 16 == 0 && g % 16 == 0 && b % 16 == 0;
                    const BYTE in[3] = {BYTE(r), BYTE(g), BYTE(b)};
                    BYTE want[3];
                    lcms.Match(in, want);
                    COLORREF got = 0;
                    ASSERT_EQ(TranslateIccColor(x, RGB(r, g, b), &got, nullptr), 1);
                    const BYTE have[3] = {GetRValue(got), GetGValue(got), GetBValue(got)};
                    for (int c = 0; c < 3; c++) {
                        int d = std::abs(have[c] - want[c]);
                        if (node) {
                            ASSERT_EQ(d, 0) << index << ": " << r << " " << g << " " << b;
                        }
                        worst = std::max(worst, d);
                        far += d > 4;
                        count++;
                    }
                }
        // Where lcms2 clips a channel to the printer's gamut the grid cannot
        // follow the bend: a few colours stray that far, few stray past 4.
        EXPECT_LE(worst, 24) << "profile " << index;
        EXPECT_LT(far * 100, count) << "profile " << index;
        for (int n : {0, 5, 16}) {
            const BYTE in[3] = {BYTE(Input(n)), BYTE(Input(16 - n)), BYTE(Input(n))};
            BYTE want[3];
            lcms.Match(in, want);
            COLORREF got = 0;
            TranslateIccColor(x, RGB(in[0], in[1], in[2]), &got, nullptr);
            EXPECT_EQ(got, RGB(want[0], want[1], want[2])) << index << " node " << n;
        }
        EXPECT_EQ(DeleteIccTransform(x), 0);
    }
}

// The profiles differ where their settings do: media, mode, resolution, bits.
TEST_F(IccLcmsTest, DestinationsDifferBySetting) {
    std::u16string src = Source();
    auto grey = [&](int index) {
        std::u16string dst = Dest(index);
        ICCXFORM* x = CreateIccTransform(src.c_str(), dst.c_str(), 0);
        COLORREF out = 0;
        if (x) TranslateIccColor(x, RGB(128, 128, 128), &out, nullptr);
        DeleteIccTransform(x);
        return GetGValue(out);
    };
    // Higher gamma on the printer asks for a lighter value: 1-bit above 4-bit,
    // plain paper above other media.
    EXPECT_GT(grey(0), grey(2));
    EXPECT_GT(grey(0), grey(24));
}

TEST_F(IccLcmsTest, SystemSrgbProfileIsASourceOnly) {
    const std::string system = "/usr/share/color/icc/sRGB.icc";
    if (!std::filesystem::exists(system)) GTEST_SKIP() << system << " is not installed";
    std::filesystem::copy_file(system, root_.host("c/system.icc"));
    std::u16string dst = Dest(0);
    ICCXFORM* x = CreateIccTransform(u"C:\\system.icc", dst.c_str(), 0);
    EXPECT_NE(x, nullptr);
    DeleteIccTransform(x);
    EXPECT_EQ(CreateIccTransform(dst.c_str(), u"C:\\system.icc", 0), nullptr);
}

// For every model, every choice of media, mode, resolution and bits names,
// through the model's data file, profiles in the driver directory that load.
TEST_F(IccLcmsTest, ModelDataNamesProfilesThatLoad) {
    const std::u16string dir = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3";
    ASSERT_EQ(ArenaInit(), 0);
    for (const tqtools::ModelDataRow& row : tqtools::kModelDataRows) {
        SCOPED_TRACE(testing::Message() << "model " << row.model);
        std::string host = winplat::HostPath(dir);
        std::filesystem::remove_all(host);
        std::filesystem::create_directories(host);
        std::string error;
        ASSERT_TRUE(tqtools::WriteDriverProfiles(row, host, &error)) << error;
        ASSERT_TRUE(tqtools::WriteModelData(row, host + "/zntg40.dat", &error)) << error;
        MODELDATA* file = LoadModelDataFile((dir + u"\\zntg40.dat").c_str());
        ASSERT_NE(file, nullptr);
        DRVDEVMODE dm{};
        dir.copy(dm.pd.pdDriverDir, dir.size());
        dm.pd.pdColorMatchSystem = 1;
        for (DWORD media : {1, 2, 257})
            for (int mode : {1, 2})
                for (short dpi : {300, 600})
                    for (DWORD bits : {1, 2, 4}) {
                        dm.pd.pdMediaType = media;
                        dm.dm.dmPrintQuality = dpi;
                        dm.pd.pdColorBits = bits;
                        WCHAR src[MAX_PATH], dst[MAX_PATH];
                        ASSERT_EQ(GetColorProfiles(file, &dm, mode, src, dst), 0);
                        ICCXFORM* x = CreateIccTransform(src, dst, 0);
                        EXPECT_NE(x, nullptr) << winplat::ToUtf8(dst);
                        DeleteIccTransform(x);
                    }
        FreeModelDataFile(file);
    }
    ArenaRelease();
}

}  // namespace
