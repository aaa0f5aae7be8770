// Widening geometric pens: the outline of a stroked path as a path whose
// fill in winding mode covers the stroke.
#pragma once

#include <vector>

#include "gdi32/geometry/path.h"

namespace winplat::geometry {

enum class Join { Round, Bevel, Miter };
enum class Cap { Round, Square, Flat };

struct GeometricPen {
    double width = 1;  // in device pixels
    Join join = Join::Round;
    Cap cap = Cap::Round;
    // Largest ratio of a miter's length (inner corner to tip) to the width;
    // a sharper corner gets a bevel.
    double miterLimit = 10;
    // Lengths of dash, gap, dash ... in the width's units, repeated along
    // each figure (an odd count swaps dashes and gaps on each repeat); empty
    // for a solid line. With startGap the first length is a gap. Each figure
    // starts styleOffset into the style.
    std::vector<double> style;
    bool startGap = false;
    double styleOffset = 0;
};

// Appends to out, as closed convex figures all wound the same way, the
// pieces that make up path (Beziers flattened) stroked with pen: a
// rectangle per line, a join at each corner inside a dash (round, bevel or
// miter), a cap at each dash end and each end of an open figure (round: a
// disc, square: half a width beyond the end, flat: none). A closed solid
// figure has a join where it closes and no caps; a figure of one point
// gets a round or square dot. FALSE, leaving out unchanged, when the pen
// has no positive width, or a style with a negative length, no length at
// all, or dashes so short that the path would need over a million.
bool WidenPath(const Path& path, const GeometricPen& pen, Path& out);

}  // namespace winplat::geometry
