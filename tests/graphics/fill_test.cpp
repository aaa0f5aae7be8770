// Path fills against a per-pixel-centre crossing count.
#include <gtest/gtest.h>

#include "geometry_fixture.h"

using namespace geomtest;
using winplat::geometry::FillSpans;

namespace {

// One path made of several polygons, each a list of corners in pixel coordinates; the line back to
// the first corner is not listed.
struct FillCase {
    const char* name;
    std::vector<std::vector<std::pair<double, double>>> figures;
};

// The two squares with a hole differ only in the inner direction. Running the same way, the inside
// is wound twice, so Winding fills it and Alternate does not; running the opposite way, the
// windings cancel and both modes leave the hole. The rectangles and the last shape put edges or
// corners exactly on coordinates where a tie has to be settled.
const FillCase kFillCases[] = {
    {"rectangle on whole coordinates", {{{2, 2}, {10, 2}, {10, 7}, {2, 7}}}},
    {"rectangle on half coordinates", {{{2.5, 2.5}, {10.5, 2.5}, {10.5, 7.5}, {2.5, 7.5}}}},
    {"triangle", {{{1.3, 0.7}, {30.2, 11.9}, {5.1, 27.4}}}},
    {"five-point star", {Star(20, 20, 18, 5)}},
    {"seven-point star", {Star(20, 20, 18.3, 7)}},
    {"square with a hole, same direction",
     {{{2, 2}, {38, 2}, {38, 38}, {2, 38}}, {{10, 10}, {30, 10}, {30, 30}, {10, 30}}}},
    {"square with a hole, opposite direction",
     {{{2, 2}, {38, 2}, {38, 38}, {2, 38}}, {{10, 10}, {10, 30}, {30, 30}, {30, 10}}}},
    {"overlapping squares",
     {{{3, 3}, {25, 3}, {25, 25}, {3, 25}}, {{15, 15}, {37, 15}, {37, 37}, {15, 37}}}},
    {"thin sliver", {{{0.1, 5.4}, {39.9, 5.6}, {39.9, 5.65}}}},
    {"bow tie", {{{4, 4}, {36, 36}, {36, 4}, {4, 36}}}},
    {"edges through centres", {{{0, 0}, {20, 10}, {0, 20}, {10, 10}}}},
};

class FillAgainstReference : public ::testing::TestWithParam<FillCase> {};

// Draws the shape with FillSpans and compares the mask with ReferenceFill, which works on the same
// path. Both pictures are printed on a mismatch.
TEST_P(FillAgainstReference, BothModesMatchTheCrossingCount) {
    Path path;
    for (const auto& f : GetParam().figures) AddPolygon(path, f);
    for (FillMode mode : {FillMode::Alternate, FillMode::Winding}) {
        Mask want = ReferenceFill(path, mode, 40, 40);
        Mask got = MaskOf(FillSpans(path, mode), 40, 40);
        EXPECT_EQ(got, want) << (mode == FillMode::Alternate ? "alternate" : "winding") << "\n"
                             << Picture(got) << "want\n"
                             << Picture(want);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, FillAgainstReference, ::testing::ValuesIn(kFillCases),
                         [](const auto& p) {
                             std::string s = p.param.name;
                             // Test names may hold only letters, digits and underscores, so "bow
                             // tie" becomes bow_tie. The cast is needed because isalnum is
                             // undefined for negative char values. Names must still differ after
                             // the change.
                             for (char& c : s) c = isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return s;
                         });

TEST(Fill, ModesDifferWhereTheStarCrossesItself) {
    Path path;
    AddPolygon(path, Star(20, 20, 18, 5));
    Mask alt = MaskOf(FillSpans(path, FillMode::Alternate), 40, 40);
    Mask wind = MaskOf(FillSpans(path, FillMode::Winding), 40, 40);
    EXPECT_FALSE(alt.At(20, 20));  // the pentagon in the middle is wound twice
    // Winding fills wherever the count is not zero, so 2 is inside, while Alternate needs an odd
    // number of crossings.
    EXPECT_TRUE(wind.At(20, 20));
}

// The two shapes meet along the edge from (9.7, 2.2) to (14.1, 30). A pixel beside it must belong
// to exactly one of them, or adjoining fills would overlap or leave a gap.
TEST(Fill, ShapesSharingAnEdgeNeverShareAPixel) {
    Path left, right;
    AddPolygon(left, {{1.3, 1}, {9.7, 2.2}, {14.1, 30}, {2, 28}});
    AddPolygon(right, {{9.7, 2.2}, {30, 4}, {25, 31}, {14.1, 30}});
    Mask a = MaskOf(FillSpans(left, FillMode::Alternate), 40, 40);
    Mask b = MaskOf(FillSpans(right, FillMode::Alternate), 40, 40);
    Path both;
    // The outline of both together, with the shared edge left out. Matching it shows that the edge
    // neither loses pixels nor adds them.
    AddPolygon(both, {{1.3, 1}, {9.7, 2.2}, {30, 4}, {25, 31}, {14.1, 30}, {2, 28}});
    Mask whole = MaskOf(FillSpans(both, FillMode::Alternate), 40, 40);
    for (LONG y = 0; y < 40; ++y) {
        for (LONG x = 0; x < 40; ++x) {
            EXPECT_FALSE(a.At(x, y) && b.At(x, y)) << x << "," << y;
            EXPECT_EQ(a.At(x, y) || b.At(x, y), whole.At(x, y)) << x << "," << y;
        }
    }
}

TEST(Fill, SpansAreOrderedAndApart) {
    Path path;
    AddPolygon(path, Star(20, 20, 18, 7));
    // Drawn after the star but lying at the smallest y, so the spans have to come out by position
    // and not in the order of the figures.
    AddPolygon(path, {{0, 0}, {40, 0}, {40, 3}, {0, 3}});
    std::vector<Span> spans = FillSpans(path, FillMode::Alternate);
    ASSERT_FALSE(spans.empty());
    for (size_t i = 1; i < spans.size(); ++i) {
        const Span &p = spans[i - 1], &s = spans[i];
        // Rows ascend, and within a row the comparison is strict: a span starting right at the x1
        // of the one before has to be joined to it.
        EXPECT_TRUE(p.y < s.y || (p.y == s.y && p.x1 < s.x0)) << i;
    }
}

TEST(Fill, LimitKeepsOnlyPixelsInside) {
    Path path;
    AddPolygon(path, Star(20, 20, 18, 5));
    // right and bottom are excluded, so x runs from 7 to 30 and y from 9 to 25.
    RECTL limit{7, 9, 31, 26};
    Mask full = MaskOf(FillSpans(path, FillMode::Winding), 40, 40);
    Mask cut = MaskOf(FillSpans(path, FillMode::Winding, &limit), 40, 40);
    for (LONG y = 0; y < 40; ++y) {
        for (LONG x = 0; x < 40; ++x) {
            bool in = x >= limit.left && x < limit.right && y >= limit.top && y < limit.bottom;
            // The limit may only remove pixels; it must not move the edges of the shape inside it.
            EXPECT_EQ(cut.At(x, y), full.At(x, y) && in) << x << "," << y;
        }
    }
}

// No line is drawn back to the start, so the fill has to close the figure itself. The second path
// is the first moved by -40 on both axes. The spans must move by exactly 40, which fails if
// rounding goes toward zero instead of the same way on both sides of it.
TEST(Fill, OpenFiguresAreClosedAndNegativeCoordinatesWork) {
    Path open, shifted;
    open.MoveTo(Fx(2, 2));
    open.LineTo(Fx(20, 3));
    open.LineTo(Fx(8, 17));
    shifted.MoveTo(Fx(-38, -38));
    shifted.LineTo(Fx(-20, -37));
    shifted.LineTo(Fx(-32, -23));
    std::vector<Span> a = FillSpans(open, FillMode::Alternate);
    std::vector<Span> b = FillSpans(shifted, FillMode::Alternate);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].y - 40, b[i].y);
        EXPECT_EQ(a[i].x0 - 40, b[i].x0);
        EXPECT_EQ(a[i].x1 - 40, b[i].x1);
    }
}

// Each MoveTo starts a new figure. The closing line runs back over the same points, so no figure
// encloses an area, even under Winding.
TEST(Fill, DegenerateFiguresCoverNothing) {
    Path path;
    path.MoveTo(Fx(3, 3));
    path.LineTo(Fx(30, 3));  // horizontal only
    path.MoveTo(Fx(5, 5));
    path.LineTo(Fx(5, 30));  // there and back
    path.MoveTo(Fx(9, 9));   // a single point
    EXPECT_TRUE(FillSpans(path, FillMode::Winding).empty());
    EXPECT_TRUE(FillSpans(Path(), FillMode::Alternate).empty());
}

}  // namespace
