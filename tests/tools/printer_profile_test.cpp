// The printer's colour profile that the root preparation installs: an ICC
// output profile whose colorants, with the chromatic adaptation undone, lie
// at the device chromaticities, with gamma 2.0 curves; valid for the
// platform's colour management and associated with the printer.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <array>
#include <string>

#include "prepare_root.h"
#include "printer_profile.h"
#include "support/temp_root.h"
#include "icm.h"
#include "winplat_test.h"

namespace {

using Matrix = std::array<double, 9>;

// Matrices are row-major, so m[0] to m[2] is the first row. The result is the transposed cofactor
// matrix over the determinant, which must not be zero.
Matrix Inverse(const Matrix& m) {
    double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5], g = m[6], h = m[7], i = m[8];
    double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    return {(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det,
            (f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det,
            (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det};
}

// Chromaticity (x, y) of a colorant tag with the adaptation to D50 undone.
std::array<double, 2> Chromaticity(cmsHPROFILE p, cmsTagSignature tag, const Matrix& undo) {
    const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(p, tag));
    // A missing tag gives (0, 0), which lies outside the tolerance of each expected colorant, so
    // the caller's check fails without reading through a null pointer.
    if (!xyz) return {0, 0};
    double v[3] = {xyz->X, xyz->Y, xyz->Z}, o[3];
    for (int r = 0; r < 3; ++r)
        o[r] = undo[r * 3] * v[0] + undo[r * 3 + 1] * v[1] + undo[r * 3 + 2] * v[2];
    // Dividing by the sum removes the luminance: X, Y, Z of 2, 1, 1 give x = 0.5 and y = 0.25, as
    // would 4, 2, 2.
    double sum = o[0] + o[1] + o[2];
    return {o[0] / sum, o[1] / sum};
}

class PrinterProfileTest : public ::testing::Test {
protected:
    tqtest::TempRoot root_;
    // Initialised from root_, so it must stay declared after it.
    std::string file_ = root_.host("printer.icm");
};

TEST_F(PrinterProfileTest, ColorantsAndCurvesAreTheDevices) {
    std::string error;
    ASSERT_TRUE(tqtools::WritePrinterProfile(file_, &error)) << error;
    cmsHPROFILE p = cmsOpenProfileFromFile(file_.c_str(), "r");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(cmsGetDeviceClass(p), cmsSigOutputClass);
    EXPECT_EQ(cmsGetColorSpace(p), cmsSigRgbData);
    char description[128] = {};
    cmsGetProfileInfoASCII(p, cmsInfoDescription, "en", "US", description, sizeof description);
    EXPECT_STREQ(description, tqtools::kPrinterProfileDescription);

    // Little CMS hands out the nine doubles of the matrix row by row. The memory belongs to the
    // profile, so it is not freed here and must not be used after cmsCloseProfile.
    const auto* chad = static_cast<const double*>(cmsReadTag(p, cmsSigChromaticAdaptationTag));
    ASSERT_NE(chad, nullptr);
    // The stored colorants are already adapted to D50 by this matrix; its inverse takes them back
    // to what the device shows.
    Matrix undo =
        Inverse({chad[0], chad[1], chad[2], chad[3], chad[4], chad[5], chad[6], chad[7], chad[8]});
    struct Case {
        cmsTagSignature tag;
        double x, y;
    };
    for (const Case& c :
         {Case{cmsSigRedColorantTag, 0.67, 0.33}, Case{cmsSigGreenColorantTag, 0.21, 0.71},
          Case{cmsSigBlueColorantTag, 0.14, 0.08}}) {
        auto xy = Chromaticity(p, c.tag, undo);
        EXPECT_NEAR(xy[0], c.x, 2e-3) << std::hex << c.tag;
        EXPECT_NEAR(xy[1], c.y, 2e-3) << std::hex << c.tag;
    }
    // Red, green and blue at full strength add up to the device white.
    auto white = [&] {
        double sum[3] = {};
        for (cmsTagSignature t :
             {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag}) {
            const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(p, t));
            double v[3] = {xyz->X, xyz->Y, xyz->Z};
            for (int r = 0; r < 3; ++r)
                sum[r] += undo[r * 3] * v[0] + undo[r * 3 + 1] * v[1] + undo[r * 3 + 2] * v[2];
        }
        double s = sum[0] + sum[1] + sum[2];
        return std::array<double, 2>{sum[0] / s, sum[1] / s};
    }();
    EXPECT_NEAR(white[0], 0.3127, 2e-3);
    EXPECT_NEAR(white[1], 0.3290, 2e-3);
    for (cmsTagSignature t : {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag}) {
        const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(p, t));
        ASSERT_NE(curve, nullptr);
        // cmsEstimateGamma returns -1 when the curve strays from a pure power law by more than the
        // given precision, so this checks the shape of the curve as well as its exponent.
        EXPECT_NEAR(cmsEstimateGamma(curve, 0.01), 2.0, 0.01);
    }
    cmsCloseProfile(p);
}

TEST_F(PrinterProfileTest, UnwritableFileFails) {
    std::string error;
    // The parent folders do not exist, so the file cannot be created; the call must report that
    // and not only return false.
    EXPECT_FALSE(tqtools::WritePrinterProfile(root_.host("no/such/folder/p.icm"), &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

// The prepared root holds the profile where the colour directory is and the
// printer lists it; the platform opens it as a valid profile.
TEST_F(PrinterProfileTest, PreparedRootAssociatesItWithThePrinter) {
    // A second root supplies the modules and the data folder, apart from the root being prepared.
    // The module is just a small text file, which is enough for the preparation to succeed.
    tqtest::TempRoot build;
    tqtest::WriteHostFile(build.host("modules/tqemit.dll"), "emit");
    tqtools::RootReport report;
    ASSERT_TRUE(
        tqtools::PrepareRoot(root_.path(), build.host("modules"), &report, build.host("data")))
        << report.error;
    WCHAR dir[MAX_PATH];
    // The size goes in as bytes, not characters: MAX_PATH of 260 makes 520.
    DWORD size = sizeof dir;
    ASSERT_TRUE(GetColorDirectoryW(nullptr, dir, &size));
    const std::u16string path = std::u16string(dir) + u"\\" + tqtools::kPrinterProfileName;
    // Comparing whole lists also catches a profile that is associated twice or a second one beside
    // it.
    EXPECT_EQ(winplat::PrinterColorProfiles(report.printer), std::vector<std::u16string>{path});

    // The size counts bytes with the terminating null, so a path of 10 characters gives 22. The
    // record only points at the path, which has to outlive the open call.
    PROFILE profile{PROFILE_FILENAME, const_cast<char16_t*>(path.c_str()),
                    static_cast<DWORD>((path.size() + 1) * sizeof(WCHAR))};
    HPROFILE h = OpenColorProfileW(&profile, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(h, nullptr) << GetLastError();
    // The call's success and its verdict are separate results; starting from FALSE means a verdict
    // that is never written fails the test.
    BOOL valid = FALSE;
    EXPECT_TRUE(IsColorProfileValid(h, &valid));
    EXPECT_TRUE(valid);
    EXPECT_TRUE(CloseColorProfile(h));
}

}  // namespace
