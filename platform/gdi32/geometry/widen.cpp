/*
 * Turns the lines of a path into the outline of a pen stroke, made of many small closed polygons.
 * WidenPath checks the pen, flattens the path and gives each figure in pixel units to the stroker,
 * which strokes it whole or cuts it into dashes. Each solid run becomes a quadrilateral per
 * segment plus shapes for joins and caps. The pieces overlap freely but all wind the same way, so
 * a winding fill covers their union, while an alternate fill would leave holes where they overlap.
 */
#include "gdi32/geometry/widen.h"

#include <algorithm>
#include <cmath>

namespace winplat::geometry {

namespace {

// Points in pixels.
struct P {
    double x, y;
};
P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator*(P a, double k) { return {a.x * k, a.y * k}; }
double Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
double Cross(P a, P b) { return a.x * b.y - a.y * b.x; }
double Length(P a) { return std::hypot(a.x, a.y); }
bool Same(P a, P b) { return a.x == b.x && a.y == b.y; }

// How far a disc's polygon may fall inside the circle, in pixels.
constexpr double kArcTolerance = 1.0 / 32;

class Stroker {
public:
    Stroker(const GeometricPen& pen, Path& out) : pen_(pen), half_(pen.width / 2), out_(out) {}

    void Figure(std::vector<P> pts, bool closed);

private:
    void Polyline(const std::vector<P>& pts, bool closed, P dir);
    void Segment(P a, P b);
    void JoinAt(P v, P u1, P u2);
    void CapAt(P end, P outward);
    void Disc(P c);
    void Piece(std::vector<P> pts);
    void Dashes(const std::vector<P>& pts);
    void Dash(std::vector<P>& pts, P dir);
    // u must have length 1; the result is u turned a quarter and scaled to half the pen's width.
    P Normal(P u) const { return P{-u.y, u.x} * half_; }

    // Held by reference, as is the output path, so both must outlive the stroker.
    const GeometricPen& pen_;
    double half_;
    Path& out_;
};

// The points must differ, or the division is by zero; Figure and Dash drop repeats for this
// reason.
P Unit(P a, P b) {
    P d = b - a;
    return d * (1 / Length(d));
}

FIX ToFix(double v) { return static_cast<FIX>(std::llround(v * kFixOne)); }

void Stroker::Piece(std::vector<P> pts) {
    double area = 0;
    // Sums twice the signed area; a negative sum means the points wind the other way and are
    // reversed. Without this, overlapping pieces could cancel to a winding of 0.
    for (size_t i = 0; i < pts.size(); ++i) area += Cross(pts[i], pts[(i + 1) % pts.size()]);
    if (area < 0) std::reverse(pts.begin(), pts.end());
    out_.MoveTo({ToFix(pts[0].x), ToFix(pts[0].y)});
    for (size_t i = 1; i < pts.size(); ++i) out_.LineTo({ToFix(pts[i].x), ToFix(pts[i].y)});
    out_.CloseFigure();
}

void Stroker::Segment(P a, P b) {
    P n = Normal(Unit(a, b));
    Piece({a + n, b + n, b - n, a - n});
}

void Stroker::Disc(P c) {
    // A chord over the angle step falls half_ * (1 - cos(step / 2)) inside the circle, solved here
    // for the tolerance. For a width of 8 the step is about 0.25, which gives 26 sides. A radius
    // no larger than the tolerance would take acos out of its useful range and gets a fixed step.
    double step = half_ > kArcTolerance ? std::acos(1 - kArcTolerance / half_) * 2 : M_PI / 4;
    size_t n = std::max<size_t>(8, static_cast<size_t>(std::ceil(2 * M_PI / step)));
    std::vector<P> pts;
    for (size_t i = 0; i < n; ++i) {
        double a = 2 * M_PI * double(i) / double(n);
        pts.push_back({c.x + half_ * std::cos(a), c.y + half_ * std::sin(a)});
    }
    Piece(std::move(pts));
}

void Stroker::JoinAt(P v, P u1, P u2) {
    double turn = Cross(u1, u2);
    // The dot product tells straight on from a turn straight back, which has no cross product
    // either but still needs its join.
    if (std::fabs(turn) < 1e-12 && Dot(u1, u2) > 0) return;  // straight on
    if (pen_.join == Join::Round) return Disc(v);
    // The outer side of the corner is the one the path turns away from.
    double side = turn > 0 ? -1 : 1;
    P a = v + Normal(u1) * side, b = v + Normal(u2) * side;
    P sum = Normal(u1) + Normal(u2);
    double sumLength = Length(sum);
    // Miter length / width = 1 / cos(half the turn) = width / |n1 + n2|.
    if (pen_.join == Join::Miter && sumLength > 0 && pen_.width / sumLength <= pen_.miterLimit) {
        // The sum of the normals points along the corner's bisector, and the tip lies 2 * half_^2
        // / |sum| from v. For a right angle and width 10, |sum| is 7.07, so the tip is 7.07 away
        // and the ratio tested is 1.41. Over the limit, the corner falls through to the plain
        // triangle.
        P tip = v + sum * (side * 2 * half_ * half_ / (sumLength * sumLength));
        return Piece({v, a, tip, b});
    }
    Piece({v, a, b});
}

void Stroker::CapAt(P end, P outward) {
    if (pen_.cap == Cap::Round) return Disc(end);
    if (pen_.cap == Cap::Flat) return;
    P n = Normal(outward), ahead = outward * half_;
    Piece({end + n, end + n + ahead, end - n + ahead, end - n});
}

// One solid run of points (no two alike in a row); dir is the way a run of
// a single point faces.
void Stroker::Polyline(const std::vector<P>& pts, bool closed, P dir) {
    // A single point has no segment: a round cap gives a disc, a square cap a square turned to
    // dir, and a flat cap nothing.
    if (pts.size() == 1) {
        if (pen_.cap == Cap::Round) return Disc(pts[0]);
        if (pen_.cap == Cap::Square) {
            P n = Normal(dir), ahead = dir * half_;
            Piece({pts[0] + n - ahead, pts[0] + n + ahead, pts[0] - n + ahead, pts[0] - n - ahead});
        }
        return;
    }
    size_t last = pts.size() - 1;
    for (size_t i = 0; i < last; ++i) Segment(pts[i], pts[i + 1]);
    for (size_t i = 1; i < last; ++i)
        JoinAt(pts[i], Unit(pts[i - 1], pts[i]), Unit(pts[i], pts[i + 1]));
    if (closed) {
        // A closed run repeats its first point at the end, so this corner joins the last segment
        // to the first in place of two caps.
        JoinAt(pts[0], Unit(pts[last - 1], pts[last]), Unit(pts[0], pts[1]));
        return;
    }
    CapAt(pts[0], Unit(pts[1], pts[0]));
    CapAt(pts[last], Unit(pts[last - 1], pts[last]));
}

// A dash of the points given, repeats dropped.
void Stroker::Dash(std::vector<P>& pts, P dir) {
    pts.erase(std::unique(pts.begin(), pts.end(), Same), pts.end());
    if (!pts.empty()) Polyline(pts, false, dir);
    pts.clear();
}

// Cuts the points into dashes by the style and strokes each one.
void Stroker::Dashes(const std::vector<P>& pts) {
    const std::vector<double>& style = pen_.style;
    double period = 0;
    for (double e : style) period += e;
    // With an odd number of entries, dashes and gaps swap on each pass, so the style repeats only
    // after two: {3} has a period of 6.
    if (style.size() % 2) period *= 2;
    size_t entry = 0;
    bool on = !pen_.startGap;
    double left = style[0];
    auto next = [&] {
        entry = (entry + 1) % style.size();
        on = !on;
        left = style[entry];
    };
    // The style starts afresh for each figure. With {4, 2} and an offset of 5, the skip uses up
    // the dash of 4 and 1 of the gap, leaving a gap of 1 at the start. A skip of 0 passes over
    // nothing, so a leading entry of length 0 still counts.
    double skip = std::fmod(pen_.styleOffset, period);
    if (skip < 0) skip += period;
    while (skip > 0 && skip >= left) skip -= left, next();
    left -= skip;
    std::vector<P> dash;
    if (on) dash.push_back(pts[0]);
    P u{1, 0};
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        P a = pts[i];
        double length = Length(pts[i + 1] - a), at = 0;
        u = Unit(a, pts[i + 1]);
        // An entry that ends exactly at a corner is finished in the next segment, with that
        // segment's direction. The loop ends because WidenPath refuses styles whose sum is 0.
        while (length - at > left) {
            at += left;
            // The point ends the current dash or, when in a gap, starts the next one; Dash empties
            // the list in between.
            dash.push_back(a + u * at);
            if (on) Dash(dash, u);
            next();
        }
        left -= length - at;
        if (on) dash.push_back(pts[i + 1]);
    }
    if (on) Dash(dash, u);
}

void Stroker::Figure(std::vector<P> pts, bool closed) {
    pts.erase(std::unique(pts.begin(), pts.end(), Same), pts.end());
    if (closed && pts.size() > 1 && Same(pts.back(), pts[0])) pts.pop_back();
    // The closing line becomes an ordinary segment, so that dashes run along it too.
    if (closed && pts.size() > 1) pts.push_back(pts[0]);
    bool solidClosed = closed && pts.size() > 2;
    if (pen_.style.empty() || pts.size() == 1) return Polyline(pts, solidClosed, P{1, 0});
    Dashes(pts);
}

// More dashes than this is a style too fine for its path.
constexpr double kMaxDashes = 1 << 20;

double DashCount(const Path& flat, const std::vector<double>& style, double sum) {
    double length = 0;
    const std::vector<POINTFIX>& pts = flat.Points();
    for (const Figure& f : flat.Figures()) {
        for (size_t i = 0; i < f.count; ++i) {
            POINTFIX a = pts[f.first + i], b = pts[f.first + (i + 1) % f.count];
            if (i + 1 < f.count || f.closed)
                length += std::hypot(double(b.x) - a.x, double(b.y) - a.y);
        }
    }
    // An estimate of entries, gaps included, plus one per figure. The length is in sixteenths of a
    // pixel and the sum in pixels: 1600 pixels under {4, 4} give 400, plus 1 for a single figure.
    return length / kFixOne / sum * double(style.size()) + double(flat.Figures().size());
}

}  // namespace

bool WidenPath(const Path& path, const GeometricPen& pen, Path& out) {
    // Written as a negated comparison so that NaN is refused as well.
    if (!(pen.width > 0) || !std::isfinite(pen.width)) return false;
    double sum = 0;
    for (double e : pen.style) {
        if (!(e >= 0) || !std::isfinite(e)) return false;
        sum += e;
    }
    if (!pen.style.empty() && !(sum > 0)) return false;
    Path flat = path.HasBeziers() ? path.Flattened() : path;
    if (!pen.style.empty() && DashCount(flat, pen.style, sum) > kMaxDashes) return false;
    // Pieces are gathered apart and copied at the end, so out is not touched until all stroking is
    // done.
    Path pieces;
    Stroker stroker(pen, pieces);
    for (const Figure& f : flat.Figures()) {
        std::vector<P> pts;
        for (size_t i = 0; i < f.count; ++i) {
            POINTFIX p = flat.Points()[f.first + i];
            pts.push_back({p.x / double(kFixOne), p.y / double(kFixOne)});
        }
        stroker.Figure(std::move(pts), f.closed);
    }
    for (const Figure& f : pieces.Figures()) {
        out.MoveTo(pieces.Points()[f.first]);
        out.LineTo(&pieces.Points()[f.first + 1], f.count - 1);
        out.CloseFigure();
    }
    return true;
}

}  // namespace winplat::geometry
