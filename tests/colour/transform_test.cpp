// Making and deleting transforms: the logical colour space, the profiles
// and the flags they accept, and the settings the test control reads back.
#include "colour/colour_fixture.h"

namespace {

using tqtest::ColourTest;
using tqtest::StandardSpace;

// Makes transforms with CreateColorTransformW and checks them through return values, last-error
// codes and the records winplat keeps of live transforms. The fixture opens one sRGB profile for
// each test and closes it afterwards, so dest_ is the usual destination. The tests delete the
// transforms they make themselves. One test reads a row of transforms back in order, one closes
// the target profile before translating, and one goes through refused arguments.
class TransformTest : public ColourTest {
protected:
    TransformTest() : dest_(OpenHostFile(tqtest::kSrgbFile)) {}
    ~TransformTest() override { CloseColorProfile(dest_); }
    HPROFILE dest_;
};

TEST_F(TransformTest, RecordsColourSpaceIntentAndFlags) {
    struct Case {
        LONG csType, intent;
        DWORD flags;
    };
    const Case cases[] = {
        {LCS_WINDOWS_COLOR_SPACE, LCS_GM_IMAGES, BEST_MODE},
        {LCS_sRGB, LCS_GM_GRAPHICS, NORMAL_MODE},
        {LCS_WINDOWS_COLOR_SPACE, LCS_GM_BUSINESS, PROOF_MODE | FAST_TRANSLATE},
        {LCS_WINDOWS_COLOR_SPACE, LCS_GM_ABS_COLORIMETRIC, BEST_MODE | ENABLE_GAMUT_CHECKING},
        {LCS_WINDOWS_COLOR_SPACE, 3, BEST_MODE},  // kept as given, rendered perceptually
        {LCS_WINDOWS_COLOR_SPACE, 0, 0},
    };
    // Handles stay in creation order, so each can be matched with its record by index.
    std::vector<HTRANSFORM> made;
    for (const Case& c : cases) {
        LOGCOLORSPACEW cs = StandardSpace(c.intent);
        cs.lcsCSType = c.csType;
        HTRANSFORM xf = CreateColorTransformW(&cs, dest_, nullptr, c.flags);
        ASSERT_NE(xf, nullptr) << c.intent << " " << GetLastError();
        made.push_back(xf);
    }
    std::vector<winplat::ColorTransformRecord> records = winplat::ColorTransforms();
    // ASSERT, because the loop below indexes made and cases by the number of records.
    ASSERT_EQ(records.size(), std::size(cases));
    EXPECT_EQ(winplat::LiveColorTransforms(), std::size(cases));
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].handle, made[i]);
        EXPECT_EQ(records[i].csType, cases[i].csType);
        EXPECT_EQ(records[i].intent, cases[i].intent);
        EXPECT_EQ(records[i].flags, cases[i].flags);
        EXPECT_FALSE(records[i].proofing);
    }
    // Deleting the second transform must close the gap and keep the order: the handle that was at
    // index 2 is then at index 1.
    EXPECT_TRUE(DeleteColorTransform(made[1]));
    records = winplat::ColorTransforms();
    ASSERT_EQ(records.size(), std::size(cases) - 1);
    EXPECT_EQ(records[1].handle, made[2]);
    for (size_t i = 0; i < made.size(); ++i)
        if (i != 1) {
            EXPECT_TRUE(DeleteColorTransform(made[i]));
        }
    EXPECT_TRUE(winplat::ColorTransforms().empty());
}

// A transform outlives the profiles it was made from.
TEST_F(TransformTest, OutlivesItsProfilesAndProofsThroughATarget) {
    HPROFILE target = OpenHostFile(tqtest::kSrgbFile);
    LOGCOLORSPACEW cs = StandardSpace();
    HTRANSFORM xf = CreateColorTransformW(&cs, dest_, target, BEST_MODE);
    ASSERT_NE(xf, nullptr) << GetLastError();
    // Only the target is closed before the translation; dest_ stays open until the fixture goes.
    EXPECT_TRUE(CloseColorProfile(target));
    ASSERT_EQ(winplat::ColorTransforms().size(), 1u);
    EXPECT_TRUE(winplat::ColorTransforms()[0].proofing);
    // Both profiles are the same sRGB file and both sides use one pixel format, so each byte
    // should come back within 1.
    BYTE px[3] = {10, 128, 250}, out[3] = {};
    EXPECT_TRUE(
        TranslateBitmapBits(xf, px, BM_RGBTRIPLETS, 1, 1, 0, out, BM_RGBTRIPLETS, 0, nullptr, 0));
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(out[c], px[c], 1) << c;
    EXPECT_TRUE(DeleteColorTransform(xf));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DeleteColorTransform(xf));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(TransformTest, RefusedColourSpacesProfilesAndFlags) {
    HPROFILE lab = OpenHostFile(tqtest::kLabFile);
    ASSERT_NE(lab, nullptr);
    // Half a profile still opens and gives a handle; it is refused only when a transform is made
    // from it.
    std::string bad = tqtest::ReadHostFile(tqtest::kSrgbFile);
    HPROFILE invalid = OpenBytes(bad.substr(0, bad.size() / 2));
    ASSERT_NE(invalid, nullptr);
    // Changes one field of an otherwise good space, so each such row has a single reason to be
    // refused.
    auto space = [](auto change) {
        LOGCOLORSPACEW cs = StandardSpace();
        change(cs);
        return cs;
    };
    struct Case {
        const char* what;
        LOGCOLORSPACEW cs;
        // Passes a null pointer in place of cs, which is filled in all the same.
        bool noSpace;
        HPROFILE dest, target;
        DWORD flags, error;
    };
    const LOGCOLORSPACEW good = StandardSpace();
    const Case cases[] = {
        {"no colour space", good, true, dest_, nullptr, BEST_MODE, ERROR_INVALID_PARAMETER},
        {"signature", space([](auto& c) { c.lcsSignature = 0; }), false, dest_, nullptr, BEST_MODE,
         ERROR_INVALID_PARAMETER},
        {"version", space([](auto& c) { c.lcsVersion = 0x300; }), false, dest_, nullptr, BEST_MODE,
         ERROR_INVALID_PARAMETER},
        {"size", space([](auto& c) { c.lcsSize = 68; }), false, dest_, nullptr, BEST_MODE,
         ERROR_INVALID_PARAMETER},
        {"unknown colour space type", space([](auto& c) { c.lcsCSType = 0x4C494E4B; }), false,
         dest_, nullptr, BEST_MODE, ERROR_NOT_SUPPORTED},
        {"quality", good, false, dest_, nullptr, 4, ERROR_INVALID_FLAGS},
        {"unknown option", good, false, dest_, nullptr, BEST_MODE | 0x80000000u,
         ERROR_INVALID_FLAGS},
        {"no destination", good, false, nullptr, nullptr, BEST_MODE, ERROR_INVALID_HANDLE},
        {"invalid destination", good, false, invalid, nullptr, BEST_MODE, ERROR_INVALID_PROFILE},
        {"invalid target", good, false, dest_, invalid, BEST_MODE, ERROR_INVALID_PROFILE},
        {"Lab destination", good, false, lab, nullptr, BEST_MODE, ERROR_NOT_SUPPORTED},
    };
    for (const Case& c : cases) {
        // A copy, because the table is const and the call takes a pointer to a non-const
        // structure.
        LOGCOLORSPACEW cs = c.cs;
        SetLastError(0xdeadbeef);
        EXPECT_EQ(CreateColorTransformW(c.noSpace ? nullptr : &cs, c.dest, c.target, c.flags),
                  nullptr)
            << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    // A refused call must leave no transform behind, even where the profiles had opened.
    EXPECT_EQ(winplat::LiveColorTransforms(), 0u);
    CloseColorProfile(lab);
    CloseColorProfile(invalid);
}

}  // namespace
