// The path hooks through the recording writer: batches of long strokes,
// rectangles, Bezier figures, the reasons a path goes back to the engine
// (decided before anything is drawn) and the failures the hooks report.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "brushes.h"
#include "draw_device.h"
#include "hooks.h"
#include "paths.h"
#include "support/drawing/alloc_failure.h"
#include "winplat_test.h"

namespace {

using drawtest::DlCall;
using drawtest::DlFn;
using drawtest::DrawDevice;
using winplat::PathFigure;

// Turns whole-pixel points into paths, passes them to the three path hooks and judges each hook by
// its result and by the calls the recording writer kept. TRUE means the hook handled the path,
// FALSE that the engine has to draw it, and DDI_ERROR that it failed with the last error set. A
// FALSE after part of a path was sent would get that part drawn twice, so hand-backs are checked
// together with an empty recorder. The recorder accumulates, so a test clears it between steps
// whose calls it counts separately. The fixture owns device, brushes and paths; the last two tests
// call the predicates directly without it.
POINTFIX Fix(LONG x, LONG y) { return {x * 16, y * 16}; }

// A figure of line points in pixels.
PathFigure Lines(const std::vector<POINTL>& pts, bool closed = false) {
    PathFigure f;
    for (const POINTL& p : pts) f.points.push_back(Fix(p.x, p.y));
    f.types.assign(pts.size(), 0);
    f.closed = closed;
    return f;
}

// n points zigzagging to the right, no three on a line.
std::vector<POINTL> Zigzag(int n) {
    std::vector<POINTL> p;
    // The y values alternate between 0 and 10, so an even n ends at y = 10. Zigzag(2000) ends at
    // (1999, 10), away from its start, and closing it needs one more edge.
    for (int i = 0; i < n; i++) p.push_back({i, (i % 2) * 10});
    return p;
}

// A figure of a start and k Bezier segments.
PathFigure Curves(int k, bool closed = false) {
    PathFigure f;
    // The start is followed by three points per segment, so k segments give 3k + 1 points:
    // Curves(2) has 7 and Curves(10) has 31.
    f.points.push_back(Fix(0, 0));
    for (int i = 0; i < 3 * k; i++) {
        f.points.push_back(Fix(10 + i * 7, (i % 3) * 20 + 5));
        f.types.push_back(1);
    }
    f.closed = closed;
    return f;
}

// A geometric pen takes its width from the float member elWidth.e; the cosmetic style in
// StrokeAndFill sets the integer member elWidth.l instead.
LINEATTRS Wide() {
    LINEATTRS la{};
    la.fl = LA_GEOMETRIC;
    la.elWidth.e = 4;
    la.eMiterLimit = 10;
    return la;
}

class Paths : public ::testing::Test {
protected:
    void SetUp() override {
        // Stops here if the device was not set up, before the lines below reach through d.d().
        ASSERT_TRUE(d.ok);
        // The hooks find their device through the surface's dhpdev; the Failures test passes a
        // surface without one.
        so.dhpdev = reinterpret_cast<DHPDEV>(d.d());
        // This is the L of the batch sizes below. Tests that need shorter batches lower it on
        // their own device, since each test gets a fresh fixture.
        d.d()->dvMaxPathPoints = 1024;
        d.d()->dvBandSize = 64;
        pen = winplat::MakeSolidBrush(0x0000FF);
        fill = winplat::MakeSolidBrush(0x00FF00);
    }
    void TearDown() override {
        // Paths are released here and not in the tests, so one that stops at an ASSERT leaks
        // nothing. The count below then has to be zero, which also catches a path that was made
        // without being added to the list.
        for (PATHOBJ* p : paths) EngDeletePath(p);
        winplat::DeleteBrush(pen);
        winplat::DeleteBrush(fill);
        EXPECT_EQ(winplat::LivePaths(), 0u);
    }
    PATHOBJ* Path(const std::vector<PathFigure>& figures, size_t recordSize = 0) {
        PATHOBJ* p = winplat::MakePath(figures, recordSize);
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_NE(p, nullptr);
        if (p) paths.push_back(p);
        return p;
    }
    // A null la stands for a cosmetic solid line. The default mix 0x0D0D is R2_COPYPEN for
    // foreground and background; the tests use 0x0707, R2_XORPEN, for the XOR cases.
    BOOL Stroke(PATHOBJ* p, LINEATTRS* la = nullptr, MIX mix = 0x0D0D) {
        return DrvStrokePath(&d.m, &so, p, nullptr, nullptr, pen, nullptr, la, mix);
    }
    BOOL Fill(PATHOBJ* p, MIX mix = 0x0D0D, FLONG opts = FP_ALTERNATEMODE) {
        return DrvFillPath(&d.m, &so, p, nullptr, fill, nullptr, mix, opts);
    }
    // Takes mix before la, the reverse of Stroke, and fills in winding mode where Fill defaults to
    // alternate.
    BOOL StrokeFill(PATHOBJ* p, MIX mix = 0x0D0D, LINEATTRS* la = nullptr) {
        return DrvStrokeAndFillPath(&d.m, &so, p, nullptr, nullptr, pen, la, fill, nullptr, mix,
                                    FP_WINDINGMODE);
    }
    // Leaves out the ClipPath calls, so that a count covers drawing alone. Tests that demand
    // complete silence ask the writer's Calls() directly.
    std::vector<DlCall> Drawn() const {
        std::vector<DlCall> out;
        for (const DlCall& c : d.writer.Calls())
            if (c.fn != DlFn::ClipPath) out.push_back(c);
        return out;
    }
    DrawDevice d;
    SURFOBJ so{};
    BRUSHOBJ* pen = nullptr;
    BRUSHOBJ* fill = nullptr;
    std::vector<PATHOBJ*> paths;
};

// 2,000 points at L = 1,024: points 1 to 1,020, then 1,020 to 2,000.
TEST_F(Paths, LongOpenStrokeInTwoBatches) {
    std::vector<POINTL> z = Zigzag(2000);
    ASSERT_EQ(Stroke(Path({Lines(z)})), TRUE);
    std::vector<DlCall> calls = d.writer.Calls(DlFn::Polyline);
    ASSERT_EQ(calls.size(), 2u);
    // The joint is sent twice, as the end of one batch and the start of the next: 1,020 + 981 =
    // 2,001 for 2,000 points. The shared point has x = 1,019, and without it the line would have a
    // gap there.
    EXPECT_EQ(calls[0].points.size(), 1020u);
    EXPECT_EQ(calls[1].points.size(), 981u);
    EXPECT_EQ(calls[1].points.front().x, calls[0].points.back().x);
    EXPECT_EQ(calls[1].points.back().x, 1999);
    EXPECT_EQ(calls[0].pen->dwStyleMask, 0xFFFFFFFFu);
    EXPECT_EQ(calls[0].pen->crColor, 0x0000FFu);
}

// Closed: a wide pen gives it back untouched, a cosmetic one ends the
// last batch at the start.
TEST_F(Paths, LongClosedStroke) {
    std::vector<POINTL> z = Zigzag(2000);
    LINEATTRS wide = Wide();
    EXPECT_EQ(Stroke(Path({Lines(z, true)}), &wide), FALSE);
    EXPECT_TRUE(d.writer.Calls().empty());
    ASSERT_EQ(Stroke(Path({Lines(z, true)})), TRUE);
    std::vector<DlCall> calls = d.writer.Calls(DlFn::Polyline);
    ASSERT_EQ(calls.size(), 2u);
    // One point more than the 981 of the open stroke: the start (0, 0) is appended to draw the
    // closing edge.
    EXPECT_EQ(calls[1].points.size(), 982u);
    EXPECT_EQ(calls[1].points.back().x, 0);
    EXPECT_EQ(calls[1].points.back().y, 0);
}

// A closed wide figure cut in an earlier record than its last goes back
// too, and so does one after a figure that would already have been sent.
TEST_F(Paths, StrokeHandBacksComeBeforeAnyDrawing) {
    LINEATTRS wide = Wide();
    // Records of 100 cut the closed figure many times. The 10-point figure ahead of it could be
    // sent on its own, so an empty recorder shows that the whole path is examined first.
    PATHOBJ* split = Path({Lines(Zigzag(10)), Lines(Zigzag(2000), true)}, 100);
    EXPECT_EQ(Stroke(split, &wide), FALSE);
    PathFigure bad = Curves(2);
    // MakePath is called directly for its third argument, so the path has to be added to the list
    // by hand for TearDown.
    PATHOBJ* curves = winplat::MakePath({Lines(Zigzag(10)), bad}, 0, false);
    ASSERT_NE(curves, nullptr);
    paths.push_back(curves);
    // The records hold the 10 line points, the curve's begin point alone, then 5 of its 6 Bezier
    // points. Five is no multiple of three, so a segment is split between records and the path
    // goes back.
    winplat::SetPathSplits(curves, {10, 1, 5});
    EXPECT_EQ(Stroke(curves), FALSE);
    EXPECT_TRUE(d.writer.Calls().empty());
    // Figures cut into records are sent whole.
    PATHOBJ* lines = Path({Lines(Zigzag(10)), Lines(Zigzag(10))});
    // The first record ends after 5 points, inside the first figure. Two Polyline calls, one per
    // figure, show that a record boundary does not cut an open line.
    winplat::SetPathSplits(lines, {5});
    EXPECT_EQ(Stroke(lines), TRUE);
    EXPECT_EQ(d.writer.Count(DlFn::Polyline), 2);
}

TEST_F(Paths, ClosedRectangleWithPen) {
    // The figure is not flagged closed; its fifth point repeats the first, and that is enough for
    // it to be sent as a Rectangle.
    PATHOBJ* p = Path({Lines({{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}})});
    ASSERT_EQ(Stroke(p), TRUE);
    std::vector<DlCall> calls = Drawn();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].fn, DlFn::Rectangle);
    EXPECT_FALSE(calls[0].brush.has_value());
    EXPECT_EQ(calls[0].rect->right, 100);
    EXPECT_EQ(calls[0].rect->bottom, 50);
}

// Bezier strokes: batches never cut a segment and stay within L - 2; the
// closing flag goes with an uncut closed figure.
TEST_F(Paths, BezierStrokes) {
    d.d()->dvMaxPathPoints = 11;
    ASSERT_EQ(Stroke(Path({Curves(10)})), TRUE);
    size_t total = 0;
    for (const DlCall& c : d.writer.Calls(DlFn::PolyBezier)) {
        // With L = 11 a batch may hold 9 points, but whole segments need 3m + 1, so the largest
        // that fits is 7 points, or two segments.
        EXPECT_LE(c.points.size(), 9u);
        EXPECT_EQ((c.points.size() - 1) % 3, 0u);
        EXPECT_EQ(c.code, 0u);
        // Each batch begins with a point that is not a new control point, so it is left out of the
        // sum; 10 segments must add up to 30.
        total += c.points.size() - 1;
    }
    EXPECT_EQ(total, 30u);
    d.writer.Clear();
    ASSERT_EQ(Stroke(Path({Curves(2, true)})), TRUE);
    std::vector<DlCall> calls = d.writer.Calls(DlFn::PolyBezier);
    ASSERT_EQ(calls.size(), 1u);
    // Seven points fit within 9, so the figure stays uncut and carries the closing flag 0x100. The
    // cut batches above have code 0.
    EXPECT_EQ(calls[0].code, 0x100u);
    EXPECT_EQ(calls[0].types, (std::vector<BYTE>{0, 1, 1, 1, 1, 1, 1}));
}

TEST_F(Paths, FillsOfOneFigure) {
    // A rectangle of no width, from x = 10 to x = 10. A copy fill widens it to one pixel, so right
    // becomes 11 while bottom stays 40.
    ASSERT_EQ(Fill(Path({Lines({{10, 10}, {10, 40}, {10, 40}, {10, 10}})})), TRUE);
    std::vector<DlCall> calls = Drawn();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rect->left, 10);
    EXPECT_EQ(calls[0].rect->right, 11);
    EXPECT_EQ(calls[0].rect->bottom, 40);
    d.writer.Clear();
    // The same empty rectangle under XOR is reported as handled although nothing is drawn.
    EXPECT_EQ(Fill(Path({Lines({{10, 10}, {10, 40}, {10, 40}, {10, 10}})}), 0x0707), TRUE);
    EXPECT_TRUE(Drawn().empty());

    ASSERT_EQ(Fill(Path({Lines({{0, 0}, {300, 10}, {100, 200}}, true)}), 0x0D0D, FP_WINDINGMODE),
              TRUE);
    calls = d.writer.Calls(DlFn::Polygon);
    ASSERT_EQ(calls.size(), 1u);
    // Code 1 goes with FP_WINDINGMODE. For the closed curve below it is combined with the closing
    // flag, giving 0x101.
    EXPECT_EQ(calls[0].code, 1u);
    EXPECT_EQ(calls[0].brush->crColorA, 0x00FF00u);
    EXPECT_FALSE(calls[0].pen.has_value());

    d.writer.Clear();
    ASSERT_EQ(Fill(Path({Curves(2, true)}), 0x0D0D, FP_WINDINGMODE), TRUE);
    calls = d.writer.Calls(DlFn::PolyBezier);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].code, 0x101u);
}

// Every fill that goes back does so before the writer hears of it.
TEST_F(Paths, FillHandBacks) {
    std::vector<POINTL> tiny;
    // Twenty points in a box 10 wide and 11 high: x alternates between 0 and 10, and y climbs from
    // 0 to 19 * 12 / 20 = 11 in integer division. That lies well within the band size of 64.
    for (int i = 0; i < 20; i++) tiny.push_back({i % 2 ? 10 : 0, i * 12 / 20});
    const struct {
        const char* name;
        std::vector<PathFigure> figures;
        size_t records;
        MIX mix;
        DWORD tags;
        SHORT bit28;
        BOOL result;
    } cases[] = {
        {"two rectangles",
         {Lines({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true),
          Lines({{20, 0}, {30, 0}, {30, 10}, {20, 10}}, true)},
         0,
         0x0D0D,
         0,
         0,
         FALSE},
        {"a further line",
         {Lines({{0, 0}, {50, 5}, {20, 40}}), Lines({{60, 0}, {70, 9}})},
         0,
         0x0D0D,
         0,
         0,
         FALSE},
        {"beyond 16 bits", {Lines({{0, 0}, {40000, 5}, {20, 40}}, true)}, 0, 0x0D0D, 0, 0, FALSE},
        {"dense tiny", {Lines(tiny, true)}, 0, 0x0D0D, MDT_TINY_POLYGONS, 1, FALSE},
        {"dense tiny XOR", {Lines(tiny, true)}, 0, 0x0707, MDT_TINY_POLYGONS, 1, TRUE},
        {"dense tiny untagged", {Lines(tiny, true)}, 0, 0x0D0D, 0, 1, TRUE},
        {"five points, switch on",
         {Lines({{0, 0}, {50, 5}, {60, 40}, {30, 60}, {0, 30}}, true)},
         0,
         0x0D0D,
         0,
         1,
         FALSE},
        {"self-touching",
         {Lines({{0, 0}, {50, 0}, {50, 50}, {25, 25}, {0, 50}, {25, 25}}, true)},
         0,
         0x0D0D,
         0,
         0,
         FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Tags and switch are set for each case because the device is shared by the whole loop; a
        // value left over would decide the next case.
        d.TagFlags(c.tags);
        d.d()->dvFeatureBit28 = c.bit28;
        d.writer.Clear();
        EXPECT_EQ(Fill(Path(c.figures, c.records), c.mix), c.result);
        EXPECT_EQ(d.writer.Count(DlFn::Polygon), c.result ? 1 : 0);
        // The total counts ClipPath calls too, so a path that goes back may not even have set a
        // clip, and one that is sent makes a single Polygon call.
        EXPECT_EQ(d.writer.Calls().size(), c.result ? 1u : 0u);
    }
    // A Bezier record of 5 points after its begin point.
    PATHOBJ* curves = winplat::MakePath({Curves(2)}, 0, false);
    ASSERT_NE(curves, nullptr);
    paths.push_back(curves);
    // The begin point stands alone, then 5 of the 6 Bezier points follow, so the second segment is
    // split. Both filling hooks have to refuse it.
    winplat::SetPathSplits(curves, {1, 5});
    d.writer.Clear();
    EXPECT_EQ(Fill(curves), FALSE);
    EXPECT_EQ(StrokeFill(curves), FALSE);
    EXPECT_TRUE(d.writer.Calls().empty());
}

// A cCurves below what the figures hold cannot overrun the arrays.
TEST_F(Paths, UnderstatedCurveCount) {
    d.d()->dvMaxPathPoints = 16;
    PATHOBJ* p = Path({Lines(Zigzag(40), true)});
    // By this count the path would fit the limit of 16, yet enumerating it yields 40 points. The
    // hook has to check what it actually reads, and hand the path back before sending anything.
    p->cCurves = 3;
    EXPECT_EQ(Fill(p), FALSE);
    EXPECT_TRUE(d.writer.Calls().empty());
}

TEST_F(Paths, StrokeAndFill) {
    ASSERT_EQ(StrokeFill(Path({Lines({{0, 0}, {100, 0}, {100, 50}, {0, 50}}, true)})), TRUE);
    std::vector<DlCall> calls = Drawn();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].fn, DlFn::Rectangle);
    EXPECT_TRUE(calls[0].pen.has_value());
    EXPECT_TRUE(calls[0].brush.has_value());
    d.writer.Clear();
    // A rectangle of no height has no interior to fill, so only the pen is sent.
    ASSERT_EQ(StrokeFill(Path({Lines({{0, 0}, {100, 0}, {100, 0}, {0, 0}}, true)})), TRUE);
    calls = Drawn();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].brush.has_value());
    // Five points with the polygon switch on are sent with their outline.
    d.d()->dvFeatureBit28 = 1;
    d.writer.Clear();
    ASSERT_EQ(StrokeFill(Path({Lines({{0, 0}, {50, 5}, {60, 40}, {30, 60}, {0, 30}}, true)})),
              TRUE);
    calls = d.writer.Calls(DlFn::Polygon);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].pen.has_value());
    EXPECT_EQ(calls[0].code, 1u);
    // A style it cannot express gives the path back.
    std::vector<FLOAT_LONG> st(2);
    // Dashes and gaps of 20 each. The vector has to outlive the call, because la.pstyle points
    // into it.
    st[0].l = st[1].l = 20;
    LINEATTRS la{};
    la.fl = LA_STYLED;
    la.elWidth.l = 1;
    la.cstyle = 2;
    la.pstyle = st.data();
    d.writer.Clear();
    EXPECT_EQ(StrokeFill(Path({Lines({{0, 0}, {50, 5}, {60, 40}}, true)}), 0x0D0D, &la), FALSE);
    EXPECT_TRUE(d.writer.Calls().empty());
}

TEST_F(Paths, PatternPensGoBack) {
    // A pattern brush in the pen's place is refused by both stroking hooks, even though the fill
    // brush is solid in the second call. The fixture does not own this brush, so the test deletes
    // it.
    BRUSHOBJ* hatch = winplat::MakeHatchBrush(1, 0, 0xFFFFFF);
    PATHOBJ* p = Path({Lines({{0, 0}, {50, 5}, {60, 40}}, true)});
    EXPECT_EQ(DrvStrokePath(&d.m, &so, p, nullptr, nullptr, hatch, nullptr, nullptr, 0x0D0D),
              FALSE);
    EXPECT_EQ(DrvStrokeAndFillPath(&d.m, &so, p, nullptr, nullptr, hatch, nullptr, fill, nullptr,
                                   0x0D0D, 0),
              FALSE);
    winplat::DeleteBrush(hatch);
}

// Failures: no device, a writer failure, no memory for either array.
TEST_F(Paths, Failures) {
    PATHOBJ* p = Path({Lines({{0, 0}, {50, 5}, {60, 40}}, true)});
    SURFOBJ none{};
    // A marker value, so that an error left by an earlier call cannot pass for one the hook set.
    SetLastError(0xDEADBEEF);
    // DDI_ERROR is -1 as a BOOL and therefore nonzero: a caller that only tests for truth would
    // take the failure for success.
    EXPECT_EQ(DrvFillPath(&d.m, &none, p, nullptr, fill, nullptr, 0x0D0D, 0), BOOL(DDI_ERROR));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    using Hook = std::function<BOOL()>;
    const Hook hooks[] = {[&] { return Stroke(p); }, [&] { return Fill(p); },
                          [&] { return StrokeFill(p); }};
    for (const Hook& hook : hooks) {
        // Fails the first allocation, then the second. In the second round the first array already
        // exists, and Leaked() shows that it is released on that way out.
        for (LONG nth : {1, 2}) {
            drawtest::DrvAllocFailure fail(nth);
            SetLastError(0xDEADBEEF);
            EXPECT_EQ(hook(), BOOL(DDI_ERROR));
            EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
            EXPECT_EQ(fail.Leaked(), 0);
        }
        // The path is a closed triangle, which all three hooks send as a Polygon, so scripting
        // that one call reaches each of them. A writer failure is reported with the same last
        // error as a lack of memory.
        d.writer.Script(DlFn::Polygon, DLERR_WRITE);
        SetLastError(0xDEADBEEF);
        drawtest::DrvAllocFailure blocks(0);
        EXPECT_EQ(hook(), BOOL(DDI_ERROR));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
        EXPECT_EQ(blocks.Leaked(), 0);
        // Restores success, so that the next hook meets only the failures set up for it.
        d.writer.Script(DlFn::Polygon, DLERR_OK);
    }
}

// Clipped by a region of several pieces, a fill goes back; a stroke is
// sent once per piece.
TEST_F(Paths, RegionClips) {
    // The pieces leave a gap from x = 100 to 200, and the triangle reaches from 0 to 250, so it
    // extends into both.
    CLIPOBJ* pco = winplat::MakeClip({{0, 0, 100, 50}, {200, 0, 300, 50}});
    pco->iDComplexity = DC_COMPLEX;
    PATHOBJ* p = Path({Lines({{0, 0}, {250, 5}, {60, 40}}, true)});
    EXPECT_EQ(DrvFillPath(&d.m, &so, p, pco, fill, nullptr, 0x0D0D, 0), FALSE);
    EXPECT_EQ(d.writer.Count(DlFn::Polygon), 0);
    EXPECT_EQ(DrvStrokePath(&d.m, &so, p, pco, nullptr, pen, nullptr, nullptr, 0x0D0D), TRUE);
    // The refused fill added no Polygon, so both of these come from the stroke, one for each
    // piece.
    EXPECT_EQ(d.writer.Count(DlFn::Polygon), 2);
    winplat::DeleteClip(pco);
}

TEST(PathTests, Within16Bits) {
    const struct {
        LONG x0, y0, x1, y1;
        // The limits are inclusive and apply to whole pixels, not to the fixed-point values in the
        // path: -32768 and 32767 pass, while 32768 and -32769 are one too far.
        int result;
    } cases[] = {{-32768, -32768, 32767, 32767, 1},
                 {0, 0, 32768, 5, 0},
                 {-32769, 0, 5, 5, 0},
                 {0, 0, 40000, 5, 0},
                 {0, -40000, 5, 5, 0}};
    for (const auto& c : cases) {
        PATHOBJ* p = winplat::MakePath({Lines({{c.x0, c.y0}, {c.x1, c.y1}})});
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(IsPathWithin16Bits(p), c.result) << c.x1;
        EngDeletePath(p);
    }
}

TEST(PathTests, DenseTinyPolygon) {
    DrawDevice d;
    d.d()->dvBandSize = 64;
    std::vector<POINTL> box20;
    // The remainders keep x within 0 to 10 and y within 0 to 12. The box fits a band of 64 but not
    // the band of 10 set at the end, where the same points are no longer tiny.
    for (int i = 0; i < 20; i++) box20.push_back({i % 11, i % 13});
    std::vector<POINTL> wide20 = box20;
    // One point at x = 70 makes the box wider than the band of 64, which is enough to refuse all
    // twenty.
    wide20[3].x = 70;
    std::vector<POINTL> few = {{0, 0}, {10, 0}, {10, 12}};
    // No points at all count as dense and tiny, and the null array is not read. Three points in an
    // equally small box do not, so size alone does not decide.
    EXPECT_EQ(IsDenseTinyPolygon(d.d(), 0, nullptr), 1);
    EXPECT_EQ(IsDenseTinyPolygon(d.d(), 20, box20.data()), 1);
    EXPECT_EQ(IsDenseTinyPolygon(d.d(), 20, wide20.data()), 0);
    EXPECT_EQ(IsDenseTinyPolygon(d.d(), 3, few.data()), 0);
    d.d()->dvBandSize = 10;
    EXPECT_EQ(IsDenseTinyPolygon(d.d(), 20, box20.data()), 0);
}

}  // namespace
