// Span runs and clip pieces through a real writer context of tqemit.dll:
// one-row fills go through the dispatch and the scan-run batcher, the
// printed stream is decoded by the independent decoders, and its spans and
// filled outlines must cover exactly the rows drawn (mapped into the cell
// under a layout and turned with the page), each pixel once; the clips the stream
// declares for a region must cover exactly the region.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dispatch.h"
#include "draw_device.h"
#include "kesl_decoder.h"
#include "kesl_raster.h"
#include "kesl_shapes.h"
#include "support/temp_root.h"
#include "winplat_test.h"
#include "winspool.h"
#include "writer_page.h"
#include "writer_records.h"

namespace {

using drawtest::DrawDevice;

constexpr const char16_t* kPrinters[2] = {u"Span Printer", u"Other Printer"};
const char* const kSpoolFiles[2] = {"c/spool/Span Printer.prn", "c/spool/Other Printer.prn"};
constexpr LONG kPage = 1000;  // page and sheet, pixels square
constexpr LONG kBand = 64;    // band height of the page record

// One job of one page on a spooler printer, drawn by the device.
class WriterJob : public tqtest::RootTest {
protected:
    void SetUp() override {
        for (int i = 0; i < 2; i++) {
            ASSERT_TRUE(
                winplat::AddPrinter({kPrinters[i], u"Span Driver", u"LPT1:", PRINTER_ALL_ACCESS}));
            ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinters[i]), &printer_[i], nullptr));
        }
        dl_ = drawtest::WriterModule();
        ASSERT_NE(dl_, nullptr) << "tqemit.dll does not load";
    }
    void TearDown() override {
        for (HANDLE h : printer_)
            if (h) ClosePrinter(h);
    }
    // Starts a job and a page at the angle; the device draws into it.
    DLCONTEXT* Start(DrawDevice& d, SHORT angle, int printer = 0) {
        DOC_INFO_1W doc{const_cast<LPWSTR>(u"spans"), nullptr, const_cast<LPWSTR>(u"RAW")};
        EXPECT_NE(StartDocPrinterW(printer_[printer], 1, reinterpret_cast<BYTE*>(&doc)), 0u);
        info_[printer] =
            DL_INITINFO{DLI_KIND_DIRECT, 5, limits_, printer_[printer], 0x1F, nullptr, nullptr};
        DLCONTEXT* ctx = dl_->pfnDlInitialize(&info_[printer]);
        EXPECT_NE(ctx, nullptr);
        DL_JOBINFO job{};
        job.wModelHi = 0x4B31;
        job.wModelLo = 0x3030;
        job.cCopies = 1;
        job.pszDocName = "spans";
        EXPECT_EQ(dl_->pfnDlJobStart(ctx, &job), 0);
        DL_PAGEINFO page = tqtools::PageRecord(9, kPage, kPage, kPage, kPage, kBand, angle);
        EXPECT_EQ(dl_->pfnDlPageStart(ctx, &page), 0);
        d.m.pDlTable = reinterpret_cast<void**>(const_cast<DLFUNCTIONS*>(dl_));
        d.d()->dvWriter = ctx;
        d.d()->dvAngle = angle;
        d.d()->dvBandSize = kBand;
        return ctx;
    }
    // Ends page and job; the page of the printer's last job.
    kesl::Page FinishPage(DrawDevice& d, DLCONTEXT* ctx, int printer = 0) {
        FlushPendingDrawing(&d.m, d.d());
        EXPECT_EQ(dl_->pfnDlPageEnd(ctx, nullptr), 0);
        EXPECT_EQ(dl_->pfnDlJobEnd(ctx, nullptr), 0);
        dl_->pfnDlTerminate(ctx);
        EndDocPrinter(printer_[printer]);
        d.d()->dvWriter = nullptr;
        std::string file = tqtest::ReadHostFile(root_.host(kSpoolFiles[printer]));
        kesl::Stream s = kesl::Decode(std::vector<uint8_t>(file.begin(), file.end()));
        EXPECT_TRUE(s.ok()) << s.error;
        if (!s.ok() || s.jobs.empty()) return {};
        kesl::FramedJob f = kesl::Frame(s.jobs.back());
        EXPECT_EQ(f.pages.size(), 1u);
        return f.pages.empty() ? kesl::Page{} : f.pages[0];
    }
    // The same; what the page fills: its spans and its filled polygons,
    // each cut to its band.
    std::vector<kesl::Span> Finish(DrawDevice& d, DLCONTEXT* ctx, int printer = 0) {
        kesl::Page page = FinishPage(d, ctx, printer);
        std::vector<kesl::Span> spans;
        std::vector<kesl::SpanRegion> regions;
        std::string error;
        EXPECT_TRUE(kesl::PageSpanRegions(page, &regions, &error)) << error;
        for (const auto& r : regions) spans.insert(spans.end(), r.spans.begin(), r.spans.end());
        std::vector<kesl::Span> filled;
        EXPECT_TRUE(kesl::PagePolygonSpans(page, kBand, &filled, &error)) << error;
        outlined_ = !filled.empty();
        spans.insert(spans.end(), filled.begin(), filled.end());
        return spans;
    }

    HANDLE printer_[2] = {};
    const DLFUNCTIONS* dl_ = nullptr;
    DWORD limits_[5] = {0x100000, 0x40000, 0x20000, 0x100000, 0};
    DL_INITINFO info_[2] = {};
    bool outlined_ = false;  // the last finished page filled polygons
};

struct Row {
    LONG y, x0, x1;
};

// A disc of one-row fills. Under a layout several source rows land on one
// device row; they get the extent of the first of them, so that the rows a
// device row drops are the ones it has drawn. The left ends step so that
// no rows of different device rows merge into a taller rectangle. No end
// of the disc collapses in the cell (a mapped fill keeps a collapsed row
// one pixel high, a mapped outline draws its exact image): the last row
// ends where a device row ends and every row is at least three pixels wide.
std::vector<Row> CellDisc(DrawDevice& d, LONG cx, LONG cy, LONG r) {
    std::vector<Row> rows;
    LONG last = -1, i = 0, x0 = 0, x1 = 0, bottom = cy + r;
    while (d.Map({0, bottom}).y == d.Map({0, bottom - 1}).y) bottom--;
    for (LONG y = cy - r; y < bottom; y++) {
        LONG row = d.Map({0, y}).y;
        if (row != last) {
            LONG dy = y - cy, half = 2;
            while ((half + 1) * (half + 1) + dy * dy <= r * r) half++;
            x0 = cx - half + i++ % 3;
            x1 = cx + half + 1;
            last = row;
        }
        rows.push_back({y, x0, x1});
    }
    return rows;
}

using Pixels = std::set<std::pair<LONG, LONG>>;

// Where the device draws the rows: through the cell under a layout, the
// way a mapped fill lands (a collapsed side keeps one pixel).
Pixels Expected(DrawDevice& d, const std::vector<Row>& rows) {
    Pixels px;
    for (const Row& r : rows) {
        RECTL in = {r.x0, r.y, r.x1, r.y + 1}, out;
        MapRectToCell(&d.m, d.d(), &in, &out);
        if (out.bottom == out.top) out.bottom++;
        if (out.right == out.left) out.right++;
        for (LONG y = out.top; y < out.bottom; y++)
            for (LONG x = out.left; x < out.right; x++) px.insert({x, y});
    }
    return px;
}

// A pixel of the driver's page on the printer's page at the angle.
std::pair<int, int> Turn(LONG x, LONG y, SHORT angle) {
    switch (angle) {
    case 90: return {int(y), int(kPage - 1 - x)};
    case 180: return {int(kPage - 1 - x), int(kPage - 1 - y)};
    case 270: return {int(kPage - 1 - y), int(x)};
    default: return {int(x), int(y)};
    }
}

void ExpectCoverage(const std::vector<kesl::Span>& spans, const Pixels& want, SHORT angle) {
    kesl::Coverage got(kPage, kPage);
    got.Draw(spans);
    EXPECT_EQ(got.Outside(), 0u);
    EXPECT_EQ(got.Twice(), 0u);
    EXPECT_EQ(got.Covered(), want.size());
    int wrong = 0;
    for (const auto& [x, y] : want) {
        auto [px, py] = Turn(x, y, angle);
        if (got.At(px, py) != 1 && ++wrong < 5) ADD_FAILURE() << "pixel " << x << "," << y;
    }
}

// Upright pages send merged rows as scan lines. Turned pages send scan
// lines when the data file allows them and there is no layout, else
// outlines, trimmed by the edge switch since the printer fills their
// boundary; under a layout the switch for scan lines changes nothing.
TEST_F(WriterJob, RowsLandOnceAtEveryAngleAndLayout) {
    struct Case {
        SHORT angle;
        int cells;
        bool scanLines;  // the data file allows direct scan lines
    } cases[] = {
        {0, 1, false},   {180, 1, false}, {90, 1, true},   {270, 1, true}, {90, 1, false},
        {270, 1, false}, {0, 2, false},   {180, 2, false}, {0, 4, false},  {180, 4, false},
        {90, 2, true},   {270, 2, true},  {90, 4, true},   {270, 4, true}, {90, 2, false},
        {270, 2, false}, {90, 4, false},  {270, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " cells " << c.cells
                                        << (c.scanLines ? " scan lines allowed" : ""));
        bool turned = c.angle == 90 || c.angle == 270;
        bool direct = turned && c.scanLines && c.cells == 1;
        DrawDevice d(c.cells, kPage, kPage);
        ASSERT_TRUE(d.ok);
        if (c.cells > 1) d.d()->dvSheetSlots = WORD(c.cells - 1);
        d.TagFlags(c.scanLines ? MDT_DIRECT_SCANLINES : 0);
        d.d()->dvExclusiveEdges = turned && !direct;
        DLCONTEXT* ctx = Start(d, c.angle);
        ASSERT_NE(ctx, nullptr);
        // Rows narrower than the bands go out as scan lines.
        if (c.scanLines) d.d()->dvBandSize = 400;
        DL_BRUSH brush = {DLBR_SOLID, 0, 0, 0x203040, 0xFFFFFF, 0, 0, nullptr};
        DL_ATTR attr = {13, 1, 0, 0xFFFFFF, 0};
        std::vector<Row> rows = CellDisc(d, 500, 400, 150);
        for (const Row& r : rows) {
            RECTL rc = {r.x0, r.y, r.x1, r.y + 1};
            ASSERT_EQ(DispatchRectangle(&d.m, d.d(), 2, &rc, nullptr, &brush, &attr, nullptr), 0);
        }
        Pixels want = Expected(d, rows);
        ExpectCoverage(Finish(d, ctx), want, c.angle);
        EXPECT_EQ(outlined_, turned && !direct);
    }
}

// Two devices drawing in turn on one thread, each into its own job.
TEST_F(WriterJob, InterleavedDevicesEachPrintTheirOwnRows) {
    DrawDevice one(1, kPage, kPage), two(1, kPage, kPage);
    DLCONTEXT* a = Start(one, 0, 0);
    DLCONTEXT* b = Start(two, 90, 1);
    ASSERT_TRUE(a && b);
    two.TagFlags(MDT_DIRECT_SCANLINES);
    two.d()->dvBandSize = 400;
    DL_BRUSH brush = {DLBR_SOLID, 0, 0, 0, 0xFFFFFF, 0, 0, nullptr};
    DL_ATTR attr = {13, 1, 0, 0xFFFFFF, 0};
    std::vector<Row> mine, theirs;
    for (LONG y = 100; y < 160; y++) {
        mine.push_back({y, 100, 200 + y});
        theirs.push_back({y, 600, 700});
    }
    for (size_t i = 0; i < mine.size(); i++) {
        RECTL r1 = {mine[i].x0, mine[i].y, mine[i].x1, mine[i].y + 1};
        RECTL r2 = {theirs[i].x0, theirs[i].y, theirs[i].x1, theirs[i].y + 1};
        ASSERT_EQ(DispatchRectangle(&one.m, one.d(), 2, &r1, nullptr, &brush, &attr, nullptr), 0);
        ASSERT_EQ(DispatchRectangle(&two.m, two.d(), 2, &r2, nullptr, &brush, &attr, nullptr), 0);
    }
    ExpectCoverage(Finish(two, b, 1), Expected(two, theirs), 90);
    ExpectCoverage(Finish(one, a, 0), Expected(one, mine), 0);
}

// Rectangle clips the page's bands define (object definition 0x68, then
// the clip's shape 0x24 with mode 3 and its corners), each once.
std::set<std::vector<int>> DeclaredClipRects(const kesl::Page& page) {
    std::set<std::vector<int>> rects;
    for (const kesl::Band& band : page.bands)
        for (size_t i = 0; i + 1 < band.commands.size(); i++) {
            const kesl::Command& def = band.commands[i];
            const kesl::Command& shape = band.commands[i + 1];
            if (def.op != 0x68 || shape.op != 0x24 || shape.U8(1) != 3) continue;
            std::vector<int> r;
            for (size_t k = 0; k < 4; k++) r.push_back(int(int16_t(shape.U16(2 + 2 * k))));
            rects.insert(r);
        }
    return rects;
}

TEST_F(WriterJob, DeclaredClipPiecesCoverTheRegion) {
    const std::vector<std::vector<RECTL>> regions = {
        {{100, 100, 400, 200}, {100, 200, 200, 350}},                    // an L
        {{300, 0, 400, 50}, {200, 50, 400, 100}, {100, 100, 400, 150}},  // a staircase
        {{0, 0, 100, 100}, {200, 0, 300, 100}, {0, 100, 300, 120}},      // a U upside down
        {{0, 0, 50, 50}, {500, 500, 600, 700}, {500, 700, 650, 900}},    // apart, across bands
    };
    for (const auto& rects : regions) {
        SCOPED_TRACE(testing::Message() << "region of " << rects.size());
        DrawDevice d(1, kPage, kPage);
        DLCONTEXT* ctx = Start(d, 0);
        ASSERT_NE(ctx, nullptr);
        CLIPOBJ* pco = winplat::MakeClip(rects);
        ASSERT_NE(pco, nullptr);
        pco->iDComplexity = DC_COMPLEX;
        CLIPREC* rec = GetClipRecord(&d.m, d.d(), pco);
        ASSERT_NE(rec, CLIPREC_FAILED);
        ASSERT_EQ(rec->dwKind, DWORD(CLIPREC_REGION));
        // A fill over the whole page carries every piece into the stream.
        DL_BRUSH brush = {DLBR_SOLID, 0, 0, 0x203040, 0xFFFFFF, 0, 0, nullptr};
        DL_ATTR attr = {13, 1, 0, 0xFFFFFF, 0};
        RECTL all = {0, 0, kPage, kPage};
        EXPECT_EQ(DispatchBltFill(&d.m, d.d(), &all, &brush, &attr, rec), 0);
        std::set<std::vector<int>> declared = DeclaredClipRects(FinishPage(d, ctx));
        std::multiset<std::pair<LONG, LONG>> got, want;
        for (const auto& r : declared)
            for (LONG y = r[1]; y < r[3]; y++)
                for (LONG x = r[0]; x < r[2]; x++) got.insert({x, y});
        for (const RECTL& r : rects)
            for (LONG y = r.top; y < r.bottom; y++)
                for (LONG x = r.left; x < r.right; x++) want.insert({x, y});
        EXPECT_FALSE(declared.empty());
        EXPECT_EQ(got, want);
        winplat::DeleteClip(pco);
    }
}

}  // namespace
