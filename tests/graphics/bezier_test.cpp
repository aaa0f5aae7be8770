// Flattened Beziers stay within half a pixel of the curve.
#include <gtest/gtest.h>

#include "gdi32/geometry/bezier.h"
#include "geometry_fixture.h"

using namespace geomtest;
using winplat::geometry::FlattenBezier;

namespace {

// A point in 28.4 units held as doubles, so that measuring adds no rounding to that of the
// flattener.
struct P {
    double x, y;
};

// Weighs the four control points by the cubic Bernstein polynomials, whose weights add up to 1.
// For the gentle arc at t = 0.5 the weights are 1/8, 3/8, 3/8, 1/8 and the point is (320, 240).
P CurveAt(const POINTFIX c[4], double t) {
    double s = 1 - t;
    double w[4] = {s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t};
    P p{0, 0};
    for (int i = 0; i < 4; ++i) p.x += w[i] * c[i].x, p.y += w[i] * c[i].y;
    return p;
}

// Projects p onto the line through a and b and clamps the foot to the segment. Here len is the
// squared length; when it is zero the distance to a is returned. For a (0, 0), b (10, 0) and p
// (13, 4), t is cut from 1.3 to 1 and the distance is 5.
double SegmentDistance(P p, P a, P b) {
    double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
    double t = len == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len, 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// Needs at least two points: with fewer there is no segment and the huge start value comes back.
// Writing i + 1 on the left keeps an empty vector from wrapping size() - 1.
double PolylineDistance(P p, const std::vector<P>& line) {
    double d = 1e300;
    for (size_t i = 0; i + 1 < line.size(); ++i)
        d = std::min(d, SegmentDistance(p, line[i], line[i + 1]));
    return d;
}

struct CurveCase {
    const char* name;
    POINTFIX c[4];
};

// In 28.4 units.
const CurveCase kCurves[] = {
    {"gentle arc", {{0, 0}, {160, 320}, {480, 320}, {640, 0}}},
    {"s curve", {{0, 0}, {8000, 0}, {-8000, 8000}, {0, 8000}}},
    {"cusp", {{0, 0}, {3200, 3200}, {0, 3200}, {3200, 0}}},
    {"loop", {{0, 0}, {6400, 6400}, {-3200, 6400}, {3200, 0}}},
    {"straight", {{0, 0}, {100, 100}, {200, 200}, {300, 300}}},
    {"a point", {{55, 77}, {55, 77}, {55, 77}, {55, 77}}},
    {"page sized", {{0, 0}, {80000, -3000}, {-20000, 112000}, {79000, 110000}}},
    {"negative and odd", {{-1237, 4411}, {-9901, -3}, {7, -7777}, {313, 1}}},
};

TEST(Bezier, FlattenedWithinHalfAPixelBothWays) {
    for (const CurveCase& c : kCurves) {
        std::vector<POINTFIX> out;
        FlattenBezier(c.c, out);
        ASSERT_FALSE(out.empty()) << c.name;
        EXPECT_EQ(out.back().x, c.c[3].x) << c.name;
        EXPECT_EQ(out.back().y, c.c[3].y) << c.name;
        // The flattener's output ends at the last control point but leaves out the first, so the
        // start is put in front here. This also gives the single-point curve a segment to measure
        // against.
        std::vector<P> line = {{double(c.c[0].x), double(c.c[0].y)}};
        for (const POINTFIX& p : out) line.push_back({double(p.x), double(p.y)});
        std::vector<P> curve;
        for (int i = 0; i <= 4000; ++i) curve.push_back(CurveAt(c.c, i / 4000.0));
        double worst = 0;
        // The first pass finds parts of the curve that the lines miss, the second finds line ends
        // that stray from the curve. Either one alone could pass a bad result.
        for (const P& p : curve) worst = std::max(worst, PolylineDistance(p, line));
        for (const P& p : line) worst = std::max(worst, PolylineDistance(p, curve));
        // Half a pixel is 8 units; the dense sampling of the curve adds a
        // little to the second measure, far less than the margin here.
        EXPECT_LE(worst, 8.0) << c.name;
    }
}

// Bands of a page see its curves moved by whole pixels; each must flatten
// into the same lines moved, or bands would not meet.
TEST(Bezier, MovedByWholePixelsFlattensIntoTheSameLinesMoved) {
    const POINT kMoves[] = {{0, -16}, {-40, -32}, {1000, 7}, {-3, 2500}, {10, 0}};
    std::vector<CurveCase> curves(std::begin(kCurves), std::end(kCurves));
    // Its steps fall on half units, on both sides of zero.
    curves.push_back({"half steps", {{8, -14}, {-28, 22}, {-37, 9}, {15, 37}}});
    for (const CurveCase& c : curves) {
        std::vector<POINTFIX> base;
        FlattenBezier(c.c, base);
        for (POINT m : kMoves) {
            POINTFIX moved[4];
            // One pixel is 16 units, so the move {10, 0} adds 160 to every x and leaves the
            // fraction of each coordinate as it was.
            for (int i = 0; i < 4; ++i) moved[i] = {c.c[i].x + m.x * 16, c.c[i].y + m.y * 16};
            std::vector<POINTFIX> out;
            FlattenBezier(moved, out);
            // Must stop the test on a mismatch, since the loop below indexes both vectors with one
            // counter.
            ASSERT_EQ(out.size(), base.size()) << c.name;
            for (size_t i = 0; i < out.size(); ++i) {
                EXPECT_EQ(out[i].x, base[i].x + m.x * 16) << c.name << " point " << i;
                EXPECT_EQ(out[i].y, base[i].y + m.y * 16) << c.name << " point " << i;
            }
        }
    }
}

TEST(Path, OffsetMovesEveryPointAndRefusesOverflow) {
    Path path;
    path.MoveTo(Fx(3, -2));
    POINTFIX three[] = {Fx(20, -9), Fx(0, 0), Fx(1, 1)};
    ASSERT_TRUE(path.BezierTo(three, 3));
    Path moved = path;
    // Offsets are in 28.4 units: 2 pixels left and 3 down.
    ASSERT_TRUE(moved.Offset(-32, 48));
    for (size_t i = 0; i < path.Points().size(); ++i) {
        EXPECT_EQ(moved.Points()[i].x, path.Points()[i].x - 32);
        EXPECT_EQ(moved.Points()[i].y, path.Points()[i].y + 48);
    }
    EXPECT_EQ(moved.Types(), path.Types());
    Path kept = path;
    // The point at x = 0 would still fit after this move, but the one at 20 pixels, 320 units,
    // would pass INT32_MAX. The whole move is refused and the points stay as they were.
    EXPECT_FALSE(kept.Offset(INT32_MAX - 10, 0));
    EXPECT_EQ(kept.Points()[1].x, path.Points()[1].x);
}

TEST(Bezier, FlatCurvesTakeFewSteps) {
    std::vector<POINTFIX> out;
    // Curves are picked by their place in kCurves, 4 being the straight one and 6 the page-sized
    // one, so reordering that table changes what is tested here.
    FlattenBezier(kCurves[4].c, out);
    EXPECT_EQ(out.size(), 1u);  // a straight curve is one line
    out.clear();
    FlattenBezier(kCurves[6].c, out);
    EXPECT_LT(out.size(), 400u);
}

TEST(Bezier, PathFlatteningKeepsFiguresAndLines) {
    Path path;
    path.MoveTo(Fx(0, 0));
    path.LineTo(Fx(10, 0));
    POINTFIX c[] = {Fx(20, 0), Fx(20, 10), Fx(10, 10)};
    ASSERT_TRUE(path.BezierTo(c, 3));
    path.LineTo(Fx(0, 10));
    path.CloseFigure();
    path.MoveTo(Fx(50, 50));
    path.LineTo(Fx(60, 50));
    EXPECT_EQ(path.CurveCount(), 5u);  // line, Bezier, line, closing line; then one line
    Path flat = path.Flattened();
    ASSERT_EQ(flat.Figures().size(), 2u);
    EXPECT_TRUE(flat.Figures()[0].closed);
    EXPECT_FALSE(flat.Figures()[1].closed);
    EXPECT_FALSE(flat.HasBeziers());
    const auto& pts = flat.Points();
    EXPECT_EQ(pts[1].x, Fx(10, 0).x);
    // The first figure starts at point 0, so its count gives the index of its last point. The
    // closing line is held as the closed flag and not as a repeated start point, which leaves (0,
    // 10) last and the Bezier's end just before it.
    size_t last = flat.Figures()[0].count - 1;
    EXPECT_EQ(pts[last].x, Fx(0, 10).x);
    EXPECT_EQ(pts[last - 1].x, Fx(10, 10).x);
}

TEST(Path, BuildingRulesAndBounds) {
    Path path;
    EXPECT_FALSE(path.LineTo(Fx(1, 1)));  // no figure yet
    EXPECT_FALSE(path.CloseFigure());
    path.MoveTo(Fx(3, -2));
    POINTFIX two[] = {Fx(1, 1), Fx(2, 2)};
    EXPECT_FALSE(path.BezierTo(two, 2));  // not three points
    EXPECT_TRUE(path.LineTo(Fx(-5, 7)));
    EXPECT_TRUE(path.CloseFigure());
    EXPECT_FALSE(path.LineTo(Fx(9, 9)));  // closed: needs a MoveTo
    path.MoveTo(Fx(12, 4));
    POINTFIX three[] = {Fx(20, -9), Fx(0, 0), Fx(1, 1)};
    EXPECT_TRUE(path.BezierTo(three, 3));
    // Control points count towards the bounds even where the curve does not reach them: top and
    // right both come from the control point (20, -9). Right and bottom are the largest
    // coordinates themselves, not one past them.
    RECTFX b = path.Bounds();
    EXPECT_EQ(b.xLeft, Fx(-5, 0).x);
    EXPECT_EQ(b.yTop, Fx(0, -9).y);
    EXPECT_EQ(b.xRight, Fx(20, 0).x);
    EXPECT_EQ(b.yBottom, Fx(0, 7).y);
    // Two points from the first figure and four from the second; the refused calls have added
    // nothing.
    EXPECT_EQ(path.Points().size(), 6u);
    EXPECT_TRUE(path.HasBeziers());
    RECTFX none = Path().Bounds();
    EXPECT_EQ(none.xLeft | none.yTop | none.xRight | none.yBottom, 0);
}

}  // namespace
