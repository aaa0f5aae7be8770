// The span coder's byte forms and the span run of the direct writer, judged
// through the independent span decoder and a coverage bitmap of the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "page_fixture.h"
#include "spans.h"
#include "kesl_raster.h"
#include "writer_fixture.h"

namespace tqtest {
namespace {

using Bytes = std::vector<BYTE>;

struct CoderStep {
    int op;  // 0 add, 1 end row, 2 skip
    SHORT row;
    SHORT x;  // add: start; skip: unused
    WORD n;   // add: length; skip: rows
};
const int A = 0, E = 1, S = 2, R = 3;  // R: a further span of the row at once

struct CoderCase {
    const char* name;
    std::vector<CoderStep> steps;
    Bytes bytes;
};

Bytes Code(const std::vector<CoderStep>& steps, DWORD size = DL_SPANBUFFER,
           std::vector<Bytes>* pieces = nullptr) {
    std::vector<BYTE> buf(size);
    DL_SPANCODER c;
    SpanCoderInit(&c, buf.data(), size);
    Bytes all;
    auto store = [&] {
        Bytes piece(c.pBase, c.pWrite);
        if (pieces) pieces->push_back(piece);
        all.insert(all.end(), piece.begin(), piece.end());
        SpanCoderRewind(&c);
    };
    for (const CoderStep& s : steps) {
        if (s.op == A) {
            if (!SpanCoderAdd(&c, s.row, s.x, s.n)) {
                store();
                EXPECT_NE(SpanCoderAdd(&c, s.row, s.x, s.n), 0u);
            }
        } else if (s.op == R) {
            DL_VRUN v = {s.x, SHORT(s.x + s.n - 1)};
            EXPECT_EQ(SpanCoderAddRow(&c, &v, 1), 1);
        } else if (s.op == E) {
            SpanCoderEndRow(&c);
        } else if (!SpanCoderSkip(&c, s.row, s.n)) {
            store();
            EXPECT_NE(SpanCoderSkip(&c, s.row, s.n), 0u);
        }
    }
    all.insert(all.end(), c.pBase, c.pWrite);
    return all;
}

TEST(SpanCoder, ByteForms) {
    const CoderCase cases[] = {
        {"one span", {{A, 20, 10, 5}, {E}}, {0x0A, 0x14, 0x45}},
        {"repeated third row",
         {{A, 20, 10, 5}, {E}, {A, 21, 10, 5}, {E}, {A, 22, 10, 5}, {E}},
         {0x0A, 0x14, 0x45, 0x00, 0x45, 0x40}},
        {"gap of two", {{A, 20, 10, 5}, {A, 20, 16, 5}, {E}}, {0x0A, 0x14, 0x05, 0x02, 0x45}},
        {"row skip",
         {{A, 20, 10, 5}, {E}, {S, 24, 0, 4}, {A, 25, 10, 5}, {E}},
         {0x0A, 0x14, 0x45, 0x20, 0x43, 0x00, 0x45}},
        {"long length", {{A, 20, 10, 100}, {E}}, {0x0A, 0x14, 0xC0, 0x64}},
        {"escaped step repeats with its size bytes",
         {{A, 20, 10, 5}, {E}, {A, 21, 50, 5}, {E}, {A, 22, 90, 5}, {E}},
         {0x0A, 0x14, 0x45, 0x1F, 0x00, 0x28, 0x45, 0x5F, 0x00, 0x28}},
        {"row above, negative step",
         {{A, 20, 10, 5}, {E}, {A, 19, 7, 5}, {E}},
         {0x0A, 0x14, 0x45, 0xA3, 0x45}},
        {"skip before the first span",
         {{S, 24, 0, 5}, {A, 25, 10, 5}, {E}},
         {0x00, 0x14, 0x40, 0x20, 0x43, 0x0A, 0x45}},
        {"two-byte values", {{A, -100, 200, 1}, {E}}, {0x80, 0xC8, 0xFF, 0x9C, 0x41}},
        {"long skip upwards",
         {{A, 300, 0, 1}, {E}, {S, 100, 0, 200}, {A, 99, 0, 1}, {E}},
         {0x00, 0x81, 0x2C, 0x41, 0xA0, 0xC0, 0xC7, 0x80, 0x41}},
        {"ending a row twice changes nothing",
         {{A, 20, 10, 5}, {E}, {A, 21, 11, 6}, {E}, {E}},
         {0x0A, 0x14, 0x45, 0x01, 0x46}},
        {"ending a row twice keeps the reference",
         {{A, 20, 10, 5}, {E}, {A, 21, 10, 5}, {E}, {E}, {A, 22, 10, 5}, {E}},
         {0x0A, 0x14, 0x45, 0x00, 0x45, 0x40}},
        {"further spans of a row at once",
         {{A, 20, 10, 5}, {R, 20, 16, 5}, {R, 20, 30, 1}, {E}},
         {0x0A, 0x14, 0x05, 0x02, 0x05, 0x0A, 0x41}},
        {"further spans with two-byte gap and length",
         {{A, 20, 10, 5}, {R, 20, 300, 100}, {E}},
         {0x0A, 0x14, 0x05, 0x81, 0x1E, 0xC0, 0x64}},
    };
    for (const CoderCase& c : cases) EXPECT_EQ(Code(c.steps), c.bytes) << c.name;
}

TEST(SpanCoder, FullBufferTakesNothing) {
    BYTE buf[20];
    DL_SPANCODER c;
    SpanCoderInit(&c, buf, sizeof buf);
    EXPECT_EQ(SpanCoderAdd(&c, 1000, 1000, 1000), 6u);
    EXPECT_EQ(SpanCoderAdd(&c, 1000, 3000, 1000), 0u);
    EXPECT_EQ(SpanCoderSkip(&c, 1010, 9), 0u);
    EXPECT_EQ(SpanCoderBytes(&c), 6u);
}

// Rows stored piece by piece decode as one stream: a rewind never lets a
// row be compared with, or flagged in, bytes already stored.
// A row's further spans stop before the first one longer than a length can
// say, which the caller then cuts.
TEST(SpanCoder, RowOfSpansStopsAtALongOne) {
    BYTE buf[64];
    DL_SPANCODER c;
    SpanCoderInit(&c, buf, sizeof buf);
    SpanCoderAdd(&c, 20, 10, 5);
    const DL_VRUN spans[] = {{16, 20}, {22, 22 + DL_SPANMAXLEN}, {1000, 1001}};
    EXPECT_EQ(SpanCoderAddRow(&c, spans, 3), 1);
    EXPECT_EQ(Bytes(c.pBase, c.pWrite), (Bytes{0x0A, 0x14, 0x05, 0x02, 0x05}));
    EXPECT_EQ(SpanCoderAddRow(&c, spans + 2, 1), 1);
    SpanCoderEndRow(&c);
    std::vector<kesl::Span> got;
    std::string error;
    ASSERT_TRUE(kesl::DecodeSpans(Bytes(c.pBase, c.pWrite), &got, &error)) << error;
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].x, 1000);
    EXPECT_EQ(got[2].length, 2);
}

TEST(SpanCoder, RewoundPiecesConcatenate) {
    std::vector<CoderStep> steps;
    std::vector<kesl::Span> expect;
    for (SHORT row = 0; row < 300; row++) {
        if (row % 50 == 49) continue;
        if (row % 50 == 0 && row) steps.push_back({S, SHORT(row - 1), 0, 1});
        int shape = (row / 7) % 3;  // runs of equal rows, so repeats happen
        for (SHORT i = 0; i <= shape; i++) {
            SHORT x = SHORT(row % 5 + 20 * i), len = SHORT(3 + shape);
            steps.push_back({A, row, x, WORD(len)});
            expect.push_back({x, row, len});
        }
        steps.push_back({E});
    }
    std::vector<Bytes> pieces;
    Bytes all = Code(steps, 40, &pieces);
    EXPECT_GT(pieces.size(), 10u);
    std::vector<kesl::Span> got;
    std::string error;
    ASSERT_TRUE(kesl::DecodeSpans(all, &got, &error)) << error;
    ASSERT_EQ(got.size(), expect.size());
    for (size_t i = 0; i < got.size(); i++) {
        EXPECT_EQ(got[i].x, expect[i].x) << i;
        EXPECT_EQ(got[i].y, expect[i].y) << i;
        EXPECT_EQ(got[i].length, expect[i].length) << i;
    }
}

// The test decoder itself, on hand-written span data: the forms it must
// read, and malformed data it must refuse rather than draw.
TEST(SpanDecoder, ReadsTheFormsAndRefusesMalformedData) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<kesl::Span> spans;  // empty: refused
    };
    const Case cases[] = {
        {"one span", {0x0A, 0x14, 0x45}, {{10, 20, 5}}},
        {"gap", {0x0A, 0x14, 0x05, 0x02, 0x45}, {{10, 20, 5}, {16, 20, 5}}},
        {"repeat of the second row",
         {0x0A, 0x14, 0x45, 0x00, 0x45, 0x40},
         {{10, 20, 5}, {10, 21, 5}, {10, 22, 5}}},
        {"row skip", {0x0A, 0x14, 0x45, 0x20, 0x43, 0x00, 0x45}, {{10, 20, 5}, {10, 25, 5}}},
        {"empty first row", {0x00, 0x14, 0x40, 0x20, 0x43, 0x0A, 0x45}, {{10, 25, 5}}},
        {"escaped step",
         {0x0A, 0x14, 0x45, 0x1F, 0x00, 0x28, 0x45, 0x5F, 0x00, 0x28},
         {{10, 20, 5}, {50, 21, 5}, {90, 22, 5}}},
        {"row above", {0x0A, 0x14, 0x45, 0xA3, 0x45}, {{10, 20, 5}, {7, 19, 5}}},
        {"two-byte values", {0x80, 0xC8, 0xFF, 0x9C, 0x41}, {{200, -100, 1}}},
        {"row left open", {0x0A, 0x14, 0x05}, {}},
        {"first row is no reference", {0x0A, 0x14, 0x45, 0x40}, {}},
        {"no reference after a skip", {0x0A, 0x14, 0x45, 0x00, 0x45, 0x20, 0x43, 0x40}, {}},
        {"cut first span", {0x0A, 0x14}, {}},
        {"row skip without its count form", {0x0A, 0x14, 0x45, 0x20, 0x03}, {}},
        {"empty span inside a row", {0x0A, 0x14, 0x05, 0x02, 0x00}, {}},
        {"empty first row without its end flag", {0x00, 0x14, 0x00, 0x02, 0x45}, {}},
    };
    for (const Case& c : cases) {
        std::vector<kesl::Span> got;
        std::string error;
        bool ok = kesl::DecodeSpans(c.bytes, &got, &error);
        EXPECT_EQ(ok, !c.spans.empty()) << c.name;
        if (!ok || c.spans.empty()) continue;
        ASSERT_EQ(got.size(), c.spans.size()) << c.name;
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_EQ(got[i].x, c.spans[i].x) << c.name << " " << i;
            EXPECT_EQ(got[i].y, c.spans[i].y) << c.name << " " << i;
            EXPECT_EQ(got[i].length, c.spans[i].length) << c.name << " " << i;
        }
    }
}

struct Line {
    LONG y;
    std::vector<std::pair<LONG, LONG>> spans;  // x0, x1
};

// A page of W x H driver pixels with bands of 'band' printer lines.
class SpanRunTest : public PageTest {
protected:
    LONG Send(const Line& line) {
        std::vector<DL_SPAN> a{{0, line.y}};
        for (auto [x0, x1] : line.spans) a.push_back({x0, x1});
        return DirectScanline(w_, LONG(a.size()), a.data());
    }
    void Draw(const std::vector<Line>& lines, const RECTL* clip = nullptr, DL_ATTR attr = Solid()) {
        ASSERT_EQ(DirectBeginNscan(w_, nullptr, nullptr, &attr, clip), 0);
        for (const Line& l : lines) ASSERT_EQ(Send(l), 0);
        ASSERT_EQ(DirectEndNscan(w_), 0);
    }
    // The decoded regions of the page; every span lies in its region's band.
    std::vector<kesl::SpanRegion> Regions(const kesl::FramedJob& f, WORD band) {
        std::vector<kesl::SpanRegion> regions;
        std::string error;
        EXPECT_FALSE(f.pages.empty());
        if (f.pages.empty()) return regions;
        EXPECT_TRUE(kesl::PageSpanRegions(f.pages[0], &regions, &error)) << error;
        for (const auto& r : regions)
            for (const auto& s : r.spans) EXPECT_EQ(s.y / band, r.band) << "span of row " << s.y;
        return regions;
    }
    static kesl::Coverage Drawn(const std::vector<kesl::SpanRegion>& regions, int w, int h) {
        kesl::Coverage c(w, h);
        for (const auto& r : regions) c.Draw(r.spans);
        return c;
    }
    // Where the lines land in the printer's page, clipped to the inclusive rectangle.
    static kesl::Coverage Expected(const std::vector<Line>& lines, WORD rot,
                                   RECTL clip = {0, 0, kW - 1, kH - 1}) {
        bool across = rot == 1 || rot == 3;
        kesl::Coverage c(across ? kH : kW, across ? kW : kH);
        for (const Line& l : lines) {
            if (l.y < clip.top || l.y > clip.bottom) continue;
            for (auto [x0, x1] : l.spans) {
                LONG last = x0 < x1 ? x1 - 1 : x1;
                for (LONG x = x0 < clip.left ? clip.left : x0; x <= last && x <= clip.right; x++) {
                    LONG px = x, py = l.y;
                    if (rot == 1) px = l.y, py = kW - 1 - x;
                    if (rot == 2) px = kW - 1 - x, py = kH - 1 - l.y;
                    if (rot == 3) px = kH - 1 - l.y, py = x;
                    c.Draw(kesl::Span{int(px), int(py), 1});
                }
            }
        }
        return c;
    }
    static void ExpectSame(const kesl::Coverage& got, const kesl::Coverage& want, int w, int h) {
        EXPECT_EQ(got.Outside(), 0u);
        EXPECT_EQ(got.Twice(), 0u);
        EXPECT_EQ(got.Covered(), want.Covered());
        int wrong = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (got.At(x, y) != want.At(x, y) && ++wrong < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y;
    }
};

const SHORT kAngles[] = {0, 90, 180, 270};

WORD Code(SHORT angle) { return WORD(angle / 90); }

// Lines in order with gaps, several spans, one-pixel and empty spans, spans
// off the page and a region that crosses bands.
std::vector<Line> MixedLines() {
    std::vector<Line> lines;
    for (LONG y = 10; y < 150; y++) {
        if (y % 17 == 3) continue;
        Line l{y, {{5, 40}}};
        if (y % 3) l.spans.push_back({50 + y % 7, 90});
        if (y % 5 == 0) l.spans.push_back({120, 120});  // one pixel
        l.spans.push_back({200, 190});                  // nothing
        if (y > 100) l.spans.push_back({280, 400});     // cut at the page edge
        lines.push_back(l);
    }
    return lines;
}

TEST_F(SpanRunTest, LinesLandTurnedAtEveryRotation) {
    for (SHORT angle : kAngles) {
        SCOPED_TRACE(angle);
        Page(angle);
        std::vector<Line> lines = MixedLines();
        Draw(lines);
        kesl::FramedJob f = Finish();
        bool across = angle == 90 || angle == 270;
        int w = across ? kH : kW, h = across ? kW : kH;
        std::vector<kesl::SpanRegion> regions = Regions(f, 64);
        EXPECT_GE(regions.size(), 2u);
        ExpectSame(Drawn(regions, w, h), Expected(lines, Code(angle)), w, h);
        Restart();
    }
}

TEST_F(SpanRunTest, ClipRectangleCutsTheLines) {
    for (SHORT angle : kAngles) {
        SCOPED_TRACE(angle);
        Page(angle);
        std::vector<Line> lines = MixedLines();
        RECTL clip = {30, 20, 100, 120};
        Draw(lines, &clip);
        kesl::FramedJob f = Finish();
        bool across = angle == 90 || angle == 270;
        int w = across ? kH : kW, h = across ? kW : kH;
        std::vector<kesl::SpanRegion> regions = Regions(f, 64);
        ExpectSame(Drawn(regions, w, h), Expected(lines, Code(angle), RECTL{30, 20, 99, 119}), w,
                   h);
        // The printer gets the clip as a rectangle object, turned.
        EXPECT_EQ(report_.Count(0x24), 1u);
        Restart();
    }
}

TEST_F(SpanRunTest, TurnedLinesBecomeRows) {
    Page(90);
    Draw({{5, {{0, 10}}}, {6, {{0, 10}}}, {7, {{0, 10}}}});
    std::vector<kesl::SpanRegion> regions = Regions(Finish(), 64);
    ASSERT_EQ(regions.size(), 1u);
    ASSERT_EQ(regions[0].spans.size(), 10u);
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(regions[0].spans[i].y, kW - 10 + i);
        EXPECT_EQ(regions[0].spans[i].x, 5);
        EXPECT_EQ(regions[0].spans[i].length, 3);
    }
}

// Lines out of order and lines that repeat or overlap one another on a
// turned page: every pixel they cover is drawn, once.
TEST_F(SpanRunTest, TurnedLinesInAnyOrder) {
    const std::vector<Line> lines = {
        {10, {{0, 10}, {40, 60}}},
        {5, {{0, 10}}},
        {5, {{5, 20}}},
        {6, {{8, 30}}},
        {30, {{100, 120}}},
        {29, {{90, 110}, {115, 140}}},
        {31, {{95, 96}}},
    };
    for (SHORT angle : {SHORT(90), SHORT(270)}) {
        SCOPED_TRACE(angle);
        Page(angle);
        Draw(lines);
        kesl::Coverage got = Drawn(Regions(Finish(), 64), kH, kW);
        kesl::Coverage want = Expected(lines, Code(angle));
        EXPECT_EQ(got.Twice(), 0u);
        EXPECT_EQ(got.Outside(), 0u);
        for (int y = 0; y < kW; y++)
            for (int x = 0; x < kH; x++)
                ASSERT_EQ(got.At(x, y) > 0, want.At(x, y) > 0) << x << "," << y;
        Restart();
    }
}

// Random lines of ordered spans: 'per' spans at most, some lines empty,
// some repeating the line above, some lines skipped.
std::vector<Line> RandomLines(unsigned seed, LONG cx, LONG cy, int per) {
    std::mt19937 rng(seed);
    auto pick = [&rng](LONG lo, LONG hi) { return lo + LONG(rng() % unsigned(hi - lo + 1)); };
    std::vector<Line> lines;
    for (LONG y = 0; y < cy; y++) {
        int kind = int(pick(0, 9));
        if (kind == 0) continue;
        if (kind <= 4 && !lines.empty()) {
            lines.push_back({y, lines.back().spans});
            continue;
        }
        Line l{y, {}};
        int n = kind == 5 ? 0 : int(pick(1, per));
        for (LONG x = pick(-5, 10); n-- > 0 && x < cx + 5;) {
            LONG x0 = x, x1 = x0 + pick(-1, 2 * cx / per);
            l.spans.push_back({x0, x1});
            x = std::max(x0, x1) + pick(1, cx / per);
        }
        lines.push_back(l);
    }
    return lines;
}

// The printer's page of a turned page: the unturned page's pixels turned
// by 90 (rotation code 1) or 270 degrees (code 3).
kesl::Coverage Turned(const kesl::Coverage& flat, WORD rot, int cx, int cy) {
    kesl::Coverage c(cy, cx);
    for (int y = 0; y < cy; y++)
        for (int x = 0; x < cx; x++)
            if (flat.At(x, y))
                c.Draw(rot == 1 ? kesl::Span{y, cx - 1 - x, 1} : kesl::Span{cy - 1 - y, x, 1});
    return c;
}

// Turned pages show the unturned page's pixels turned, each region in its
// band: many spans a line (the column buffer fills within a line), a page
// of many more columns than the buffer holds, thin bands and a band so
// large that its node is cut and the coder's buffer fills within rows that
// repeat.
TEST_F(SpanRunTest, TurnedPagesShowTheUnturnedPageTurned) {
    struct Case {
        const char* name;
        WORD band, cx, cy;
        int per;
    };
    const Case cases[] = {
        {"many spans a line", 16, 600, 300, 150},
        {"more columns than the buffer", 64, 300, 2600, 1},
        {"thin bands", 3, 200, 150, 12},
        {"one large band", 1024, 1000, 400, 120},
    };
    for (const Case& c : cases) {
        for (unsigned seed : {1u, 2u}) {
            SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
            std::vector<Line> lines = RandomLines(seed, c.cx, c.cy, c.per);
            Page(0, c.band, c.cx, c.cy);
            Draw(lines);
            kesl::Coverage flat = Drawn(Regions(Finish(), c.band), c.cx, c.cy);
            Restart();
            EXPECT_EQ(flat.Twice(), 0u);
            for (SHORT angle : {SHORT(90), SHORT(270)}) {
                SCOPED_TRACE(angle);
                Page(angle, c.band, c.cx, c.cy);
                Draw(lines);
                std::vector<kesl::SpanRegion> regions = Regions(Finish(), c.band);
                Restart();
                if (c.band > c.cx) {
                    EXPECT_GT(regions.size(), 1u) << "the band's node is cut";
                }
                kesl::Coverage got = Drawn(regions, c.cy, c.cx);
                ExpectSame(got, Turned(flat, Code(angle), c.cx, c.cy), c.cy, c.cx);
            }
        }
    }
}

// The span data of each band, command by command.
std::vector<std::vector<Bytes>> BandSpanData(const kesl::FramedJob& f) {
    std::vector<std::vector<Bytes>> bands;
    if (f.pages.empty()) return bands;
    for (const kesl::Band& b : f.pages[0].bands) {
        bands.emplace_back();
        for (const auto& c : b.commands)
            if (c.op == 0x27) bands.back().push_back(c.bytes);
    }
    return bands;
}

// Lines that fit the column buffer at once (at most 2,024 runs) code on a
// turned page byte for byte as their rows do on an unturned page of the
// printer's size, given row by row. The lines' runs are short in the first
// 2,000 printer rows (rows of many spans, each unlike the one above: the
// coder's buffer fills and the node of a large band is cut) and long below
// (repeated rows), with empty lines between.
TEST_F(SpanRunTest, TurnedRowsCodeAsTheSameRowsUnturned) {
    const WORD cx = 3000, cy = 100;
    for (WORD band : {WORD(4096), WORD(48)}) {
        for (unsigned seed : {3u, 4u}) {
            std::mt19937 rng(seed);
            auto pick = [&rng](LONG lo, LONG hi) {
                return lo + LONG(rng() % unsigned(hi - lo + 1));
            };
            std::vector<Line> lines;
            for (LONG y = 0; y < cy; y++) {
                if (y % 10 == 7) continue;
                Line l{y, {}};
                for (LONG x = pick(0, 50); x < cx && l.spans.size() < 22;) {
                    LONG most = x < 2000 ? 100 : 400, least = x < 2000 ? 1 : 100;
                    l.spans.push_back({x, x + pick(least, most)});
                    x = l.spans.back().second + pick(least, most);
                }
                lines.push_back(l);
            }
            for (SHORT angle : {SHORT(90), SHORT(270)}) {
                SCOPED_TRACE("band " + std::to_string(band) + " seed " + std::to_string(seed) +
                             " angle " + std::to_string(angle));
                // The printer's rows of the turned lines, each as its runs of pixels.
                std::vector<std::vector<bool>> px(cx, std::vector<bool>(cy));
                for (const Line& l : lines)
                    for (auto [x0, x1] : l.spans)
                        for (LONG x = std::max<LONG>(x0, 0);
                             x <= std::min<LONG>(x0 < x1 ? x1 - 1 : x1, cx - 1); x++)
                            px[angle == 90 ? cx - 1 - x : x][angle == 90 ? l.y : cy - 1 - l.y] =
                                true;
                std::vector<Line> rows;
                for (LONG r = 0; r < cx; r++) {
                    Line row{r, {}};
                    for (LONG c = 0; c < cy; c++)
                        if (px[r][c] && (c == 0 || !px[r][c - 1]))
                            row.spans.push_back({c, c + 1});
                        else if (px[r][c])
                            row.spans.back().second = c + 1;
                    if (!row.spans.empty()) rows.push_back(row);
                }
                Page(angle, band, cx, cy);
                Draw(lines);
                std::vector<std::vector<Bytes>> turned = BandSpanData(Finish());
                Restart();
                Page(0, band, cy, cx);
                Draw(rows);
                std::vector<std::vector<Bytes>> flat = BandSpanData(Finish());
                Restart();
                EXPECT_EQ(turned, flat);
                if (band > cx) {
                    EXPECT_GT(turned.at(0).size(), 1u) << "the band's node is cut";
                }
            }
        }
    }
}

TEST_F(SpanRunTest, BandBoundaryStartsAnAbsoluteNode) {
    Page(0);
    Draw({{62, {{10, 15}}}, {63, {{10, 15}}}, {64, {{10, 15}}}, {65, {{10, 15}}}});
    kesl::FramedJob f = Finish();
    std::vector<kesl::SpanRegion> regions = Regions(f, 64);
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].band, 0);
    EXPECT_EQ(regions[1].band, 1);
    const kesl::Band& b1 = f.pages[0].bands[1];
    for (const auto& c : b1.commands)
        if (c.op == 0x27) {
            EXPECT_EQ(Bytes(c.bytes.begin() + 4, c.bytes.begin() + 7), (Bytes{0x0A, 0x80, 0x40}));
        }
}

// Lines sent bottom-up on an unturned page, and top-down on a page turned by
// 180 degrees, both move the rows upwards.
TEST_F(SpanRunTest, RowsMovingUpwards) {
    for (SHORT angle : {SHORT(0), SHORT(180)}) {
        SCOPED_TRACE(angle);
        Page(angle);
        // The first line shows nothing: the node starts at the first visible span.
        std::vector<Line> lines{{angle ? 2 : 61, {{5, 4}}}};
        for (LONG y = 60; y >= 1; y -= (y % 4 ? 1 : 3))
            lines.push_back({angle ? 63 - y : y, {{y, y + 9}}});
        Draw(lines);
        std::vector<kesl::SpanRegion> regions = Regions(Finish(), 64);
        ExpectSame(Drawn(regions, kW, kH), Expected(lines, Code(angle)), kW, kH);
        Restart();
    }
}

// A band of very many small spans is cut into several 0x27 commands, each
// below the 16-bit length.
TEST_F(SpanRunTest, LargeNodeIsCutBelowTheCommandLength) {
    for (SHORT angle : {SHORT(0), SHORT(90)}) {
        SCOPED_TRACE(angle);
        Page(angle, 1024, 1000, 400);
        std::vector<Line> lines;
        for (LONG y = 0; y < 400; y++) {
            Line l{y, {}};
            for (LONG x = y % 3; x < 1000; x += 7 + (y % 2)) l.spans.push_back({x, x + 2});
            lines.push_back(l);
        }
        DL_ATTR attr = Solid();
        ASSERT_EQ(DirectBeginNscan(w_, nullptr, nullptr, &attr, nullptr), 0);
        for (const Line& l : lines) ASSERT_EQ(Send(l), 0);
        ASSERT_EQ(DirectEndNscan(w_), 0);
        kesl::FramedJob f = Finish();
        std::vector<kesl::SpanRegion> regions = Regions(f, 1024);
        EXPECT_GT(regions.size(), 1u);
        size_t pixels = 0;
        for (const Line& l : lines)
            for (auto [x0, x1] : l.spans) pixels += size_t(std::min<LONG>(x1, 1000) - x0);
        int w = angle ? 400 : 1000, h = angle ? 1000 : 400;
        kesl::Coverage c = Drawn(regions, w, h);
        EXPECT_EQ(c.Covered(), pixels);
        EXPECT_EQ(c.Twice(), 0u);
        Restart();
    }
}

// A line with more spans than the column buffer holds is cut, not dropped;
// a span longer than a length can say goes out in pieces.
TEST_F(SpanRunTest, LongLinesAndSpansAreKept) {
    Page(270, 64, 6000, 20);
    Line many{3, {}};
    for (LONG x = 0; x < 6000; x += 2) many.spans.push_back({x, x + 1});
    DL_ATTR attr = Solid();
    ASSERT_EQ(DirectBeginNscan(w_, nullptr, nullptr, &attr, nullptr), 0);
    ASSERT_EQ(Send(many), 0);
    ASSERT_EQ(DirectEndNscan(w_), 0);
    kesl::Coverage c = Drawn(Regions(Finish(), 64), 20, 6000);
    EXPECT_EQ(c.Covered(), 3000u);
    for (int y = 0; y < 6000; y++) ASSERT_EQ(c.At(20 - 1 - 3, y), y % 2 ? 0 : 1) << y;
}

TEST_F(SpanRunTest, SpanLongerThanALength) {
    Page(0, 64, 20000, 8);
    Draw({{3, {{0, 20000}}}});
    std::vector<kesl::SpanRegion> regions = Regions(Finish(), 64);
    ASSERT_EQ(regions.size(), 1u);
    ASSERT_EQ(regions[0].spans.size(), 2u);
    EXPECT_TRUE(Drawn(regions, 20000, 8).IsRect(0, 3, 19999, 3));
}

// One run per writer: a second begin is ignored, lines and an end without
// an open run do nothing.
TEST_F(SpanRunTest, OneRunAtATime) {
    Page(0);
    DL_ATTR attr = Solid(0x0000FF);
    DL_ATTR other = Solid(0x00FF00);
    EXPECT_EQ(Send({5, {{1, 3}}}), 0);
    EXPECT_EQ(DirectEndNscan(w_), 0);
    ASSERT_EQ(DirectBeginNscan(w_, nullptr, nullptr, &attr, nullptr), 0);
    ASSERT_EQ(DirectBeginNscan(w_, nullptr, nullptr, &other, nullptr), 0);
    EXPECT_EQ(Send({5, {{1, 3}}}), 0);
    EXPECT_EQ(DirectEndNscan(w_), 0);
    EXPECT_EQ(DirectEndNscan(w_), 0);
    EXPECT_EQ(Send({6, {{1, 3}}}), 0);
    EXPECT_EQ(List()->cObjects, 1);
    kesl::FramedJob f = Finish();
    std::vector<kesl::Command> cmds = Flat(f);
    for (const auto& c : cmds)
        if (c.op == 0x46) {
            EXPECT_EQ(c.U8(2), 0xFF) << "the first run's colour";
        }
    EXPECT_TRUE(Drawn(Regions(f, 64), kW, kH).IsRect(1, 5, 2, 5));
}

TEST_F(SpanRunTest, ArgumentsAndPages) {
    DL_ATTR attr = Solid();
    PageSpec spec;
    DWORD limits[5] = {spec.fontBudget, spec.objectLimit, spec.patternLimit, 1u << 20, 0};
    DL_INITINFO init = {0, 5, limits, h_, 0x31, nullptr, nullptr};
    w_ = DirectCreate(&init);
    ASSERT_NE(w_, nullptr);
    EXPECT_EQ(DirectBeginNscan(w_, nullptr, nullptr, &attr, nullptr), DLERR_PARAM) << "no page";
    EXPECT_EQ(DirectPixel(w_, 1, 1, &attr), DLERR_PARAM);
    DirectTerminate(w_);
    w_ = nullptr;
    Page(0);
    EXPECT_EQ(DirectBeginNscan(w_, nullptr, nullptr, nullptr, nullptr), DLERR_PARAM);
    ASSERT_EQ(DirectBeginNscan(w_, nullptr, nullptr, &attr, nullptr), 0);
    DL_SPAN header = {0, 4};
    EXPECT_EQ(DirectScanline(w_, 0, &header), 0);
    EXPECT_EQ(DirectScanline(w_, 1, nullptr), 0);
    EXPECT_EQ(DirectScanline(w_, 1, &header), 0);
    EXPECT_EQ(DirectEndNscan(w_), 0);
    EXPECT_EQ(List()->cObjects, 0) << "lines without spans make no node";
}

TEST_F(SpanRunTest, StoredStatusStopsEveryEntry) {
    Page(0);
    DL_ATTR attr = Solid();
    ASSERT_EQ(DirectBeginNscan(w_, nullptr, nullptr, &attr, nullptr), 0);
    w_->sStatus = DLERR_WRITE;
    EXPECT_EQ(Send({5, {{1, 3}}}), DLERR_WRITE);
    EXPECT_EQ(DirectEndNscan(w_), DLERR_WRITE);
    EXPECT_EQ(DirectPixel(w_, 1, 1, &attr), DLERR_WRITE);
    EXPECT_EQ(List()->cObjects, 0);
    SpanRunDrop(w_);
    EXPECT_EQ(w_->pSpanRun, nullptr);
    w_->sStatus = 0;
}

// Memory that fails for the run, or for a node of it, is kept as the
// status; the run is gone and later lines and its end do nothing.
TEST_F(SpanRunTest, MemoryFailures) {
    for (SHORT angle : {SHORT(0), SHORT(90)}) {
        SCOPED_TRACE(angle);
        Page(angle);
        DL_ATTR attr = Solid();
        {
            PoolSqueeze squeeze(ChannelKey(&w_->channel, DL_KEY_GENERAL));
            EXPECT_EQ(DirectBeginNscan(w_, nullptr, nullptr, &attr, nullptr), DLERR_NOMEMORY);
        }
        EXPECT_EQ(w_->pSpanRun, nullptr);
        EXPECT_EQ(Send({5, {{1, 3}}}), DLERR_NOMEMORY);
        Restart();

        Page(angle);
        ASSERT_EQ(DirectBeginNscan(w_, nullptr, nullptr, &attr, nullptr), 0);
        {
            PoolSqueeze squeeze(ListNodeKey(List()));
            EXPECT_EQ(Send({5, {{1, 3}}}), 0) << "coded in the run's own buffer";
            EXPECT_EQ(DirectEndNscan(w_), DLERR_NOMEMORY);
            EXPECT_EQ(DirectPixel(w_, 1, 1, &attr), DLERR_NOMEMORY);
        }
        EXPECT_EQ(w_->pSpanRun, nullptr);
        EXPECT_EQ(List()->cObjects, 0);
        Restart();
    }
    Page(0);
    DL_ATTR attr = Solid();
    {
        PoolSqueeze squeeze(ListNodeKey(List()));
        EXPECT_EQ(DirectPixel(w_, 1, 1, &attr), DLERR_NOMEMORY);
    }
    EXPECT_EQ(List()->cObjects, 0);
}

struct PixelCase {
    SHORT angle;
    LONG x, y;
    int px, py;
};

TEST_F(SpanRunTest, PixelAtEveryRotation) {
    const PixelCase cases[] = {
        {0, 0, 0, 0, 0},     {90, 0, 0, 0, 99},     {180, 0, 0, 99, 199},
        {270, 0, 0, 199, 0}, {0, 70, 150, 70, 150},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.angle);
        Page(c.angle, 64, 100, 200);
        DL_ATTR attr = Solid(0x123456);
        EXPECT_EQ(DirectPixel(w_, c.x, c.y, &attr), 0);
        EXPECT_EQ(DirectPixel(w_, 100, 0, &attr), 0) << "off the page";
        EXPECT_EQ(List()->cObjects, 1);
        std::vector<kesl::SpanRegion> regions = Regions(Finish(), 64);
        ASSERT_EQ(regions.size(), 1u);
        ASSERT_EQ(regions[0].spans.size(), 1u);
        EXPECT_EQ(regions[0].spans[0].x, c.px);
        EXPECT_EQ(regions[0].spans[0].y, c.py);
        EXPECT_EQ(regions[0].spans[0].length, 1);
        Restart();
    }
}

// Through the module: a run left open at the page end still reaches the
// page, and the next page starts without it.
class SpanModuleTest : public WriterTest {};

TEST_F(SpanModuleTest, PageEndClosesTheOpenRun) {
    DLCONTEXT* ctx = Init();
    ASSERT_NE(ctx, nullptr);
    DL_JOBINFO job = Job();
    ASSERT_EQ(dl_->pfnDlJobStart(ctx, &job), 0);
    DL_PAGEINFO page = A4();
    DL_ATTR attr = {13, 1, 0, 0xFFFFFF, 0};
    const DL_SPAN line[2] = {{0, 7}, {3, 9}};
    for (int i = 0; i < 2; i++) {
        ASSERT_EQ(dl_->pfnDlPageStart(ctx, &page), 0);
        if (i == 0) {
            ASSERT_EQ(dl_->pfnDlBeginNscan(ctx, nullptr, nullptr, &attr, nullptr), 0);
        }
        EXPECT_EQ(dl_->pfnDlScanline(ctx, 2, line, 0), 0);
        EXPECT_EQ(dl_->pfnDlGetInfo(ctx, DLGI_OBJECTCOUNT, 0), 0);
        ASSERT_EQ(dl_->pfnDlPageEnd(ctx, nullptr), 0);
    }
    EXPECT_EQ(dl_->pfnDlEndNscan(ctx), 0);
    ASSERT_EQ(dl_->pfnDlJobEnd(ctx, nullptr), 0);
    EXPECT_EQ(dl_->pfnDlTerminate(ctx), 0);
    std::vector<kesl::FramedJob> jobs = PrintedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_EQ(jobs[0].pages.size(), 2u);
    std::vector<kesl::SpanRegion> first, second;
    std::string error;
    ASSERT_TRUE(kesl::PageSpanRegions(jobs[0].pages[0], &first, &error)) << error;
    ASSERT_TRUE(kesl::PageSpanRegions(jobs[0].pages[1], &second, &error)) << error;
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(first[0].spans.size(), 1u);
    EXPECT_EQ(first[0].spans[0].x, 3);
    EXPECT_EQ(first[0].spans[0].y, 7);
    EXPECT_EQ(first[0].spans[0].length, 6);
    EXPECT_TRUE(second.empty());
}

}  // namespace
}  // namespace tqtest
