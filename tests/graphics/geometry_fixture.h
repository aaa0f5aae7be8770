// Pixel masks and independent references for the geometry tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gdi32/geometry/region.h"

namespace geomtest {

using winplat::geometry::FillMode;
using winplat::geometry::Path;
using winplat::geometry::Region;
using winplat::geometry::Span;

// Which pixels of a w x h grid at the origin are set; pixel (x, y) has its
// centre at (x, y).
struct Mask {
    LONG w, h;
    std::vector<uint8_t> on;

    Mask(LONG w_, LONG h_) : w(w_), h(h_), on(size_t(w_) * h_, 0) {}
    bool At(LONG x, LONG y) const { return on[size_t(y) * w + x] != 0; }
    void Set(LONG x, LONG y) { on[size_t(y) * w + x] = 1; }
    bool operator==(const Mask&) const = default;
};

inline POINTFIX Fx(double x, double y) {
    return {static_cast<FIX>(std::lround(x * 16)), static_cast<FIX>(std::lround(y * 16))};
}

// A closed figure through points given in pixels.
inline void AddPolygon(Path& path, const std::vector<std::pair<double, double>>& pts) {
    path.MoveTo(Fx(pts[0].first, pts[0].second));
    for (size_t i = 1; i < pts.size(); ++i) path.LineTo(Fx(pts[i].first, pts[i].second));
    path.CloseFigure();
}

// A star of n points (n odd, joined every (n-1)/2 points: it crosses itself).
inline std::vector<std::pair<double, double>> Star(double cx, double cy, double r, int n) {
    std::vector<std::pair<double, double>> pts;
    int step = (n - 1) / 2;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * ((i * step) % n) / n - M_PI / 2;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

// Spans must lie in the grid.
inline Mask MaskOf(const std::vector<Span>& spans, LONG w, LONG h) {
    Mask m(w, h);
    for (const Span& s : spans) {
        for (LONG x = s.x0; x < s.x1; ++x) m.Set(x, s.y);
    }
    return m;
}

inline Mask MaskOf(const Region& r, LONG w, LONG h) {
    Mask m(w, h);
    for (const RECTL& rc : r.Rects()) {
        for (LONG y = rc.top; y < rc.bottom; ++y) {
            for (LONG x = rc.left; x < rc.right; ++x) m.Set(x, y);
        }
    }
    return m;
}

// Per pixel centre: count the edges of the (line-only) path that cross the
// ray going left from the centre, an edge holding its top end and not its
// bottom end, a crossing exactly at the centre counted.
inline Mask ReferenceFill(const Path& path, FillMode mode, LONG w, LONG h) {
    Mask m(w, h);
    const auto& pts = path.Points();
    for (LONG y = 0; y < h; ++y) {
        for (LONG x = 0; x < w; ++x) {
            int64_t cx = 16 * x, cy = 16 * y;
            int winding = 0, crossings = 0;
            for (const auto& f : path.Figures()) {
                for (size_t i = 0; i < f.count; ++i) {
                    POINTFIX a = pts[f.first + i], b = pts[f.first + (i + 1) % f.count];
                    int dir = 1;
                    if (a.y > b.y) std::swap(a, b), dir = -1;
                    if (!(a.y <= cy && cy < b.y)) continue;
                    // crossing x <= cx  <=>  (cx - ax)(by - ay) >= (cy - ay)(bx - ax)
                    if ((cx - a.x) * (b.y - a.y) >= (cy - a.y) * int64_t(b.x - a.x)) {
                        winding += dir;
                        ++crossings;
                    }
                }
            }
            if (mode == FillMode::Alternate ? (crossings & 1) : winding != 0) m.Set(x, y);
        }
    }
    return m;
}

inline std::string Picture(const Mask& m) {
    std::string s;
    for (LONG y = 0; y < m.h; ++y) {
        for (LONG x = 0; x < m.w; ++x) s += m.At(x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

}  // namespace geomtest
