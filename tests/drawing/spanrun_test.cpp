// The scan-run batcher and the mapped fills through the recording writer:
// how rows join a run, when it is emitted and by which route, the brush
// comparison, the fill merge under a layout, runs kept per device, and
// allocation failures.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "dispatch.h"
#include "draw_device.h"
#include "polygon_pixels.h"
#include "support/drawing/alloc_failure.h"

namespace {

using drawtest::DlCall;
using drawtest::DlFn;
using drawtest::DrawDevice;

// Operation 13 is what the tests below use as copy and 7 as xor; the difference matters because
// xor rows are handled differently under a layout.
DL_ATTR Attr(SHORT rop = 13) { return DL_ATTR{rop, 1, 0, 0xFFFFFF, 0}; }
DL_BRUSH Solid(DWORD colour = 0x112233) {
    return DL_BRUSH{DLBR_SOLID, 0, 0, colour, 0xFFFFFF, 0, 0, nullptr};
}

// The same brush and attribute records serve every row of one Fill, so successive rows can join a
// run; a test changes a field between two rows to break it.
struct Fill {
    DL_BRUSH brush = Solid();
    DL_ATTR attr = Attr();
    LONG Row(DrawDevice& d, LONG y, LONG x0, LONG x1, CLIPREC* rec = nullptr) {
        RECTL r = {x0, y, x1, y + 1};
        return DispatchRectangle(&d.m, d.d(), 2, &r, nullptr, &brush, &attr, rec);
    }
};

// Which pixels the recorded calls fill, rows of scan runs and filled
// rectangles alike, with the number of times each was drawn.
std::map<std::pair<LONG, LONG>, int> Drawn(const std::vector<DlCall>& calls) {
    // Pixels are counted rather than put in a set, so a pixel drawn by two calls shows up as 2 and
    // a test can tell double drawing from plain coverage.
    std::map<std::pair<LONG, LONG>, int> px;
    for (const DlCall& c : calls) {
        // The first entry of a recorded scan line is a header whose x1 holds the row; the real
        // spans start at index 1 with exclusive right ends. {0, 10}, {5, 8} fills x 5, 6 and 7 of
        // row 10.
        if (c.fn == DlFn::Scanline)
            for (size_t i = 1; i < c.spans.size(); i++)
                for (LONG x = c.spans[i].x0; x < c.spans[i].x1; x++) px[{x, c.spans[0].x1}]++;
        if (c.fn == DlFn::FillRect || c.fn == DlFn::Rectangle)
            for (LONG y = c.rect->top; y < c.rect->bottom; y++)
                for (LONG x = c.rect->left; x < c.rect->right; x++) px[{x, y}]++;
    }
    return px;
}

// Takes the list instead of the writer, so the caller can count in a snapshot it has already
// fetched.
int Count(const std::vector<DlCall>& calls, DlFn fn) {
    int n = 0;
    for (const DlCall& c : calls) n += c.fn == fn;
    return n;
}

// Begin and End alternate, and nothing is drawn between End and Begin.
void ExpectBalanced(const std::vector<DlCall>& calls) {
    // The state changes after the checks, so a begin is judged by what came before it: begin,
    // begin fails at the second call, while begin, end, begin passes. Other kinds of call do not
    // affect it.
    bool open = false;
    for (const DlCall& c : calls) {
        EXPECT_FALSE(c.fn == DlFn::BeginNscan && open) << "a second DlBeginNscan";
        EXPECT_FALSE(c.fn == DlFn::EndNscan && !open) << "DlEndNscan without a run";
        EXPECT_FALSE(c.fn == DlFn::Scanline && !open) << "DlScanline outside a run";
        if (c.fn == DlFn::BeginNscan) open = true;
        if (c.fn == DlFn::EndNscan) open = false;
    }
    EXPECT_FALSE(open) << "a run left open";
}

// Three things close a run here: a row above the last one, a span left of the last end on the same
// row, and a changed brush. The pending segment count after each step shows which rows were held
// back and which began anew.
TEST(SpanRuns, RowsJoinWhileTheyComeDownAndTheBrushHolds) {
    DrawDevice d;
    Fill f;
    for (LONG y : {10, 11, 12}) EXPECT_EQ(f.Row(d, y, 0, 50), 0);
    // Rows are only collected at this point; nothing may reach the writer until something closes
    // the run.
    EXPECT_TRUE(d.writer.Calls().empty());
    ASSERT_NE(d.d()->dvDraw.pPendingRun, nullptr);
    EXPECT_EQ(d.d()->dvDraw.pPendingRun->cSegments, 3);
    // Line 9 after line 12 starts another run: the first goes out.
    EXPECT_EQ(f.Row(d, 9, 0, 50), 0);
    EXPECT_EQ(Count(d.writer.Calls(), DlFn::Scanline), 3);
    EXPECT_EQ(d.d()->dvDraw.pPendingRun->cSegments, 1);
    // Same row right of the last end: the same run; left of it: another.
    EXPECT_EQ(f.Row(d, 9, 60, 70), 0);
    EXPECT_EQ(d.d()->dvDraw.pPendingRun->cSegments, 2);
    // The last segment ended at 70 and this one starts at 55, so the run with its two segments
    // goes out and this span waits alone.
    EXPECT_EQ(f.Row(d, 9, 55, 58), 0);
    EXPECT_EQ(d.d()->dvDraw.pPendingRun->cSegments, 1);
    // Another colour closes the run too.
    f.brush.crColorA = 0x445566;
    EXPECT_EQ(f.Row(d, 20, 0, 10), 0);
    EXPECT_EQ(d.d()->dvDraw.pPendingRun->cSegments, 1);
    CloseSpanRun(&d.m, d.d());
    EXPECT_EQ(d.d()->dvDraw.pPendingRun, nullptr);
    std::vector<DlCall> calls = d.writer.Calls();
    ExpectBalanced(calls);
    auto px = Drawn(calls);
    EXPECT_EQ(px.size(), size_t(50 * 4 + 10 + 3 + 10));
    for (auto& [p, n] : px) EXPECT_EQ(n, 1) << p.first << "," << p.second;
}

// A plain row goes first, then a rectangle that must not be batched. The rectangle has to close
// whatever run is open, or the writer would get the two in the wrong order.
TEST(SpanRuns, RectanglesThatCannotJoin) {
    DL_PEN pen = {0, 0, 0, 1, 0, 0x100, 0xFFFFFFFF, 0};
    struct Case {
        const char* name;
        RECTL r;
        bool pen;
        SHORT rop;
        int cells;
        DlFn fn;  // the call that draws it
        bool penSent;
    } cases[] = {
        {"two rows", {0, 10, 50, 12}, false, 13, 1, DlFn::Rectangle, false},
        {"outlined row", {0, 10, 50, 11}, true, 13, 1, DlFn::Rectangle, true},
        {"xor row under a layout", {0, 10, 50, 11}, false, 7, 2, DlFn::Rectangle, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawDevice d(c.cells);
        Fill f;
        f.attr.wRop2 = c.rop;
        ASSERT_EQ(f.Row(d, 5, 0, 10), 0);
        // Read rather than assumed, because the first row uses the case's own operation and layout
        // and may itself be refused by the batcher. The order check at the end applies only when a
        // row was really waiting.
        bool pending = d.d()->dvDraw.pPendingRun != nullptr;
        RECTL r = c.r;
        DispatchRectangle(&d.m, d.d(), 2, &r, c.pen ? &pen : nullptr, &f.brush, &f.attr, nullptr);
        EXPECT_EQ(d.d()->dvDraw.pPendingRun, nullptr);
        std::vector<DlCall> calls = d.writer.Calls(c.fn);
        ASSERT_FALSE(calls.empty());
        // The last call is the one examined, since an unbatched first row can have come through as
        // a rectangle too.
        EXPECT_EQ(calls.back().pen.has_value(), c.penSent);
        // The pending row went out before the rectangle.
        EXPECT_TRUE(!pending || d.writer.Calls().size() > calls.size());
    }
}

TEST(SpanRuns, RowsUnderARectangleClip) {
    DrawDevice d;
    Fill f;
    CLIPREC rec = {CLIPREC_RECT, {100, 0, 200, 50}, 0xC000};
    // Missing the clip: nothing, 0.
    EXPECT_EQ(f.Row(d, 5, 250, 300, &rec), 0);
    EXPECT_EQ(f.Row(d, 60, 120, 130, &rec), 0);
    EXPECT_EQ(d.d()->dvDraw.pPendingRun, nullptr);
    // Cut to the clip and kept.
    EXPECT_EQ(f.Row(d, 5, 50, 150, &rec), 0);
    ASSERT_NE(d.d()->dvDraw.pPendingRun, nullptr);
    const SPANSEG& s = d.d()->dvDraw.pPendingRun->aSeg[0];
    // The span 50 to 150 loses its part left of 100, and the stored segment holds the cut ends, so
    // the run needs no clip for it later.
    EXPECT_TRUE(s.x0 == 100 && s.x1 == 150 && s.y == 5);
    // A taller rectangle goes to the writer cut, without pen and clip.
    RECTL tall = {150, 10, 300, 20};
    DispatchRectangle(&d.m, d.d(), 2, &tall, nullptr, &f.brush, &f.attr, &rec);
    std::vector<DlCall> rects = d.writer.Calls(DlFn::Rectangle);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_TRUE(rects[0].rect->left == 150 && rects[0].rect->right == 200);
    // The right edge was cut from 300 to 200 before the call, so the clip has nothing left to
    // remove and is not passed on.
    EXPECT_EQ(rects[0].clip, nullptr);
}

// The count given to AddSpans includes the header entry, and the result is the number of spans
// offered, not the number kept.
TEST(SpanRuns, AddSpansCutsToTheClipAndSwapsEnds) {
    DrawDevice d;
    Fill f;
    SPANRUN* run = CreateSpanRun(&d.m, d.d(), nullptr, &f.brush, &f.attr);
    ASSERT_NE(run, nullptr);
    RECTL clip = {100, 0, 200, 50};
    // Row 7 against a clip from 100 to 200: the first span lies outside, the second becomes 100 to
    // 150, the third is turned round to 120 to 190, and the last ends exactly where the clip
    // starts and is empty. Two of the four stay, overlapping and unmerged.
    DL_SPAN spans[] = {{0, 7}, {250, 300}, {50, 150}, {190, 120}, {0, 100}};
    EXPECT_EQ(AddSpans(&d.m, d.d(), 5, spans, &clip, run), 4);
    ASSERT_EQ(run->cSegments, 2);
    EXPECT_TRUE(run->aSeg[0].x0 == 100 && run->aSeg[0].x1 == 150 && run->aSeg[0].y == 7);
    EXPECT_TRUE(run->aSeg[1].x0 == 120 && run->aSeg[1].x1 == 190 && run->aSeg[1].yNext == 8);
    // The widest is measured after cutting and swapping: 190 - 120 = 70, against 50 for the other
    // segment.
    EXPECT_EQ(run->cxWidest, 70);
    // This figure counts the header too: four spans and one header make 5.
    EXPECT_EQ(run->cLargestCall, 5);
    // A count of 1 is a header without spans, and the next call has no run to add to; both are
    // refused with -1 instead of 0.
    EXPECT_EQ(AddSpans(&d.m, d.d(), 1, spans, nullptr, run), -1);
    EXPECT_EQ(AddSpans(&d.m, d.d(), 2, spans, nullptr, nullptr), -1);
    FlushSpanRun(&d.m, d.d(), run);
}

// The array may fill completely without output; it is the segment after the last free place that
// sends the run out.
TEST(SpanRuns, AFullRunGoesOutBeforeTheNextSegment) {
    DrawDevice d;
    Fill f;
    for (LONG y = 0; y < SPANRUN_SEGMENTS; y++) ASSERT_EQ(f.Row(d, y, 0, 8), 0);
    EXPECT_TRUE(d.writer.Calls().empty());
    ASSERT_EQ(f.Row(d, SPANRUN_SEGMENTS, 0, 8), 0);
    EXPECT_FALSE(d.writer.Calls().empty());
    // The row that caused the flush is not among these pixels: it is still waiting as the first
    // segment of the emptied run.
    EXPECT_EQ(Drawn(d.writer.Calls()).size(), size_t(8 * SPANRUN_SEGMENTS));
    EXPECT_EQ(d.d()->dvDraw.pPendingRun->cSegments, 1);
    // Several spans in one call across the end of the array.
    SPANRUN* run = d.d()->dvDraw.pPendingRun;
    // Row 9000 is the header. With the 40 spans added next the call has 41 entries, each span 10
    // wide with a gap of 10 after it.
    std::vector<DL_SPAN> line = {{0, 9000}};
    for (LONG x = 0; x < 40; x++) line.push_back({20 * x, 20 * x + 10});
    // A count of 2 takes the header and the first span, so each call adds one segment and the loop
    // stops with exactly five places free.
    while (run->cSegments < SPANRUN_SEGMENTS - 5)
        AddSpans(&d.m, d.d(), 2, line.data(), nullptr, run);
    d.writer.Clear();
    EXPECT_EQ(AddSpans(&d.m, d.d(), SHORT(line.size()), line.data(), nullptr, run), 40);
    // Five of the 40 spans fill the array, the run goes out, and the other 35 start it again. The
    // run is emptied in place, so the pointer taken above is still valid.
    EXPECT_EQ(run->cSegments, 35);
    CloseSpanRun(&d.m, d.d());
    ExpectBalanced(d.writer.Calls());
}

// Turned pages with direct scan lines allowed.
struct DirectDevice : DrawDevice {
    // The switch, the turned angle and a band size are set together. Passing angle 0 gives an
    // upright device that still has the switch on.
    explicit DirectDevice(SHORT angle = 90) {
        TagFlags(MDT_DIRECT_SCANLINES);
        d()->dvAngle = angle;
        d()->dvBandSize = 64;
    }
};

TEST(SpanRuns, DirectScanLinesMergeTouchingSpans) {
    DirectDevice d;
    Fill f;
    SPANRUN* run = CreateSpanRun(&d.m, d.d(), nullptr, &f.brush, &f.attr);
    ASSERT_NE(run, nullptr);
    // On row 3 one span ends at 10 where the next begins, so they become 0 to 20. On row 4 the
    // next begins at 11, and pixel 10 must stay unpainted.
    DL_SPAN a[] = {{0, 3}, {0, 10}, {10, 20}};
    DL_SPAN b[] = {{0, 4}, {0, 10}, {11, 20}};
    AddSpans(&d.m, d.d(), 3, a, nullptr, run);
    AddSpans(&d.m, d.d(), 3, b, nullptr, run);
    FlushSpanRun(&d.m, d.d(), run);
    std::vector<DlCall> lines = d.writer.Calls(DlFn::Scanline);
    // Rows are not merged with each other on this route: two rows give two calls, and the sizes
    // below count the header as well.
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].spans.size(), 2u);
    EXPECT_TRUE(lines[0].spans[0].x1 == 3 && lines[0].spans[1].x0 == 0 &&
                lines[0].spans[1].x1 == 20);
    ASSERT_EQ(lines[1].spans.size(), 3u);
    EXPECT_TRUE(lines[1].spans[1].x1 == 10 && lines[1].spans[2].x0 == 11);
    ExpectBalanced(d.writer.Calls());
}

// Direct scan lines need all of it at once: a turned page, the switch, no layout, and rows that
// are narrow, here 50 against a band of 64. Each of the other cases drops one of these conditions.
TEST(SpanRuns, TheRouteFollowsTheShape) {
    struct Case {
        const char* name;
        SHORT angle;
        DWORD flags;
        int cells;
        LONG width, rows;
        bool direct;
    } cases[] = {
        {"narrow rows turned", 90, MDT_DIRECT_SCANLINES, 1, 50, 40, true},
        {"narrow rows at 270", 270, MDT_DIRECT_SCANLINES, 1, 50, 40, true},
        {"wide flat run", 90, MDT_DIRECT_SCANLINES, 1, 2000, 3, false},
        {"without the switch", 90, 0, 1, 50, 40, false},
        {"upright", 0, MDT_DIRECT_SCANLINES, 1, 50, 40, false},
        {"under a layout", 90, MDT_DIRECT_SCANLINES, 2, 50, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawDevice d(c.cells);
        d.TagFlags(c.flags);
        d.d()->dvAngle = c.angle;
        d.d()->dvBandSize = 64;
        Fill f;
        for (LONG y = 0; y < c.rows; y++) f.Row(d, 100 + y, 10, 10 + c.width);
        CloseSpanRun(&d.m, d.d());
        bool upright = c.angle == 0;
        // Outlines are the route for turned pages that cannot go direct; an upright page must send
        // no polygon whatever the switch says.
        EXPECT_EQ(d.writer.Count(DlFn::Polygon) > 0, !c.direct && !upright);
        // Tested both ways: a direct run sends one scan line per row, and the other routes must
        // not happen to send that number.
        EXPECT_EQ(d.writer.Count(DlFn::Scanline) == c.rows, c.direct);
        ExpectBalanced(d.writer.Calls());
    }
}

// Turned pages through the region builder: the outlines, filled as the
// printer fills them (with their boundary when the edge switch is on and
// the outlines come trimmed), cover the rows exactly once.
TEST(SpanRuns, OutlinesOfATurnedRunCoverItsRows) {
    for (SHORT angle : {SHORT(90), SHORT(270)}) {
        for (SHORT edges : {SHORT(0), SHORT(1)}) {
            SCOPED_TRACE(testing::Message() << angle << " edges " << edges);
            DrawDevice d;
            d.d()->dvAngle = angle;
            d.d()->dvExclusiveEdges = edges;
            Fill f;
            drawtest::Pixels want;
            for (LONG y = 40; y < 160; y++) {
                // Finds the largest half width inside a circle of radius 60. At y 100 it is 60,
                // giving 40 to 161; at y 40 it stays 0 and the row is the single pixel 100.
                LONG dy = y - 100, half = 0;
                while ((half + 1) * (half + 1) + dy * dy <= 3600) half++;
                // A ring: two spans on the middle rows.
                std::vector<std::pair<LONG, LONG>> spans = {{100 - half, 101 + half}};
                // Holds for y 81 to 119 and leaves columns 90 to 109 open, so the outlines must
                // describe a hole as well as an outer edge.
                if (dy * dy < 400) spans = {{100 - half, 90}, {110, 101 + half}};
                for (auto [x0, x1] : spans) {
                    f.Row(d, y, x0, x1);
                    for (LONG x = x0; x < x1; x++) want.insert({x, y});
                }
            }
            CloseSpanRun(&d.m, d.d());
            // The switch for scan lines is off here, so the turned run has to go out as outlines.
            EXPECT_EQ(d.writer.Count(DlFn::Scanline), 0);
            drawtest::Pixels got;
            for (const DlCall& c : d.writer.Calls(DlFn::Polygon))
                drawtest::FillPolygon(c.points, edges != 0, &got);
            EXPECT_EQ(got, want);
        }
    }
}

TEST(SpanRuns, CompareBrushes) {
    BYTE pat1[128] = {}, pat2[128] = {};
    // One differing byte in the middle of the pattern, so a comparison that looked only at the
    // start would miss it.
    pat2[77] = 1;
    // The same bytes as pat1 at another address: the brushes must compare equal by content, not by
    // pointer.
    BYTE other[128] = {};
    DL_BRUSH solid = Solid(), solidJunk = Solid();
    solidJunk.pBits = pat2;  // a solid brush's pattern fields do not count
    DL_BRUSH mono1 = {DLBR_MONOPAT, 0, 0, 0, 0xFFFFFF, 1, 32, pat1};
    // Each copy starts out equal to mono1 and has one field changed below, so a wrong result
    // points to that field.
    DL_BRUSH mono2 = mono1, monoSame = mono1, moved = mono1, small = mono1;
    mono2.pBits = pat2;
    monoSame.pBits = other;
    moved.xOrigin = 3;
    small.cxPattern = 16;
    DL_BRUSH colour = Solid(0x010101);
    struct Case {
        const DL_BRUSH* a;
        const DL_BRUSH* b;
        bool differ;
    } cases[] = {
        {nullptr, nullptr, false},   {&solid, nullptr, true}, {nullptr, &solid, true},
        {&solid, &solidJunk, false}, {&solid, &colour, true}, {&mono1, &mono2, true},
        {&mono1, &monoSame, false},  {&mono1, &moved, true},  {&mono1, &small, true},
        {&mono1, &solid, true},
    };
    int i = 0;
    for (const Case& c : cases)
        EXPECT_EQ(CompareBrushes(c.a, c.b) != 0, c.differ) << "case " << i++;
}

// The caller's records may change or go away between the dispatch and the flush, so the run must
// hold the pattern bytes and attributes themselves.
TEST(SpanRuns, TheRunKeepsCopiesOfItsRecords) {
    DrawDevice d;
    BYTE pattern[128];
    // Every byte has its own value, so a shifted or shortened copy would show as well as an
    // overwritten one.
    for (int i = 0; i < 128; i++) pattern[i] = BYTE(i);
    DL_BRUSH brush = {DLBR_MONOPAT, 0, 0, 0x10, 0x20, 1, 32, pattern};
    DL_ATTR attr = Attr();
    Fill f;
    RECTL r = {0, 3, 40, 4};
    ASSERT_EQ(DispatchRectangle(&d.m, d.d(), 2, &r, nullptr, &brush, &attr, nullptr), 0);
    // The row is still pending here. A run that kept only the pointer would send 0xEE bytes, and
    // one that kept the attribute pointer would send operation 6.
    std::memset(pattern, 0xEE, sizeof pattern);
    attr.wRop2 = 6;
    CloseSpanRun(&d.m, d.d());
    std::vector<DlCall> begin = d.writer.Calls(DlFn::BeginNscan);
    ASSERT_EQ(begin.size(), 1u);
    ASSERT_EQ(begin[0].pattern.size(), 128u);
    for (int i = 0; i < 128; i++) EXPECT_EQ(begin[0].pattern[i], BYTE(i));
    EXPECT_EQ(begin[0].attr->wRop2, 13);
}

// Mapped fills under 2-up: the page at half scale, roughly.
struct MappedDevice : DrawDevice {
    MappedDevice() : DrawDevice(2) {}
    // A source row that lands on the same device row as the next one.
    LONG SharedRow() {
        // At about half scale many neighbouring rows share a device row. The search starts at row
        // 10, and -1 means that no pair was found below 400.
        for (LONG y = 10; y < 400; y++)
            if (Map({0, y}).y == Map({0, y + 1}).y) return y;
        return -1;
    }
};

TEST(MappedFills, TwoSourceRowsOnOneDeviceRowGiveOneScanRow) {
    MappedDevice d;
    ASSERT_TRUE(d.ok);
    LONG y = d.SharedRow();
    ASSERT_GE(y, 0);
    DL_BRUSH brush = Solid();
    DL_ATTR attr = Attr();
    // Neighbouring source rows with the same extent. The second lands on a device row that is
    // already drawn and must add nothing, though its fill still returns 0.
    RECTL a = {100, y, 300, y + 1}, b = {100, y + 1, 300, y + 2};
    EXPECT_EQ(FillRectMapped(&d.m, d.d(), &a, &brush, &attr), 0);
    EXPECT_EQ(FillRectMapped(&d.m, d.d(), &b, &brush, &attr), 0);
    // The mapped fill leaves its scan run open between calls so that later rows can follow;
    // without this call the balance check would find no end.
    EndMappedFill(&d.m, d.d());
    std::vector<DlCall> lines = d.writer.Calls(DlFn::Scanline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].spans[0].x1, d.Map({0, y}).y);
    ExpectBalanced(d.writer.Calls());
}

TEST(MappedFills, CollapsedAndTallRectangles) {
    MappedDevice d;
    LONG y = d.SharedRow();
    DL_BRUSH brush = Solid();
    // A rectangle between two device rows maps to no height.
    RECTL thin = {100, y + 1, 300, y + 1};
    // The operation decides what happens to a collapsed rectangle: xor drops it and still returns
    // 0, while copy keeps it as one scan row so that thin lines do not vanish.
    DL_ATTR xorAttr = Attr(7), copy = Attr(13);
    EXPECT_EQ(FillRectMapped(&d.m, d.d(), &thin, &brush, &xorAttr), 0);
    EXPECT_TRUE(d.writer.Calls().empty());
    EXPECT_EQ(FillRectMapped(&d.m, d.d(), &thin, &brush, &copy), 0);
    EXPECT_EQ(d.writer.Count(DlFn::Scanline), 1);
    // Tall: the open scan run ends, then one DlFillRect.
    RECTL tall = {100, 500, 300, 520};
    FillRectMapped(&d.m, d.d(), &tall, &brush, &copy);
    std::vector<DlCall> calls = d.writer.Calls();
    ASSERT_GE(calls.size(), 2u);
    // The writer must not get a filled rectangle inside an open scan run, so the end comes
    // directly before it.
    EXPECT_EQ(calls[calls.size() - 2].fn, DlFn::EndNscan);
    EXPECT_EQ(calls.back().fn, DlFn::FillRect);
    EndMappedFill(&d.m, d.d());
    ExpectBalanced(d.writer.Calls());
}

TEST(MappedFills, SpanBatchRectRestartsItsRunForARectangleAbove) {
    DrawDevice d;
    DL_BRUSH brush = Solid();
    DL_ATTR attr = Attr();
    SPANBATCHCTX ctx = {&d.m, d.d(), nullptr, &brush, &attr, 0, d.d()->dvWriter, FALSE, 0, 0};
    // The two points are opposite corners with the lower right one exclusive. The first rectangle
    // is rows 10 and 11, the second row 5 alone, and the third rows 20 to 29.
    POINTL a[2] = {{0, 10}, {20, 12}}, b[2] = {{0, 5}, {20, 6}}, tall[2] = {{0, 20}, {20, 30}};
    EXPECT_EQ(SpanBatchRect(&ctx, 2, a), 1u);
    EXPECT_EQ(SpanBatchRect(&ctx, 2, b), 1u);
    EXPECT_EQ(SpanBatchRect(&ctx, 2, tall), 1u);
    EXPECT_FALSE(ctx.fRunOpen);
    std::vector<DlFn> fns;
    for (const DlCall& c : d.writer.Calls()) fns.push_back(c.fn);
    // Two scan lines for the first rectangle; row 5 lies above them, so the run ends and another
    // begins for it; the ten-row rectangle then closes that run and goes out as one fill.
    std::vector<DlFn> want = {DlFn::BeginNscan, DlFn::Scanline, DlFn::Scanline, DlFn::EndNscan,
                              DlFn::BeginNscan, DlFn::Scanline, DlFn::EndNscan, DlFn::FillRect};
    EXPECT_EQ(fns, want);
}

TEST(SpanRuns, EachDeviceKeepsItsOwnRun) {
    DrawDevice one, two;
    Fill f;
    // The devices alternate on every row. With a single run shared between them, the rows would
    // end up mixed or at the wrong writer.
    for (LONG y = 0; y < 30; y++) {
        f.Row(one, y, 0, 10);
        f.Row(two, y, 100, 110);
    }
    CloseSpanRun(&one.m, one.d());
    CloseSpanRun(&two.m, two.d());
    for (DrawDevice* d : {&one, &two}) {
        auto px = Drawn(d->writer.Calls());
        EXPECT_EQ(px.size(), 300u);
        LONG x0 = d == &one ? 0 : 100;
        // The x range shows that no row of the other device came in, and the count that none was
        // sent twice.
        for (auto& [p, n] : px) EXPECT_TRUE(p.first >= x0 && p.first < x0 + 10 && n == 1);
    }
}

TEST(SpanRuns, PageEndAndLayoutPageEndCloseTheRun) {
    DrawDevice d(2);
    Fill f;
    f.Row(d, 10, 0, 100);
    ASSERT_NE(d.d()->dvDraw.pPendingRun, nullptr);
    EndLayoutPage(&d.m, d.d(), 0, 0, FALSE);
    EXPECT_EQ(d.d()->dvDraw.pPendingRun, nullptr);
    EXPECT_GT(d.writer.Count(DlFn::Scanline), 0);
    // The same row again is accepted as the start of a new run, since the layout page end left
    // nothing pending; the second way of closing is then tried on it.
    f.Row(d, 10, 0, 100);
    FlushPendingDrawing(&d.m, d.d());
    EXPECT_EQ(d.d()->dvDraw.pPendingRun, nullptr);
}

// Every allocation of a run's life fails in turn: the rows are drawn some
// other way or dropped, nothing leaks, and every scan run is closed.
TEST(SpanRuns, AllocationFailuresLeakNothing) {
    for (SHORT angle : {SHORT(0), SHORT(90)}) {
        // Width 30 is under the band size of 64 and 2000 far over it, so with the two angles the
        // failures fall on different ways of emitting a run.
        for (LONG width : {LONG(30), LONG(2000)}) {
            for (LONG nth = 1; nth <= 12; nth++) {
                SCOPED_TRACE(testing::Message() << angle << " width " << width << " nth " << nth);
                // The device's region builder keeps its last job: blocks are
                // counted once the device is gone.
                LONG live = DrvAllocLiveBlocks();
                {
                    // The device is built before the failure is armed, so its own allocations do
                    // not use up the count, and it is destroyed after the failure object.
                    DirectDevice d(angle);
                    Fill f;
                    drawtest::DrvAllocFailure fail(nth);
                    // The results are not checked: a row may be lost when memory runs out. What
                    // has to hold is that runs are closed and blocks are freed.
                    for (LONG y = 0; y < 20; y++) f.Row(d, y, 5, 5 + width);
                    CloseSpanRun(&d.m, d.d());
                    ExpectBalanced(d.writer.Calls());
                }
                EXPECT_EQ(DrvAllocLiveBlocks(), live);
            }
        }
    }
}

TEST(SpanRuns, ARunThatCannotBeMadeLeavesTheRowToTheRectangleWriter) {
    // Losing any one of the first three allocations must give the same outcome: no half-made run
    // stays pending, and the row still reaches the writer at once as a rectangle with its brush
    // and attributes.
    for (LONG nth = 1; nth <= 3; nth++) {
        DrawDevice d;
        Fill f;
        drawtest::DrvAllocFailure fail(nth);
        EXPECT_EQ(f.Row(d, 7, 0, 40), 0);
        EXPECT_EQ(d.d()->dvDraw.pPendingRun, nullptr) << nth;
        std::vector<DlCall> rects = d.writer.Calls(DlFn::Rectangle);
        ASSERT_EQ(rects.size(), 1u) << nth;
        EXPECT_TRUE(rects[0].brush && rects[0].attr && rects[0].rect->top == 7);
        // Whatever had been allocated before the failing request must have been released again.
        EXPECT_EQ(fail.Leaked(), 0);
    }
}

}  // namespace
