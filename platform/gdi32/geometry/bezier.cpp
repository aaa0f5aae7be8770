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

// Half-way values round up, so that whole units added before rounding come
// out unchanged.
FIX Round(double v) { return static_cast<FIX>(std::floor(v + 0.5)); }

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
        double b1 = 3.0 * s * s * t, b2 = 3.0 * s * t * t, b3 = t * t * t;
        // Measured from the first point, the steps are the same wherever
        // the curve lies: a curve moved by whole units flattens into the
        // same lines moved.
        auto at = [&](FIX POINTFIX::*c) {
            double a = p[0].*c;
            return b1 * (p[1].*c - a) + b2 * (p[2].*c - a) + b3 * (p[3].*c - a);
        };
        double x = at(&POINTFIX::x), y = at(&POINTFIX::y);
        out.push_back({p[0].x + Round(x), p[0].y + Round(y)});
    }
    out.push_back(p[3]);
}

}  // namespace winplat::geometry
