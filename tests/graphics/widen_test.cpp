// Wide pens: the fill of the widened path against distance references.
#include <gtest/gtest.h>

#include "gdi32/geometry/widen.h"
#include "geometry_fixture.h"

using namespace geomtest;
using winplat::geometry::Cap;
using winplat::geometry::FillSpans;
using winplat::geometry::GeometricPen;
using winplat::geometry::Join;
using winplat::geometry::WidenPath;

namespace {

// Strokes paths with WidenPath, fills the outlines into a 48 by 48 mask and compares the mask with
// shapes computed from plain geometry. Stroke does the widening and filling. ExpectCovers then
// checks the mask against a signed distance function, positive inside, while other tests look at
// single pixels or a whole expected mask. The cases go from straight lines with each cap to joins,
// closed figures, dashes, single points, refused pens and curves.
constexpr LONG kGrid = 48;
// Pixel centres this close to a reference boundary are not judged: the
// outline's points are rounded to 1/16 pixel and discs are polygons.
constexpr double kMargin = 1.0 / 8;

Mask Stroke(const Path& path, const GeometricPen& pen) {
    Path outline;
    EXPECT_TRUE(WidenPath(path, pen, outline));
    RECTL grid{0, 0, kGrid, kGrid};
    // Winding mode keeps areas filled where parts of the outline overlap in the same direction;
    // alternate filling would leave holes there.
    return MaskOf(FillSpans(outline, FillMode::Winding, &grid), kGrid, kGrid);
}

// Expects the mask to hold the centres where inside() > 0, skipping those
// within kMargin of the boundary (inside() a signed distance to it).
template <typename F>
void ExpectCovers(const Mask& m, F inside, const std::string& what) {
    for (LONG y = 0; y < kGrid; ++y) {
        for (LONG x = 0; x < kGrid; ++x) {
            // A pixel is judged at the point (x, y) itself, so the references treat whole
            // coordinates as pixel centres.
            double d = inside(x, y);
            if (std::fabs(d) < kMargin) continue;
            EXPECT_EQ(m.At(x, y), d > 0) << what << " at " << x << "," << y << "\n" << Picture(m);
            // Stops at the first wrong pixel; a misplaced shape would otherwise print its picture
            // hundreds of times.
            if (m.At(x, y) != (d > 0)) return;
        }
    }
}

Path Line(double x0, double y0, double x1, double y1) {
    Path p;
    p.MoveTo(Fx(x0, y0));
    p.LineTo(Fx(x1, y1));
    return p;
}

struct LineCase {
    double x0, y0, x1, y1, width;
};

// Has lines along both axes, slanted ones with fractional ends, and one of about 6 pixels that is
// 12 wide, so its caps outweigh its body. No line has zero length, since the references divide by
// the length.
const LineCase kLines[] = {
    {5, 10, 40, 10, 4},       {10, 5, 10, 40, 3},    {6.5, 7.25, 39.8, 31.1, 5},
    {40, 3, 8, 44, 7.5},      {24, 24, 30, 25, 12},  {3.3, 44.2, 44.7, 40.1, 1.5},
    {20.1, 4.9, 27.6, 43, 2}, {12, 30, 36, 18, 9.3},
};

TEST(WideLine, CoversThePixelsWithinHalfTheWidth) {
    for (const LineCase& c : kLines) {
        Path path = Line(c.x0, c.y0, c.x1, c.y1);
        double dx = c.x1 - c.x0, dy = c.y1 - c.y0, len = std::hypot(dx, dy), h = c.width / 2;
        // Along the line (t) and across it (s), in pixels.
        auto along = [&](double x, double y) { return ((x - c.x0) * dx + (y - c.y0) * dy) / len; };
        // The cross product divided by the length is the distance from the infinite line. For the
        // first case, the point (20, 11) gives 1 * 35 / 35 = 1.
        auto across = [&](double x, double y) {
            return std::fabs((x - c.x0) * dy - (y - c.y0) * dx) / len;
        };
        for (Cap cap : {Cap::Flat, Cap::Square, Cap::Round}) {
            GeometricPen pen;
            pen.width = c.width;
            pen.cap = cap;
            Mask m = Stroke(path, pen);
            std::string what = "line from " + std::to_string(c.x0) + "," + std::to_string(c.y0) +
                               " cap " + std::to_string(int(cap));
            ExpectCovers(
                m,
                [&](double x, double y) {
                    double t = along(x, y), s = across(x, y);
                    if (cap == Cap::Round) {
                        double tc = std::clamp(t, 0.0, len);
                        return h - std::hypot(t - tc, s);
                    }
                    double ext = cap == Cap::Square ? h : 0;
                    return std::min({h - s, t + ext, len + ext - t});
                },
                what);
        }
    }
}

// A corner of 60 degrees at (24, 10), the figure coming up from the
// lower left and going down to the lower right; its outer side faces up.
Path Corner() {
    Path p;
    // The angle is half the corner's 60 degrees, measured from the vertical, and each arm is 30
    // pixels long, which keeps the ends at about (9, 36) and (39, 36), inside the grid.
    double r = 30, a = M_PI / 6;
    p.MoveTo(Fx(24 - r * std::sin(a), 10 + r * std::cos(a)));
    p.LineTo(Fx(24, 10));
    p.LineTo(Fx(24 + r * std::sin(a), 10 + r * std::cos(a)));
    return p;
}

TEST(WideLine, JoinsAndTheMiterLimit) {
    // Width 10: the miter reaches 10 pixels above the corner (ratio 2), a
    // bevel 2.5, a round join 5.
    struct {
        Join join;
        double limit;
        // With half the width 5 and half the angle 30 degrees, the miter reaches 5 / sin 30 = 10
        // and the bevel 5 * sin 30 = 2.5. The limits 2.1 and 1.9 lie on either side of the ratio
        // 2, and the exceeded one falls back to the bevel.
        double reach;
    } cases[] = {{Join::Miter, 2.1, 10},
                 {Join::Miter, 1.9, 2.5},
                 {Join::Bevel, 10, 2.5},
                 {Join::Round, 10, 5}};
    for (const auto& c : cases) {
        GeometricPen pen;
        pen.width = 10;
        pen.join = c.join;
        pen.miterLimit = c.limit;
        pen.cap = Cap::Flat;
        Mask m = Stroke(Corner(), pen);
        // Walks the column straight above the corner, where row y lies 10 - y pixels over it. With
        // a bevel, row 8 is covered (2 < 2.5) and row 7 is not.
        for (LONG y = 0; y <= 10; ++y) {
            double above = 10.0 - y;
            if (std::fabs(above - c.reach) < kMargin) continue;
            EXPECT_EQ(m.At(24, y), above < c.reach)
                << "join " << int(c.join) << " limit " << c.limit << " row " << y << "\n"
                << Picture(m);
        }
    }
}

TEST(WideLine, RoundJoinsCoverThePixelsWithinHalfTheWidthOfThePolyline) {
    Path path;
    std::vector<std::pair<double, double>> pts = {{4, 40}, {14.3, 6.2}, {30, 30.5}, {44, 9}};
    path.MoveTo(Fx(pts[0].first, pts[0].second));
    for (size_t i = 1; i < pts.size(); ++i) path.LineTo(Fx(pts[i].first, pts[i].second));
    GeometricPen pen;
    // Cap and join stay at the pen's defaults. The reference below is round at ends and corners,
    // so this test depends on those defaults being round.
    pen.width = 7;
    Mask m = Stroke(path, pen);
    ExpectCovers(
        m,
        [&](double x, double y) {
            double best = 1e9;
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                double ax = pts[i].first, ay = pts[i].second;
                double dx = pts[i + 1].first - ax, dy = pts[i + 1].second - ay;
                // Projects the point onto the segment and clamps to its ends, so the distance is
                // to the segment and not to its line. Neighbouring points differ, which keeps the
                // divisor above zero.
                double t =
                    std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
                best = std::min(best, std::hypot(x - ax - t * dx, y - ay - t * dy));
            }
            // Half the width of 7 less the distance to the nearest segment.
            return 3.5 - best;
        },
        "polyline");
}

TEST(WideLine, ClosedFigureHasSharpMiteredCornersAndNoCaps) {
    Path path;
    AddPolygon(path, {{10, 10}, {38, 10}, {38, 38}, {10, 38}});
    GeometricPen pen;
    pen.width = 4;
    pen.join = Join::Miter;
    pen.cap = Cap::Round;
    Mask m = Stroke(path, pen);
    // The ring reaches 2 pixels to either side of the square's edges: outside from 8 to 40, inside
    // from 12 to 36. It is compared without a margin, so the half-open fill rule counts too:
    // column 8 is covered and column 40 is not.
    Mask want(kGrid, kGrid);
    for (LONG y = 8; y < 40; ++y) {
        for (LONG x = 8; x < 40; ++x) {
            if (x < 12 || x >= 36 || y < 12 || y >= 36) want.Set(x, y);
        }
    }
    EXPECT_EQ(m, want) << Picture(m);
}

struct DashCase {
    const char* name;
    std::vector<double> style;
    bool startGap;
    // How far into the pattern the line starts; an offset of 3 leaves 3 pixels of a first dash of
    // 6.
    double offset;
    std::vector<std::pair<LONG, LONG>> dashes;  // columns [from, to)
};

// Columns follow from a line that runs from 2 to 44. An odd style is used twice per period with
// dash and gap exchanged: {3, 2, 1} draws 3, skips 2, draws 1, then skips 3, draws 2, skips 1. An
// offset of 23 with a period of 10 equals an offset of 3, hence the equal lists.
const DashCase kDashes[] = {
    {"dash gap", {6, 4}, false, 0, {{2, 8}, {12, 18}, {22, 28}, {32, 38}, {42, 44}}},
    {"start with a gap", {6, 4}, true, 0, {{8, 12}, {18, 22}, {28, 32}, {38, 42}}},
    {"offset", {6, 4}, false, 3, {{2, 5}, {9, 15}, {19, 25}, {29, 35}, {39, 44}}},
    {"odd count swaps",
     {3, 2, 1},
     false,
     0,
     {{2, 5},
      {7, 8},
      {11, 13},
      {14, 17},
      {19, 20},
      {23, 25},
      {26, 29},
      {31, 32},
      {35, 37},
      {38, 41},
      {43, 44}}},
    {"offset past a period", {6, 4}, false, 23, {{2, 5}, {9, 15}, {19, 25}, {29, 35}, {39, 44}}},
};

TEST(WideLine, DashesAlongTheLine) {
    Path path = Line(2, 10, 44, 10);
    for (const DashCase& c : kDashes) {
        GeometricPen pen;
        pen.width = 4;
        // Flat caps leave the dashes at their exact length; square or round ones would add 2
        // pixels at each end and fill the gaps.
        pen.cap = Cap::Flat;
        pen.style = c.style;
        pen.startGap = c.startGap;
        pen.styleOffset = c.offset;
        Mask m = Stroke(path, pen);
        for (LONG x = 0; x < kGrid; ++x) {
            bool want = false;
            for (auto [from, to] : c.dashes) want = want || (x >= from && x < to);
            EXPECT_EQ(m.At(x, 10), want) << c.name << " column " << x;
        }
    }
}

TEST(WideLine, DashesRunOnRoundCorners) {
    // 10 along, 10 down: a dash of 14 turns the corner, 4 pixels past it.
    Path path;
    path.MoveTo(Fx(10, 10.5));
    path.LineTo(Fx(20, 10.5));
    path.LineTo(Fx(20, 30.5));
    GeometricPen pen;
    pen.width = 2;
    pen.cap = Cap::Flat;
    pen.join = Join::Miter;
    // The gap is longer than the rest of the 30-pixel path, so there is a single dash. It ends at
    // y 10.5 + 4 = 14.5, which covers row 13 and leaves row 16 clear.
    pen.style = {14, 100};
    Mask m = Stroke(path, pen);
    EXPECT_TRUE(m.At(15, 10));
    EXPECT_TRUE(m.At(20, 10));  // the corner's miter
    EXPECT_TRUE(m.At(20, 13));
    EXPECT_FALSE(m.At(20, 16));
}

TEST(WideLine, ZeroLengthDashesAreDots) {
    Path path = Line(4, 20.5, 44, 20.5);
    GeometricPen pen;
    pen.width = 3;
    pen.cap = Cap::Round;
    pen.style = {0, 8};
    Mask m = Stroke(path, pen);
    for (LONG x = 4; x < 42; ++x) {  // a dash starting where the line ends is not drawn
        // Dots of radius 1.5 stand at 4, 12, 20 and so on. Phases 0 and 7 are within a pixel of
        // one along the line, phases 2 to 5 are at least two away, and 1 and 6 are not judged.
        LONG phase = (x - 4) % 8;
        if (phase == 0 || phase == 7) {
            EXPECT_TRUE(m.At(x, 20)) << x;
        }
        if (phase >= 2 && phase <= 5) {
            EXPECT_FALSE(m.At(x, 20)) << x;
        }
    }
    // Without round caps a dash of no length has no area: widening succeeds and gives an empty
    // outline.
    pen.cap = Cap::Flat;
    Path outline;
    ASSERT_TRUE(WidenPath(path, pen, outline));
    EXPECT_TRUE(outline.Empty());
}

TEST(WideLine, OnePointFigures) {
    Path dot;
    dot.MoveTo(Fx(20, 20));
    dot.LineTo(Fx(20, 20));
    GeometricPen pen;
    pen.width = 8;
    Mask round = Stroke(dot, pen);
    // With the default cap the point becomes a disc of radius 4, half the pen's width.
    ExpectCovers(
        round, [](double x, double y) { return 4 - std::hypot(x - 20, y - 20); }, "disc");
    pen.cap = Cap::Square;
    Mask square = Stroke(dot, pen);
    ExpectCovers(
        square,
        [](double x, double y) { return 4 - std::max(std::fabs(x - 20), std::fabs(y - 20)); },
        "square");
    // A flat cap adds nothing to a point, so the call succeeds with an empty outline rather than
    // failing.
    pen.cap = Cap::Flat;
    Path outline;
    ASSERT_TRUE(WidenPath(dot, pen, outline));
    EXPECT_TRUE(outline.Empty());
}

TEST(WideLine, BadPensAreRefused) {
    Path path = Line(1, 1, 9, 9);
    const double nan = std::nan("");
    // The widths are zero, negative and not a number. A style is refused for a negative or NaN
    // entry, for being all zeros, or for a period so small that this line of about 11 pixels would
    // need millions of dashes. A single zero entry is allowed, as the dots above show.
    struct {
        double width;
        std::vector<double> style;
    } bad[] = {{0, {}},     {-2, {}},      {nan, {}},        {2, {3, -1}},
               {2, {0, 0}}, {2, {nan, 2}}, {2, {1e-6, 1e-6}}};
    for (const auto& b : bad) {
        GeometricPen pen;
        pen.width = b.width;
        pen.style = b.style;
        Path out;
        // The output already holds a point, so the count below shows that a refused pen leaves the
        // caller's path as it was.
        out.MoveTo(Fx(1, 1));
        EXPECT_FALSE(WidenPath(path, pen, out));
        EXPECT_EQ(out.Points().size(), 1u);
    }
}

TEST(WideLine, BeziersAreStrokedAlongTheirFlattening) {
    Path path;
    path.MoveTo(Fx(6, 40));
    POINTFIX c[] = {Fx(6, 0), Fx(42, 0), Fx(42, 40)};
    path.BezierTo(c, 3);
    GeometricPen pen;
    pen.width = 5;
    Mask curved = Stroke(path, pen);
    Mask flat = Stroke(path.Flattened(), pen);
    EXPECT_EQ(curved, flat);
    // Halfway along, the curve passes through (24, 10), since (40 + 0 + 0 + 40) / 8 = 10. The
    // point (24, 24) lies inside the arch and must stay clear, as the curve is stroked and not
    // filled.
    EXPECT_TRUE(curved.At(24, 10));
    EXPECT_FALSE(curved.At(24, 24));
}

}  // namespace
