// The TrueType faces of the root's font folder, C:\WINDOWS\Fonts.
#pragma once

#include <memory>
#include <string>

#include "gdi32/fonts/glyph_source.h"

namespace winplat::objects {

struct FaceChoice {
    std::unique_ptr<fonts::GlyphSource> source;
    // FO_SIM_BOLD and FO_SIM_ITALIC for what the face lacks.
    ULONG simulations = 0;
};

// The face of the family (compared without regard to case) closest to the
// weight and slant asked for: the face with both, else one to simulate
// from. No source when the family is not installed, a file cannot be read
// or memory runs out (the last error says which).
FaceChoice FindTrueTypeFace(const std::u16string& family, LONG weight, bool italic);

}  // namespace winplat::objects
