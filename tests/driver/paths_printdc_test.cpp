// Lines, polygons, Bezier figures, rectangles and ellipses drawn on a
// printer DC of tqdraw.dll with cosmetic, dashed and wide pens and solid,
// hatch and pattern brushes: the engine hands every one to the path hooks
// (realising the brushes through DrvRealizeBrush), and the printer's output
// decodes to the shapes drawn, the hatch and the pattern tiled in their
// colours, and passes the store model.
#include <winddi.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "device_fixture.h"
#include "kesl_decoder.h"
#include "kesl_patterns.h"
#include "kesl_store_model.h"

namespace {

using tqtest::DeviceTest;

// The pattern brush's 8 x 8 image: four colours, as RGB values.
uint32_t PatternRgb(int x, int y) {
    const uint32_t colours[4] = {0x10A0F0, 0xF02040, 0x30C050, 0x808080};
    return colours[(x / 2 + y * 3 + x * y) % 4];
}

// A packed top-down 24-bit DIB of the image.
std::vector<BYTE> PatternDib() {
    std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + 8 * 24, 0);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = 8;
    h.biHeight = -8;
    h.biPlanes = 1;
    h.biBitCount = 24;
    std::memcpy(dib.data(), &h, sizeof h);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            BYTE* px = dib.data() + sizeof h + y * 24 + x * 3;
            const uint32_t rgb = PatternRgb(x, y);
            px[0] = BYTE(rgb), px[1] = BYTE(rgb >> 8), px[2] = BYTE(rgb >> 16);
        }
    return dib;
}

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
    void DrawPage(HDC dc) {
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(255, 0, 0));
        HGDIOBJ oldBrush = SelectObject(dc, hatch);
        Rectangle(dc, 100, 100, 400, 300);
        std::vector<BYTE> dib = PatternDib();
        HBRUSH pattern = CreateDIBPatternBrushPt(dib.data(), DIB_RGB_COLORS);
        SelectObject(dc, pattern);
        POINT tri[3] = {{500, 100}, {900, 150}, {600, 400}};
        Polygon(dc, tri, 3);
        // Solid fills with a cosmetic outline: a rectangle and an ellipse.
        HBRUSH solid = CreateSolidBrush(RGB(0, 0, 255));
        SelectObject(dc, solid);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        Rectangle(dc, 100, 500, 400, 700);
        Ellipse(dc, 500, 500, 900, 800);
        // Outlines: dashed, wide, and a Bezier figure.
        HPEN dashed = CreatePen(PS_DASH, 1, RGB(0, 128, 0));
        SelectObject(dc, dashed);
        POINT zig[4] = {{100, 900}, {300, 1000}, {500, 900}, {700, 1000}};
        Polyline(dc, zig, 4);
        LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
        HPEN wide = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 20, &lb,
                                 0, nullptr);
        SelectObject(dc, wide);
        POINT vee[3] = {{100, 1200}, {400, 1400}, {700, 1200}};
        Polyline(dc, vee, 3);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        POINT curve[4] = {{100, 1600}, {300, 1500}, {500, 1800}, {700, 1600}};
        PolyBezier(dc, curve, 4);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        for (HGDIOBJ o :
             {HGDIOBJ(hatch), HGDIOBJ(pattern), HGDIOBJ(solid), HGDIOBJ(dashed), HGDIOBJ(wide)})
            DeleteObject(o);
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
    DrawPage(dc);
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

    kesl::PagePatternsRead read;
    std::string error;
    ASSERT_TRUE(kesl::ReadPagePatterns(job.pages[0], &read, &error)) << error;
    int hatched = 0, patterned = 0;
    for (const kesl::PatternFill& f : read.fills) {
        if (f.pattern < 0) continue;
        const kesl::StoredPattern& p = read.patterns[size_t(f.pattern)];
        ASSERT_EQ(p.edge, 32);
        int wrong = 0;
        if (!p.color) {
            hatched++;
            EXPECT_EQ(f.colorA, 0x0000FFu);  // the hatch lines in the brush colour
            const int scale = 4;             // lines 4 pixels wide at 600 dpi
            for (int y = 0; y < 32; y++)
                for (int x = 0; x < 32; x++)
                    wrong += p.At(x, y) != uint32_t(CrossHatch(x / scale, y / scale));
        } else {
            patterned++;
            for (int y = 0; y < 32; y++)
                for (int x = 0; x < 32; x++) wrong += p.At(x, y) != PatternRgb(x % 8, y % 8);
        }
        EXPECT_EQ(wrong, 0) << (p.color ? "pattern" : "hatch");
    }
    EXPECT_EQ(hatched, 1);
    EXPECT_EQ(patterned, 1);
}

}  // namespace
