// Filling paths: which pixels the fill of a path covers.
//
// A pixel is covered when its centre (a whole coordinate, fixpoint.h) is
// inside the path: in alternate mode when a ray from the centre crosses the
// path's edges an odd number of times, in winding mode when the edges wind round the centre a
// non-zero number of times. Every figure is closed for filling. A centre that lies exactly on an
// edge counts as moved right by an infinitely small step and down by a still smaller one: so a
// centre on a left or top edge is covered and one on a right or bottom edge is not, and two fills
// that share an edge never both cover a pixel along it.
#pragma once

#include <vector>

#include "gdi32/geometry/path.h"

namespace winplat::geometry {

enum class FillMode { Alternate, Winding };

// Pixels x0 .. x1 - 1 of row y.
struct Span {
    LONG y;
    LONG x0;
    LONG x1;
};

// The covered pixels as spans, rows top to bottom, each row's spans left to
// right with gaps between them. Beziers are flattened first (FlattenBezier).
// With limit, only pixels inside that rectangle are given.
std::vector<Span> FillSpans(const Path& path, FillMode mode, const RECTL* limit = nullptr);

}  // namespace winplat::geometry
