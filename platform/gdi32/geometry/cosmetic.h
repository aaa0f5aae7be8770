// Cosmetic lines: one pixel wide whatever the transform.
//
// A line closer to horizontal (|dx| >= |dy|) lights one pixel in each
// column whose centre x it passes; a steeper one one pixel in each row whose
// centre y it passes. In that column (row) it lights the pixel holding the
// line's point at the centre; a point on the border of two pixels belongs to
// the lower (right) one. A column whose centre is the start point counts,
// one whose centre is the end point does not: the last pixel is left out,
// as for LineTo, so that lines joined end to start light each pixel once.
// A line and its reverse light the same pixels but at their ends.
#pragma once

#include <vector>

#include "gdi32/geometry/fixpoint.h"

namespace winplat::geometry {

// The pixels the line from a to b lights, in order from a.
std::vector<POINTL> CosmeticLine(POINTFIX a, POINTFIX b);

// A cosmetic line style, counted in pixels along the line: lengths of
// dash, gap, dash ... repeated (an odd count swaps dashes and gaps on each
// repeat), the first a gap with startGap; with alternate, every other pixel.
struct CosmeticStyle {
    std::vector<ULONG> dashes;
    bool startGap = false;
    bool alternate = false;
};

// Pixels first .. first + count - 1 of a line's pixel list.
struct PixelRun {
    size_t first;
    size_t count;
};

// The runs of lit pixels among the first pixels of a line under the style,
// which starts position pixels in; position advances past them, so that a
// polyline's lines continue one style. A solid style (no dashes, not
// alternate) lights every pixel. FALSE for dashes that add up to 0.
bool StyleRuns(size_t pixels, const CosmeticStyle& style, ULONGLONG& position,
               std::vector<PixelRun>& runs);

}  // namespace winplat::geometry
