// The primitive writers through the recording writer: the page skip, the
// mapping into the cell with its clip, pen widths, collapsed rectangles,
// the vertex operations and polygon forms, glyphs under a layout, the
// thin-strip test and allocation failures.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "draw_device.h"
#include "modeldata.h"
#include "primitives.h"
#include "support/drawing/alloc_failure.h"

// Drives each primitive writer against a DrawDevice whose recording writer keeps the calls it
// receives, then compares the recorded geometry, clip handle, pen and return value with what the
// case expects. A test builds its own arguments, hands the module record d.m and the device d.d()
// to an Emit function, and reads the result back through d.writer. Recorded calls add up until
// Clear, so counts are running totals within a test. Expected positions under a layout mostly come
// from the device's own Map, Length and CellDst. The vertex tests call the point functions
// directly. Comparing vectors of points needs this operator in the global namespace, where
// argument lookup finds it.
static bool operator==(const POINTL& a, const POINTL& b) { return a.x == b.x && a.y == b.y; }

namespace {

using drawtest::DlCall;
using drawtest::DlFn;
using drawtest::DrawDevice;
using Points = std::vector<POINTL>;

// The raster operation is what the tests vary: under R2_XORPEN a pixel painted twice returns to
// its old value, so the writers take other paths there than under the default copy.
DL_ATTR Attr(SHORT rop = R2_COPYPEN) { return DL_ATTR{rop, 1, 0, 0xFFFFFF, 0}; }
DL_PEN Pen(WORD width = 1) { return DL_PEN{0, DLJOIN_ROUND, DLEND_ROUND, width, 0, 0, 0, 0}; }
DL_BRUSH Brush() { return DL_BRUSH{DLBR_SOLID, 0, 0, 0x123456, 0, 0, 0, nullptr}; }

// Right and bottom are accepted up to one past the cell's edge. With a right edge of 100, x = 101
// passes and 102 fails.
bool Inside(const POINTL& p, const RECTL& cell) {
    return p.x >= cell.left && p.x <= cell.right + 1 && p.y >= cell.top && p.y <= cell.bottom + 1;
}

// One call of each writer with geometry in the middle of the page.
struct Writer {
    const char* name;
    // Not unique in the table: the trimmed polygon is recorded as Polygon and the glyph download
    // as FontCache. Only the name tells such rows apart in a failure trace.
    DlFn fn;
    bool drawing;  // skipped with the page
    std::function<LONG(DrawDevice&)> call;
};

// The closures outlive this function, so their arguments must too: the arrays are static, and the
// records are held by shared pointers that each closure copies. Repeated calls of one row
// therefore see the same records, and a writer that left a changed pen behind would affect the
// next call.
std::vector<Writer> Writers() {
    static POINTL pts[] = {{100, 100}, {600, 100}, {600, 700}, {100, 700}};
    static BYTE types[] = {0, 1, 1, 1};
    static WORD codes[] = {0x41, 0x42};
    // Room for the glyph below: 30 pixels need 4 bytes a row, times 8 rows.
    static BYTE bits[4 * 8];
    auto attr = std::make_shared<DL_ATTR>(Attr());
    auto pen = std::make_shared<DL_PEN>(Pen(5));
    auto brush = std::make_shared<DL_BRUSH>(Brush());
    auto rect = std::make_shared<RECTL>(RECTL{100, 200, 800, 900});
    auto glyph = std::make_shared<DL_GLYPHINFO>();
    glyph->wKind = DLFONT_DOWNLOAD;
    glyph->wHeight = 40;
    glyph->cxBitmap = 30;
    glyph->cyBitmap = 8;
    glyph->pjBits = bits;
    auto font = std::make_shared<DL_FONTINFO>();
    font->wHeight = 40;
    return {
        {"FillRect", DlFn::FillRect, true,
         [=](DrawDevice& d) {
             return EmitFillRect(&d.m, d.d(), rect.get(), brush.get(), attr.get(), nullptr);
         }},
        {"PolyBezier", DlFn::PolyBezier, true,
         [=](DrawDevice& d) {
             return EmitPolyBezier(&d.m, d.d(), 4, pts, pen.get(), nullptr, attr.get(), nullptr,
                                   types, 0);
         }},
        {"Polyline", DlFn::Polyline, true,
         [=](DrawDevice& d) {
             return EmitPolyline(&d.m, d.d(), 4, pts, pen.get(), nullptr, attr.get(), nullptr);
         }},
        {"Polygon", DlFn::Polygon, true,
         [=](DrawDevice& d) {
             return EmitPolygon(&d.m, d.d(), 4, pts, pen.get(), brush.get(), attr.get(), nullptr,
                                0);
         }},
        {"PolygonTrimmed", DlFn::Polygon, true,
         [=](DrawDevice& d) {
             return EmitPolygonTrimmed(&d.m, d.d(), 4, pts, nullptr, brush.get(), attr.get(),
                                       nullptr, 0);
         }},
        {"Rectangle", DlFn::Rectangle, true,
         [=](DrawDevice& d) {
             return EmitRectangle(&d.m, d.d(), 2, rect.get(), pen.get(), brush.get(), attr.get(),
                                  nullptr);
         }},
        {"StringOut", DlFn::StringOut, true,
         [=](DrawDevice& d) {
             return EmitStringOut(&d.m, d.d(), 300, 400, rect.get(), nullptr, codes, 2, font.get(),
                                  attr.get(), 0, 0);
         }},
        {"FontQuery", DlFn::FontQuery, false,
         [=](DrawDevice& d) { return EmitFontQuery(&d.m, d.d(), glyph.get()); }},
        {"FontCache", DlFn::FontCache, false,
         [=](DrawDevice& d) { return EmitFontCache(&d.m, d.d(), glyph.get()); }},
        {"GlyphDownload", DlFn::FontCache, false,
         [=](DrawDevice& d) {
             return EmitGlyphDownload(&d.m, d.d(), nullptr, nullptr, nullptr, glyph.get());
         }},
    };
}

// Every point and rectangle corner of a drawing call.
Points CallPoints(const DlCall& c) {
    Points p = c.points;
    if (c.rect) {
        p.push_back({c.rect->left, c.rect->top});
        p.push_back({c.rect->right, c.rect->bottom});
    }
    // A string's origin is recorded apart from its points and its box, so it is added here to be
    // held to the cell as well.
    if (c.fn == DlFn::StringOut) p.push_back({c.x, c.y});
    return p;
}

TEST(PrimitiveWriters, SkipLayoutAndCellClip) {
    for (int cells : {1, 2, 4}) {
        for (DWORD skip : {0u, 1u}) {
            for (const Writer& w : Writers()) {
                SCOPED_TRACE(testing::Message()
                             << w.name << " cells " << cells << " skip " << skip);
                DrawDevice d(cells);
                ASSERT_TRUE(d.ok);
                d.d()->dvSkipPage = skip;
                // Selects the last cell of the sheet, index 3 when there are four.
                d.d()->dvSheetSlots = WORD(cells - 1);
                LONG r = w.call(d);
                // A skipped page must return 0 and record nothing at all, not even a clip
                // declaration. Font queries and downloads do not belong to one page's drawing, so
                // they fall through to the normal checks with skip set.
                if (skip && w.drawing) {
                    EXPECT_EQ(r, 0);
                    EXPECT_TRUE(d.writer.Calls().empty());
                    continue;
                }
                EXPECT_EQ(r, DLERR_OK);
                auto calls = d.writer.Calls(w.fn);
                ASSERT_EQ(calls.size(), 1u);
                const DlCall& c = calls[0];
                int clips = d.writer.Count(DlFn::ClipPath);
                // Without a layout there is no cell to clip to, and the font calls place nothing
                // on the page, so neither may cause a declaration.
                if (cells == 1 || !w.drawing) {
                    EXPECT_EQ(clips, 0);
                    EXPECT_EQ(c.clip, nullptr);
                    continue;
                }
                // The cell's rectangle, declared once, clips the primitive.
                ASSERT_EQ(clips, 1);
                DlCall decl = d.writer.Calls(DlFn::ClipPath)[0];
                RECTL cell = d.CellDst();
                EXPECT_EQ(decl.code, DWORD(DLPATH_RECT));
                EXPECT_EQ(decl.points, (Points{{cell.left, cell.top}, {cell.right, cell.bottom}}));
                // The result recorded for the declaration is the handle the writer gave back. The
                // caller passed no clip, so this value can only have come from the layout.
                EXPECT_EQ(c.clip, reinterpret_cast<HDLCLIP>(decl.result));
                for (const POINTL& p : CallPoints(c))
                    EXPECT_TRUE(Inside(p, cell)) << p.x << "," << p.y;
                // A second primitive of the cell reuses the declaration.
                w.call(d);
                EXPECT_EQ(d.writer.Count(DlFn::ClipPath), 1);
            }
        }
    }
}

TEST(PrimitiveWriters, CellClipPerCellSheetAndDevice) {
    DrawDevice a(2), b(2);
    ASSERT_TRUE(a.ok && b.ok);
    b.writer.Script(DlFn::ClipPath, 0x900000);
    // Both devices answer to one module record.
    b.m = a.m;
    RECTL rc = {10, 10, 500, 500};
    DL_BRUSH brush = Brush();
    DL_ATTR attr = Attr();
    // Passes a's module record even when drawing on b, so the two devices can be told apart only
    // by the device argument. A clip remembered per module alone would hand a's handle to b.
    auto fill = [&](DrawDevice& d, WORD cell) {
        d.d()->dvSheetSlots = cell;
        return EmitFillRect(&a.m, d.d(), &rc, &brush, &attr, nullptr);
    };
    // The devices alternate on purpose. If only the latest clip were remembered, each switch would
    // declare again and both counts would be 2 instead of 1.
    fill(a, 0);
    fill(b, 0);
    fill(a, 0);
    fill(b, 0);
    EXPECT_EQ(a.writer.Count(DlFn::ClipPath), 1);
    EXPECT_EQ(b.writer.Count(DlFn::ClipPath), 1);
    for (const DlCall& c : a.writer.Calls(DlFn::FillRect))
        EXPECT_EQ(c.clip, reinterpret_cast<HDLCLIP>(a.writer.Calls(DlFn::ClipPath)[0].result));
    for (const DlCall& c : b.writer.Calls(DlFn::FillRect))
        EXPECT_EQ(c.clip, reinterpret_cast<HDLCLIP>(0x900000));
    // The next cell declares its own; the end of the sheet forgets them.
    fill(a, 1);
    fill(a, 1);
    EXPECT_EQ(a.writer.Count(DlFn::ClipPath), 2);
    // Ending the sheet must drop the remembered handles: the next fill of cell 1 declares again
    // and takes the total from 2 to 3, although that cell was declared before.
    EXPECT_EQ(EndLayoutPage(&a.m, a.d(), 0, 1, TRUE), 1);
    fill(a, 1);
    EXPECT_EQ(a.writer.Count(DlFn::ClipPath), 3);
    // A writer that gives no handle: unclipped, and asked again next time.
    a.writer.Script(DlFn::ClipPath, 0);
    // A zero handle must not be remembered as a valid one. Each of these two fills asks again,
    // which takes the total from 3 to 5.
    fill(a, 0);
    fill(a, 0);
    EXPECT_EQ(a.writer.Count(DlFn::ClipPath), 5);
    EXPECT_EQ(a.writer.Calls(DlFn::FillRect).back().clip, nullptr);
}

TEST(PrimitiveWriters, PenWidthsMappedAndRestored) {
    struct Case {
        WORD width;
        WORD sent;
    } cases[] = {{10, 4}, {1, 1}, {0, 1}, {100, 49}};
    for (const Case& k : cases) {
        DrawDevice d(4);
        // Fixes the ratio that the table relies on. Fractions are cut off: 10 gives 4.9 and is
        // sent as 4, 100 gives 49. Width 1 would become 0 and is raised to 1, as is a width of 0.
        ASSERT_EQ(d.Length(1000), 490);  // cell ratio 0.49
        DL_PEN pen = Pen(k.width);
        DL_ATTR attr = Attr();
        POINTL pts[] = {{0, 0}, {100, 0}, {100, 50}};
        EmitPolyline(&d.m, d.d(), 3, pts, &pen, nullptr, &attr, nullptr);
        auto calls = d.writer.Calls(DlFn::Polyline);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].pen->wWidth, k.sent) << k.width;
        // The caller may use its pen again, so the mapped width must not stay in it. Otherwise a
        // second call would shrink 10 to 4 and then to 1.
        EXPECT_EQ(pen.wWidth, k.width);
    }
}

TEST(PrimitiveWriters, CollapsedRectangles) {
    struct Case {
        SHORT rop;
        bool rectangle;
        bool sent;
    } cases[] = {{R2_COPYPEN, false, true},
                 {R2_XORPEN, false, false},
                 {R2_COPYPEN, true, true},
                 {R2_XORPEN, true, false}};
    for (const Case& k : cases) {
        DrawDevice d(4);
        RECTL rc = {0, 0, 300, 1};  // one pixel high: collapses at 0.49
        // Proves that the case really collapses: both rows land on the same device row, so the
        // mapped height is 0.
        ASSERT_EQ(d.Map({0, 0}).y, d.Map({0, 1}).y);
        DL_BRUSH brush = Brush();
        DL_ATTR attr = Attr(k.rop);
        DL_PEN pen = Pen();
        LONG r = k.rectangle ? EmitRectangle(&d.m, d.d(), 2, &rc, &pen, &brush, &attr, nullptr)
                             : EmitFillRect(&d.m, d.d(), &rc, &brush, &attr, nullptr);
        // Leaving out a collapsed XOR rectangle counts as success, so the result is the same
        // whether or not a call was sent.
        EXPECT_EQ(r, 0);
        auto calls = d.writer.Calls(k.rectangle ? DlFn::Rectangle : DlFn::FillRect);
        ASSERT_EQ(calls.size(), k.sent ? 1u : 0u);
        if (!k.sent) continue;
        POINTL tl = d.Map({0, 0}), br = d.Map({300, 1});
        EXPECT_EQ(calls[0].rect->left, tl.x);
        EXPECT_EQ(calls[0].rect->right, br.x);
        EXPECT_EQ(calls[0].rect->top, tl.y);
        // The mapped bottom equals the top here, so the extra row comes from the widening and not
        // from the mapping.
        EXPECT_EQ(calls[0].rect->bottom, tl.y + 1);
    }
    // A string's box is always widened.
    DrawDevice d(4);
    RECTL box = {0, 0, 300, 1};
    // XOR is the operation that makes a collapsed rectangle disappear above, so it shows that the
    // string's box does not follow that rule.
    DL_ATTR attr = Attr(R2_XORPEN);
    WORD code = 0x41;
    EmitStringOut(&d.m, d.d(), 0, 0, &box, nullptr, &code, 1, nullptr, &attr, 0, 0);
    auto calls = d.writer.Calls(DlFn::StringOut);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rect->bottom - calls[0].rect->top, 1);
}

TEST(VertexOperations, Table) {
    using Fn = LONG (*)(LONG, POINTL*);
    struct Case {
        const char* name;
        // Edits the array in place and returns the number of points that remain, which is never
        // more than went in for these cases.
        Fn fn;
        // In the first case (5,0) and (10,5) go because each lies between its neighbours on a
        // straight run. The polyline form also removes repeats, while the duplicates form drops
        // only adjacent ones, so a closing point equal to the first survives. Pulling in lowers
        // just the coordinates at the maximum, 10 to 9.
        Points in, out;
    } cases[] = {
        {"collinear runs",
         RemoveCollinearPoints,
         {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}},
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"turning back stays",
         RemoveCollinearPoints,
         {{0, 0}, {10, 0}, {5, 0}},
         {{0, 0}, {10, 0}, {5, 0}}},
        {"repeat stays",
         RemoveCollinearPoints,
         {{0, 0}, {5, 0}, {5, 0}, {10, 0}},
         {{0, 0}, {5, 0}, {5, 0}, {10, 0}}},
        {"diagonals stay",
         RemoveCollinearPoints,
         {{0, 0}, {1, 1}, {2, 2}},
         {{0, 0}, {1, 1}, {2, 2}}},
        {"two points", RemoveCollinearPoints, {{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}},
        {"polyline",
         SimplifyPolyline,
         {{0, 0}, {5, 0}, {5, 0}, {10, 0}, {10, 5}},
         {{0, 0}, {10, 0}, {10, 5}}},
        {"polyline last repeated", SimplifyPolyline, {{0, 0}, {0, 5}, {0, 5}}, {{0, 0}, {0, 5}}},
        {"duplicates",
         RemoveDuplicatePoints,
         {{0, 0}, {0, 0}, {4, 0}, {4, 4}, {4, 4}, {0, 0}},
         {{0, 0}, {4, 0}, {4, 4}, {0, 0}}},
        {"pull in",
         PullInMaxEdges,
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
         {{0, 0}, {9, 0}, {9, 9}, {0, 9}}},
    };
    for (const Case& c : cases) {
        Points p = c.in;
        LONG n = c.fn(LONG(p.size()), p.data());
        // Entries past the returned count are leftovers of the edit and must be cut off before
        // comparing.
        p.resize(size_t(n));
        EXPECT_EQ(p, c.out) << c.name;
    }
}

TEST(VertexOperations, ThinVerticesKeptApart) {
    struct Case {
        Points src, dst, out;
    } cases[] = {
        // A thin rectangle, closed, whose top and bottom collapsed.
        {{{0, 0}, {100, 0}, {100, 1}, {0, 1}, {0, 0}},
         {{0, 0}, {49, 0}, {49, 0}, {0, 0}, {0, 0}},
         {{0, 0}, {49, 0}, {49, 1}, {0, 1}, {0, 0}}},
        // Open triangle: its last edge wraps to the first point.
        {{{0, 0}, {1, 0}, {0, 5}}, {{0, 0}, {0, 0}, {0, 2}}, {{0, 0}, {1, 0}, {0, 2}}},
        // Points apart in the page stay where they are.
        {{{0, 0}, {10, 10}, {20, 0}}, {{0, 0}, {5, 5}, {10, 0}}, {{0, 0}, {5, 5}, {10, 0}}},
    };
    for (const Case& c : cases) {
        Points d = c.dst;
        // The page points decide which vertices were distinct and the mapped ones are corrected in
        // place. In the first case (100,0) and (100,1) both map to (49,0), so the second is moved
        // to (49,1). The count never changes.
        EXPECT_EQ(SeparateThinVertices(LONG(d.size()), c.src.data(), d.data()), 0);
        EXPECT_EQ(d, c.out);
    }
}

TEST(PrimitiveWriters, PolygonForms) {
    Points square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    Points pulled = {{0, 0}, {9, 0}, {9, 9}, {0, 9}};
    DL_BRUSH brush = Brush();
    struct Case {
        const char* name;
        SHORT edges;
        SHORT rop;
        bool pen;
        // The six-point piece runs down the right edge, along the bottom and back the same way, so
        // it encloses no area. The polygon that follows it keeps its full size, whereas the other
        // forms with the switch on are pulled in to 9.
        std::vector<Points> sent;  // in order
        std::vector<int> pens;     // 1: the call carries the pen
        std::vector<int> brushes;  // 1: the call carries the brush
    } cases[] = {
        {"edges off", 0, R2_XORPEN, true, {square}, {1}, {1}},
        {"edges on, copy", 1, R2_COPYPEN, true, {pulled}, {1}, {1}},
        {"edges on, xor: fill then outline", 1, R2_XORPEN, true, {pulled, pulled}, {0, 1}, {1, 0}},
        {"edges on, xor, no pen: corner piece then polygon",
         1,
         R2_XORPEN,
         false,
         {{{10, 0}, {10, 10}, {0, 10}, {0, 10}, {10, 10}, {10, 0}}, square},
         {0, 0},
         {1, 1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DrawDevice d;
        d.d()->dvExclusiveEdges = k.edges;
        DL_PEN pen = Pen();
        DL_ATTR attr = Attr(k.rop);
        // The point (5,0) must be gone from what is sent, which leaves the four corners in every
        // form.
        Points in = {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}};  // one collinear point
        EXPECT_EQ(EmitPolygon(&d.m, d.d(), WORD(in.size()), in.data(), k.pen ? &pen : nullptr,
                              &brush, &attr, nullptr, 0),
                  0);
        // Removing points and pulling in edges must work on a copy, since the caller still owns
        // this array.
        EXPECT_EQ(in[1].x, 5);  // the caller's points stay
        auto calls = d.writer.Calls(DlFn::Polygon);
        ASSERT_EQ(calls.size(), k.sent.size());
        for (size_t i = 0; i < calls.size(); i++) {
            EXPECT_EQ(calls[i].points, k.sent[i]) << i;
            EXPECT_EQ(calls[i].pen.has_value(), k.pens[i] == 1) << i;
            EXPECT_EQ(calls[i].brush.has_value(), k.brushes[i] == 1) << i;
        }
        if (!k.pen) {
            // The caller passed fill mode 0, so the 1 is the writer's own choice for the piece.
            EXPECT_EQ(calls[0].code, 1u);  // the piece's fill mode
        }
    }
}

TEST(PrimitiveWriters, PolygonUnderLayout) {
    // Edge switch off: a thin polygon keeps an area, duplicates go.
    DrawDevice d(4);
    DL_BRUSH brush = Brush();
    DL_ATTR attr = Attr();
    // The order of steps matters here. Mapping gives a, b, b, a, a; removing duplicates at once
    // would leave a, b, a, a line without area. Separating the rows first keeps two distinct rows,
    // and the closing point stays.
    Points thin = {{0, 0}, {300, 0}, {300, 1}, {0, 1}, {0, 0}};
    EmitPolygon(&d.m, d.d(), 5, thin.data(), nullptr, &brush, &attr, nullptr, 0);
    auto calls = d.writer.Calls(DlFn::Polygon);
    ASSERT_EQ(calls.size(), 1u);
    POINTL a = d.Map({0, 0}), b = d.Map({300, 0});
    EXPECT_EQ(calls[0].points, (Points{a, b, {b.x, a.y + 1}, {a.x, a.y + 1}, a}));
    EXPECT_NE(calls[0].clip, nullptr);
    // Edge switch on, XOR, no pen: the fix-up's piece under the cell clip, no pull-in.
    DrawDevice e(4);
    e.d()->dvExclusiveEdges = 1;
    attr = Attr(R2_XORPEN);
    Points square = {{0, 0}, {200, 0}, {200, 200}, {0, 200}};
    EmitPolygon(&e.m, e.d(), 4, square.data(), nullptr, &brush, &attr, nullptr, 0);
    calls = e.writer.Calls(DlFn::Polygon);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].points.size(), 6u);
    // The second call must carry the plain mapped corners. A pull-in would move the right and
    // bottom ones by one.
    Points mapped = {e.Map(square[0]), e.Map(square[1]), e.Map(square[2]), e.Map(square[3])};
    EXPECT_EQ(calls[1].points, mapped);
    EXPECT_EQ(calls[0].clip, calls[1].clip);
    EXPECT_NE(calls[1].clip, nullptr);
}

TEST(PrimitiveWriters, OnePixelRectangleAsSpan) {
    DrawDevice d;
    DL_BRUSH brush = Brush();
    DL_ATTR attr = Attr();
    RECTL px = {7, 9, 8, 10};
    EXPECT_EQ(EmitRectangle(&d.m, d.d(), 2, &px, nullptr, &brush, &attr, nullptr), 0);
    ASSERT_EQ(d.writer.Count(DlFn::BeginNscan), 1);
    ASSERT_EQ(d.writer.Count(DlFn::EndNscan), 1);
    EXPECT_EQ(d.writer.Count(DlFn::Rectangle), 0);
    auto line = d.writer.Calls(DlFn::Scanline)[0];
    // The first entry carries the row in x1, here 9. The second carries the pixel range with its
    // right end excluded, 7 to 8 for a single pixel.
    ASSERT_EQ(line.spans.size(), 2u);
    EXPECT_EQ(line.spans[0].x1, 9);
    EXPECT_EQ(line.spans[1].x0, 7);
    EXPECT_EQ(line.spans[1].x1, 8);
    // A failing span call is reported.
    d.writer.Script(DlFn::Scanline, DLERR_NOMEMORY);
    EXPECT_EQ(EmitRectangle(&d.m, d.d(), 2, &px, nullptr, &brush, &attr, nullptr), DLERR_NOMEMORY);
    // With a pen, a clip or a larger size: the rectangle writer.
    DL_PEN pen = Pen();
    RECTL two = {7, 9, 9, 10};
    EmitRectangle(&d.m, d.d(), 2, &px, &pen, &brush, &attr, nullptr);
    // Same single pixel as before, but a caller's clip is enough to rule out the span route.
    EmitRectangle(&d.m, d.d(), 2, &px, nullptr, &brush, &attr, reinterpret_cast<HDLCLIP>(0x44));
    EmitRectangle(&d.m, d.d(), 2, &two, nullptr, &brush, &attr, nullptr);
    EXPECT_EQ(d.writer.Count(DlFn::Rectangle), 3);
}

// A glyph of 20 by 10 pixels, all set; at 90 and 270 degrees the record
// carries the sizes exchanged.
TEST(PrimitiveWriters, GlyphOriginsUnderLayout) {
    // Large enough for both orientations: upright takes 3 bytes by 10 rows, turned takes 2 bytes
    // by 20 rows.
    std::vector<BYTE> bits(3 * 20, 0xFF);
    // Origin and size are given for the upright glyph at every angle; only the record below
    // exchanges its sizes.
    GLYPHBITS gb = {{3, -15}, {20, 10}, {0}};
    GLYPHDEF def;
    def.pgb = &gb;
    GLYPHPOS gp = {1, &def, {0, 0}};
    for (SHORT e : {0, 90, 180, 270}) {
        SCOPED_TRACE(e);
        DrawDevice d(4);
        bool turned = e == 90 || e == 270;
        DL_GLYPHINFO gi = {};
        gi.wEscapement = e;
        gi.wHeight = 40;
        gi.cxBitmap = turned ? 10 : 20;
        gi.cyBitmap = turned ? 20 : 10;
        gi.pjBits = bits.data();
        ASSERT_EQ(EmitGlyphDownload(&d.m, d.d(), nullptr, nullptr, &gp, &gi), 0);
        auto calls = d.writer.Calls(DlFn::FontCache);
        ASSERT_EQ(calls.size(), 1u);
        const DL_GLYPHINFO& g = *calls[0].glyph;
        // W is the width rounded up to whole bytes, so a mapped width of 9 gives 16. The origins
        // at 180 and 270 degrees are measured from this padded width, not from w; rows need no
        // padding, so H is just h.
        LONG w = d.Length(20), h = d.Length(10), W = 8 * ((w + 7) / 8), H = h;
        LONG mx = d.Length(3), my = d.Length(-15);
        EXPECT_EQ(g.cxBitmap, turned ? h : w);
        EXPECT_EQ(g.cyBitmap, turned ? w : h);
        EXPECT_EQ(g.wHeight, d.Length(40));
        struct {
            LONG x, y;
        } want[] = {{mx, -my}, {-(H + my), -mx}, {-(W + mx), H + my}, {my, W + mx}};
        EXPECT_EQ(g.xOrigin, want[e / 90].x);
        EXPECT_EQ(g.yOrigin, want[e / 90].y);
        // The resampled bitmap: h rows of w set pixels.
        ASSERT_EQ(calls[0].bits.size(), size_t((w + 7) / 8 * h));
        // The bitmap stays w wide and h high at all angles, unlike the sizes in the record. The
        // leftmost pixel is the highest bit: x = 9 is tested in byte 1 with mask 0x40.
        for (LONG y = 0; y < h; y++)
            for (LONG x = 0; x < w; x++)
                EXPECT_TRUE(calls[0].bits[size_t(y * ((w + 7) / 8) + x / 8)] & (0x80 >> (x % 8)));
    }
}

TEST(PrimitiveWriters, GlyphsThatMapToNothingOrCannotBeResampled) {
    std::vector<BYTE> bits(2, 0xFF);
    DrawDevice d(4);
    DL_GLYPHINFO gi = {};
    // A glyph that vanishes is still downloaded, as an empty record with both sizes 0 and no bits,
    // so the call succeeds.
    gi.cxBitmap = 1;  // maps to 0
    gi.cyBitmap = 2;
    gi.pjBits = bits.data();
    ASSERT_EQ(EmitGlyphDownload(&d.m, d.d(), nullptr, nullptr, nullptr, &gi), 0);
    auto calls = d.writer.Calls(DlFn::FontCache);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].glyph->cxBitmap, 0);
    EXPECT_EQ(calls[0].glyph->cyBitmap, 0);
    EXPECT_EQ(calls[0].glyph->pjBits, nullptr);
    // Resampling without memory: no download, and nothing held.
    std::vector<BYTE> big(8 * 100, 0xFF);
    gi.cxBitmap = 60;
    gi.cyBitmap = 100;
    gi.pjBits = big.data();
    d.writer.Clear();
    bool failed = false;
    // Fails the first allocation, then the second and so on, until one makes the download return
    // -1. Recorded calls are not cleared between rounds, so the zero count below covers earlier
    // rounds too. The check after the loop makes sure that a failure was met at all.
    for (LONG nth = 1; nth <= 4 && !failed; nth++) {
        drawtest::DrvAllocFailure fail(nth);
        LONG r = EmitGlyphDownload(&d.m, d.d(), nullptr, nullptr, nullptr, &gi);
        EXPECT_EQ(fail.Leaked(), 0);
        if (r == -1) {
            failed = true;
            EXPECT_EQ(d.writer.Count(DlFn::FontCache), 0);
        }
    }
    EXPECT_TRUE(failed);
}

TEST(PrimitiveWriters, PointCopyFailure) {
    for (int cells : {1, 4}) {
        DrawDevice d(cells);
        DL_PEN pen = Pen(10);
        DL_BRUSH brush = Brush();
        DL_ATTR attr = Attr();
        POINTL pts[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
        BYTE types[] = {0, 1, 1, 1};
        std::vector<std::function<LONG()>> calls = {
            [&] { return EmitPolygon(&d.m, d.d(), 4, pts, &pen, &brush, &attr, nullptr, 0); },
            [&] {
                return EmitPolygonTrimmed(&d.m, d.d(), 4, pts, &pen, &brush, &attr, nullptr, 0);
            },
            [&] { return EmitPolyline(&d.m, d.d(), 4, pts, &pen, nullptr, &attr, nullptr); },
        };
        // The curve writer joins only under a layout, where its points have to be mapped. The
        // other three must allocate even with a single cell.
        if (cells > 1)
            calls.push_back([&] {
                return EmitPolyBezier(&d.m, d.d(), 4, pts, &pen, &brush, &attr, nullptr, types, 0);
            });
        for (auto& call : calls) {
            d.writer.Clear();
            drawtest::DrvAllocFailure fail(1);
            EXPECT_EQ(call(), -1);
            EXPECT_EQ(fail.Leaked(), 0);
            // An empty record means that the copy is taken before anything reaches the writer, the
            // cell's clip declaration included.
            EXPECT_TRUE(d.writer.Calls().empty());
            // The pen is shared by all the calls, so a mapped width left behind on the failure
            // path would show here.
            EXPECT_EQ(pen.wWidth, 10);
        }
    }
}

TEST(PrimitiveWriters, ThinStripTurn) {
    // Declared before the device, so it is destroyed after it and the plain pointer stored in d.m
    // stays valid for the device's whole life.
    auto file = std::make_unique<MODELDATA>();
    std::memset(file.get(), 0, sizeof(MODELDATA));
    DrawDevice d;
    d.m.pDataFile = file.get();
    struct Case {
        bool flag;
        SHORT angle;
        LONG w, h;
        // At 90 and 270 degrees a strip wider than high gives 2, and at 0 one higher than wide
        // gives 1. The remaining cases give 0: a strip lying the other way, a square, an angle of
        // 45, or the flag unset.
        int turn;
    } cases[] = {{true, 90, 300, 1, 2},  {true, 90, 1, 300, 0}, {true, 0, 1, 300, 1},
                 {true, 180, 300, 1, 0}, {true, 270, 5, 1, 2},  {true, 270, 1, 1, 0},
                 {true, 45, 1, 300, 0},  {false, 0, 1, 300, 0}, {false, 90, 300, 1, 0}};
    for (const Case& c : cases) {
        DWORD flags = c.flag ? MDT_TURN_THIN_STRIPS : 0;
        // The header is raw bytes, so the flag word is copied in rather than stored through a cast
        // pointer. It changes between calls on the same device, so the function has to read it
        // each time: 1 by 300 at angle 0 gives 1 with the flag and 0 without.
        std::memcpy(file->abHeader + MDF_TAG_FLAGS, &flags, 4);
        d.d()->dvAngle = c.angle;
        EXPECT_EQ(GetThinStripTurn(&d.m, d.d(), c.w, c.h), c.turn)
            << c.angle << " " << c.w << "x" << c.h;
    }
}

}  // namespace
