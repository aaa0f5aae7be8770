// Calibrated RGB spaces judged by the sRGB encoding formula, the four
// intents judged by profiles whose tables differ per intent, and CMYK
// destinations in both byte orders.
#include <lcms2.h>

#include <cmath>

#include "colour/colour_fixture.h"

namespace {

using tqtest::ColourTest;
using tqtest::StandardSpace;

// The sRGB primaries at full intensity (D65), XYZ.
constexpr double kSrgbPrimaries[3][3] = {
    {0.4124, 0.2126, 0.0193}, {0.3576, 0.7152, 0.1192}, {0.1805, 0.0722, 0.9505}};

FXPT2DOT30 Fixed230(double v) { return static_cast<FXPT2DOT30>(std::lround(v * 1073741824.0)); }
DWORD Fixed1616(double v) { return static_cast<DWORD>(std::lround(v * 65536.0)); }

// The primaries in the order given, and a gamma per channel.
LOGCOLORSPACEW Calibrated(const int order[3], const double gamma[3], LONG intent) {
    LOGCOLORSPACEW cs = StandardSpace(intent);
    cs.lcsCSType = LCS_CALIBRATED_RGB;
    CIEXYZ* ends[3] = {&cs.lcsEndpoints.ciexyzRed, &cs.lcsEndpoints.ciexyzGreen,
                       &cs.lcsEndpoints.ciexyzBlue};
    for (int c = 0; c < 3; c++) {
        const double* p = kSrgbPrimaries[order[c]];
        *ends[c] = {Fixed230(p[0]), Fixed230(p[1]), Fixed230(p[2])};
    }
    cs.lcsGammaRed = Fixed1616(gamma[0]);
    cs.lcsGammaGreen = Fixed1616(gamma[1]);
    cs.lcsGammaBlue = Fixed1616(gamma[2]);
    return cs;
}

// The sRGB encoding of a linear light value 0..1.
double SrgbEncode(double linear) {
    double v = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return 255 * v;
}

std::string Saved(cmsHPROFILE p) {
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(p, nullptr, &size);
    std::string bytes(size, '\0');
    cmsSaveProfileToMem(p, bytes.data(), &size);
    cmsCloseProfile(p);
    return bytes;
}

// sRGB on a bluish paper: the media white is not the connection space's.
std::string BluishPaperProfile() {
    cmsHPROFILE p = cmsCreate_sRGBProfile();
    const cmsCIEXYZ paper{0.80, 0.85, 1.10};
    cmsWriteTag(p, cmsSigMediaWhitePointTag, &paper);
    return Saved(p);
}

// An lcms2 output profile whose table for each intent (0 perceptual, 1
// colorimetric, 2 saturation) gives one colour whatever comes in.
std::string ConstantProfile(cmsColorSpaceSignature space,
                            const std::vector<std::vector<int>>& per) {
    cmsHPROFILE p = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(p, 2.1);
    cmsSetDeviceClass(p, cmsSigOutputClass);
    cmsSetColorSpace(p, space);
    cmsSetPCS(p, cmsSigLabData);
    cmsWriteTag(p, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    const cmsTagSignature tags[3] = {cmsSigBToA0Tag, cmsSigBToA1Tag, cmsSigBToA2Tag};
    for (int intent = 0; intent < 3; intent++) {
        const int outputs = static_cast<int>(per[intent].size());
        std::vector<cmsUInt16Number> grid;
        for (int node = 0; node < 8; node++)
            for (int v : per[intent]) grid.push_back(static_cast<cmsUInt16Number>(v * 257));
        cmsPipeline* lut = cmsPipelineAlloc(nullptr, 3, outputs);
        cmsPipelineInsertStage(lut, cmsAT_END,
                               cmsStageAllocCLut16bit(nullptr, 2, 3, outputs, grid.data()));
        cmsWriteTag(p, tags[intent], lut);
        cmsPipelineFree(lut);
    }
    return Saved(p);
}

class SpacesTest : public ColourTest {
protected:
    // One pixel of each colour through a transform from 'cs' to 'dest'.
    static std::vector<BYTE> Translate(LOGCOLORSPACEW cs, HPROFILE dest,
                                       const std::vector<BYTE>& rgb, BMFORMAT out, int bytes) {
        HTRANSFORM xf = CreateColorTransformW(&cs, dest, nullptr, BEST_MODE);
        EXPECT_NE(xf, nullptr) << GetLastError();
        DWORD width = static_cast<DWORD>(rgb.size() / 3);
        std::vector<BYTE> result(width * bytes, 0xEE);
        if (xf) {
            EXPECT_TRUE(TranslateBitmapBits(xf, const_cast<BYTE*>(rgb.data()), BM_BGRTRIPLETS,
                                            width, 1, 0, result.data(), out, 0, nullptr, 0))
                << GetLastError();
        }
        DeleteColorTransform(xf);
        return result;
    }
};

// Linear light in, sRGB out: each channel follows the sRGB encoding of its
// own gamma; swapped endpoints swap the channels.
TEST_F(SpacesTest, CalibratedRgbFromEndpointsAndGammas) {
    HPROFILE srgb = OpenHostFile(tqtest::kSrgbFile);
    ASSERT_NE(srgb, nullptr);
    const int straight[3] = {0, 1, 2}, swapped[3] = {1, 0, 2};
    const double gamma[3] = {1.0, 2.2, 1.8};
    std::vector<BYTE> greys;
    for (int v = 0; v < 256; v += 15) greys.insert(greys.end(), {BYTE(v), BYTE(v), BYTE(v)});
    std::vector<BYTE> out =
        Translate(Calibrated(straight, gamma, LCS_GM_GRAPHICS), srgb, greys, BM_BGRTRIPLETS, 3);
    for (size_t i = 0; i < greys.size(); i += 3)
        for (int c = 0; c < 3; c++)
            EXPECT_NEAR(out[i + c], SrgbEncode(std::pow(greys[i] / 255.0, gamma[c])), 2.5)
                << int(greys[i]) << " channel " << c;

    const double linear[3] = {1.0, 1.0, 1.0};
    const std::vector<BYTE> red = {255, 0, 0}, green = {0, 255, 0};
    std::vector<BYTE> swappedRed =
        Translate(Calibrated(swapped, linear, LCS_GM_GRAPHICS), srgb, red, BM_BGRTRIPLETS, 3);
    std::vector<BYTE> swappedGreen =
        Translate(Calibrated(swapped, linear, LCS_GM_GRAPHICS), srgb, green, BM_BGRTRIPLETS, 3);
    EXPECT_LE(swappedRed[0], 2);
    EXPECT_NEAR(swappedRed[1], 255, 2);
    EXPECT_NEAR(swappedGreen[0], 255, 2);
    EXPECT_LE(swappedGreen[1], 2);
    CloseColorProfile(srgb);
}

TEST_F(SpacesTest, CalibratedRgbThatDescribesNoSpaceIsRefused) {
    HPROFILE srgb = OpenHostFile(tqtest::kSrgbFile);
    ASSERT_NE(srgb, nullptr);
    const int order[3] = {0, 1, 2}, same[3] = {0, 0, 0};
    const double gamma[3] = {1.0, 1.0, 1.0}, noGamma[3] = {1.0, 0.0, 1.0};
    LOGCOLORSPACEW dark = Calibrated(order, gamma, LCS_GM_IMAGES);
    dark.lcsEndpoints.ciexyzBlue = {0, 0, 0};
    const LOGCOLORSPACEW cases[] = {Calibrated(order, noGamma, LCS_GM_IMAGES), dark,
                                    Calibrated(same, gamma, LCS_GM_IMAGES)};
    for (LOGCOLORSPACEW cs : cases) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(CreateColorTransformW(&cs, srgb, nullptr, BEST_MODE), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    CloseColorProfile(srgb);
}

// Business graphics render for saturation, graphics and absolute
// colorimetry through the colorimetric table, images perceptually, and so
// does any other value. Absolute colorimetry keeps a bluish paper's white.
TEST_F(SpacesTest, TheFourIntents) {
    const std::vector<std::vector<int>> colours = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
    std::string bytes = ConstantProfile(cmsSigRgbData, colours);
    HPROFILE dest = OpenBytes(bytes);
    ASSERT_NE(dest, nullptr);
    struct Case {
        LONG intent;
        int table;
    };
    for (const Case& c :
         {Case{LCS_GM_BUSINESS, 2}, Case{LCS_GM_GRAPHICS, 1}, Case{LCS_GM_IMAGES, 0},
          Case{LCS_GM_ABS_COLORIMETRIC, 1}, Case{0, 0}, Case{3, 0}}) {
        std::vector<BYTE> out =
            Translate(StandardSpace(c.intent), dest, {90, 90, 90}, BM_BGRTRIPLETS, 3);
        for (int ch = 0; ch < 3; ch++)
            EXPECT_NEAR(out[ch], colours[c.table][ch], 1) << "intent " << c.intent;
    }
    CloseColorProfile(dest);

    HPROFILE bluish = OpenBytes(BluishPaperProfile());
    ASSERT_NE(bluish, nullptr);
    std::vector<BYTE> relative =
        Translate(StandardSpace(LCS_GM_GRAPHICS), bluish, {255, 255, 255}, BM_BGRTRIPLETS, 3);
    std::vector<BYTE> absolute = Translate(StandardSpace(LCS_GM_ABS_COLORIMETRIC), bluish,
                                           {255, 255, 255}, BM_BGRTRIPLETS, 3);
    for (int ch = 0; ch < 3; ch++) EXPECT_GE(relative[ch], 253) << ch;
    EXPECT_LT(std::min({absolute[0], absolute[1], absolute[2]}), 245);
    CloseColorProfile(bluish);
}

// C M Y K named from the most significant byte: BM_CMYKQUADS holds K, Y, M,
// C in memory, BM_KYMCQUADS C, M, Y, K. Rows start a stride apart.
TEST_F(SpacesTest, CmykDestinationsInBothOrders) {
    const std::vector<int> cmyk = {10, 60, 120, 200};
    std::string bytes = ConstantProfile(cmsSigCmykData, {cmyk, cmyk, cmyk});
    HPROFILE dest = OpenBytes(bytes);
    ASSERT_NE(dest, nullptr);
    LOGCOLORSPACEW cs = StandardSpace();
    HTRANSFORM xf = CreateColorTransformW(&cs, dest, nullptr, BEST_MODE);
    ASSERT_NE(xf, nullptr) << GetLastError();
    struct Case {
        BMFORMAT format;
        int at[4];  // byte of C, M, Y, K
    };
    constexpr DWORD kWidth = 2, kHeight = 3, kStride = 12;
    BYTE src[kWidth * 3 * kHeight] = {1, 2, 3, 250, 128, 7};
    for (const Case& c : {Case{BM_CMYKQUADS, {3, 2, 1, 0}}, Case{BM_KYMCQUADS, {0, 1, 2, 3}}}) {
        std::vector<BYTE> out(kStride * kHeight, 0xEE);
        ASSERT_TRUE(TranslateBitmapBits(xf, src, BM_RGBTRIPLETS, kWidth, kHeight, kWidth * 3,
                                        out.data(), c.format, kStride, nullptr, 0));
        for (DWORD y = 0; y < kHeight; y++) {
            for (DWORD x = 0; x < kWidth; x++)
                for (int ch = 0; ch < 4; ch++)
                    EXPECT_NEAR(out[y * kStride + 4 * x + c.at[ch]], cmyk[ch], 1)
                        << c.format << " row " << y << " pixel " << x << " channel " << ch;
            for (DWORD i = 4 * kWidth; i < kStride; i++) EXPECT_EQ(out[y * kStride + i], 0xEE);
        }
    }
    BYTE rgb[6];
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(
        TranslateBitmapBits(xf, src, BM_RGBTRIPLETS, 2, 1, 0, rgb, BM_RGBTRIPLETS, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_COLORSPACE_MISMATCH));
    EXPECT_TRUE(DeleteColorTransform(xf));
    CloseColorProfile(dest);
}

}  // namespace
