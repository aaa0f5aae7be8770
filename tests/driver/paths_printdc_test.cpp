// Lines, polygons, Bezier figures, rectangles and ellipses drawn on a
// printer DC of tqdraw.dll with cosmetic, dashed and wide pens and solid,
// hatch and pattern brushes: the engine hands every one to the path hooks
// (realising the brushes through DrvRealizeBrush), and the printer's output
// decodes to the shapes drawn, the hatch and the pattern tiled in their
// colours, and passes the store model.
#include <winddi.h>

#include <algorithm>
#include <map>
#include <utility>

#include "device_fixture.h"
#include "driver_paths_page.h"
#include "kesl_decoder.h"
#include "kesl_patterns.h"
#include "kesl_shapes.h"
#include "kesl_store_model.h"

namespace {

using tqtest::DeviceTest;

// The cross hatch's 8 x 8 rows, set bits on the lines.
bool CrossHatch(int x, int y) { return x % 8 == 4 || y % 8 == 4; }

class PathsPrintDc : public DeviceTest {
protected:
    // Settings without colour matching, so that colours reach the stream
    // as they were drawn.
    DRVDEVMODE Plain() {
        DRVDEVMODE d = Settings(600, 2);
        d.dm.dmICMMethod = DMICMMETHOD_NONE;
        d.pd.pdIcmOn = 0;
        d.pd.pdColorMatchSystem = 0;
        return d;
    }
    static std::vector<BYTE> Output() {
        std::vector<BYTE> all;
        for (const auto& w : winplat::PrinterWrites()) all.insert(all.end(), w.begin(), w.end());
        return all;
    }
};

TEST_F(PathsPrintDc, ShapesAndBrushesReachTheStream) {
    DRVDEVMODE d = Plain();
    winplat::ClearPrinterWrites();
    HDC dc = CreateDCW(u"WINSPOOL", printerName_.c_str(), nullptr, &d.dm);
    ASSERT_NE(dc, nullptr);
    DOCINFOW doc{sizeof(DOCINFOW), u"Paths", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &doc), 0);
    ASSERT_GT(StartPage(dc), 0);
    winplat::ClearDdiCalls();
    ASSERT_TRUE(tqtools::DrawPathsPage(dc));
    std::map<std::string, int> hooks;
    for (const auto& c : winplat::DdiCalls()) hooks[c.name]++;
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    EXPECT_TRUE(DeleteDC(dc));

    // Every figure went to a path hook, none was broken down.
    EXPECT_EQ(hooks["DrvFillPath"], 2);
    EXPECT_EQ(hooks["DrvStrokeAndFillPath"], 2);
    EXPECT_EQ(hooks["DrvStrokePath"], 3);
    EXPECT_EQ(hooks["DrvBitBlt"], 0);

    kesl::Stream s = kesl::Decode(Output());
    ASSERT_TRUE(s.ok()) << s.error;
    ASSERT_EQ(s.jobs.size(), 1u);
    kesl::FramedJob job = kesl::Frame(s.jobs[0]);
    ASSERT_EQ(job.error, "");
    ASSERT_EQ(job.pages.size(), 1u);
    kesl::StoreReport stores = kesl::CheckStores(job);
    EXPECT_TRUE(stores.ok()) << stores.error;
    // The outlined rectangle and ellipse are a fill and an outline object
    // each (their colours differ).
    EXPECT_EQ(stores.Count(0x24), 3u);  // the hatch rectangle, the outlined one
    EXPECT_GE(stores.Count(0x25), 3u);  // the pattern polygon, the dashed and the wide lines
    EXPECT_EQ(stores.Count(0x26), 3u);  // the ellipse and the Bezier figure
    EXPECT_EQ(stores.Count(0x66), 2u);

    std::vector<uint32_t> widths, masks;
    for (const kesl::Band& b : job.pages[0].bands)
        for (const kesl::Command& c : b.commands)
            if (c.op == 0x41) widths.push_back(c.U16(1)), masks.push_back(c.U32(3));
    EXPECT_NE(std::find(widths.begin(), widths.end(), 20u), widths.end());
    EXPECT_TRUE(std::any_of(masks.begin(), masks.end(),
                            [](uint32_t m) { return m != 0xFFFFFFFF && m != 0; }));

    // The pattern polygon as drawn, (500, 100), (900, 150), (600, 400): the
    // printer fills a polygon's right and bottom edges, so the vertices
    // there come in by one pixel.
    std::vector<kesl::DrawnPolygon> polygons;
    std::string error;
    ASSERT_TRUE(kesl::PagePolygons(job.pages[0], &polygons, &error)) << error;
    const std::vector<std::pair<int, int>> triangle = {{500, 100}, {899, 150}, {600, 399}};
    EXPECT_TRUE(std::any_of(polygons.begin(), polygons.end(), [&](const kesl::DrawnPolygon& drawn) {
        std::vector<std::pair<int, int>> pts;
        for (const kesl::Point& p : drawn.polygon.points) pts.push_back({p.x, p.y});
        if (pts.size() == 4 && pts.front() == pts.back()) pts.pop_back();
        return pts == triangle;
    }));

    kesl::PagePatternsRead read;
    ASSERT_TRUE(kesl::ReadPagePatterns(job.pages[0], &read, &error)) << error;
    int hatched = 0, patterned = 0;
    for (const kesl::PatternFill& f : read.fills) {
        if (f.pattern < 0) continue;
        const kesl::StoredPattern& p = read.patterns[size_t(f.pattern)];
        ASSERT_EQ(p.edge, 32);
        int wrong = 0;
        if (!p.color) {
            hatched++;
            EXPECT_EQ(f.colorA, tqtools::kPathsHatchColour);  // the hatch lines
            const int scale = 4;                              // lines 4 pixels wide at 600 dpi
            for (int y = 0; y < 32; y++)
                for (int x = 0; x < 32; x++)
                    wrong += p.At(x, y) != uint32_t(CrossHatch(x / scale, y / scale));
        } else {
            patterned++;
            for (int y = 0; y < 32; y++)
                for (int x = 0; x < 32; x++)
                    wrong += p.At(x, y) != tqtools::PathsPatternRgb(x % 8, y % 8);
        }
        EXPECT_EQ(wrong, 0) << (p.color ? "pattern" : "hatch");
    }
    EXPECT_EQ(hatched, 1);
    EXPECT_EQ(patterned, 1);
}

}  // namespace
