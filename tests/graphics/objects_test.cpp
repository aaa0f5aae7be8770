// The engine's clip, path and transform objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "winddi.h"
#include "winplat_test.h"

// Checks the engine's clip, path and transform objects. Clips and paths are read by a start call
// and then repeated enumeration calls that return nonzero while more remains; Enumerate and
// WalkPath join those batches, so the result can be compared whatever the batch size. Transforms
// are applied to single points and compared with worked values. The tests delete the objects they
// make, and several check the live counts around that.
static bool operator==(const RECTL& a, const RECTL& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// Both operators stand outside the unnamed namespace because std::vector's comparison finds them
// by the global namespace of their argument types.
static bool operator==(const POINTFIX& a, const POINTFIX& b) { return a.x == b.x && a.y == b.y; }

namespace {
// Every rectangle of the clip through batches of room rectangles; the
// batches' sizes go to sizes.
std::vector<RECTL> Enumerate(CLIPOBJ* pco, ULONG direction, ULONG room, std::vector<ULONG>* sizes) {
    // An ENUMRECTS is a count followed by rectangles of four LONGs, so room for 2 takes 1 + 4 * 2
    // = 9 ULONGs.
    std::vector<ULONG> buf(1 + 4 * room);
    auto* e = reinterpret_cast<ENUMRECTS*>(buf.data());
    std::vector<RECTL> out;
    CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, direction, 0);
    // The guard turns an enumeration that never ends into a failed comparison instead of a hang.
    for (int guard = 0; guard < 1000; ++guard) {
        BOOL more = CLIPOBJ_bEnum(pco, ULONG(buf.size() * sizeof(ULONG)), buf.data());
        EXPECT_LE(e->c, room);
        out.insert(out.end(), e->arcl, e->arcl + e->c);
        sizes->push_back(e->c);
        // Tested only after the batch is stored, since the call that returns FALSE may still
        // deliver rectangles.
        if (!more) break;
    }
    return out;
}

// A 3 x 3 grid of separate rectangles, given in a scrambled order.
std::vector<RECTL> Grid() {
    // Rectangles of a row share their top but are 5, 6 and 7 high by column, and gaps remain
    // between all of them. Top and then left therefore give each one a distinct place in the
    // order.
    std::vector<RECTL> rects;
    for (LONG row : {2, 0, 1})
        for (LONG col : {1, 2, 0})
            rects.push_back({col * 10, row * 10, col * 10 + 5, row * 10 + 5 + col});
    return rects;
}

TEST(ClipObj, EnumeratesEveryDirectionInEveryBatchSize) {
    std::vector<RECTL> rects = Grid();
    CLIPOBJ* pco = winplat::MakeClip(rects);
    ASSERT_NE(pco, nullptr);
    EXPECT_EQ(pco->iDComplexity, DC_COMPLEX);
    EXPECT_NE(pco->iUniq, 0u);
    struct Order {
        ULONG direction;
        bool up, left;
    } orders[] = {{CD_RIGHTDOWN, false, false},
                  {CD_LEFTDOWN, false, true},
                  {CD_RIGHTUP, true, false},
                  {CD_LEFTUP, true, true},
                  {CD_ANY, false, false}};
    for (bool emptyLast : {false, true}) {
        winplat::SetClipEmptyLastBatch(pco, emptyLast);
        for (const Order& o : orders) {
            std::vector<RECTL> want = rects;
            // Negating a coordinate reverses its order: for CD_LEFTUP the rectangle at (20, 20)
            // comes first and the one at (0, 0) last. Rows always take precedence over columns.
            std::sort(want.begin(), want.end(), [&](const RECTL& a, const RECTL& b) {
                LONG ya = o.up ? -a.top : a.top, yb = o.up ? -b.top : b.top;
                LONG xa = o.left ? -a.left : a.left, xb = o.left ? -b.left : b.left;
                return std::tie(ya, xa) < std::tie(yb, xb);
            });
            // Runs from one rectangle per batch to one more than the nine there are, so batches
            // that divide evenly, leave a remainder or hold everything are all covered.
            for (ULONG room = 1; room <= want.size() + 1; ++room) {
                std::vector<ULONG> sizes;
                EXPECT_EQ(Enumerate(pco, o.direction, room, &sizes), want)
                    << "direction " << o.direction << " room " << room;
                // With emptyLast set, even a room of 10, enough for all nine rectangles, must end
                // with a batch of none.
                bool endsEmpty = emptyLast && !sizes.empty() && sizes.back() == 0;
                EXPECT_EQ(endsEmpty, emptyLast) << "room " << room;
            }
        }
    }
    // With TRUE as second argument the call counts the rectangles. A limit of 0 means no limit; a
    // limit of 8 is exceeded by nine and gives 0xFFFFFFFF.
    EXPECT_EQ(CLIPOBJ_cEnumStart(pco, TRUE, CT_RECTANGLES, CD_ANY, 0), 9u);
    EXPECT_EQ(CLIPOBJ_cEnumStart(pco, TRUE, CT_RECTANGLES, CD_ANY, 8), 0xFFFFFFFFu);
    winplat::DeleteClip(pco);
}

TEST(ClipObj, RectClipsEnumerateTheirBounds) {
    CLIPOBJ* pco = EngCreateClip();
    ASSERT_NE(pco, nullptr);
    // This clip has no rectangle list: for DC_RECT the enumeration must yield rclBounds, which the
    // caller writes directly.
    pco->iDComplexity = DC_RECT;
    pco->rclBounds = {0, 0, 40, 30};
    std::vector<ULONG> sizes;
    EXPECT_EQ(Enumerate(pco, CD_ANY, 4, &sizes), (std::vector<RECTL>{{0, 0, 40, 30}}));
    ULONG small[1];
    SetLastError(0);
    // Two bytes cannot hold even the count, so the call must fail.
    EXPECT_FALSE(CLIPOBJ_bEnum(pco, 2, small));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // Memory that is no clip of the engine must be refused with the same value that reports an
    // exceeded limit.
    int foreign[8] = {};
    EXPECT_EQ(CLIPOBJ_cEnumStart(reinterpret_cast<CLIPOBJ*>(foreign), 0, CT_RECTANGLES, 0, 0),
              0xFFFFFFFFu);
    size_t clips = winplat::LiveClips();
    EngDeleteClip(pco);
    EXPECT_EQ(winplat::LiveClips(), clips - 1);
}

// Points of every record, and the records' flags and sizes.
struct Walk {
    std::vector<POINTFIX> points;
    std::vector<PATHDATA> records;
};

// The record that comes with FALSE is the last one and is kept. The stored records still hold
// their pptfx pointers, so read them before deleting the path.
Walk WalkPath(PATHOBJ* ppo) {
    Walk w;
    PATHOBJ_vEnumStart(ppo);
    PATHDATA pd;
    BOOL more;
    do {
        more = PATHOBJ_bEnum(ppo, &pd);
        w.records.push_back(pd);
        w.points.insert(w.points.end(), pd.pptfx, pd.pptfx + pd.count);
    } while (more && w.records.size() < 10000);
    return w;
}

TEST(ClipObj, PathOfTheClipIsOneFigurePerRectangle) {
    size_t paths = winplat::LivePaths();
    CLIPOBJ* pco = winplat::MakeClip({{0, 0, 4, 2}, {10, 5, 12, 9}});
    PATHOBJ* ppo = CLIPOBJ_ppoGetPath(pco);
    ASSERT_NE(ppo, nullptr);
    EXPECT_EQ(winplat::LivePaths(), paths + 1) << "the caller owns the path";
    EXPECT_EQ(winplat::LiveClipPaths(), 1u) << "counted until the caller deletes it";
    Walk w = WalkPath(ppo);
    // Path points are in 1/16 pixel: the corner (10, 5) becomes (160, 80). Each rectangle runs
    // from its top left corner along the top and round.
    EXPECT_EQ(
        w.points,
        (std::vector<POINTFIX>{
            {0, 0}, {64, 0}, {64, 32}, {0, 32}, {160, 80}, {192, 80}, {192, 144}, {160, 144}}));
    for (const PATHDATA& pd : w.records)
        EXPECT_EQ(pd.flags & (PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE),
                  ULONG(PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE));
    // Four per rectangle: three lines between the points and the one that closes the figure.
    EXPECT_EQ(ppo->cCurves, 8u);
    EngDeletePath(ppo);
    EXPECT_EQ(winplat::LiveClipPaths(), 0u);
    EXPECT_EQ(winplat::LivePaths(), paths);
    winplat::DeleteClip(pco);
}

// The second list has one entry for each point after the start: 0 ends a line, and three 1s make
// up a Bezier. The second figure is thus curve, curve, line, curve. Its start at x = 100 is how
// the test below recognises it.
std::vector<winplat::PathFigure> Figures() {
    winplat::PathFigure lines{{{0, 0}, {16, 0}, {16, 16}, {0, 16}, {8, 8}}, {0, 0, 0, 0}, true};
    winplat::PathFigure curves{{{100, 0},
                                {110, 10},
                                {120, 10},
                                {130, 0},
                                {140, 5},
                                {150, 5},
                                {160, 0},
                                {170, 0},
                                {180, 10},
                                {190, 10},
                                {200, 0}},
                               {1, 1, 1, 1, 1, 1, 0, 1, 1, 1},
                               false};
    return {lines, curves};
}

TEST(PathObj, RecordsOfEverySizeGiveTheSamePoints) {
    std::vector<POINTFIX> all;
    for (const auto& f : Figures()) all.insert(all.end(), f.points.begin(), f.points.end());
    for (bool startWithBeziers : {true, false}) {
        for (size_t size = 0; size <= 12; ++size) {
            PATHOBJ* ppo = winplat::MakePath(Figures(), size, startWithBeziers);
            ASSERT_NE(ppo, nullptr);
            EXPECT_EQ(ppo->fl, ULONG(PO_BEZIERS));
            EXPECT_EQ(ppo->cCurves, 5u + 4u) << "closed: 4 lines and the closing one; 4 curves";
            Walk w = WalkPath(ppo);
            EXPECT_EQ(w.points, all) << "size " << size;
            int begins = 0, ends = 0;
            for (const PATHDATA& pd : w.records) {
                // A start point and one whole Bezier need four points, so smaller sizes cannot be
                // held to as a limit.
                if (size >= 4) {
                    EXPECT_LE(pd.count, size);
                }
                begins += (pd.flags & PD_BEGINSUBPATH) != 0;
                ends += (pd.flags & PD_ENDSUBPATH) != 0;
                if (pd.flags & PD_BEZIERS) {
                    // The start point belongs to no segment: an opening record of 7 points holds 6
                    // / 3 = 2 Beziers.
                    ULONG rest = pd.count - ((pd.flags & PD_BEGINSUBPATH) ? 1 : 0);
                    EXPECT_EQ(rest % 3, 0u) << "Bezier records hold whole segments";
                    EXPECT_GT(rest, 0u);
                }
                if (!startWithBeziers && (pd.flags & PD_BEGINSUBPATH) && pd.pptfx[0].x == 100) {
                    EXPECT_EQ(pd.count, 1u) << "the start point alone";
                }
            }
            // However finely the two figures are split, each must begin once and end once.
            EXPECT_EQ(begins, 2);
            EXPECT_EQ(ends, 2);
            auto firstEnd =
                std::find_if(w.records.begin(), w.records.end(),
                             [](const PATHDATA& pd) { return (pd.flags & PD_ENDSUBPATH) != 0; });
            EXPECT_TRUE(firstEnd->flags & PD_CLOSEFIGURE) << "the first figure is closed";
            EXPECT_FALSE(w.records.back().flags & PD_CLOSEFIGURE);
            RECTFX bounds;
            PATHOBJ_vGetBounds(ppo, &bounds);
            EXPECT_EQ(bounds.xLeft, 0);
            EXPECT_EQ(bounds.xRight, 200);
            // The first figure reaches down to 16 and no point of the second goes below 10, so
            // control points do not affect this edge.
            EXPECT_EQ(bounds.yBottom, 16);
            EngDeletePath(ppo);
        }
    }
}

TEST(PathObj, RefusesBadFiguresAndForeignPaths) {
    // Only two points follow the start, one short of a Bezier.
    winplat::PathFigure shortCurve{{{0, 0}, {1, 1}, {2, 2}}, {1, 1}, false};
    EXPECT_EQ(winplat::MakePath({shortCurve}), nullptr);
    PATHOBJ* ellipse = winplat::MakePath(Figures(), 0, true, true);
    EXPECT_EQ(ellipse->fl, ULONG(PO_BEZIERS | PO_ELLIPSE));
    EngDeletePath(ellipse);
    PATHOBJ foreign{};
    PATHDATA pd;
    EXPECT_FALSE(PATHOBJ_bEnum(&foreign, &pd));
    // A count of zero keeps a caller that reads the record after a failure from using any points.
    EXPECT_EQ(pd.count, 0u);
    EngDeletePath(&foreign);  // ignored
}

TEST(XformObj, RoundsToTheNearestHalvesAwayFromZero) {
    struct Case {
        double m11, m12, m21, m22, dx, dy;
        ULONG mode;
        POINTL in;
        POINTL out;
    } cases[] = {
        {0.5, 0, 0, 0.5, 0, 0, XF_LTOL, {3, -3}, {2, -2}},           // 1.5 -> 2, -1.5 -> -2
        {0.5, 0, 0, 0.5, 0, 0, XF_LTOL, {1, -1}, {1, -1}},           // 0.5 -> 1, -0.5 -> -1
        {0.3, 0, 0, 0.3, 0, 0, XF_LTOL, {1, -1}, {0, 0}},            // 0.3 -> 0
        {0.5, 0, 0, 0.5, 0, 0, XF_LTOFX, {1, -3}, {8, -24}},         // exact in 1/16 pixel
        {1.0 / 32, 0, 0, 1.0 / 32, 0, 0, XF_LTOFX, {1, 3}, {1, 2}},  // 0.5 -> 1, 1.5 -> 2
        {0, -1, 1, 0, 0, 0, XF_LTOL, {10, 20}, {20, -10}},           // a quarter turn
        {2, 0, 0, 4, 10, -10, XF_LTOL, {1, 1}, {12, -6}},            // scale and offset
        {2, 0, 0, 4, 10, -10, XF_INV_LTOL, {12, -6}, {1, 1}},
        {2, 0, 0, 4, 0, 0, XF_INV_FXTOL, {48, 64}, {2, 1}},  // 3 / 2 -> 1.5 -> 2
    };
    // A point maps to x * m11 + y * m21 + dx and x * m12 + y * m22 + dy: the quarter turn takes
    // (10, 20) to (20, -10). The inverse modes undo this: (12, -6) gives (12 - 10) / 2 = 1 and (-6
    // + 10) / 4 = 1.
    for (const Case& c : cases) {
        XFORMOBJ* pxo = winplat::MakeXform(c.m11, c.m12, c.m21, c.m22, c.dx, c.dy);
        POINTL out{};
        POINTL in = c.in;
        ASSERT_TRUE(XFORMOBJ_bApplyXform(pxo, c.mode, 1, &in, &out));
        EXPECT_EQ(out.x, c.out.x) << c.m11 << " mode " << c.mode << " (" << c.in.x << ")";
        EXPECT_EQ(out.y, c.out.y) << c.m11 << " mode " << c.mode << " (" << c.in.y << ")";
        winplat::DeleteXform(pxo);
    }
}

TEST(XformObj, ReportsItsKindAndFailures) {
    struct Case {
        double m11, m12, m21, m22, dx;
        ULONG kind;
    } cases[] = {{1, 0, 0, 1, 0, GX_IDENTITY},
                 {1, 0, 0, 1, 5, GX_OFFSET},
                 {2, 0, 0, -1, 0, GX_SCALE},
                 {0, 1, -1, 0, 0, GX_GENERAL}};
    // A negative factor is still a scale, while a quarter turn counts as general although it only
    // swaps the axes.
    for (const Case& c : cases) {
        XFORMOBJ* pxo = winplat::MakeXform(c.m11, c.m12, c.m21, c.m22, c.dx, 0);
        XFORML x{};
        EXPECT_EQ(XFORMOBJ_iGetXform(pxo, &x), c.kind);
        EXPECT_EQ(x.eM11, FLOATL(c.m11));
        EXPECT_EQ(x.eM21, FLOATL(c.m21));
        EXPECT_EQ(x.eDx, FLOATL(c.dx));
        winplat::DeleteXform(pxo);
    }
    // The determinant is 1 * 4 - 2 * 2 = 0, so only the inverse modes are ruled out by the matrix
    // itself.
    XFORMOBJ* flat = winplat::MakeXform(1, 2, 2, 4);
    POINTL p{1, 1}, q;
    EXPECT_FALSE(XFORMOBJ_bApplyXform(flat, XF_INV_LTOL, 1, &p, &q)) << "no inverse";
    EXPECT_FALSE(XFORMOBJ_bApplyXform(flat, 7, 1, &p, &q));
    // The largest LONG times 16 for the 1/16 pixel result no longer fits a LONG.
    POINTL far{0x7FFFFFFF, 0};
    EXPECT_FALSE(XFORMOBJ_bApplyXform(flat, XF_LTOFX, 1, &far, &q)) << "beyond a LONG";
    winplat::DeleteXform(flat);
    // An absolute count, so transforms left over from earlier tests in the same process would fail
    // here too.
    EXPECT_EQ(winplat::LiveXforms(), 0u);
}

}  // namespace
