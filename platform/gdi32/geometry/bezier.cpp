#include "gdi32/geometry/bezier.h"

#include <algorithm>
#include <cmath>

namespace winplat::geometry {

namespace {

// Largest distance the polyline may stray from the curve before its points
// are rounded to whole units (rounding adds at most 0.71 of a unit).
constexpr double kTolerance = kFixOne / 3.0;

double SecondDifference(const POINTFIX& a, const POINTFIX& b, const POINTFIX& c) {
    double x = double(a.x) - 2.0 * b.x + c.x;
    double y = double(a.y) - 2.0 * b.y + c.y;
    return std::hypot(x, y);
}

FIX Round(double v) { return static_cast<FIX>(std::llround(v)); }

}  // namespace

// A cubic's second derivative is at most 6M, M the larger second difference
// of its control points; a chord over a parameter step h strays at most
// h^2/8 of that, so n steps stray at most 3M / (4 n^2).
size_t BezierSteps(const POINTFIX p[4]) {
    double m = std::max(SecondDifference(p[0], p[1], p[2]), SecondDifference(p[1], p[2], p[3]));
    double n = std::ceil(std::sqrt(3.0 * m / (4.0 * kTolerance)));
    return std::max<size_t>(1, static_cast<size_t>(n));
}

void FlattenBezier(const POINTFIX p[4], std::vector<POINTFIX>& out) {
    size_t n = BezierSteps(p);
    out.reserve(out.size() + n);
    for (size_t i = 1; i < n; ++i) {
        double t = double(i) / double(n), s = 1.0 - t;
        double b0 = s * s * s, b1 = 3.0 * s * s * t, b2 = 3.0 * s * t * t, b3 = t * t * t;
        double x = b0 * p[0].x + b1 * p[1].x + b2 * p[2].x + b3 * p[3].x;
        double y = b0 * p[0].y + b1 * p[1].y + b2 * p[2].y + b3 * p[3].y;
        out.push_back({Round(x), Round(y)});
    }
    out.push_back(p[3]);
}

}  // namespace winplat::geometry
