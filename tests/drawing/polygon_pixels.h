// Pixels of polygons as the printer fills them, for tests that judge
// outlines by what they cover.
#pragma once

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include <windows.h>

namespace drawtest {

using Pixels = std::multiset<std::pair<LONG, LONG>>;

namespace polygon_pixels {

// Twice the coordinates, so that pixel centres are whole numbers.
inline bool OnEdge(LONG x2, LONG y2, const POINTL& a, const POINTL& b) {
    LONG ax = 2 * a.x, ay = 2 * a.y, bx = 2 * b.x, by = 2 * b.y;
    if ((LONGLONG(bx - ax) * (y2 - ay) - LONGLONG(by - ay) * (x2 - ax)) != 0) return false;
    return x2 >= std::min(ax, bx) && x2 <= std::max(ax, bx) && y2 >= std::min(ay, by) &&
           y2 <= std::max(ay, by);
}

inline bool Inside(LONG x2, LONG y2, const std::vector<POINTL>& p) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        LONG yi = 2 * p[i].y, yj = 2 * p[j].y;
        if ((yi > y2) == (yj > y2)) continue;
        double x = 2.0 * p[j].x + double(y2 - yj) * (2.0 * (p[i].x - p[j].x)) / double(yi - yj);
        if (x2 < x) in = !in;
    }
    return in;
}

}  // namespace polygon_pixels

// A pixel belongs to a polygon filled with its boundary when its corner
// point lies inside or on an edge; filled as the engine does, when its
// centre lies inside.
inline void FillPolygon(const std::vector<POINTL>& p, bool withBoundary, Pixels* out) {
    LONG l = p[0].x, t = p[0].y, r = l, b = t;
    for (const POINTL& q : p) {
        l = std::min(l, q.x), r = std::max(r, q.x), t = std::min(t, q.y), b = std::max(b, q.y);
    }
    for (LONG y = t - 1; y <= b + 1; y++)
        for (LONG x = l - 1; x <= r + 1; x++) {
            LONG x2 = withBoundary ? 2 * x : 2 * x + 1, y2 = withBoundary ? 2 * y : 2 * y + 1;
            bool on = false;
            for (size_t i = 0; withBoundary && i < p.size() && !on; i++)
                on = polygon_pixels::OnEdge(x2, y2, p[i], p[(i + 1) % p.size()]);
            if (on || polygon_pixels::Inside(x2, y2, p)) out->insert({x, y});
        }
}

}  // namespace drawtest
