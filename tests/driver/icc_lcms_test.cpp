// The driver's own profiles, made with lcms2, through the colour engine:
// colours match as lcms2 matches them, exactly at the grid's nodes and
// closely between them, and as lcms2 evaluates the same table; a system
// profile serves as a source only.
#include <gtest/gtest.h>

#include <lcms2.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "arena.h"
#include "driver_profiles.h"
#include "model_data.h"
#include "icc.h"
#include "modeldata.h"
#include "support/icc_writer.h"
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

struct ProfileCloser {
    void operator()(cmsHPROFILE p) const { cmsCloseProfile(p); }
};
using LcmsProfile = std::unique_ptr<void, ProfileCloser>;

// lcms2's own reading of a profile's "B2A0" lut, evaluated where the engine
// puts the nodes: node n at input 16 n, node 16 at 255.
class LcmsTable {
public:
    explicit LcmsTable(const std::string& hostPath)
        : profile_(cmsOpenProfileFromFile(hostPath.c_str(), "r")) {
        if (profile_) lut_ = static_cast<cmsPipeline*>(cmsReadTag(profile_.get(), cmsSigBToA0Tag));
    }
    bool ok() const { return lut_ && cmsPipelineInputChannels(lut_) == 3; }
    void Eval(const BYTE in[3], BYTE out[3]) const {
        cmsUInt16Number at[3], got[3];
        for (int c = 0; c < 3; c++)
            at[c] =
                static_cast<cmsUInt16Number>(in[c] == 255 ? 65535 : (in[c] * 65535 + 128) / 256);
        cmsPipelineEval16(at, got, lut_);
        for (int c = 0; c < 3; c++) out[c] = static_cast<BYTE>((got[c] + 128) / 257);
    }

private:
    LcmsProfile profile_;
    cmsPipeline* lut_ = nullptr;  // owned by the profile
};

// How the engine's colours stand against lcms2's evaluation of the same
// table and against the direct transform the table was sampled from.
struct Agreement {
    int worst = 0;             // against the table's evaluation
    uint64_t pastOne = 0;      // channel values off by more than 1 from it
    uint64_t directError = 0;  // sum of differences from the direct transform
    int directWorst = 0;
    uint64_t values = 0;
    void Add(const Agreement& o) {
        worst = std::max(worst, o.worst);
        directWorst = std::max(directWorst, o.directWorst);
        pastOne += o.pastOne;
        directError += o.directError;
        values += o.values;
    }
    double DirectMean() const { return double(directError) / double(values); }
};

// Every input with a red of 'r' (step 1) or a spread of them (step > 1,
// coprime to 16 so that every fraction of a cell is met); the direct
// transform takes a whole row at once.
using Direct = std::function<void(const BYTE* in, BYTE* out, size_t count)>;
Agreement CompareRed(ICCXFORM* x, const LcmsTable& table, const Direct& direct, int r, int step) {
    std::vector<BYTE> in, want;
    for (int g = 0; g < 256; g += step)
        for (int b = 0; b < 256; b += step) in.insert(in.end(), {BYTE(r), BYTE(g), BYTE(b)});
    want.resize(in.size());
    direct(in.data(), want.data(), in.size() / 3);
    Agreement a;
    for (size_t i = 0; i < in.size(); i += 3) {
        COLORREF got = 0;
        TranslateIccColor(x, RGB(in[i], in[i + 1], in[i + 2]), &got, nullptr);
        const BYTE have[3] = {GetRValue(got), GetGValue(got), GetBValue(got)};
        BYTE lut[3];
        table.Eval(&in[i], lut);
        for (int c = 0; c < 3; c++) {
            int d = std::abs(have[c] - lut[c]), e = std::abs(have[c] - want[i + c]);
            a.worst = std::max(a.worst, d);
            a.pastOne += d > 1;
            a.directError += e;
            a.directWorst = std::max(a.directWorst, e);
        }
        a.values += 3;
    }
    return a;
}

// The reds are shared among a few threads; each keeps its own figures.
Agreement Compare(ICCXFORM* x, const LcmsTable& table, const Direct& direct, int step) {
    constexpr int kThreads = 4;
    Agreement parts[kThreads];
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
        threads.emplace_back([&, t] {
            for (int r = t * step; r < 256; r += kThreads * step)
                parts[t].Add(CompareRed(x, table, direct, r, step));
        });
    for (std::thread& t : threads) t.join();
    Agreement all;
    for (const Agreement& p : parts) all.Add(p);
    return all;
}

// The bounds: within 8 levels of lcms2's evaluation of the table
// everywhere and within 1 for 97% of channel values; the mean difference
// from the direct transform below 1.
void ExpectAgreement(const Agreement& a, const std::string& what) {
    EXPECT_LE(a.worst, 8) << what;
    EXPECT_LE(a.pastOne * 100, a.values * 3) << what;
    EXPECT_LT(a.DirectMean(), 1.0) << what;
}

// The destination that strays furthest (plain paper, 300 dpi, 1 bit,
// perceptual) over all 2^24 inputs, every other over a spread of 37^3 that
// meets every fraction of a cell (all of them would take minutes under the
// sanitizers). At the nodes the engine gives the direct transform's colour
// exactly.
TEST_F(IccLcmsTest, ColoursMatchAsLcmsMatchesThem) {
    std::u16string src = Source();
    for (int index = 0; index < MDF_DEST_PROFILE_COUNT; index++) {
        SCOPED_TRACE(testing::Message() << "profile " << index);
        std::u16string dst = Dest(index);
        ICCXFORM* x = CreateIccTransform(src.c_str(), dst.c_str(), 0);
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->pDest->bGrid, ICC_NODES);
        tqtools::PrinterMatcher lcms(index);
        LcmsTable table(winplat::HostPath(dst));
        ASSERT_TRUE(lcms.ok());
        ASSERT_TRUE(table.ok());
        for (int i = 0; i < ICC_NODES; i++)
            for (int j = 0; j < ICC_NODES; j++)
                for (int k = 0; k < ICC_NODES; k++) {
                    const BYTE in[3] = {BYTE(Input(i)), BYTE(Input(j)), BYTE(Input(k))};
                    BYTE want[3];
                    lcms.Match(in, want);
                    COLORREF got = 0;
                    TranslateIccColor(x, RGB(in[0], in[1], in[2]), &got, nullptr);
                    ASSERT_EQ(got, RGB(want[0], want[1], want[2])) << i << " " << j << " " << k;
                }
        bool everyInput = index == 0;
        Direct direct = [&lcms](const BYTE* in, BYTE* out, size_t n) { lcms.Match(in, out, n); };
        ExpectAgreement(Compare(x, table, direct, everyInput ? 1 : 7), "profile");
        EXPECT_EQ(DeleteIccTransform(x), 0);
    }
}

// A table sampled from sRGB to sRGB gives every input back within 1.
TEST_F(IccLcmsTest, SrgbToSrgbTableIsWithinOneEverywhere) {
    LcmsProfile srgb(cmsCreate_sRGBProfile());
    ASSERT_TRUE(srgb);
    cmsHTRANSFORM same = cmsCreateTransform(srgb.get(), TYPE_RGB_8, srgb.get(), TYPE_RGB_8,
                                            INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    ASSERT_NE(same, nullptr);
    auto node = [same](const std::vector<int>& n, int c) {
        const BYTE in[3] = {BYTE(Input(n[0])), BYTE(Input(n[1])), BYTE(Input(n[2]))};
        BYTE out[3];
        cmsDoTransform(same, in, out, 1);
        return out[c];
    };
    std::vector<BYTE> bytes = tqtest::LutProfile(ICC_NODES, node).Bytes();
    tqtest::WriteHostFile(root_.host("c/same.icm"), std::string(bytes.begin(), bytes.end()));
    ICCXFORM* x = CreateIccTransform(Source().c_str(), u"C:\\same.icm", 0);
    ASSERT_NE(x, nullptr);
    LcmsTable table(root_.host("c/same.icm"));
    ASSERT_TRUE(table.ok());
    Direct direct = [same](const BYTE* in, BYTE* out, size_t n) {
        cmsDoTransform(same, in, out, static_cast<cmsUInt32Number>(n));
    };
    Agreement a = Compare(x, table, direct, 1);
    EXPECT_LE(a.directWorst, 1);
    EXPECT_LE(a.worst, 1);
    DeleteIccTransform(x);
    cmsDeleteTransform(same);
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
