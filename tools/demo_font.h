// A tiny built-in bitmap font for the sample job: 8 x 12 pixel capitals,
// one bit per pixel, most significant bit leftmost.
#pragma once

#include <cstdint>

namespace tqtools {

inline constexpr int kDemoGlyphWidth = 8;
inline constexpr int kDemoGlyphRows = 12;

// The 12 rows of a capital letter or a space (all clear); NULL for a
// character the font lacks.
const uint8_t* DemoGlyph(char c);

}  // namespace tqtools
