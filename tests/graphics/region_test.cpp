// Regions against per-pixel references.
#include <gtest/gtest.h>

#include <functional>

#include "geometry_fixture.h"

using namespace geomtest;
using winplat::geometry::FillSpans;

namespace {

// Compares regions with masks that mark single pixels on a 24 by 24 grid. The rectangle sets are
// turned both into regions and, by plain loops, into masks; each operation is then applied to both
// and must cover the same pixels. Results are also checked for canonical form, which lets equal
// areas compare equal. Further tests cover empty operands, moving, overflow and regions made from
// paths.
constexpr LONG kSize = 24;

// Right and bottom edges are exclusive, and parts outside the grid are cut off. Overlapping
// rectangles simply set a pixel twice, which gives the union.
Mask MaskOfRects(const std::vector<RECTL>& rects) {
    Mask m(kSize, kSize);
    for (const RECTL& r : rects) {
        for (LONG y = std::max(r.top, 0); y < std::min(r.bottom, kSize); ++y) {
            for (LONG x = std::max(r.left, 0); x < std::min(r.right, kSize); ++x) m.Set(x, y);
        }
    }
    return m;
}

// Rectangles in the same y-x order as the region gives them, none
// overlapping another, and none that the band form would have joined.
void ExpectCanonical(const Region& r) {
    std::vector<RECTL> rects = r.Rects();
    for (size_t i = 0; i < rects.size(); ++i) {
        EXPECT_LT(rects[i].left, rects[i].right);
        EXPECT_LT(rects[i].top, rects[i].bottom);
        if (i == 0) continue;
        const RECTL &p = rects[i - 1], &c = rects[i];
        bool sameBand = p.top == c.top && p.bottom == c.bottom;
        // Within a band a gap is required, since touching spans should be one: spans ending and
        // starting at x = 6 fail because 6 < 6 is false. Separate bands may touch but not overlap.
        EXPECT_TRUE(sameBand ? p.right < c.left : p.bottom <= c.top) << i;
    }
    const auto& bands = r.Bands();
    for (size_t i = 1; i < bands.size(); ++i) {
        // Two bands that touch and have the same x edges should have been merged into one taller
        // band.
        EXPECT_FALSE(bands[i - 1].bottom == bands[i].top && bands[i - 1].xs == bands[i].xs);
    }
}

const std::vector<RECTL> kSetA = {{1, 1, 10, 8}, {5, 4, 20, 12}, {2, 15, 6, 22}, {14, 14, 23, 23}};
// The first two rectangles span the grid's full width and full height, cutting across the other
// set. The last lies wholly inside kSetA's fourth, so subtracting it leaves a hole.
const std::vector<RECTL> kSetB = {{0, 6, 24, 9}, {8, 0, 12, 24}, {3, 17, 16, 19}, {20, 20, 22, 22}};

// Pairs a region operation with the rule it must follow at each pixel, so one loop can test them
// all.
struct OpCase {
    const char* name;
    std::function<Region(const Region&, const Region&)> op;
    std::function<bool(bool, bool)> pixel;
};

const OpCase kOps[] = {
    {"intersect", [](const Region& a, const Region& b) { return a.Intersect(b); },
     [](bool a, bool b) { return a && b; }},
    {"union", [](const Region& a, const Region& b) { return a.Union(b); },
     [](bool a, bool b) { return a || b; }},
    {"subtract", [](const Region& a, const Region& b) { return a.Subtract(b); },
     [](bool a, bool b) { return a && !b; }},
};

TEST(Region, FromRectsCoversTheirUnion) {
    Region a = Region::FromRects(kSetA.data(), kSetA.size());
    EXPECT_EQ(MaskOf(a, kSize, kSize), MaskOfRects(kSetA));
    ExpectCanonical(a);
    // Any order, and rectangles repeated, give the same region.
    std::vector<RECTL> shuffled = {kSetA[3], kSetA[1], kSetA[0], kSetA[2], kSetA[1]};
    EXPECT_EQ(Region::FromRects(shuffled.data(), shuffled.size()), a);
}

TEST(Region, OperationsMatchPixelLogic) {
    Region a = Region::FromRects(kSetA.data(), kSetA.size());
    Region b = Region::FromRects(kSetB.data(), kSetB.size());
    Mask ma = MaskOfRects(kSetA), mb = MaskOfRects(kSetB);
    for (const OpCase& c : kOps) {
        Region r = c.op(a, b);
        Mask want(kSize, kSize);
        for (LONG y = 0; y < kSize; ++y) {
            for (LONG x = 0; x < kSize; ++x) {
                if (c.pixel(ma.At(x, y), mb.At(x, y))) want.Set(x, y);
                // Membership is asked point by point here; the mask comparison after the loops
                // checks the same area through the region's own contents.
                EXPECT_EQ(r.Contains(x, y), c.pixel(ma.At(x, y), mb.At(x, y))) << c.name;
            }
        }
        EXPECT_EQ(MaskOf(r, kSize, kSize), want) << c.name;
        ExpectCanonical(r);
        EXPECT_EQ(c.op(a, Region()), c.op(a, Region())) << c.name;
    }
}

TEST(Region, EmptyOperands) {
    Region a = Region::FromRects(kSetA.data(), kSetA.size());
    EXPECT_TRUE(a.Intersect(Region()).Empty());
    EXPECT_EQ(a.Union(Region()), a);
    EXPECT_EQ(Region().Union(a), a);
    EXPECT_EQ(a.Subtract(Region()), a);
    EXPECT_TRUE(a.Subtract(a).Empty());
    EXPECT_TRUE(Region(RECTL{5, 5, 5, 9}).Empty());
    // A rectangle whose right edge lies left of its left edge counts as empty, just like one of
    // zero width.
    EXPECT_TRUE(Region(RECTL{9, 5, 4, 9}).Empty());
    RECTL zero = Region().Bounds();
    // The OR is zero only if all four edges are zero.
    EXPECT_EQ(zero.left | zero.top | zero.right | zero.bottom, 0);
}

TEST(Region, BoundsAndRectsOfTouchingRectangles) {
    // Two rectangles side by side and one below of the same width merge.
    std::vector<RECTL> rects = {{2, 2, 6, 5}, {6, 2, 9, 5}, {2, 5, 9, 8}};
    Region r = Region::FromRects(rects.data(), rects.size());
    // The upper two join into the span 2..9, which makes that band equal to the one below, so both
    // bands collapse into one rectangle.
    ASSERT_EQ(r.RectCount(), 1u);
    RECTL b = r.Bounds();
    EXPECT_EQ(b.left, 2);
    EXPECT_EQ(b.top, 2);
    EXPECT_EQ(b.right, 9);
    EXPECT_EQ(b.bottom, 8);
}

TEST(Region, OffsetMovesEveryPixelAndRefusesOverflow) {
    Region a = Region::FromRects(kSetA.data(), kSetA.size());
    Region moved = a;
    ASSERT_TRUE(moved.Offset(-3, 5));
    for (LONG y = -10; y < 40; ++y) {
        // A pixel at (x, y) after the move came from (x + 3, y - 5): (1, 1) lands on (-2, 6). The
        // loops start at -10 to include pixels moved to negative coordinates.
        for (LONG x = -10; x < 40; ++x) EXPECT_EQ(moved.Contains(x, y), a.Contains(x + 3, y - 5));
    }
    Region kept = a;
    // The left edge of 1 would still fit, but the right edge of 23 would pass INT32_MAX. A refused
    // move must leave the region as it was.
    EXPECT_FALSE(kept.Offset(INT32_MAX - 10, 0));
    EXPECT_EQ(kept, a);
    Region above(RECTL{0, -10, 5, 5});
    // Here the top edge of -10 would fall below INT32_MIN, although the bottom edge would still
    // fit.
    EXPECT_FALSE(above.Offset(0, INT32_MIN + 5));
    EXPECT_EQ(above, Region(RECTL{0, -10, 5, 5}));
}

TEST(Region, FromPathCoversWhatTheFillCovers) {
    Path path;
    AddPolygon(path, Star(12, 12, 11.3, 5));
    AddPolygon(path, {{1, 1}, {23, 1}, {23, 23}, {1, 23}});
    // This rectangle runs the opposite way round from the square above, so their windings cancel
    // where they overlap. Its fractional corners also test how edges between pixel positions are
    // rounded.
    AddPolygon(path, {{6.2, 6.7}, {6.2, 17.1}, {17.9, 17.1}, {17.9, 6.7}});
    for (FillMode mode : {FillMode::Alternate, FillMode::Winding}) {
        Region r = Region::FromPath(path, mode);
        EXPECT_EQ(MaskOf(r, kSize, kSize), MaskOf(FillSpans(path, mode), kSize, kSize));
        ExpectCanonical(r);
    }
}

TEST(Region, FromPathWithBeziersMatchesItsFlattenedFill) {
    Path path;
    path.MoveTo(Fx(2, 12));
    // Two cubic curves of three points each, ending at the start point. They peak at y = 0 and y =
    // 24, well short of their control points, so the shape fits the grid.
    POINTFIX c[] = {Fx(2, -4), Fx(22, -4), Fx(22, 12), Fx(22, 28), Fx(2, 28), Fx(2, 12)};
    path.BezierTo(c, 6);
    path.CloseFigure();
    Region r = Region::FromPath(path, FillMode::Winding);
    EXPECT_EQ(MaskOf(r, kSize, kSize),
              ReferenceFill(path.Flattened(), FillMode::Winding, kSize, kSize));
    // Guards against a match between two empty masks.
    EXPECT_TRUE(r.Contains(12, 12));
}

}  // namespace
