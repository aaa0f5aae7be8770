// The one built-in font that every face maps to. Its metrics follow the
// cell height h of the logical font (lfHeight when positive, -lfHeight when
// negative, 16 for 0):
//   tmHeight = h, tmAscent = (7h + 4) / 8, tmDescent = h - tmAscent,
//   no leading; half-width advance = (h + 1) / 2 (lfWidth when given),
//   full-width advance = twice that.
// Characters below U+0100 and the half-width forms U+FF61 to U+FF9F are
// half width, all others full width. A glyph is the outline of a box in
// its cell: columns 1 to advance - 2, rows from a quarter of the ascent
// (half width) or row 1 (full width) down to the baseline row; spaces and
// control characters have none.
#pragma once

#include <vector>

#include "windows.h"

namespace winplat::gdi {

struct FontMetrics {
    LONG height;
    LONG ascent;
    LONG half;
    LONG full;
    LONG weight;
    bool italic;
    bool underline;
    bool strikeOut;
    LONG escapement;  // tenths of a degree, counter-clockwise
};

FontMetrics MetricsOf(const LOGFONTW& lf);
LONG Advance(const FontMetrics& m, WCHAR c);
bool HasInk(WCHAR c);
// The ink box of a glyph in its cell (cell coordinates, right and bottom
// left out); empty when the glyph has none.
RECT InkBox(const FontMetrics& m, WCHAR c);
TEXTMETRICW TextMetricsOf(const LOGFONTW& lf);

// The faces EnumFontsW lists, in order.
struct CatalogueFace {
    const WCHAR* face;
    DWORD type;  // TRUETYPE_FONTTYPE or RASTER_FONTTYPE
    BYTE charSet;
    BYTE pitchAndFamily;
};
const std::vector<CatalogueFace>& Catalogue();
// A catalogue a test chose in place of the built-in one; NULL brings that
// back. The faces' names must outlive the choice.
void ChooseCatalogue(const std::vector<CatalogueFace>* chosen);

}  // namespace winplat::gdi
