// The colour-management hooks on an enabled device, with profiles made by
// lcms2: each transform kept with its profile, the one the engine names
// deleted, a profile that gives no transform closed, the rest released
// with the device.
#include <lcms2.h>

#include <vector>

#include "device_fixture.h"

namespace {

using tqtest::DeviceTest;

// Makes sRGB profiles in memory with lcms2 and hands them to the colour transform hooks of an
// enabled device. The fixture notes the platform's live counts of profiles and transforms once its
// device exists, and the tests compare later counts with those. A transform holds one profile
// open, so both differences rise together and must be back at 0 after a delete, a refused profile
// or the disabling of the device.
std::vector<BYTE> SrgbProfile() {
    cmsHPROFILE p = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    // With a null buffer lcms2 only reports the size needed; the second call fills the buffer.
    cmsSaveProfileToMem(p, nullptr, &size);
    std::vector<BYTE> bytes(size);
    cmsSaveProfileToMem(p, bytes.data(), &size);
    cmsCloseProfile(p);
    return bytes;
}

class IcmTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        dev_ = Enable(nullptr);
        ASSERT_NE(dev_, nullptr);
        // Taken after the enabling, so whatever the device itself holds open is part of the
        // baseline.
        profiles_ = winplat::LiveColorProfiles();
        transforms_ = winplat::LiveColorTransforms();
    }
    // Uses the fixture's device unless another is given. The profile is passed by reference to a
    // non-const vector because its bytes go to the hook through a writable pointer.
    HANDLE Create(std::vector<BYTE>& profile, DHPDEV d = nullptr) {
        LOGCOLORSPACEW cs{};
        cs.lcsSignature = LCS_SIGNATURE;
        cs.lcsVersion = 0x400;
        cs.lcsSize = sizeof cs;
        cs.lcsCSType = LCS_sRGB;
        cs.lcsIntent = LCS_GM_IMAGES;
        return DrvIcmCreateColorTransform(m_, d ? d : dhpdev(), &cs, nullptr, 0, profile.data(),
                                          static_cast<ULONG>(profile.size()), nullptr, 0, 0);
    }
    DHPDEV dhpdev() const { return reinterpret_cast<DHPDEV>(dev_); }
    // The difference is unsigned: a count below the baseline would wrap to a huge number and fail
    // the comparisons with 0, 1 or 2.
    size_t Profiles() const { return winplat::LiveColorProfiles() - profiles_; }
    size_t Transforms() const { return winplat::LiveColorTransforms() - transforms_; }

    PDEV* dev_ = nullptr;
    size_t profiles_ = 0, transforms_ = 0;
};

TEST_F(IcmTest, EachTransformIsKeptWithItsProfile) {
    std::vector<BYTE> srgb = SrgbProfile();
    HANDLE a = Create(srgb);
    // The same bytes are given twice on purpose: the two transforms must not share a handle or a
    // profile.
    HANDLE b = Create(srgb);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(Transforms(), 2u);
    EXPECT_EQ(Profiles(), 2u);
    // The first made is the one deleted; the second stays usable.
    EXPECT_TRUE(DrvIcmDeleteColorTransform(m_, dhpdev(), a));
    EXPECT_EQ(Transforms(), 1u);
    EXPECT_EQ(Profiles(), 1u);
    // Translating one pixel through b proves that deleting a did not take b's transform or profile
    // with it.
    BYTE pixel[3] = {10, 20, 30}, out[3] = {};
    EXPECT_TRUE(
        TranslateBitmapBits(b, pixel, BM_RGBTRIPLETS, 1, 1, 0, out, BM_RGBTRIPLETS, 0, nullptr, 0));
    // The marker value shows that the error checked below was set by this call. The handle a has
    // already left the device's keeping, so a second delete is refused.
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DrvIcmDeleteColorTransform(m_, dhpdev(), a));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_TRUE(DrvIcmDeleteColorTransform(m_, dhpdev(), b));
    EXPECT_EQ(Transforms(), 0u);
    EXPECT_EQ(Profiles(), 0u);
}

TEST_F(IcmTest, DisableReleasesWhatIsLeft) {
    std::vector<BYTE> srgb = SrgbProfile();
    ASSERT_NE(Create(srgb), nullptr);
    ASSERT_NE(Create(srgb), nullptr);
    // Disable also takes the device off the fixture's list, so TearDown does not disable it again.
    Disable(dev_);
    EXPECT_EQ(Transforms(), 0u);
    EXPECT_EQ(Profiles(), 0u);
}

// Bytes that are no profile, a profile cut short and one whose tag table
// points past its end: no transform, and no profile left open.
TEST_F(IcmTest, DamagedProfilesGiveNoTransform) {
    std::vector<BYTE> srgb = SrgbProfile();
    std::vector<BYTE> garbage(200, 0x5A);
    // 200 bytes keep the 128-byte header, the 4-byte tag count and five 12-byte tag entries, but
    // hardly anything of the data they point to.
    std::vector<BYTE> cut(srgb.begin(), srgb.begin() + 200);
    std::vector<BYTE> badTags = srgb;
    // The tag table starts at 132, after the header and the tag count, and the loop alters at most
    // four entries, at 132, 144, 156 and 168. Byte 4 of an entry is the top byte of its big-endian
    // offset, so 0x7F moves the tag to 0x7F000000 or beyond.
    for (size_t i = 132; i + 12 <= badTags.size() && i < 132 + 12 * 4; i += 12)
        badTags[i + 4] = 0x7F;  // every tag's offset far beyond the file
    for (std::vector<BYTE>* p : {&garbage, &cut, &badTags}) {
        SCOPED_TRACE(p->size());
        EXPECT_EQ(Create(*p), nullptr);
        EXPECT_EQ(Transforms(), 0u);
        EXPECT_EQ(Profiles(), 0u);
    }
    std::vector<BYTE> empty;
    EXPECT_EQ(Create(empty), nullptr);
    EXPECT_EQ(Profiles(), 0u);
}

TEST_F(IcmTest, CheckBitmapBitsIsAlwaysFalse) {
    SURFOBJ so{};
    BYTE results[4] = {};
    std::vector<BYTE> srgb = SrgbProfile();
    HANDLE x = Create(srgb);
    // A live transform and a null handle get the same answer, and the first result byte keeps its
    // 0.
    for (HANDLE h : {x, static_cast<HANDLE>(nullptr)})
        EXPECT_FALSE(DrvIcmCheckBitmapBits(m_, dhpdev(), h, &so, results));
    EXPECT_EQ(results[0], 0);
}

TEST_F(IcmTest, NoDevice) {
    std::vector<BYTE> srgb = SrgbProfile();
    LOGCOLORSPACEW cs{};
    SetLastError(0xdeadbeef);
    EXPECT_EQ(DrvIcmCreateColorTransform(m_, nullptr, &cs, nullptr, 0, srgb.data(),
                                         static_cast<ULONG>(srgb.size()), nullptr, 0, 0),
              nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(Profiles(), 0u);
    // The unary plus turns each lambda into a plain function pointer; the two lambdas have
    // different types and could not share one braced list otherwise.
    for (auto call :
         {+[](DRVMODULES* m) { return DrvIcmDeleteColorTransform(m, nullptr, nullptr); },
          +[](DRVMODULES* m) {
              return DrvIcmCheckBitmapBits(m, nullptr, nullptr, nullptr, nullptr);
          }}) {
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(call(m_));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
}

}  // namespace
