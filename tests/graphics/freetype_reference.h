// FreeType's own mono rendering of a character, the reference the engine's
// TrueType glyphs are judged against, and the font transforms of text
// turned by quarter turns.
#pragma once

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>
#include <vector>

#include "gdi32/fonts/glyph_source.h"

namespace fttest {

using winplat::fonts::GlyphImage;
using winplat::fonts::Transform;

constexpr char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline std::vector<BYTE> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// Text turned counter-clockwise by quarter turns at ppem pixels per em, as
// the font transform of an upright face of unitsPerEm units.
inline Transform Turned(int quarters, double ppem, double unitsPerEm) {
    static const int cosq[] = {1, 0, -1, 0}, sinq[] = {0, 1, 0, -1};
    double s = ppem / unitsPerEm;
    return {s * cosq[quarters], -s * sinq[quarters], s * sinq[quarters], s * cosq[quarters]};
}

// FreeType's own rendering of a character: same size, the rotation as a
// FreeType matrix, rendered mono; rows repacked to whole bytes.
inline GlyphImage FreeTypeReference(const std::vector<BYTE>& file, char16_t c, int quarters,
                                    int ppem) {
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

}  // namespace fttest
