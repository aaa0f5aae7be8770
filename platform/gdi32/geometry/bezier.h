// Flattening of cubic Beziers into lines.
#pragma once

#include <vector>

#include "gdi32/geometry/fixpoint.h"

namespace winplat::geometry {

// Appends the points of lines that follow the Bezier p[0] .. p[3] to out,
// p[0] left out and p[3] last, exact. The curve is cut into n equal steps of
// its parameter, n the least for which the polyline stays within a third of
// a pixel of the curve before rounding, so within half a pixel after it.
// The same input always gives the same points.
void FlattenBezier(const POINTFIX p[4], std::vector<POINTFIX>& out);

// The number of steps FlattenBezier uses for p.
size_t BezierSteps(const POINTFIX p[4]);

}  // namespace winplat::geometry
