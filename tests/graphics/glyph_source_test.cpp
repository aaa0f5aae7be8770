// Glyph sources: TrueType bitmaps against FreeType's own mono rendering,
// the metrics read from the face's tables, simulations, the synthetic face.
#include <gtest/gtest.h>

#include <cmath>

#include "freetype_reference.h"
#include "gdi32/fonts/glyph_source.h"

namespace {

using winplat::fonts::GlyphImage;
using winplat::fonts::GlyphSource;
using winplat::fonts::Transform;

using fttest::FreeTypeReference;
using fttest::kDejaVu;
using fttest::ReadFile;
using fttest::Turned;

// Checks two glyph sources: a TrueType one built from the bytes of a font file, and a synthetic
// one whose glyph sizes follow from the handle. The tests map characters to handles with GlyphOf,
// render them under a transform with simulation flags, and compare bitmaps, origins and advances
// with FreeType, with another rendering or with a formula. SetUp runs before each TrueType test,
// and its fatal asserts keep the body from running, so the bodies use source_ without checking it.
class TrueTypeSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = ReadFile(kDejaVu);
        ASSERT_FALSE(file_.empty()) << kDejaVu;
        source_ = winplat::fonts::MakeTrueTypeSource(file_);
        ASSERT_NE(source_, nullptr);
    }
    std::vector<BYTE> file_;
    std::unique_ptr<GlyphSource> source_;
};

TEST_F(TrueTypeSourceTest, BitmapsEqualFreeTypeMonoAtQuarterTurns) {
    const double em = source_->Metrics().unitsPerEm;
    for (int q = 0; q < 4; ++q) {
        for (char16_t c : {u'A', u'g', u'%', u'\u00e9'}) {
            for (int ppem : {11, 40}) {
                GlyphImage want = FreeTypeReference(file_, c, q, ppem);
                GlyphImage got;
                // The reference loads by character while the source goes through GlyphOf, so the
                // character mapping is tested too. Rows are compared as packed bytes, which means
                // the padding bits after the width must agree as well.
                ASSERT_TRUE(source_->Render(source_->GlyphOf(c), Turned(q, ppem, em), 0, &got));
                EXPECT_EQ(got.cx, want.cx) << "quarter " << q << " char " << int(c);
                EXPECT_EQ(got.cy, want.cy);
                EXPECT_EQ(got.originX, want.originX);
                EXPECT_EQ(got.originY, want.originY);
                EXPECT_EQ(got.rows, want.rows) << "quarter " << q << " char " << int(c);
            }
        }
    }
}

TEST_F(TrueTypeSourceTest, AdvanceTurnsWithTheText) {
    const double em = source_->Metrics().unitsPerEm;
    GlyphImage g[4];
    for (int q = 0; q < 4; ++q)
        ASSERT_TRUE(source_->Render(source_->GlyphOf(u'M'), Turned(q, 40, em), 0, &g[q]));
    EXPECT_GT(g[0].advanceX, 0);
    EXPECT_EQ(g[0].advanceY, 0);
    EXPECT_EQ(g[1].advanceX, 0);
    // Device y runs down, so text turned counter-clockwise once advances by a negative y. The four
    // advances must match exactly in length, so rounding may not depend on the sign.
    EXPECT_EQ(g[1].advanceY, -g[0].advanceX) << "turned up the page";
    EXPECT_EQ(g[2].advanceX, -g[0].advanceX);
    EXPECT_EQ(g[3].advanceY, g[0].advanceX);
}

TEST_F(TrueTypeSourceTest, MetricsComeFromTheTables) {
    const auto& m = source_->Metrics();
    EXPECT_EQ(m.family, u"DejaVu Sans");
    EXPECT_EQ(m.face, u"DejaVu Sans");
    EXPECT_TRUE(m.truetype);
    EXPECT_EQ(m.unitsPerEm, 2048);
    EXPECT_EQ(m.weight, 400);
    EXPECT_FALSE(m.bold);
    EXPECT_FALSE(m.italic);
    EXPECT_GT(m.winAscender, 0);
    EXPECT_GT(m.winDescender, 0);
    EXPECT_GT(m.aveCharWidth, 0);
    EXPECT_GE(m.maxCharInc, m.aveCharWidth);
    EXPECT_GT(m.fontBox.top, m.fontBox.bottom) << "y up as in the tables";
    EXPECT_EQ(m.pitchAndFamily & 3, 2) << "variable pitch";
    EXPECT_EQ(m.firstChar, 0x20);
    EXPECT_NE(source_->GlyphOf(u'A'), source_->GlyphOf(u'B'));
    // 0xE000 is the first private use code point, and the test relies on the face having no glyph
    // for it.
    EXPECT_EQ(source_->GlyphOf(0xE000), source_->GlyphOf(m.defaultChar)) << "missing: default";
}

TEST_F(TrueTypeSourceTest, SimulationsWidenAndSlant) {
    const double em = source_->Metrics().unitsPerEm;
    GlyphImage plain, bold, italic;
    ULONG hg = source_->GlyphOf(u'l');
    ASSERT_TRUE(source_->Render(hg, Turned(0, 48, em), 0, &plain));
    ASSERT_TRUE(source_->Render(hg, Turned(0, 48, em), winplat::fonts::kSimBold, &bold));
    ASSERT_TRUE(source_->Render(hg, Turned(0, 48, em), winplat::fonts::kSimItalic, &italic));
    EXPECT_GT(bold.cx, plain.cx);
    EXPECT_GT(bold.advanceX, plain.advanceX);
    // The slant shifts pixels sideways only: the width must grow by more than 48 / 8 = 6 pixels
    // while the height stays the same.
    EXPECT_GT(italic.cx, plain.cx + 48 / 8) << "an upright stem leans over a fifth of its height";
    EXPECT_EQ(italic.cy, plain.cy);
}

TEST_F(TrueTypeSourceTest, RefusesWhatItCannotRender) {
    GlyphImage g;
    EXPECT_FALSE(source_->Render(0xFFFFFF, Turned(0, 12, 2048), 0, &g)) << "no such glyph";
    // The determinant is 1 * 4 - 2 * 2 = 0, so the outline would collapse onto a line.
    EXPECT_FALSE(source_->Render(36, Transform{1, 2, 2, 4}, 0, &g)) << "degenerate transform";
    EXPECT_EQ(winplat::fonts::MakeTrueTypeSource({1, 2, 3}), nullptr);
    EXPECT_EQ(winplat::fonts::MakeTrueTypeSource({}), nullptr);
}

TEST(SyntheticSourceTest, GlyphsFollowFromTheHandle) {
    auto s = winplat::fonts::MakeSyntheticSource(u"Synthetic");
    EXPECT_EQ(s->Metrics().family, u"Synthetic");
    for (ULONG hg : {0u, 1u, 7u, 8u, 65u, 0xFFFFu}) {
        GlyphImage g;
        ASSERT_TRUE(s->Render(hg, Transform{2, 0, 0, 2}, 0, &g));
        // Handle 65 gives a width of 1 + 65 % 8 = 2 and a height of 1 + 8 % 8 = 1. Neither ever
        // exceeds 8, so a row fits one byte.
        EXPECT_EQ(g.cx, LONG(1 + hg % 8));
        EXPECT_EQ(g.cy, LONG(1 + hg / 8 % 8));
        EXPECT_EQ(g.originY, -g.cy);
        ASSERT_EQ(g.rows.size(), size_t(g.cy));
        for (BYTE row : g.rows) {
            EXPECT_TRUE(row & 0x80) << "the first pixel of every row is set";
            EXPECT_EQ(row & (0xFF >> g.cx), 0) << "nothing past the width";
        }
        // One blank column is added, then the transform's scale of 2 and 16 units per pixel: width
        // 2 advances by 3 * 2 * 16 = 96. The bitmap itself is not scaled.
        EXPECT_EQ(g.advanceX, (g.cx + 1) * 2 * 16);
    }
    EXPECT_EQ(s->GlyphOf(u'A'), 0x41u);
    GlyphImage g;
    // Handles end at 0xFFFF, which the loop above still renders.
    EXPECT_FALSE(s->Render(0x10000, Transform{}, 0, &g));
}

}  // namespace
