// Clip records and the clip cache through the recording writer, over the
// engine's clip objects: rectangles, clip paths of chosen shapes and
// record lengths, regions in batches, pieces, the layout, and failures.
#include <gtest/gtest.h>

#include <vector>

#include "draw_device.h"
#include "support/drawing/alloc_failure.h"
#include "winplat_test.h"

// Google Test's EXPECT_EQ on a vector of points compares elements with ==, which the POINTL struct
// does not have. The operator stays outside the unnamed namespace below because the library finds
// it by argument-dependent lookup, in the namespace POINTL itself belongs to.
static bool operator==(const POINTL& a, const POINTL& b) { return a.x == b.x && a.y == b.y; }

namespace {

using drawtest::DlCall;
using drawtest::DlFn;
using drawtest::DrawDevice;
using Points = std::vector<POINTL>;

// Owns its clip for the length of a scope. The rectangles settle the complexity the engine object
// reports: the tests get DC_RECT from one and DC_COMPLEX from two that stand apart.
struct Clip {
    CLIPOBJ* p;
    // The default iUniq of 0 marks a complex clip that must not be cached, so a test that expects
    // reuse of a region has to pass another number.
    explicit Clip(const std::vector<RECTL>& rects, ULONG uniq = 0) : p(winplat::MakeClip(rects)) {
        if (p) p->iUniq = uniq;
    }
    ~Clip() { winplat::DeleteClip(p); }
};

struct Path {
    PATHOBJ* p;
    explicit Path(const std::vector<winplat::PathFigure>& figures, bool ellipse = false)
        : p(winplat::MakePath(figures, 0, true, ellipse)) {}
    ~Path() { EngDeletePath(p); }
};

// Whole pixels to the engine's 28.4 fixed point, where a pixel is 16 units: 100 becomes 1600. The
// checks go back with a shift by 4, which is exact because no test uses a fraction.
FIX Fx(LONG v) { return v * 16; }

// A figure of line points.
winplat::PathFigure Lines(const Points& pts, bool closed = true) {
    // Needs at least one point. There is one type for each point after the first, so four points
    // carry three zeros, and the side back to the start comes from the closed flag instead of a
    // type.
    winplat::PathFigure f;
    for (const POINTL& p : pts) f.points.push_back({Fx(p.x), Fx(p.y)});
    f.types.assign(pts.size() - 1, 0);
    f.closed = closed;
    return f;
}

// n Bezier curves around (500, 500), open.
winplat::PathFigure Curves(int n, LONG r = 100) {
    // Makes 1 + 3n points, a start and three for each curve. The i % 7 term moves x about while y
    // grows by one, so no two neighbouring points are equal and the points do not lie on one line.
    winplat::PathFigure f;
    f.points.push_back({Fx(500 + r), Fx(500)});
    for (int i = 0; i < 3 * n; i++) f.points.push_back({Fx(500 + r - i % 7), Fx(500 + i)});
    f.types.assign(size_t(3 * n), 1);
    return f;
}

// Both clip-path switches on: complex clips may go out as clip paths, and
// regions as outlines.
void PathsOn(DrawDevice& d) { d.d()->dvFeatureBit5 = d.d()->dvFeatureBit7 = 1; }

// One-pixel rows that touch, {10, 0, 20, 1}, {10, 1, 20, 2} and so on, so merging can turn the
// whole column into a single rectangle.
std::vector<RECTL> Column(int n, LONG x0 = 10, LONG x1 = 20) {
    std::vector<RECTL> v;
    for (int i = 0; i < n; i++) v.push_back({x0, i, x1, i + 1});
    return v;
}

TEST(ClipRecords, Complexities) {
    DrawDevice d;
    EXPECT_EQ(GetClipRecord(&d.m, d.d(), nullptr), nullptr);
    CLIPOBJ* trivial = winplat::MakeTrivialClip();
    EXPECT_EQ(GetClipRecord(&d.m, d.d(), trivial), nullptr);
    // 2 lies between DC_RECT (1) and DC_COMPLEX (3) and names no complexity. The answer has to be
    // CLIPREC_FAILED and not null, since null is the valid answer for "nothing to clip".
    trivial->iDComplexity = 2;
    EXPECT_EQ(GetClipRecord(&d.m, d.d(), trivial), CLIPREC_FAILED);
    winplat::DeleteClip(trivial);
    EXPECT_TRUE(d.writer.Calls().empty());
}

TEST(ClipRecords, RectangleReusedByBounds) {
    DrawDevice d;
    Clip a({{10, 20, 300, 400}}, 7);
    ASSERT_EQ(a.p->iDComplexity, DC_RECT);
    CLIPREC* r = GetClipRecord(&d.m, d.d(), a.p);
    ASSERT_NE(r, CLIPREC_FAILED);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->dwKind, DWORD(CLIPREC_RECT));
    auto decl = d.writer.Calls(DlFn::ClipPath);
    ASSERT_EQ(decl.size(), 1u);
    EXPECT_EQ(decl[0].code, DWORD(DLPATH_RECT));
    // A rectangle is declared by two points, left-top and right-bottom, not by four corners.
    EXPECT_EQ(decl[0].points, (Points{{10, 20}, {300, 400}}));
    EXPECT_EQ(r->hClip, ULONG_PTR(decl[0].result));
    a.p->iUniq = 8;  // another iUniq, the same bounds
    EXPECT_EQ(GetClipRecord(&d.m, d.d(), a.p), r);
    EXPECT_EQ(d.writer.Count(DlFn::ClipPath), 1);
    // One pixel taller but with the iUniq that a has now, so a cache keyed on iUniq would wrongly
    // answer with the old record.
    Clip b({{10, 20, 300, 401}}, 8);
    GetClipRecord(&d.m, d.d(), b.p);
    EXPECT_EQ(d.writer.Count(DlFn::ClipPath), 2);
    // The clip is unchanged, so a third declaration can come only from the reset having dropped
    // the record.
    ResetClipCache(d.d());
    GetClipRecord(&d.m, d.d(), b.p);
    EXPECT_EQ(d.writer.Count(DlFn::ClipPath), 3);
    // Skipped page: the record has no handle.
    ResetClipCache(d.d());
    // A record still comes back on a skipped page, but nothing goes to the writer and the
    // declaration count stays at 3.
    d.d()->dvSkipPage = 1;
    EXPECT_EQ(GetClipRecord(&d.m, d.d(), b.p)->hClip, 0u);
    EXPECT_EQ(d.writer.Count(DlFn::ClipPath), 3);
}

TEST(ClipRecords, ComplexReusedByUniq) {
    DrawDevice d;
    Clip c({{0, 0, 10, 10}, {20, 0, 30, 10}}, 0);
    ASSERT_EQ(c.p->iDComplexity, DC_COMPLEX);
    CLIPREC* r = GetClipRecord(&d.m, d.d(), c.p);
    ASSERT_NE(r, CLIPREC_FAILED);
    EXPECT_EQ(r->dwKind, DWORD(CLIPREC_REGION));
    int first = d.writer.Count(DlFn::ClipPath);
    EXPECT_EQ(first, 2);  // two rectangles, not merged (switch off)
    GetClipRecord(&d.m, d.d(), c.p);
    EXPECT_EQ(d.writer.Count(DlFn::ClipPath), 2 * first);  // iUniq 0: rebuilt
    // The first call with iUniq 5 builds and the second reuses, so two calls add one build: the
    // count goes from 4 to 6.
    c.p->iUniq = 5;
    GetClipRecord(&d.m, d.d(), c.p);
    GetClipRecord(&d.m, d.d(), c.p);
    EXPECT_EQ(d.writer.Count(DlFn::ClipPath), 3 * first);
    // The rectangles are the same as before. For a complex clip the number alone decides, so a new
    // one costs another build, from 6 to 8.
    c.p->iUniq = 6;
    GetClipRecord(&d.m, d.d(), c.p);
    EXPECT_EQ(d.writer.Count(DlFn::ClipPath), 4 * first);
}

// What a complex clip whose path is given becomes: a clip path of a kind,
// or the region of its rectangles (one outline here).
struct PathCase {
    const char* name;
    std::vector<winplat::PathFigure> figures;
    bool ellipse;
    // Points in each record the path is handed out in. Curves(4) has 13 points: {4, 3, 6} ends
    // each record on a whole curve (the start plus 3, then 3, then 6), while {3, 4, 6} stops the
    // first one inside a curve. Empty leaves the path's own records.
    std::vector<size_t> splits;
    DWORD kind;  // DLPATH_ kind declared; 0: region
};

TEST(ClipRecords, ClipPathsAndTheirLimits) {
    Points square = {{100, 100}, {400, 100}, {400, 300}, {100, 300}};
    Points diamond = {{100, 0}, {200, 100}, {100, 200}, {0, 100}};
    Points bow = {{0, 0}, {50, 50}, {100, 0}, {100, 100}, {50, 50}, {0, 100}};  // touches itself
    winplat::PathFigure ellipseA = Curves(4), ellipseB = Curves(4, 50);
    // The two curve counts sit on either side of the point limit: 33 curves make 1 + 3 * 33 = 100
    // points and still fit, 34 make 103 and do not. Line figures may be cut anywhere, so short
    // records do not turn the diamond into a region.
    std::vector<PathCase> cases = {
        {"33 curves at L 100", {Curves(33)}, false, {}, DLPATH_BEZIER},
        {"34 curves at L 100", {Curves(34)}, false, {}, 0},
        {"axis rectangle", {Lines(square)}, false, {}, DLPATH_RECT},
        {"polygon", {Lines(diamond)}, false, {}, DLPATH_POLYGON},
        {"two figures", {Lines(diamond), Lines(square)}, false, {}, 0},
        {"two ellipses", {ellipseA, ellipseB}, true, {}, 0},
        {"self-touching", {Lines(bow)}, false, {}, 0},
        {"curves cut inside a curve", {Curves(4)}, false, {3, 4, 6}, 0},
        {"curves cut between curves", {Curves(4)}, false, {4, 3, 6}, DLPATH_BEZIER},
        {"lines in short records", {Lines(diamond)}, false, {1, 1, 2}, DLPATH_POLYGON},
    };
    for (const PathCase& k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh device for each case. The clips all carry iUniq 1, so on a shared device a later
        // case could be answered from the record of an earlier one.
        DrawDevice d;
        PathsOn(d);
        // The two rows differ in width, so they cannot merge into one rectangle, yet they touch
        // and give a single outline.
        Clip c({{0, 0, 50, 10}, {0, 10, 60, 20}}, 1);
        Path model(k.figures, k.ellipse);
        ASSERT_NE(model.p, nullptr);
        if (!k.splits.empty()) winplat::SetPathSplits(model.p, k.splits);
        winplat::SetClipPath(c.p, model.p);
        CLIPREC* r = GetClipRecord(&d.m, d.d(), c.p);
        ASSERT_NE(r, CLIPREC_FAILED);
        auto decl = d.writer.Calls(DlFn::ClipPath);
        ASSERT_EQ(decl.size(), 1u);
        // The model is still alive here and is not part of this count. Zero means that the path
        // taken from the clip was given back, also where it was refused and the region was used.
        EXPECT_EQ(winplat::LiveClipPaths(), 0u);
        if (!k.kind) {
            EXPECT_EQ(r->dwKind, DWORD(CLIPREC_REGION));
            EXPECT_EQ(decl[0].code, DWORD(DLPATH_POLYGON));  // the rectangles' outline
            // The declared kind is the same as for a polygon path, so the number of points tells
            // them apart: the refused self-touching path would have had six.
            EXPECT_EQ(decl[0].points.size(), 8u);
            continue;
        }
        EXPECT_EQ(r->dwKind, DWORD(CLIPREC_PATH));
        EXPECT_EQ(r->hClip, ULONG_PTR(decl[0].result));
        EXPECT_EQ(decl[0].code, k.kind);
        // Each case that is accepted as a clip path has exactly one figure.
        const auto& f = k.figures[0];
        if (k.kind == DLPATH_RECT) {
            // The four corners of the square come out as two points.
            EXPECT_EQ(decl[0].points, (Points{{100, 100}, {400, 300}}));
            continue;
        }
        ASSERT_EQ(decl[0].points.size(), f.points.size());
        for (size_t i = 0; i < f.points.size(); i++) {
            EXPECT_EQ(decl[0].points[i].x, f.points[i].x >> 4);
            EXPECT_EQ(decl[0].points[i].y, f.points[i].y >> 4);
        }
        if (k.kind == DLPATH_BEZIER) {
            // The writer gets a type for the start point too, unlike the figure: 13 types for 13
            // points, where the figure holds 12.
            ASSERT_EQ(decl[0].types.size(), f.points.size());
            EXPECT_EQ(decl[0].types[0], 0);
            for (size_t i = 1; i < f.points.size(); i++) EXPECT_EQ(decl[0].types[i], 1);
        }
    }
}

TEST(ClipRecords, SwitchesChooseTheForm) {
    // The path touches itself at (50, 50), so whether it may go out as a clip path depends on the
    // self-touching test, which dvFeatureBit28 turns off.
    Points bow = {{0, 0}, {50, 50}, {100, 0}, {100, 100}, {50, 50}, {0, 100}};
    struct Case {
        SHORT bit5, bit7, bit28;
        DWORD kind;  // first declaration
    } cases[] = {
        {1, 1, 1, DLPATH_POLYGON},  // no self-touching test
        {1, 1, 0, DLPATH_POLYGON},  // region outlines
        {1, 0, 1, DLPATH_POLYGON},  // region outlines
        {0, 1, 1, DLPATH_RECT},     // merged rectangles
    };
    for (const Case& k : cases) {
        DrawDevice d;
        d.d()->dvFeatureBit5 = k.bit5;
        d.d()->dvFeatureBit7 = k.bit7;
        d.d()->dvFeatureBit28 = k.bit28;
        Clip c({{0, 0, 50, 10}, {0, 10, 60, 20}}, 1);
        Path model({Lines(bow)});
        winplat::SetClipPath(c.p, model.p);
        CLIPREC* r = GetClipRecord(&d.m, d.d(), c.p);
        ASSERT_NE(r, CLIPREC_FAILED);
        // The first two cases both declare a polygon, one from the path and one from the region,
        // and only the kind of the record separates them. A clip path needs both bit 5 and bit 7.
        EXPECT_EQ(r->dwKind, DWORD(k.bit5 && k.bit7 && k.bit28 ? CLIPREC_PATH : CLIPREC_REGION));
        // Not an exact count, because the rectangle form may need more than one declaration for
        // two rows of different width.
        ASSERT_GE(d.writer.Count(DlFn::ClipPath), 1);
        EXPECT_EQ(d.writer.Calls(DlFn::ClipPath)[0].code, k.kind);
    }
}

// A path whose cCurves understates its points: the arrays hold L points
// and the clip takes the region form instead of writing past them.
TEST(ClipRecords, PointArraysNeverOverrun) {
    DrawDevice d;
    PathsOn(d);
    // Room for 8 points against the 10 of the figure below, so the path runs past the arrays
    // unless the fill itself checks.
    d.d()->dvMaxPathPoints = 8;
    Clip c({{0, 0, 50, 10}, {0, 10, 60, 20}}, 1);
    Path model({Lines({{0, 0},
                       {10, 0},
                       {20, 5},
                       {30, 0},
                       {40, 0},
                       {40, 9},
                       {30, 20},
                       {20, 30},
                       {10, 20},
                       {0, 10}})});
    // Set after the path is made, so that a check of the count alone would let the path through
    // and the limit has to be noticed while points are being read.
    model.p->cCurves = 2;
    winplat::SetClipPath(c.p, model.p);
    CLIPREC* r = GetClipRecord(&d.m, d.d(), c.p);
    ASSERT_NE(r, CLIPREC_FAILED);
    EXPECT_EQ(r->dwKind, DWORD(CLIPREC_REGION));
    // No path at all, and a path that never ends its figure: regions too.
    Clip none({{0, 0, 50, 10}, {0, 10, 60, 20}}, 2);
    PATHOBJ* gone = winplat::MakePath({Lines({{0, 0}, {9, 0}, {9, 9}})});
    EngDeletePath(gone);
    winplat::SetClipPath(none.p, gone);
    EXPECT_EQ(GetClipRecord(&d.m, d.d(), none.p)->dwKind, DWORD(CLIPREC_REGION));
    EXPECT_EQ(winplat::LiveClipPaths(), 0u);
}

TEST(ClipRecords, BatchesOf1800) {
    DrawDevice d;  // merged rectangles: a batch's column becomes one
    // 3601 is two full batches and one rectangle more, so the last batch holds a single row.
    // Merging stops at the end of a batch; otherwise the column would become one rectangle from 0
    // to 3601.
    Clip c(Column(3601), 1);
    CLIPREC* r = GetClipRecord(&d.m, d.d(), c.p);
    ASSERT_NE(r, CLIPREC_FAILED);
    auto decl = d.writer.Calls(DlFn::ClipPath);
    ASSERT_EQ(decl.size(), 3u);
    LONG tops[] = {0, 1800, 3600}, bottoms[] = {1800, 3600, 3601};
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(decl[i].code, DWORD(DLPATH_RECT));
        EXPECT_EQ(decl[i].points, (Points{{10, tops[i]}, {20, bottoms[i]}}));
    }
    // The pieces in order, with their handles.
    EXPECT_EQ(IsMultiPieceClip(&d.m, d.d(), r), 1);
    // Starts the walk at the first piece. Each NextClipPiece call then returns 1 and moves on, and
    // 0 once the pieces have run out.
    RewindClipPieces(&d.m, d.d(), r);
    RECTL rc;
    HDLCLIP h;
    for (size_t i = 0; i < 3; i++) {
        ASSERT_EQ(NextClipPiece(&d.m, d.d(), r, &rc, &h), 1);
        EXPECT_EQ(h, reinterpret_cast<HDLCLIP>(decl[i].result));
        EXPECT_EQ(rc.top, tops[i]);
    }
    EXPECT_EQ(NextClipPiece(&d.m, d.d(), r, &rc, &h), 0);
    // An engine that ends with an empty batch gives the same pieces.
    d.writer.Clear();
    // The clip keeps iUniq 1, so without the reset the cached region would be reused and the
    // cleared writer would count no declarations.
    ResetClipCache(d.d());
    winplat::SetClipEmptyLastBatch(c.p, true);
    GetClipRecord(&d.m, d.d(), c.p);
    EXPECT_EQ(d.writer.Count(DlFn::ClipPath), 3);
}

TEST(ClipRecords, PiecesOfEveryKind) {
    DrawDevice d;
    // Keeps copies of what the callback gets, so the checks after the walk do not rest on pointers
    // handed to the callback.
    struct Seen {
        std::vector<RECTL> bounds;
        std::vector<CLIPREC> recs;
        int nulls = 0;
    };
    auto each = [](PVOID user, const RECTL* rc, CLIPREC* rec) {
        auto* s = static_cast<Seen*>(user);
        // A missing rectangle is stored as an empty one, which keeps one entry in bounds for each
        // call.
        s->bounds.push_back(rc ? *rc : RECTL{});
        if (rec)
            s->recs.push_back(*rec);
        else
            s->nulls++;
    };
    RECTL b = {0, 0, 99, 99};
    Seen none;
    // Without a clip the callback still runs once, with a null record, so a caller can draw
    // through the same route whether or not there is a clip.
    ForEachClipPiece(&d.m, d.d(), nullptr, each, &none, nullptr, &b);
    EXPECT_EQ(none.nulls, 1);
    Clip one({{5, 5, 50, 50}}, 1);
    Seen rect;
    ForEachClipPiece(&d.m, d.d(), one.p, each, &rect, GetClipRecord(&d.m, d.d(), one.p), &b);
    ASSERT_EQ(rect.recs.size(), 1u);
    EXPECT_EQ(rect.recs[0].dwKind, DWORD(CLIPREC_RECT));
    EXPECT_EQ(IsMultiPieceClip(&d.m, d.d(), d.d()->dvRectClip), 0);
    Clip two({{0, 0, 10, 10}, {20, 0, 30, 10}}, 1);
    CLIPREC* r = GetClipRecord(&d.m, d.d(), two.p);
    Seen region;
    ForEachClipPiece(&d.m, d.d(), two.p, each, &region, r, &b);
    ASSERT_EQ(region.recs.size(), 2u);
    auto decl = d.writer.Calls(DlFn::ClipPath);
    // The region's own record is CLIPREC_REGION, but its pieces reach the callback as
    // CLIPREC_PATH, each with its own handle. The writer has also recorded the earlier single
    // rectangle, so the region's two declarations are counted from the end.
    for (size_t i = 0; i < 2; i++) {
        EXPECT_EQ(region.recs[i].dwKind, DWORD(CLIPREC_PATH));
        EXPECT_EQ(region.recs[i].hClip, ULONG_PTR(decl[decl.size() - 2 + i].result));
        EXPECT_EQ(region.bounds[i].left, i ? 20 : 0);
    }
    // All rectangles empty: a region without pieces.
    Clip empty({{0, 0, 10, 10}, {20, 0, 30, 10}}, 2);
    ResetClipCache(d.d());
    // (The engine drops empty rectangles itself; bounds cut them here.)
    struct Count {
        int shapes = 0;
    } count;
    auto emit = [](PVOID user, LONG, POINTL*) -> ULONG_PTR {
        static_cast<Count*>(user)->shapes++;
        return 1;
    };
    RECTL away = {500, 500, 600, 600};
    // Bounds that miss both rectangles are no failure: the result is 0 and the callback is not
    // called.
    EXPECT_EQ(EnumClipRegion(&d.m, d.d(), empty.p, 1, emit, &count, &away), 0);
    EXPECT_EQ(count.shapes, 0);
    // Reaches from the middle of the first rectangle to the middle of the second, so both remain
    // in part, x 5 to 10 and x 20 to 25, and two shapes are emitted.
    RECTL half = {5, 0, 25, 10};
    EXPECT_EQ(EnumClipRegion(&d.m, d.d(), empty.p, 1, emit, &count, &half), 0);
    EXPECT_EQ(count.shapes, 2);
    // A form argument of 2 is refused with -1, unlike the 1 used above.
    EXPECT_EQ(EnumClipRegion(&d.m, d.d(), empty.p, 2, emit, &count, &half), -1);
}

TEST(ClipRecords, UnderLayout) {
    DrawDevice d(4);
    d.d()->dvSheetSlots = 3;
    RECTL cell = d.CellDst();
    struct Case {
        RECTL clip;
        RECTL sent;  // as (left, top) and (right, bottom)
    } cases[] = {
        // Reaching out of the page: cut to the cell.
        {{-500, 100, 2000, 300}, {cell.left, d.Map({0, 100}).y, cell.right, d.Map({0, 300}).y}},
        // One pixel wide in the page: none in the cell, widened to one.
        {{10, 100, 11, 300},
         {d.Map({10, 0}).x, d.Map({0, 100}).y, d.Map({10, 0}).x + 1, d.Map({0, 300}).y}},
    };
    for (const Case& k : cases) {
        d.writer.Clear();
        ResetClipCache(d.d());
        Clip c({k.clip}, 1);
        GetClipRecord(&d.m, d.d(), c.p);
        auto decl = d.writer.Calls(DlFn::ClipPath);
        ASSERT_EQ(decl.size(), 1u);
        EXPECT_EQ(decl[0].points,
                  (Points{{k.sent.left, k.sent.top}, {k.sent.right, k.sent.bottom}}));
    }
    // Polygons are mapped and lose repeated points.
    POINTL poly[] = {{0, 0}, {1, 0}, {500, 0}, {500, 500}};
    d.writer.Clear();
    EmitClipPath(&d.m, d.d(), DLPATH_POLYGON, 4, poly, nullptr);
    auto decl = d.writer.Calls(DlFn::ClipPath);
    ASSERT_EQ(decl.size(), 1u);
    EXPECT_EQ(decl[0].points, (Points{d.Map(poly[0]), d.Map(poly[2]), d.Map(poly[3])}));
    // An unknown path kind yields a null handle.
    EXPECT_EQ(EmitClipPath(&d.m, d.d(), 9, 4, poly, nullptr), nullptr);
}

TEST(ClipRecords, MapRectToCell) {
    // The plain device has no layout, so the rectangle passes through unchanged, while the other
    // maps it into a cell.
    DrawDevice plain, cells(4);
    RECTL in = {10, 0, 30, 1}, out;
    EXPECT_EQ(MapRectToCell(&plain.m, plain.d(), &in, &out), 0);
    EXPECT_EQ(out.bottom, 1);
    // The height of one pixel vanishes in the cell, and this function reports that as -1. It does
    // not widen the result the way a clip record does under a layout. With the bottom at 400 the
    // same rectangle succeeds.
    EXPECT_EQ(MapRectToCell(&cells.m, cells.d(), &in, &out), -1);
    in.bottom = 400;
    EXPECT_EQ(MapRectToCell(&cells.m, cells.d(), &in, &out), 0);
    EXPECT_EQ(out.bottom, cells.Map({0, 400}).y);
}

// A rebuild that fails must not leave the cache naming the old region,
// whose job the failed rebuild destroyed.
TEST(ClipRecords, FailedRebuildForgetsTheOldRegion) {
    DrawDevice d;
    Clip a({{0, 0, 10, 10}, {20, 0, 30, 10}}, 5);
    Clip b({{0, 0, 10, 10}, {40, 0, 50, 10}}, 6);
    ASSERT_NE(GetClipRecord(&d.m, d.d(), a.p), CLIPREC_FAILED);
    {
        // Fails the first allocation made inside this block. The block ends before a is asked for
        // again, so that build can succeed.
        drawtest::DrvAllocFailure fail(1);
        EXPECT_EQ(GetClipRecord(&d.m, d.d(), b.p), CLIPREC_FAILED);
    }
    int before = d.writer.Count(DlFn::ClipPath);
    // The clip still has iUniq 5, the number of the first build. A cache that kept it would return
    // a record without declaring anything, which the count below would show.
    CLIPREC* r = GetClipRecord(&d.m, d.d(), a.p);
    ASSERT_NE(r, CLIPREC_FAILED);
    EXPECT_GT(d.writer.Count(DlFn::ClipPath), before);  // rebuilt
    EXPECT_EQ(IsMultiPieceClip(&d.m, d.d(), r), 1);
}

TEST(ClipRecords, AllocationFailures) {
    // The state: every part, then none of it left.
    for (LONG nth = 1; nth <= 5; nth++) {
        DrawDevice d;
        // The device comes with its clip state already made. It is taken down first so that
        // CreateClipState starts from nothing, and before the failure is armed so that only its
        // own allocations are counted.
        DestroyClipState(d.d());
        drawtest::DrvAllocFailure fail(nth);
        EXPECT_EQ(CreateClipState(d.d()), -1) << nth;
        EXPECT_EQ(d.d()->dvClipCache, nullptr);
        EXPECT_EQ(d.d()->dvRgnRoot, nullptr);
        EXPECT_EQ(fail.Leaked(), 0);
        // Such a device refuses clipped calls.
        Clip c({{0, 0, 10, 10}}, 1);
        EXPECT_EQ(GetClipRecord(&d.m, d.d(), c.p), CLIPREC_FAILED);
        EXPECT_EQ(EnumClipRegion(&d.m, d.d(), c.p, 0, EmitRegionRect, nullptr, nullptr), -1);
        // No clip needs no record, so unclipped drawing still works on a device without clip
        // state.
        EXPECT_EQ(GetClipRecord(&d.m, d.d(), nullptr), nullptr);
    }
    // Building records, both forms: each allocation in turn fails the build,
    // nothing leaks, and the next build is sound.
    for (int form = 0; form < 2; form++) {
        bool succeeded = false;
        // The failing allocation moves on by one each round until it lies beyond the last one the
        // build makes. A build with k allocations thus takes k + 1 rounds, and the cap of 50 stops
        // a loop that would not end.
        for (LONG nth = 1; !succeeded; nth++) {
            ASSERT_LT(nth, 50);
            // Taken before the device exists and compared after the inner block has destroyed
            // device, clip and path, so whatever is left over belongs to the build.
            LONG live = DrvAllocLiveBlocks();
            {
                DrawDevice d;
                if (form) PathsOn(d);
                Clip c(Column(300, 0, 5), 1);
                Path model({Curves(3)});
                // Both forms get the path. With the switches off in form 0 it must be passed over
                // and the 300 rows used as a region.
                winplat::SetClipPath(c.p, model.p);
                drawtest::DrvAllocFailure fail(nth);
                CLIPREC* r = GetClipRecord(&d.m, d.d(), c.p);
                succeeded = r != CLIPREC_FAILED;
                // Disarmed before the second build. In the last round the failure has not struck
                // yet and could otherwise hit the call that is meant to succeed.
                SetDrvAllocFailure(0);
                EXPECT_EQ(winplat::LiveClipPaths(), 0u);
                // The same iUniq as the failed build, so a half-made record left in the cache
                // would be returned here.
                CLIPREC* again = GetClipRecord(&d.m, d.d(), c.p);
                ASSERT_NE(again, CLIPREC_FAILED);
                EXPECT_EQ(again->dwKind, DWORD(form ? CLIPREC_PATH : CLIPREC_REGION));
            }
            EXPECT_EQ(DrvAllocLiveBlocks(), live) << "form " << form << " nth " << nth;
        }
    }
}

}  // namespace
