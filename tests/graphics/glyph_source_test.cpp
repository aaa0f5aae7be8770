// Glyph sources: TrueType bitmaps against FreeType's own mono rendering,
// the metrics read from the face's tables, simulations, the synthetic face.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <fstream>
#include <iterator>

#include "gdi32/fonts/glyph_source.h"

namespace {

using winplat::fonts::GlyphImage;
using winplat::fonts::GlyphSource;
using winplat::fonts::Transform;

constexpr char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::vector<BYTE> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// Text turned counter-clockwise by quarter turns at ppem pixels per em, as
// the font transform of an upright face of unitsPerEm units.
Transform Turned(int quarters, double ppem, double unitsPerEm) {
    static const int cosq[] = {1, 0, -1, 0}, sinq[] = {0, 1, 0, -1};
    double s = ppem / unitsPerEm;
    return {s * cosq[quarters], -s * sinq[quarters], s * sinq[quarters], s * cosq[quarters]};
}

// FreeType's own rendering of a character: same size, the rotation as a
// FreeType matrix, rendered mono; rows repacked to whole bytes.
GlyphImage FreeTypeReference(const std::vector<BYTE>& file, char16_t c, int quarters, int ppem) {
    static const FT_Fixed one = 0x10000;
    static const FT_Fixed cosq[] = {one, 0, -one, 0}, sinq[] = {0, one, 0, -one};
    FT_Library lib;
    FT_Face face;
    GlyphImage g;
    EXPECT_EQ(FT_Init_FreeType(&lib), 0);
    EXPECT_EQ(FT_New_Memory_Face(lib, file.data(), FT_Long(file.size()), 0, &face), 0);
    FT_Set_Char_Size(face, 0, ppem * 64, 72, 72);
    FT_Matrix m = {cosq[quarters], -sinq[quarters], sinq[quarters], cosq[quarters]};
    FT_Set_Transform(face, &m, nullptr);
    EXPECT_EQ(FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP), 0);
    const FT_Bitmap& b = face->glyph->bitmap;
    g.cx = LONG(b.width);
    g.cy = LONG(b.rows);
    g.originX = face->glyph->bitmap_left;
    g.originY = -face->glyph->bitmap_top;
    size_t stride = (b.width + 7) / 8;
    for (unsigned r = 0; r < b.rows; ++r)
        g.rows.insert(g.rows.end(), b.buffer + r * b.pitch, b.buffer + r * b.pitch + stride);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return g;
}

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
    EXPECT_GT(italic.cx, plain.cx + 48 / 8) << "an upright stem leans over a fifth of its height";
    EXPECT_EQ(italic.cy, plain.cy);
}

TEST_F(TrueTypeSourceTest, RefusesWhatItCannotRender) {
    GlyphImage g;
    EXPECT_FALSE(source_->Render(0xFFFFFF, Turned(0, 12, 2048), 0, &g)) << "no such glyph";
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
        EXPECT_EQ(g.cx, LONG(1 + hg % 8));
        EXPECT_EQ(g.cy, LONG(1 + hg / 8 % 8));
        EXPECT_EQ(g.originY, -g.cy);
        ASSERT_EQ(g.rows.size(), size_t(g.cy));
        for (BYTE row : g.rows) {
            EXPECT_TRUE(row & 0x80) << "the first pixel of every row is set";
            EXPECT_EQ(row & (0xFF >> g.cx), 0) << "nothing past the width";
        }
        EXPECT_EQ(g.advanceX, (g.cx + 1) * 2 * 16);
    }
    EXPECT_EQ(s->GlyphOf(u'A'), 0x41u);
    GlyphImage g;
    EXPECT_FALSE(s->Render(0x10000, Transform{}, 0, &g));
}

}  // namespace
