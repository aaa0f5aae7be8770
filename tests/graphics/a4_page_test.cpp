// A whole A4 page at 600 dpi drawn by the engine into one 24-bit bitmap:
// path fills in both modes, wide and cosmetic lines, Bezier figures and
// blits from every source format, written as PNG for review. Each element
// is checked where its geometry decides the colour.
#include <cmath>
#include <filesystem>

#include "engine_fixture.h"
#include "gdi32/geometry/cosmetic.h"
#include "gdi32/geometry/region.h"
#include "gdi32/geometry/widen.h"

using namespace enginetest;
using winplat::geometry::FillMode;
using winplat::geometry::Path;
using winplat::geometry::Region;

namespace {

const LONG kPageWidth = 4960;   // 210 mm at 600 dpi
const LONG kPageHeight = 7016;  // 297 mm at 600 dpi
const ULONG kWhite = 0xFFFFFF;
const ULONG kRed = 0x0000FF;  // 0x00BBGGRR, as the page's PAL_RGB palette
const ULONG kGreen = 0x00FF00;
const ULONG kBlue = 0xFF0000;
const ULONG kBlack = 0x000000;

POINTFIX Fix(double x, double y) {
    return POINTFIX{static_cast<FIX>(std::lround(x * 16)), static_cast<FIX>(std::lround(y * 16))};
}

// The pixels of region painted in one colour through a solid brush clipped
// by the region.
void Paint(SURFOBJ* page, const Region& region, ULONG color) {
    ASSERT_FALSE(region.Empty());
    Clip clip(region.Rects());
    Brush brush(winplat::MakeSolidBrush(color));
    RECTL bounds = region.Bounds();
    POINTL origin{0, 0};
    ASSERT_TRUE(EngBitBlt(page, nullptr, nullptr, clip.get(), nullptr, &bounds, nullptr, nullptr,
                          brush.get(), &origin, 0xF0F0));
}

// A five-pointed star drawn in one stroke, so that its centre is wound twice.
Path Star(double cx, double cy, double r) {
    Path p;
    const double kPi = 3.14159265358979323846;
    for (int i = 0; i < 5; ++i) {
        double a = -kPi / 2 + i * 4 * kPi / 5;
        POINTFIX pt = Fix(cx + r * std::cos(a), cy + r * std::sin(a));
        if (i == 0)
            p.MoveTo(pt);
        else
            p.LineTo(pt);
    }
    p.CloseFigure();
    return p;
}

// A circle of four Bezier quarters.
void Circle(Path* p, double cx, double cy, double r) {
    const double k = 0.5522847498 * r;
    p->MoveTo(Fix(cx + r, cy));
    const POINTFIX q[12] = {Fix(cx + r, cy + k), Fix(cx + k, cy + r), Fix(cx, cy + r),
                            Fix(cx - k, cy + r), Fix(cx - r, cy + k), Fix(cx - r, cy),
                            Fix(cx - r, cy - k), Fix(cx - k, cy - r), Fix(cx, cy - r),
                            Fix(cx + k, cy - r), Fix(cx + r, cy - k), Fix(cx + r, cy)};
    p->BezierTo(q, 12);
    p->CloseFigure();
}

Region Stroke(const Path& path, double width, winplat::geometry::Join join,
              winplat::geometry::Cap cap, std::vector<double> style = {}) {
    winplat::geometry::GeometricPen pen;
    pen.width = width;
    pen.join = join;
    pen.cap = cap;
    pen.style = std::move(style);
    Path outline;
    EXPECT_TRUE(winplat::geometry::WidenPath(path, pen, outline));
    return Region::FromPath(outline, FillMode::Winding);
}

// One source tile of 64 x 64 in 16 x 16 cells; cell (i, j) shows colour
// index (i + j) % n. Returns the bits in the layout of the format.
struct Tile {
    ULONG format;
    std::vector<BYTE> bits;
    LONG width;                  // the row stride, or for the run-length formats the byte count
    std::vector<ULONG> palette;  // 0x00BBGGRR, for the indexed formats
    ULONG mode;                  // palette mode for the direct formats
    ULONG masks[3];
    std::vector<ULONG> colors;  // colour of index k on the page, 0x00BBGGRR
};

const LONG kTile = 64;
const LONG kCell = 16;
int CellIndex(LONG x, LONG y, int n) { return static_cast<int>((x / kCell + y / kCell) % n); }

const std::vector<ULONG> kColors = {kRed, kGreen, kBlue, kBlack};

LONG Stride(ULONG bpp) { return ((kTile * static_cast<LONG>(bpp) + 31) / 32) * 4; }

// Rows as stored: bottom-up, each padded to 4 bytes.
std::vector<BYTE> PackedRows(ULONG bpp, int n, const std::vector<ULONG>& values) {
    LONG stride = Stride(bpp);
    std::vector<BYTE> bits(static_cast<size_t>(stride) * kTile, 0);
    for (LONG y = 0; y < kTile; ++y) {
        BYTE* row = &bits[static_cast<size_t>(kTile - 1 - y) * stride];
        for (LONG x = 0; x < kTile; ++x) {
            ULONG v = values[CellIndex(x, y, n)];
            if (bpp < 8) {
                size_t bit = static_cast<size_t>(x) * bpp;
                row[bit / 8] |= static_cast<BYTE>(v << (8 - bpp - bit % 8));
            } else {
                for (ULONG b = 0; b < bpp / 8; ++b) row[x * (bpp / 8) + b] = BYTE(v >> (8 * b));
            }
        }
    }
    return bits;
}

// Run-length rows, bottom row first: one run per cell, then end of line;
// end of bitmap after the last.
std::vector<BYTE> RleRows(bool fourBit, int n) {
    std::vector<BYTE> data;
    for (LONG y = kTile - 1; y >= 0; --y) {
        for (LONG x = 0; x < kTile; x += kCell) {
            BYTE index = static_cast<BYTE>(CellIndex(x, y, n));
            data.push_back(static_cast<BYTE>(kCell));
            data.push_back(fourBit ? static_cast<BYTE>(index << 4 | index) : index);
        }
        data.push_back(0);
        data.push_back(y == 0 ? 1 : 0);
    }
    return data;
}

std::vector<Tile> Tiles() {
    std::vector<ULONG> indexes = {0, 1, 2, 3};
    std::vector<Tile> t;
    t.push_back(
        {BMF_1BPP, PackedRows(1, 2, indexes), Stride(1), {kRed, kBlue}, 0, {}, {kRed, kBlue}});
    t.push_back({BMF_4BPP, PackedRows(4, 4, indexes), Stride(4), kColors, 0, {}, kColors});
    t.push_back({BMF_8BPP, PackedRows(8, 4, indexes), Stride(8), kColors, 0, {}, kColors});
    // 5-5-5: red 0x7C00, green 0x03E0, blue 0x001F.
    t.push_back({BMF_16BPP,
                 PackedRows(16, 4, {0x7C00, 0x03E0, 0x001F, 0}),
                 Stride(16),
                 {},
                 PAL_BITFIELDS,
                 {0x7C00, 0x03E0, 0x001F},
                 kColors});
    // Bytes blue, green, red: a PAL_BGR value 0x00RRGGBB.
    t.push_back({BMF_24BPP,
                 PackedRows(24, 4, {0xFF0000, 0x00FF00, 0x0000FF, 0}),
                 Stride(24),
                 {},
                 PAL_BGR,
                 {},
                 kColors});
    t.push_back({BMF_32BPP,
                 PackedRows(32, 4, {0xFF0000, 0x00FF00, 0x0000FF, 0}),
                 Stride(32),
                 {},
                 PAL_BITFIELDS,
                 {0xFF0000, 0x00FF00, 0x0000FF},
                 kColors});
    for (bool fourBit : {true, false}) {
        std::vector<BYTE> rle = RleRows(fourBit, 4);
        LONG count = static_cast<LONG>(rle.size());
        t.push_back({fourBit ? ULONG(BMF_4RLE) : ULONG(BMF_8RLE),
                     std::move(rle),
                     count,
                     kColors,
                     0,
                     {},
                     kColors});
    }
    return t;
}

// Channels of 5-bit sources may come back as 0xF8 or 0xFF.
bool Near(ULONG a, ULONG b) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 7) return false;
    return true;
}

class A4PageTest : public ::testing::Test {
protected:
    void SetUp() override {
        page_ = std::make_unique<Bitmap>(kPageWidth, kPageHeight, BMF_24BPP);
        ASSERT_NE(page_->so(), nullptr);
        RECTL all{0, 0, kPageWidth, kPageHeight};
        ASSERT_TRUE(EngEraseSurface(page_->so(), &all, kWhite));
    }

    SURFOBJ* page() const { return page_->so(); }
    ULONG At(LONG x, LONG y) const { return page_->Get(x, y); }

    std::unique_ptr<Bitmap> page_;
    Palette rgb_{PAL_RGB};
};

TEST_F(A4PageTest, FillsLinesBeziersAndBlitsOfEveryFormat) {
    LiveCounts live;

    // Fills: the same star in both modes; a ring of two circles (a hole in
    // alternate mode).
    Paint(page(), Region::FromPath(Star(1000, 1000, 700), FillMode::Alternate), kRed);
    Paint(page(), Region::FromPath(Star(3000, 1000, 700), FillMode::Winding), kBlue);
    Path ring;
    Circle(&ring, 4300, 1000, 500);
    Circle(&ring, 4300, 1000, 250);
    Paint(page(), Region::FromPath(ring, FillMode::Alternate), kGreen);
    EXPECT_EQ(At(1000, 1000), kWhite) << "alternate leaves the twice-wound centre out";
    EXPECT_EQ(At(3000, 1000), kBlue) << "winding fills the centre";
    EXPECT_EQ(At(1000, 1000 - 600), kRed) << "a point of the star";
    EXPECT_EQ(At(4300, 1000), kWhite) << "the ring's hole";
    EXPECT_EQ(At(4300 + 375, 1000), kGreen);

    // Wide lines: a zigzag with miter joins, a dashed line with flat caps.
    Path zigzag;
    zigzag.MoveTo(Fix(400, 2400));
    const POINTFIX zig[3] = {Fix(1400, 2000), Fix(2400, 2400), Fix(3400, 2000)};
    zigzag.LineTo(zig, 3);
    using winplat::geometry::Cap;
    using winplat::geometry::Join;
    Paint(page(), Stroke(zigzag, 60, Join::Miter, Cap::Square), kBlack);
    EXPECT_EQ(At(900, 2200), kBlack) << "on the first leg";
    EXPECT_EQ(At(900, 2300), kWhite) << "beside it";

    Path dashed;
    dashed.MoveTo(Fix(400, 2800));
    dashed.LineTo(Fix(4500, 2800));
    Paint(page(), Stroke(dashed, 40, Join::Round, Cap::Flat, {200, 100}), kBlue);
    EXPECT_EQ(At(500, 2800), kBlue) << "in the first dash";
    EXPECT_EQ(At(650, 2800), kWhite) << "in the first gap";

    // Cosmetic lines: a fan of one-pixel lines from one point.
    for (int i = 0; i <= 8; ++i) {
        std::vector<POINTL> px =
            winplat::geometry::CosmeticLine(Fix(400, 3200), Fix(4500, 3200 + 100.0 * i));
        std::vector<RECTL> rects;
        for (const POINTL& p : px) rects.push_back(RECTL{p.x, p.y, p.x + 1, p.y + 1});
        Paint(page(), Region::FromRects(rects.data(), rects.size()), kBlack);
    }
    EXPECT_EQ(At(2000, 3200), kBlack) << "the horizontal line of the fan";
    EXPECT_EQ(At(2000, 3201), kWhite);

    // Beziers: an S curve stroked wide with round caps, and a filled drop.
    Path s;
    s.MoveTo(Fix(600, 4400));
    const POINTFIX sc[3] = {Fix(1600, 3600), Fix(2600, 5200), Fix(3600, 4400)};
    s.BezierTo(sc, 3);
    Paint(page(), Stroke(s, 50, Join::Round, Cap::Round), kRed);
    EXPECT_EQ(At(600, 4400), kRed) << "the curve's start";
    EXPECT_EQ(At(2100, 4400), kRed) << "the curve's middle, by symmetry";

    Path drop;
    drop.MoveTo(Fix(4200, 3700));
    const POINTFIX dc[6] = {Fix(4700, 4300), Fix(4600, 4800), Fix(4200, 4800),
                            Fix(3800, 4800), Fix(3700, 4300), Fix(4200, 3700)};
    drop.BezierTo(dc, 6);
    drop.CloseFigure();
    Paint(page(), Region::FromPath(drop, FillMode::Winding), kGreen);
    EXPECT_EQ(At(4200, 4500), kGreen);

    // Blits: each format's tile copied at its size and stretched to 400 x 400.
    LONG x = 300;
    for (const Tile& t : Tiles()) {
        SCOPED_TRACE(t.format);
        std::vector<BYTE> bits = t.bits;
        Bitmap src(kTile, kTile, t.format, 0, t.width, bits.data());
        ASSERT_NE(src.so(), nullptr);
        std::unique_ptr<Palette> pal =
            t.palette.empty()
                ? std::make_unique<Palette>(t.mode, t.masks[0], t.masks[1], t.masks[2])
                : std::make_unique<Palette>(t.palette);
        Translation xlate(pal->get(), rgb_.get());
        ASSERT_NE(xlate.get(), nullptr);

        RECTL copy{x, 5400, x + kTile, 5400 + kTile};
        POINTL zero{0, 0};
        ASSERT_TRUE(EngCopyBits(page(), src.so(), nullptr, xlate.get(), &copy, &zero));
        RECTL big{x, 5600, x + 400, 6000};
        RECTL whole{0, 0, kTile, kTile};
        ASSERT_TRUE(EngStretchBlt(page(), src.so(), nullptr, nullptr, xlate.get(), nullptr, nullptr,
                                  &big, &whole, nullptr, COLORONCOLOR));
        int n = static_cast<int>(t.colors.size());
        for (LONG cy = 0; cy < kTile / kCell; ++cy)
            for (LONG cx = 0; cx < kTile / kCell; ++cx) {
                ULONG want = t.colors[CellIndex(cx * kCell, cy * kCell, n)];
                EXPECT_PRED2(Near, At(x + cx * kCell + 8, 5400 + cy * kCell + 8), want);
                EXPECT_PRED2(Near, At(x + cx * 100 + 50, 5600 + cy * 100 + 50), want);
            }
        x += 550;
    }

    std::filesystem::path dir = TQ_PICTURE_DIR;
    std::filesystem::create_directories(dir);
    std::filesystem::path file = dir / "engine_a4_page.png";
    ASSERT_TRUE(winplat::WriteBitmapPng(page(), rgb_.get(), file.string()));
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
    live.ExpectSame();
}

}  // namespace
