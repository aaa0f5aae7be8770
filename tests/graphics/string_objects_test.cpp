// String objects: glyph batches and positions, with and without pgp.
#include <gtest/gtest.h>

#include <vector>

#include "winddi.h"
#include "winplat_test.h"

namespace {

// Every glyph through STROBJ_bEnum in batches; the batches' sizes go to
// sizes.
std::vector<GLYPHPOS> Enumerate(STROBJ* str, std::vector<ULONG>* sizes) {
    std::vector<GLYPHPOS> out;
    STROBJ_vEnumStart(str);
    // Bounds the loop in case the enumeration never reports its end. The longest text here has 7
    // glyphs, so at most 7 batches are expected.
    for (int guard = 0; guard < 100; ++guard) {
        ULONG c = 0;
        GLYPHPOS* pgp = nullptr;
        BOOL more = STROBJ_bEnum(str, &c, &pgp);
        EXPECT_NE(more, BOOL(DDI_ERROR));
        // The glyphs are copied before the next call, so the result does not depend on how long
        // the batch's memory stays valid.
        out.insert(out.end(), pgp, pgp + c);
        // The last batch carries glyphs too although more is then false, so it is counted before
        // the loop ends.
        sizes->push_back(c);
        if (!more) break;
    }
    return out;
}

// Gives each test a font and checks afterwards that no string or font is left alive. A test must
// therefore delete each string it makes, and a refused MakeString must leave none behind.
class StringObj : public ::testing::Test {
protected:
    void SetUp() override {
        winplat::FontSpec spec;
        spec.m11 = spec.m22 = 2;
        font_ = winplat::MakeFont(spec);
        ASSERT_NE(font_, nullptr);
    }
    void TearDown() override {
        // The font goes first, since the counts below are expected to be zero.
        winplat::DeleteFont(font_);
        EXPECT_EQ(winplat::LiveStrings(), 0u);
        EXPECT_EQ(winplat::LiveFonts(), 0u);
    }
    FONTOBJ* font_ = nullptr;
};

TEST_F(StringObj, BatchesOfEverySizeWithAndWithoutPgp) {
    const std::u16string text = u"Batches";
    // The synthetic glyph c is 1 + c % 8 pixels wide and advances one more,
    // here at 2 pixels a unit.
    std::vector<LONG> xs;
    // 'B' is 66 and 66 % 8 is 2, so it advances 2 * (2 + 2) = 8 and the 'a' after it stands at
    // 108.
    for (LONG x = 100; char16_t c : text) xs.push_back(x), x += 2 * (2 + c % 8);
    for (bool withPgp : {true, false}) {
        // Runs from 0 past the text's length, covering single glyphs, uneven last batches, an
        // exact fit and a batch larger than the string.
        for (ULONG batch = 0; batch <= text.size() + 1; ++batch) {
            winplat::StringSpec spec;
            spec.text = text;
            spec.origin = {100, 50};
            spec.withPgp = withPgp;
            spec.batch = batch;
            STROBJ* str = winplat::MakeString(font_, spec);
            ASSERT_NE(str, nullptr);
            EXPECT_EQ(str->cGlyphs, text.size());
            EXPECT_EQ(str->pgp != nullptr, withPgp);
            EXPECT_EQ(std::u16string(str->pwszOrg, str->cGlyphs), text);
            EXPECT_TRUE(str->flAccel & SO_FLAG_DEFAULT_PLACEMENT);
            std::vector<ULONG> sizes;
            std::vector<GLYPHPOS> got = Enumerate(str, &sizes);
            ASSERT_EQ(got.size(), text.size()) << "batch " << batch;
            // A batch of 0 hands out the whole string at once.
            ULONG room = batch ? batch : ULONG(text.size());
            // The division rounds up to count a partly filled last batch: 7 glyphs by 3 give (7 +
            // 2) / 3 = 3 batches.
            EXPECT_EQ(sizes.size(), (text.size() + room - 1) / room);
            for (size_t i = 0; i < got.size(); ++i) {
                // The synthetic font uses the character code itself as the glyph handle.
                EXPECT_EQ(got[i].hg, HGLYPH(text[i]));
                EXPECT_EQ(got[i].ptl.x, xs[i]) << i;
                EXPECT_EQ(got[i].ptl.y, 50);
                EXPECT_EQ(got[i].pgdf, nullptr);
                if (withPgp) {
                    EXPECT_EQ(str->pgp[i].ptl.x, got[i].ptl.x);
                }
            }
            // Ink from the first glyph's left to the last glyph's right;
            // each glyph stands 1 + (c / 8) % 8 pixels high on the baseline.
            EXPECT_EQ(str->rclBkGround.left, 100);
            // The last glyph's width is not doubled as the advances are: 's' is 115, 115 % 8 is 3,
            // so the ink ends 4 pixels after its position.
            EXPECT_EQ(str->rclBkGround.right, xs.back() + 1 + text.back() % 8);
            EXPECT_EQ(str->rclBkGround.bottom, 50);
            winplat::DeleteString(str);
        }
    }
}

TEST_F(StringObj, GivenPositionsAndFixedPitch) {
    winplat::StringSpec spec;
    spec.text = u"ab";
    spec.positions = {{5, 6}, {40, -3}};
    // Leaves the characters out of the STROBJ, so pwszOrg is null although the glyphs were chosen
    // from the text.
    spec.withText = false;
    spec.flAccel = SO_HORIZONTAL;
    STROBJ* str = winplat::MakeString(font_, spec);
    ASSERT_NE(str, nullptr);
    EXPECT_EQ(str->pwszOrg, nullptr);
    // With positions supplied the flags come back just as given, without
    // SO_FLAG_DEFAULT_PLACEMENT.
    EXPECT_EQ(str->flAccel, ULONG(SO_HORIZONTAL)) << "not placed by the engine";
    EXPECT_EQ(str->pgp[1].ptl.x, 40);
    EXPECT_EQ(str->pgp[1].ptl.y, -3);
    winplat::DeleteString(str);

    spec.positions.clear();
    // A fixed pitch replaces both positions and font: with a null font the second glyph stands at
    // 7, one pitch after the first.
    spec.ulCharInc = 7;
    str = winplat::MakeString(nullptr, spec);
    ASSERT_NE(str, nullptr);
    EXPECT_EQ(str->ulCharInc, 7u);
    EXPECT_EQ(str->pgp[1].ptl.x, 7);
    EXPECT_EQ(str->pgp[1].hg, HGLYPH(u'b'));
    winplat::DeleteString(str);
}

TEST_F(StringObj, RefusesWhatItCannotPlace) {
    winplat::StringSpec spec;
    spec.text = u"ab";
    EXPECT_EQ(winplat::MakeString(nullptr, spec), nullptr) << "no font, no pitch";
    // Two characters with one position: a list of the wrong length is refused, not filled up from
    // the font.
    spec.positions = {{0, 0}};
    EXPECT_EQ(winplat::MakeString(font_, spec), nullptr) << "a position short";
    spec.text.clear();
    spec.positions.clear();
    EXPECT_EQ(winplat::MakeString(font_, spec), nullptr) << "empty";
    // A zeroed STROBJ that MakeString did not make. Enumerating it gives DDI_ERROR, which differs
    // from the FALSE that ends a normal enumeration.
    STROBJ foreign{};
    ULONG c = 0;
    GLYPHPOS* pgp = nullptr;
    EXPECT_EQ(STROBJ_bEnum(&foreign, &c, &pgp), BOOL(DDI_ERROR));
}

}  // namespace
