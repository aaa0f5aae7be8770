// The preview's geometry against the numbers its drawing is defined by:
// pictures by code, the page box, arrows, finishing and binding marks,
// watermark tiles and the drag conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "preview/figures.h"

namespace ctltest {
namespace {

using namespace ctls;

// RECT is a plain struct without an equality operator, so the four edges are compared one by one.
// Two empty rectangles with different coordinates therefore count as different.
bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// Puts the edges in the same left, top, right, bottom order as the tables, so a failure message
// can be held against the expected row.
std::string Show(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}
bool SamePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

// P is 100 wide and 140 high; its middle is (60, 90).
constexpr RECT kP{10, 20, 110, 160};

// The layout letter picks the stem and orientation, the colour letter the C or M. Both are
// case-sensitive and fall back separately: 'a' with 'M' gives the plain portrait picture but keeps
// M, while 'B' with 'm' keeps L but falls back to C. Zeros give NormalCP.
TEST(PreviewFiguresTest, LayoutPictureByFirstAndFourthCharacter) {
    const struct {
        WCHAR layout, colour;
        std::u16string picture;
    } cases[] = {
        {'A', 'C', u"NormalCP"},      {'B', 'M', u"NormalML"},      {'C', 'C', u"TwoupCP"},
        {'F', 'M', u"FourupML"},      {'K', 'C', u"OverFormCP"},    {'L', 'M', u"OverFormML"},
        {'S', 'C', u"DuplexOverCPB"}, {'V', 'M', u"DuplexOverMLF"}, {'Z', 'C', u"NormalCP"},
        {'a', 'M', u"NormalMP"},      {0, 0, u"NormalCP"},          {'B', 'm', u"NormalCL"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::u16string(LayoutPicture(c.layout, c.colour)), c.picture)
            << char(c.layout) << char(c.colour);
}

// The box keeps the paper's proportions and is centred in the client area. In the 100 x 300 client
// at (10, 10) the shorter side counts: 5/7 of 100 is 71, so left is 10 + (100 - 71) / 2 = 24 and
// top is 10 + (300 - 71) / 2 = 124. For 'K' and 'L' the paper size has no influence: the box is
// the client less 20 on each side.
TEST(PreviewFiguresTest, PageBoxIsCentredOrInsetForForms) {
    const struct {
        RECT client;
        WCHAR layout;
        LONG length, width;
        RECT box;
        LONG h, w;
    } cases[] = {
        // 5/7 of 200 is 142 on the longer side, 142 x 210 / 297 = 100.
        {{0, 0, 200, 200}, 'A', 297, 210, {50, 29, 150, 171}, 142, 100},
        {{0, 0, 200, 200}, 'B', 210, 297, {29, 50, 171, 150}, 100, 142},
        {{10, 10, 110, 310}, 'C', 100, 100, {24, 124, 95, 195}, 71, 71},
        {{0, 0, 200, 150}, 'K', 297, 210, {20, 20, 180, 130}, 110, 160},
        {{0, 0, 200, 150}, 'L', 210, 297, {20, 20, 180, 130}, 110, 160},
    };
    for (const auto& c : cases) {
        // Started at -1, a value no row expects, so an output the function leaves unwritten shows
        // up as a failure.
        LONG h = -1, w = -1;
        RECT box = PreviewPageBox(c.client, c.layout, c.length, c.width, &h, &w);
        EXPECT_TRUE(Same(box, c.box)) << char(c.layout) << " " << Show(box);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(w, c.w);
    }
}

// Anchors 1 to 3 run left to right along the top edge and 4 to 6 along the bottom edge. Zero is
// the centre as well, and 255 stands for the top of a byte's range.
TEST(PreviewFiguresTest, AnchorsPastSixAreTheCentre) {
    const struct {
        int anchor;
        POINT at;
    } cases[] = {{0, {60, 90}},  {1, {10, 20}},   {2, {60, 20}}, {3, {110, 20}}, {4, {10, 160}},
                 {5, {60, 160}}, {6, {110, 160}}, {7, {60, 90}}, {255, {60, 90}}};
    for (const auto& c : cases) EXPECT_TRUE(SamePoint(AnchorPoint(kP, c.anchor), c.at)) << c.anchor;
}

// The parts are taken from the page's height and width and then shifted by its corner: for 'C' the
// top is 20 + 64 = 84 and the left is 10 + 25 = 35. 'A' and 'M' get a box centred on (60, 90)
// which reaches one pixel beyond the quarter lines on each side: 34 instead of 35, 126 instead of
// 125.
TEST(PreviewFiguresTest, ArrowRegionFollowsTheLayout) {
    const struct {
        WCHAR layout;
        RECT region;
    } cases[] = {
        // 6/13 and 7/13 of the height 140: 64 and 75; quarters of w = 100.
        {'C', {35, 84, 85, 95}},
        {'O', {35, 84, 85, 95}},
        // 6/13 and 7/13 of the width: 46 and 53; quarters of h = 140.
        {'D', {56, 55, 63, 125}},
        {'P', {56, 55, 63, 125}},
        {'A', {34, 54, 86, 126}},
        {'M', {34, 54, 86, 126}},
    };
    for (const auto& c : cases) {
        RECT r = ArrowRegion(kP, c.layout, 140, 100);
        EXPECT_TRUE(Same(r, c.region)) << char(c.layout) << " " << Show(r);
    }
}

// The order of the cells is the order in which the arrow visits the pages, so the same corners in
// another order are a failure. '1', '2' and '7' halve the region; '3' to '6' use four corner
// cells, each a third of the halved side, so 120 x 60 gives 20 x 10.
TEST(PreviewFiguresTest, ArrowCellsRunInPageOrder) {
    // '7' stacks its two halves, so it gets the upright region; its cells are then 60 x 60 as they
    // are for '1' and '2'.
    const RECT wide{0, 0, 120, 60}, tall{0, 0, 60, 120};
    // Corner cells of wide are 20 x 10.
    const RECT tl{0, 0, 20, 10}, tr{100, 0, 120, 10}, bl{0, 50, 20, 60}, br{100, 50, 120, 60};
    // The shadow goes with the direction of the legs: straight down for the row-wise '3' and '4',
    // sideways for the column-wise '5' and '6', and diagonal for the two-cell figures.
    const struct {
        WCHAR code;
        RECT region;
        std::vector<RECT> cells;
        POINT shadow;
    } cases[] = {
        {'1', wide, {{0, 0, 60, 60}, {60, 0, 120, 60}}, {2, 2}},
        {'2', wide, {{60, 0, 120, 60}, {0, 0, 60, 60}}, {2, 2}},
        {'7', tall, {{0, 0, 60, 60}, {0, 60, 60, 120}}, {2, 2}},
        {'3', wide, {tl, tr, bl, br}, {0, 2}},
        {'4', wide, {tr, tl, br, bl}, {0, 2}},
        {'5', wide, {tl, bl, tr, br}, {2, 0}},
        {'6', wide, {tr, br, tl, bl}, {2, 0}},
    };
    for (const auto& c : cases) {
        ArrowFigure f = MakeArrowFigure(c.code, c.region);
        // Fatal on purpose: the loop below indexes the expected cells by the figure's count, and a
        // larger count would read past the vector.
        ASSERT_EQ(f.count, static_cast<int>(c.cells.size())) << char(c.code);
        for (int i = 0; i < f.count; ++i)
            EXPECT_TRUE(Same(f.cells[i], c.cells[i])) << char(c.code) << " cell " << i;
        EXPECT_TRUE(SamePoint(ArrowShadowOffset(c.code), c.shadow)) << char(c.code);
    }
    // The neighbours of the valid range '1' to '7' on both sides give a figure without cells, so a
    // caller has to look at the count before using a last cell.
    EXPECT_EQ(MakeArrowFigure('0', wide).count, 0);
    EXPECT_EQ(MakeArrowFigure('8', wide).count, 0);
}

// The triangle's tip: the one corner farthest in the direction of travel.
TEST(PreviewFiguresTest, ArrowHeadFillsTheLastCellPointingOnward) {
    // The direction is that of the last leg, not of the whole path: '6' works through its columns
    // from right to left, yet its head points down.
    const struct {
        WCHAR code;
        POINT direction;
    } cases[] = {{'1', {1, 0}}, {'2', {-1, 0}}, {'3', {1, 0}}, {'4', {-1, 0}},
                 {'5', {0, 1}}, {'6', {0, 1}},  {'7', {0, 1}}};
    for (const auto& c : cases) {
        ArrowFigure f =
            MakeArrowFigure(c.code, c.code == '7' ? RECT{0, 0, 60, 120} : RECT{0, 0, 120, 60});
        const RECT& last = f.cells[f.count - 1];
        POINT head[3];
        ArrowHead(f, head);
        // The tip is the middle of the edge the arrow travels towards. For '1' the last cell is
        // (60, 0, 120, 60), which puts it at (120, 30).
        POINT tip = c.direction.x > 0   ? POINT{last.right, (last.top + last.bottom) / 2}
                    : c.direction.x < 0 ? POINT{last.left, (last.top + last.bottom) / 2}
                                        : POINT{(last.left + last.right) / 2, last.bottom};
        int tips = 0;
        for (POINT p : head) {
            EXPECT_GE(p.x, last.left);
            EXPECT_LE(p.x, last.right);
            EXPECT_GE(p.y, last.top);
            EXPECT_LE(p.y, last.bottom);
            tips += SamePoint(p, tip);
        }
        // Exactly one corner may be the tip. None would mean a head pointing another way, and two
        // would mean a triangle collapsed to a line.
        EXPECT_EQ(tips, 1) << char(c.code);
    }
}

TEST(PreviewFiguresTest, ArrowBandsJoinCellMiddlesAndStopAtTheLastCell) {
    // Reduces the four corners to their bounding box, so the test does not depend on the order in
    // which the corners are returned. Taking the array by reference keeps its length, which the
    // range loop needs.
    auto bounds = [](const POINT(&q)[4]) {
        RECT b{q[0].x, q[0].y, q[0].x, q[0].y};
        for (POINT p : q) {
            b.left = std::min(b.left, p.x), b.right = std::max(b.right, p.x);
            b.top = std::min(b.top, p.y), b.bottom = std::max(b.bottom, p.y);
        }
        return b;
    };
    POINT band[4];
    // Across: 3/7 to 4/7 of 60 (25, 34), from the middle 30 to the near edge 60.
    ArrowBand(MakeArrowFigure('1', {0, 0, 120, 60}), 0, band);
    EXPECT_TRUE(Same(bounds(band), {30, 25, 60, 34})) << Show(bounds(band));
    ArrowBand(MakeArrowFigure('2', {0, 0, 120, 60}), 0, band);
    // The mirror image of '1': the first cell is now the right half, so the band runs from its
    // middle at 90 back to the shared edge at 60.
    EXPECT_TRUE(Same(bounds(band), {60, 25, 90, 34})) << Show(bounds(band));
    // Down to the middle of the last cell for '7'.
    ArrowBand(MakeArrowFigure('7', {0, 0, 60, 120}), 0, band);
    EXPECT_TRUE(Same(bounds(band), {25, 30, 34, 90})) << Show(bounds(band));
    // '3': top-left to top-right middle to middle, then to the last cell's left edge.
    ArrowFigure z = MakeArrowFigure('3', {0, 0, 120, 60});
    ArrowBand(z, 0, band);
    // Band i joins cell i to cell i + 1. The thickness comes from the cell: 3/7 and 4/7 of its
    // height 10 are 4 and 5.
    EXPECT_TRUE(Same(bounds(band), {10, 4, 110, 5})) << Show(bounds(band));
    ArrowBand(z, 2, band);
    // The same 4 and 5 below the lower row's top at 50. This leg ends at the cell edge 100 instead
    // of the middle 110, because the head fills the last cell.
    EXPECT_TRUE(Same(bounds(band), {10, 54, 100, 55})) << Show(bounds(band));
    // '5': down the left column, then to the top edge of the last cell.
    ArrowFigure n = MakeArrowFigure('5', {0, 0, 120, 60});
    ArrowBand(n, 0, band);
    // For a downward leg the thickness is taken from the cell width 20: 3/7 and 4/7 give 8 and 11.
    EXPECT_TRUE(Same(bounds(band), {8, 5, 11, 55})) << Show(bounds(band));
    ArrowBand(n, 2, band);
    EXPECT_TRUE(Same(bounds(band), {108, 5, 111, 50})) << Show(bounds(band));
}

// Marks sit 3 pixels inside the left and top edges, at (13, 23) for this page. Kinds 1 to 5 take
// position 2 for the left corner and 1 for the right. Kind 6 takes positions 5, 4 and 3 for the
// left, right and top edge, and its two strokes lie closer together in landscape: 73 to 107
// instead of 41 to 139 on the left, both centred on y 90. Other combinations give pen 0 and no
// strokes.
TEST(PreviewFiguresTest, FinishingMarksByKindPositionAndOrientation) {
    using S = std::vector<Stroke>;
    const struct {
        int kind, position;
        bool portrait;
        int pen;
        S strokes;
    } cases[] = {
        {1, 2, true, 3, {{{13, 23}, {13, 30}}}},
        {1, 1, true, 3, {{{106, 23}, {106, 30}}}},
        {2, 2, true, 3, {{{13, 23}, {20, 23}}}},
        {2, 1, false, 3, {{{99, 23}, {106, 23}}}},
        {3, 2, true, 3, {{{18, 23}, {13, 28}}}},
        {3, 1, true, 3, {{{101, 23}, {106, 28}}}},
        {4, 2, true, 2, {{{18, 24}, {14, 28}}, {{14, 24}, {18, 28}}, {{16, 23}, {16, 30}}}},
        {5, 1, true, 2, {{{102, 24}, {106, 28}}, {{106, 24}, {102, 28}}, {{104, 23}, {104, 30}}}},
        {6, 5, true, 3, {{{13, 41}, {13, 48}}, {{13, 132}, {13, 139}}}},
        {6, 4, true, 3, {{{106, 41}, {106, 48}}, {{106, 132}, {106, 139}}}},
        {6, 3, true, 3, {{{21, 23}, {28, 23}}, {{91, 23}, {98, 23}}}},
        {6, 5, false, 3, {{{14, 73}, {14, 80}}, {{14, 100}, {14, 107}}}},
        {6, 4, false, 3, {{{104, 73}, {104, 80}}, {{104, 100}, {104, 107}}}},
        // Straddling the middle of the top edge (x 60).
        {6, 3, false, 3, {{{32, 23}, {39, 23}}, {{81, 23}, {88, 23}}}},
        {1, 3, true, 0, {}},
        {6, 1, true, 0, {}},
        {6, 2, false, 0, {}},
        {0, 1, true, 0, {}},
        {7, 2, true, 0, {}},
    };
    for (const auto& c : cases) {
        FinishMark m = MakeFinishMark(kP, c.kind, c.position, c.portrait);
        // Adds the row to each failure below, since the stroke checks themselves print just an
        // index.
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " position " << c.position
                                        << (c.portrait ? " portrait" : " landscape"));
        EXPECT_EQ(m.pen, c.pen);
        ASSERT_EQ(m.count, static_cast<int>(c.strokes.size()));
        for (int i = 0; i < m.count; ++i) {
            EXPECT_TRUE(SamePoint(m.strokes[i].from, c.strokes[i].from)) << i;
            EXPECT_TRUE(SamePoint(m.strokes[i].to, c.strokes[i].to)) << i;
        }
    }
}

// The tip stays 2 pixels outside the page and points at it: x 8 for the left edge 10, x 112 for
// the right edge 110. With a label the arrow is 6 pixels deep and 6 to each side of the tip,
// without one 7. Only the edge is checked for codes that have no mark.
TEST(PreviewFiguresTest, BindingMarksByEdgeWithAndWithoutLabel) {
    const struct {
        WCHAR code;
        BindEdge edge;
        bool label;
        POINT arrow[3];
    } cases[] = {
        {'A', BindEdge::Left, true, {{8, 90}, {2, 84}, {2, 96}}},
        {'B', BindEdge::Left, true, {{8, 90}, {2, 84}, {2, 96}}},
        {'C', BindEdge::Right, true, {{112, 90}, {118, 84}, {118, 96}}},
        {'F', BindEdge::Top, true, {{60, 18}, {54, 12}, {66, 12}}},
        {'G', BindEdge::Left, false, {{8, 90}, {1, 83}, {1, 97}}},
        {'J', BindEdge::Right, false, {{112, 90}, {119, 83}, {119, 97}}},
        {'K', BindEdge::Top, false, {{60, 18}, {53, 11}, {67, 11}}},
    };
    for (const auto& c : cases) {
        BindMark m = MakeBindMark(kP, c.code);
        EXPECT_EQ(m.edge, c.edge) << char(c.code);
        EXPECT_EQ(m.label, c.label) << char(c.code);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(SamePoint(m.arrow[i], c.arrow[i])) << char(c.code);
    }
    for (WCHAR code : {u'0', u'M', u'a', u'\0'})
        EXPECT_EQ(MakeBindMark(kP, code).edge, BindEdge::None);
}

// The remainder is the size less offset, own part and margin. The count is (remainder + width - 1)
// / (width + gap), so a partly fitting last tile still counts. A remainder of 0 or a width of 0
// gives no cells.
TEST(PreviewFiguresTest, TileCountsOverPageMarkOffsetAndGap) {
    const struct {
        LONG size, offset, own, margin;  // the x axis
        LONG width, gap;
        LONG columns;
    } cases[] = {
        {100, 0, 0, 5, 20, 0, 5},    // (95 + 19) / 20
        {100, 0, 0, 5, 20, 21, 2},   // 114 / 41
        {100, 10, 5, 5, 20, 0, 4},   // (80 + 19) / 20
        {100, 0, 0, 5, 20, -20, 5},  // a negative gap counts as 0, not as a division by 0
        {100, 95, 0, 5, 20, 0, 0},   // nothing left
        {100, 200, 0, 5, 20, 0, 0},  // offsets past the page: no cells
        {100, 50, 60, 5, 20, 0, 0},
        {100, -100000, 0, 5, 20, 0, (0xFFFF + 19) / 20},  // held to 16 bits
        {100, 0, 0, 5, 0, 0, 0},
    };
    for (const auto& c : cases) {
        LONG r = TileRemainder(c.size, c.offset, c.own, c.margin);
        // Both axes get the same numbers, so the rows must come out equal to the columns.
        TileCounts n = CountTiles(r, r, c.width, c.width, c.gap, c.gap);
        EXPECT_EQ(n.columns, c.columns) << c.offset << " " << c.own << " " << c.gap;
        EXPECT_EQ(n.rows, c.columns);
    }
}

TEST(PreviewFiguresTest, TileGapsAndDraggedPositionsInTheirUnits) {
    // (mm x 100 / 254) x scale / 10.
    EXPECT_EQ(TileGap(10, 72), 3 * 72 / 10);
    EXPECT_EQ(TileGap(254, 100), 1000);
    EXPECT_EQ(TileGap(0, 72), 0);
    EXPECT_EQ(TileGap(-5, 72), 0);
    // This value times 100 no longer fits in 32 bits; a wrapped product could turn up as a
    // negative gap.
    EXPECT_GT(TileGap(0x7FFFFFFF, 0xFFFF), 0) << "held in range";
    // The expected value is (offset x 254 + scale - 1) / scale / 10 in integer steps: 10 at scale
    // 72 gives 2611 / 72 = 36, then 3. For -10 the division cuts towards zero, -2469 / 72 = -34,
    // then -3. A scale of 0 is treated as 1.
    const struct {
        LONG offset;
        WORD scale;
        LONG mm;
    } cases[] = {
        {10, 72, (10 * 254 + 71) / 72 / 10},
        {0, 72, 0},
        {-10, 72, (-10 * 254 + 71) / 72 / 10},
        {10, 0, 254},
        {10, 1, 254},
        {100, 600, (100 * 254 + 599) / 600 / 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DraggedPosition(c.offset, c.scale), c.mm) << c.offset << " at " << c.scale;
}

}  // namespace
}  // namespace ctltest
