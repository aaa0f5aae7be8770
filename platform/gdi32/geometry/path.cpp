/*
 * Builds and walks paths held in lists that must stay in step: one type for each point, and
 * figures that name their stretch of points by first index and count. MoveTo opens a figure, the
 * drawing calls add to the last one, and CloseFigure ends it, after which drawing fails until the
 * next MoveTo. Flattened replays the figures through these same calls into a new path.
 */
#include "gdi32/geometry/path.h"

#include <algorithm>
#include <cstdint>

#include "gdi32/geometry/bezier.h"

namespace winplat::geometry {

void Path::MoveTo(POINTFIX pt) {
    // The figure is entered with a count of 0, because Append counts the start point too.
    figures_.push_back({points_.size(), 0, false});
    Append(pt, PointType::Line);
    open_ = true;
}

void Path::Append(POINTFIX pt, PointType type) {
    points_.push_back(pt);
    types_.push_back(type);
    ++figures_.back().count;
}

bool Path::LineTo(const POINTFIX* pts, size_t count) {
    if (!CanDraw()) return false;
    for (size_t i = 0; i < count; ++i) Append(pts[i], PointType::Line);
    return true;
}

bool Path::BezierTo(const POINTFIX* pts, size_t count) {
    // Tested before anything is added, so that the walks below can step over a curve's three
    // points without a range check.
    if (!CanDraw() || count % 3 != 0) return false;
    for (size_t i = 0; i < count; ++i) Append(pts[i], PointType::Bezier);
    return true;
}

bool Path::CloseFigure() {
    if (!CanDraw()) return false;
    figures_.back().closed = true;
    open_ = false;
    return true;
}

bool Path::HasBeziers() const {
    return std::find(types_.begin(), types_.end(), PointType::Bezier) != types_.end();
}

size_t Path::CurveCount() const {
    size_t n = 0;
    for (const Figure& f : figures_) {
        // Starts past the first point: a start, one line and one curve are 5 points and count 2.
        for (size_t i = 1; i < f.count; ++n) i += types_[f.first + i] == PointType::Line ? 1 : 3;
        if (f.closed) ++n;
    }
    return n;
}

RECTFX Path::Bounds() const {
    if (points_.empty()) return RECTFX{0, 0, 0, 0};
    RECTFX r{points_[0].x, points_[0].y, points_[0].x, points_[0].y};
    for (const POINTFIX& p : points_) {
        r.xLeft = std::min(r.xLeft, p.x);
        r.yTop = std::min(r.yTop, p.y);
        r.xRight = std::max(r.xRight, p.x);
        r.yBottom = std::max(r.yBottom, p.y);
    }
    return r;
}

Path Path::Flattened() const {
    Path out;
    std::vector<POINTFIX> lines;
    for (const Figure& f : figures_) {
        out.MoveTo(points_[f.first]);
        size_t i = 1;
        while (i < f.count) {
            size_t at = f.first + i;
            if (types_[at] == PointType::Line) {
                out.LineTo(points_[at]);
                ++i;
                continue;
            }
            // A curve begins at the point before its three, where the previous line or curve
            // ended.
            POINTFIX curve[4] = {points_[at - 1], points_[at], points_[at + 1], points_[at + 2]};
            lines.clear();
            FlattenBezier(curve, lines);
            out.LineTo(lines.data(), lines.size());
            i += 3;
        }
        if (f.closed) out.CloseFigure();
    }
    return out;
}

bool Path::Offset(FIX dx, FIX dy) {
    auto fits = [](long long v) { return v >= INT32_MIN && v <= INT32_MAX; };
    for (const POINTFIX& p : points_)
        if (!fits(0LL + p.x + dx) || !fits(0LL + p.y + dy)) return false;
    // Reached only once every sum has been tested in a wider type.
    for (POINTFIX& p : points_) p.x += dx, p.y += dy;
    return true;
}

}  // namespace winplat::geometry
