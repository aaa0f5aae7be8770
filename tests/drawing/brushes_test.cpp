// Brushes, pens and mixes: realised patterns of every depth and size read
// back pixel by pixel against the source image, hatches at each resolution,
// brush origins, pens under transforms with their dash masks, mixes and the
// axis rectangle test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "brushes.h"
#include "draw_device.h"
#include "hooks.h"
#include "support/drawing/alloc_failure.h"
#include "winplat_test.h"

namespace {

using drawtest::DrawDevice;

// The device DrvRealizeBrush realises for when the engine calls it.
DRVMODULES* g_modules = nullptr;

// The engine's callback has no parameter for the driver's modules, so they are taken from
// g_modules. A brush may be realised only after SetUp has pointed it at the current fixture's
// device.
BOOL WINAPI Realize(BRUSHOBJ* pbo, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask, XLATEOBJ* pxlo,
                    ULONG iHatch) {
    return DrvRealizeBrush(g_modules, pbo, target, pattern, mask, pxlo, iHatch);
}

// Holds one device, one target surface and the brushes a test has made. Tests pass new brushes
// through Keep, which puts off their deletion until TearDown; a realisation read by a test
// therefore stays valid to its end.
class Brushes : public ::testing::Test {
protected:
    void SetUp() override {
        g_modules = &d.m;
        // This ties the otherwise empty surface to the device. DrvRealizeBrush refuses a surface
        // whose dhpdev is null, as RealizationFailures shows.
        target.dhpdev = reinterpret_cast<DHPDEV>(d.d());
        d.d()->dvDevmode.dm.dmYResolution = 600;
    }
    // Runs while the device still exists. Deleting a brush must also release its realisation,
    // which is why both counts have to be zero afterwards, including after tests in which
    // realising failed.
    void TearDown() override {
        for (BRUSHOBJ* b : brushes) winplat::DeleteBrush(b);
        EXPECT_EQ(winplat::LiveBrushes(), 0u);
        EXPECT_EQ(winplat::LiveRealizedBrushes(), 0u);
    }
    // Null is handed back without being stored, so the result of a Make function can be passed
    // straight in.
    BRUSHOBJ* Keep(BRUSHOBJ* b) {
        if (b) brushes.push_back(b);
        return b;
    }
    // The realisation the engine hands out for the brush.
    const RBRUSH* Realized(BRUSHOBJ* b) {
        // The hook must be in place before the realisation is asked for, because that request
        // makes the engine call it. EXPECT is used since ASSERT cannot return from a function that
        // yields a value.
        EXPECT_TRUE(winplat::SetBrushRealizeHook(b, Realize, &target));
        return static_cast<const RBRUSH*>(BRUSHOBJ_pvGetRbrush(b));
    }
    DrawDevice d;
    SURFOBJ target{};
    std::vector<BRUSHOBJ*> brushes;
};

// Monochrome patterns have 4 bytes per row of 32 pixels, with the leftmost pixel in the highest
// bit. Pixel (10, 2) is in byte 2 * 4 + 1 = 9, shifted down by 5.
bool Bit(const BYTE* mono, int x, int y) { return (mono[y * 4 + x / 8] >> (7 - x % 8)) & 1; }

// The source image: colour numbers below k.
int ColourNo(int x, int y, int k) { return (x * 3 + y * 5 + x * y) % k; }

// Colour number n as each format holds it: bytes of a direct pixel, or an
// index into the table.
const ULONG kTable[7] = {0x102030, 0xF0E0D0, 0x00FF00, 0x0000FF, 0xFF0000, 0x808080, 0x123456};
// Listed in memory order, the first value at the lowest address of the pixel.
const BYTE kRgb[7][3] = {{1, 2, 3},          {250, 240, 230}, {0, 0x80, 0xFF},   {9, 8, 7},
                         {0x55, 0xAA, 0x11}, {0, 0, 0},       {0xFE, 0xFD, 0xFC}};
const WORD kWords[7] = {0x7FFF, 0x001F, 0x03E0, 0x7C00, 0x1234, 0x0421, 0x0000};

struct PatternCase {
    ULONG format;
    int colours;
    LONG size;
    bool topDown;
};

// Builds a square pattern by packing each pixel's colour number the way its format stores it. Rows
// are written from the image's top down whatever topDown says, and the tests expect the same
// result for both settings.
winplat::BrushPattern Source(const PatternCase& c) {
    winplat::BrushPattern p;
    p.format = c.format;
    p.cx = p.cy = c.size;
    p.topDown = c.topDown;
    // The BMF_ constants for these formats run from 1 to 6 and serve as the index; the 0 in front
    // fills the place no format uses.
    const int bpp[] = {0, 1, 4, 8, 16, 24, 32};
    // Rows are padded to whole 32-bit units. Two pixels of 24 bits are 48 bits, which rounds up to
    // two units or 8 bytes.
    const size_t stride = (size_t(c.size) * bpp[c.format] + 31) / 32 * 4;
    p.rows.assign(stride * size_t(c.size), 0);
    for (int y = 0; y < c.size; y++)
        for (int x = 0; x < c.size; x++) {
            const int n = ColourNo(x, y, c.colours);
            BYTE* row = &p.rows[size_t(y) * stride];
            switch (c.format) {
            // Pixels that share a byte are merged with OR, which relies on the rows having been
            // cleared above.
            case BMF_1BPP: row[x / 8] |= BYTE(n << (7 - x % 8)); break;
            // The even pixel of a pair goes into the high four bits.
            case BMF_4BPP: row[x / 2] |= BYTE(x % 2 ? n : n << 4); break;
            case BMF_8BPP: row[x] = BYTE(n); break;
            case BMF_16BPP:
                // The word is stored low byte first.
                row[2 * x] = BYTE(kWords[n]), row[2 * x + 1] = BYTE(kWords[n] >> 8);
                break;
            default: {
                BYTE* px = row + x * bpp[c.format] / 8;
                px[0] = kRgb[n][0], px[1] = kRgb[n][1], px[2] = kRgb[n][2];
                // The fourth byte is filler with a non-zero value, so it would be noticed if it
                // reached the 24-bit result.
                if (c.format == BMF_32BPP) px[3] = 0xAA;
            }
            }
        }
    if (c.format <= BMF_8BPP) {
        // The table has its full length of 2, 16 or 256 entries, but only the first seven at most
        // get a colour; colour numbers stay below that.
        p.table.assign(size_t(1) << bpp[c.format], 0);
        for (size_t i = 0; i < p.table.size() && i < 7; i++) p.table[i] = kTable[i];
    }
    return p;
}

// The three bytes a colour pattern holds for colour number n, from the
// formulas of each format.
std::vector<BYTE> ColourBytes(ULONG format, int n) {
    ULONG v;
    if (format == BMF_16BPP) {
        const WORD w = kWords[n];
        // Each five-bit channel is scaled by 255 / 32 rounded down, so a full channel of 31 gives
        // 247 and the word 0x7FFF becomes F7 F7 F7. The lowest five bits supply the first byte.
        v = ((w & 31) * 255 / 32) << 16 | ((w >> 5 & 31) * 255 / 32) << 8 |
            ((w >> 10 & 31) * 255 / 32);
    } else if (format >= BMF_24BPP) {
        // Direct pixels keep the order of their bytes in memory.
        v = ULONG(kRgb[n][0]) << 16 | kRgb[n][1] << 8 | kRgb[n][2];
    } else {
        v = kTable[n];
    }
    return {BYTE(v >> 16), BYTE(v >> 8), BYTE(v)};
}

// The first byte in memory ends up lowest: {1, 2, 3} gives 0x030201. Two-colour patterns made from
// 24 bits report their colours in this form.
ULONG Swapped(int n) { return ULONG(kRgb[n][2]) << 16 | kRgb[n][1] << 8 | kRgb[n][0]; }

// Seven kinds, three sizes and two row orders make 42 cases. The 24-bit format appears with two
// and with three colours to reach both the monochrome and the colour result.
std::vector<PatternCase> PatternCases() {
    std::vector<PatternCase> cases;
    const struct {
        ULONG format;
        int colours;
    } kinds[] = {{BMF_1BPP, 2},  {BMF_4BPP, 7},  {BMF_8BPP, 7}, {BMF_16BPP, 7},
                 {BMF_24BPP, 2}, {BMF_24BPP, 3}, {BMF_32BPP, 7}};
    for (const auto& k : kinds)
        for (LONG size : {2, 8, 16})
            for (bool topDown : {true, false})
                cases.push_back({k.format, k.colours, size, topDown});
    return cases;
}

// Every pixel of the 32 x 32 result is the source pixel at (x mod size,
// y mod size), rows top to bottom whatever the surface's order.
TEST_F(Brushes, PatternsOfEveryDepthTileTheSourceImage) {
    for (const PatternCase& c : PatternCases()) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " colours " << c.colours
                                        << " size " << c.size << " top-down " << c.topDown);
        const RBRUSH* rb = Realized(Keep(winplat::MakeBitmapPatternBrush(Source(c))));
        ASSERT_NE(rb, nullptr);
        const DL_BRUSH& h = rb->hdr;
        // The header points at the pattern bytes in its own block, so the pointer is good only as
        // long as the realisation.
        EXPECT_EQ(h.pBits, rb->ajPattern);
        EXPECT_EQ(h.cxPattern, 32);
        EXPECT_EQ(h.xOrigin | h.yOrigin, 0);
        // The colour numbers in the order the image meets them.
        std::vector<int> met;
        for (int y = 0; y < c.size; y++)
            for (int x = 0; x < c.size; x++)
                if (std::find(met.begin(), met.end(), ColourNo(x, y, c.colours)) == met.end())
                    met.push_back(ColourNo(x, y, c.colours));
        // The colours actually met decide, not the number asked for. In the 24-bit case with three
        // colours, size 2 meets just 0 and 2, so it is expected to be monochrome with colour
        // number 2 as crColorB; at size 8 all three occur and the result is coloured. Other direct
        // and indexed formats are not reduced.
        const bool mono = c.format == BMF_1BPP || (c.format == BMF_24BPP && met.size() <= 2);
        EXPECT_EQ(h.wKind, mono ? DLBR_MONOPAT : DLBR_COLORPAT);
        EXPECT_EQ(h.cBitsPixel, mono ? 1 : 24);
        if (c.format == BMF_1BPP) {
            // One-bit patterns take their colours from the table by index, not by order of
            // appearance.
            EXPECT_EQ(h.crColorA, kTable[0]);
            EXPECT_EQ(h.crColorB, kTable[1]);
        } else if (mono) {
            EXPECT_EQ(h.crColorA, Swapped(met[0]));
            EXPECT_EQ(h.crColorB, Swapped(met[1]));
        } else {
            EXPECT_EQ(h.crColorA, 0u);
            EXPECT_EQ(h.crColorB, 0xFFFFFFu);
        }
        // Wrong pixels are counted, so a bad pattern gives one message per case instead of up to
        // 1024.
        int wrong = 0;
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++) {
                const int n = ColourNo(x % c.size, y % c.size, c.colours);
                if (mono) {
                    // A set bit stands for colour A, the colour of pixel (0, 0).
                    wrong += Bit(h.pBits, x, y) != (n == ColourNo(0, 0, c.colours));
                } else {
                    // A colour row is 32 pixels of 3 bytes, 96 in all, without padding.
                    const BYTE* px = h.pBits + y * 96 + x * 3;
                    wrong += std::vector<BYTE>(px, px + 3) != ColourBytes(c.format, n);
                }
            }
        EXPECT_EQ(wrong, 0);
    }
}

// The Part's own cases: a 1-bpp row 0x0F reads 0xF0F0F0F0 with colour A
// from entry 0; one colour of 24 bits is a two-colour pattern with B 0.
TEST_F(Brushes, MonochromeRowsAndSingleColour) {
    winplat::BrushPattern p;
    // Eight rows of 4 bytes, of which only the first byte of each row holds pixels.
    p.rows.assign(32, 0);
    p.rows[0] = 0x0F;
    p.table = {0x0000FF, 0x00FF00};
    const RBRUSH* rb = Realized(Keep(winplat::MakeBitmapPatternBrush(p)));
    ASSERT_NE(rb, nullptr);
    // The four leading pixels have index 0 and become set bits, which turns 0x0F into 0xF0; the
    // eight pixels are then repeated four times across the row.
    EXPECT_EQ(
        rb->ajPattern[0] << 24 | rb->ajPattern[1] << 16 | rb->ajPattern[2] << 8 | rb->ajPattern[3],
        0xF0F0F0F0);
    EXPECT_EQ(rb->hdr.crColorA, 0x0000FFu);

    winplat::BrushPattern one;
    one.format = BMF_24BPP;
    // Eight rows of 24 bytes, all equal, so every pixel is 0x404040 and no second colour is ever
    // found.
    one.rows.assign(8 * 24, 0x40);
    rb = Realized(Keep(winplat::MakeBitmapPatternBrush(one)));
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->hdr.wKind, DLBR_MONOPAT);
    EXPECT_EQ(rb->hdr.crColorA, 0x404040u);
    EXPECT_EQ(rb->hdr.crColorB, 0u);
    for (int i = 0; i < RBRUSH_MONO_BYTES; i++) ASSERT_EQ(rb->ajPattern[i], 0xFF);
}

TEST_F(Brushes, TwoColourTest) {
    // 64 pixels of 3 bytes, the contents of an 8 x 8 pattern.
    std::vector<BYTE> px(192, 0);
    ULONG c[2];
    EXPECT_EQ(IsTwoColorPattern(px.data(), BMF_24BPP, c), 1);
    EXPECT_EQ(c[0], 0u);
    // Pixel 10 becomes the bytes 1, 0, 2. The second colour is reported with the first byte
    // highest, hence 0x010002.
    px[3 * 10] = 1, px[3 * 10 + 2] = 2;
    EXPECT_EQ(IsTwoColorPattern(px.data(), BMF_24BPP, c), 1);
    EXPECT_EQ(c[1], 0x010002u);
    // The third colour is put in the very last pixel, so a scan that stopped early would still
    // answer 1.
    px[3 * 63 + 1] = 5;
    EXPECT_EQ(IsTwoColorPattern(px.data(), BMF_24BPP, c), 0);
    EXPECT_EQ(IsTwoColorPattern(px.data(), BMF_32BPP, c), 0);
}

// Hatch lines about 1/150 inch wide: widths read off the vertical hatch,
// and every hatch against its 8 x 8 rows widened by the scale.
TEST_F(Brushes, HatchesAtEachResolution) {
    // One string per hatch number, two hex digits per row from the top. In the first, row 4 is FF:
    // a horizontal line.
    const char* rows[6] = {"00000000FF000000", "0808080808080808", "8040201008040201",
                           "0102040810204080", "08080808FF080808", "8142241818244281"};
    const struct {
        SHORT dpi;
        DWORD flags;
        // How many pixels wide and high each cell of the 8 x 8 hatch becomes. Without the thin
        // flag it is 4 at each of these resolutions; with it, 200, 300 and 600 dpi give 1, 2 and
        // 4.
        int scale;
    } cases[] = {{200, 0, 4},
                 {300, 0, 4},
                 {600, 0, 4},
                 {200, DRVFUNC_THIN_HATCH, 1},
                 {300, DRVFUNC_THIN_HATCH, 2},
                 {600, DRVFUNC_THIN_HATCH, 4}};
    for (const auto& c : cases) {
        d.d()->dvDevmode.dm.dmYResolution = c.dpi;
        d.d()->dvDevmode.pd.pdFunctionFlags = c.flags;
        for (ULONG h = 0; h < 6; h++) {
            SCOPED_TRACE(testing::Message()
                         << "dpi " << c.dpi << " flags " << c.flags << " hatch " << h);
            // A new brush each time, because a brush already realised would keep the pattern of
            // the earlier resolution and flags.
            const RBRUSH* rb = Realized(Keep(winplat::MakeHatchBrush(h, 0x0000FF, 0x00FFFF)));
            ASSERT_NE(rb, nullptr);
            EXPECT_EQ(rb->hdr.wKind, DLBR_MONOPAT);
            EXPECT_EQ(rb->hdr.crColorA, 0x0000FFu);  // the lines
            EXPECT_EQ(rb->hdr.crColorB, 0x00FFFFu);
            const std::string hex = rows[h];
            int wrong = 0;
            for (int y = 0; y < 32; y++)
                for (int x = 0; x < 32; x++) {
                    // With scale 4, page row 17 falls in hatch row 4, characters 8 and 9 of the
                    // string. The modulo matters at scales 1 and 2, where the 8 x 8 hatch repeats
                    // within the 32 x 32 pattern.
                    int byte = std::stoi(hex.substr(size_t((y / c.scale) % 8) * 2, 2), nullptr, 16);
                    wrong += Bit(rb->ajPattern, x, y) != bool(byte & (0x80 >> (x / c.scale) % 8));
                }
            EXPECT_EQ(wrong, 0);
            if (h != 1) continue;
            int x = 0, width = 0;
            while (x < 32 && !Bit(rb->ajPattern, x, 0)) x++;
            while (x + width < 32 && Bit(rb->ajPattern, x + width, 0)) width++;
            EXPECT_EQ(width, c.scale);
        }
    }
}

TEST_F(Brushes, RealizationFailures) {
    // Its dhpdev is null, so there is no device to realise for.
    SURFOBJ none{};
    BRUSHOBJ* b = Keep(winplat::MakeHatchBrush(1, 0, 0xFFFFFF));
    SetLastError(0xDEADBEEF);
    EXPECT_FALSE(DrvRealizeBrush(&d.m, b, &none, nullptr, nullptr, nullptr, 1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // HS_DDI_MAX lies outside the hatch numbers, so a pattern surface is needed, and none is
    // given.
    EXPECT_FALSE(DrvRealizeBrush(&d.m, b, &target, nullptr, nullptr, nullptr, HS_DDI_MAX));
    // The engine's first allocation fails, so the hook has to report failure and leave no
    // half-made realisation behind.
    winplat::FailEngineAllocAt(1);
    EXPECT_FALSE(DrvRealizeBrush(&d.m, b, &target, nullptr, nullptr, nullptr, 1));
    winplat::FailEngineAllocAt(0);
    EXPECT_EQ(winplat::LiveRealizedBrushes(), 0u);
    // A surface whose stride cannot hold its rows.
    SURFOBJ bad{};
    BYTE bits[8] = {};
    bad.sizlBitmap = {8, 2};
    bad.iBitmapFormat = BMF_24BPP;
    bad.pvBits = bad.pvScan0 = bits;
    // Eight pixels of 24 bits need 24 bytes a row, six times this stride. The surface has to be
    // refused before its rows are read, as bits has just 8 bytes.
    bad.lDelta = 4;
    SetLastError(0xDEADBEEF);
    EXPECT_FALSE(DrvRealizeBrush(&d.m, b, &target, &bad, nullptr, nullptr, HS_DDI_MAX));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// The engine realises a brush once; the device's record takes its header
// and the origin modulo the pattern size; solid brushes need no realising.
TEST_F(Brushes, BackEndBrushes) {
    BRUSHOBJ* hatch = Keep(winplat::MakeHatchBrush(2, 0x0000FF, 0xFFFFFF));
    ASSERT_TRUE(winplat::SetBrushRealizeHook(hatch, Realize, &target));
    // Origins are brought into 0 to 31 for a 32-pixel pattern: -1 becomes 31 rather than staying
    // negative, and 35 becomes 3.
    POINTL org = {-1, 35};
    DL_BRUSH* b = RealizeBrushForBackEnd(d.d(), &target, hatch, &org);
    // The result is the device's single brush record, so each call overwrites what the previous
    // one returned.
    ASSERT_EQ(b, &d.d()->dvBrush);
    EXPECT_EQ(b->xOrigin, 31);
    EXPECT_EQ(b->yOrigin, 3);
    EXPECT_EQ(b->wKind, DLBR_MONOPAT);
    // The record refers to the brush's pattern without copying it and is usable only while that
    // brush is alive.
    EXPECT_EQ(b->pBits, static_cast<RBRUSH*>(hatch->pvRbrush)->ajPattern);
    // A null origin counts as (0, 0), replacing the 31 left in the record by the call before.
    EXPECT_EQ(RealizeBrushForBackEnd(d.d(), &target, hatch, nullptr)->xOrigin, 0);
    // Two requests for the same brush have produced one realisation.
    EXPECT_EQ(winplat::LiveRealizedBrushes(), 1u);

    BRUSHOBJ* solid = Keep(winplat::MakeSolidBrush(0x123456));
    // The same origin is passed as for the hatch, yet both origin fields must come out 0, since a
    // solid colour has nothing to align.
    b = RealizeBrushForBackEnd(d.d(), &target, solid, &org);
    EXPECT_EQ(b->wKind, DLBR_SOLID);
    EXPECT_EQ(b->crColorA, 0x123456u);
    EXPECT_EQ(b->crColorB, 0xFFFFFFu);
    EXPECT_EQ(b->xOrigin | b->yOrigin, 0);

    BRUSHOBJ* refused = Keep(winplat::MakeHatchBrush(1, 0, 0));
    ASSERT_TRUE(winplat::SetBrushRealizeHook(refused, Realize, &target));
    // The realisation cannot be allocated, and the failure reaches the caller as a null pointer
    // instead of a stale record.
    winplat::FailEngineAllocAt(1);
    EXPECT_EQ(RealizeBrushForBackEnd(d.d(), &target, refused, nullptr), nullptr);
    winplat::FailEngineAllocAt(0);
}

// Pens ----------------------------------------------------------------

struct PenCase {
    const char* name;
    LINEATTRS la;
    std::vector<FLOAT_LONG> styles;
    double scale;  // 0: no transform, 1: the identity
    DWORD functionFlags;
    // The value RealizePen must return; 0 goes with a style that could not be turned into a mask,
    // and the pen is then still filled in as a solid one.
    int result;
    DL_PEN pen;  // wKind, wJoin, wEndCap, wWidth, 0, lMiterLimit, dwStyleMask, crColor
    // Expected to be 1 for geometric lines at any width, even a final width of 1, and for cosmetic
    // lines wider than 1.
    SHORT wide;
};

LINEATTRS Geometric(FLOAT width, ULONG join = JOIN_ROUND, ULONG cap = ENDCAP_ROUND,
                    FLOAT miter = 10) {
    LINEATTRS la{};
    la.fl = LA_GEOMETRIC;
    la.iJoin = join;
    la.iEndCap = cap;
    // Geometric lines hold their width as a float in the union, cosmetic ones as an integer, so
    // the helper chosen also decides which member is valid.
    la.elWidth.e = width;
    la.eMiterLimit = miter;
    return la;
}

LINEATTRS Cosmetic(LONG width, FLONG fl = LA_STYLED) {
    LINEATTRS la{};
    la.fl = fl;
    la.elWidth.l = width;
    return la;
}

// Style entries follow the same split: integers for cosmetic lines here, floats from the next
// helper for geometric ones.
std::vector<FLOAT_LONG> Longs(std::vector<LONG> v) {
    std::vector<FLOAT_LONG> out;
    for (LONG l : v) {
        FLOAT_LONG f;
        f.l = l;
        out.push_back(f);
    }
    return out;
}

std::vector<FLOAT_LONG> Floats(std::vector<FLOAT> v) {
    std::vector<FLOAT_LONG> out;
    for (FLOAT e : v) {
        FLOAT_LONG f;
        f.e = e;
        out.push_back(f);
    }
    return out;
}

const DWORD C = 0x445566;
const FLOAT kInf = std::numeric_limits<FLOAT>::infinity();
const FLOAT kNaN = std::numeric_limits<FLOAT>::quiet_NaN();

std::vector<PenCase> PenCases() {
    // Width 5 without a style, plus a join and an end cap: all three are expected to be ignored,
    // leaving width 1 and the values 0.
    LINEATTRS joined = Cosmetic(5, 0);
    joined.iJoin = JOIN_MITER;
    joined.iEndCap = ENDCAP_BUTT;
    // Miter limits are kept in 1/256 units: 10 becomes 2560, 0.5 is raised to 256, and infinity or
    // NaN is held at 32767 * 256. Widths stay between 1 and 0x7FFF, and 3.9 halved gives 1. The
    // dash mask spreads one period over 32 bits from the highest down: {6, 2} sets 32 * 6 / 8 = 24
    // bits and clears 8, and LA_STARTGAP inverts that. In {4, 0, 4, 8} the zero entry still leaves
    // a gap: 6 bits set, 6 clear, 7 set, 13 clear.
    return {
        {"bevel square",
         Geometric(3, JOIN_BEVEL, ENDCAP_SQUARE),
         {},
         0,
         0,
         1,
         {0, DLJOIN_BEVEL, DLEND_SQUARE, 3, 0, 2560, 0xFFFFFFFF, C},
         1},
        {"miter butt",
         Geometric(3, JOIN_MITER, ENDCAP_BUTT),
         {},
         1,
         0,
         1,
         {0, DLJOIN_MITER, DLEND_BUTT, 3, 0, 2560, 0xFFFFFFFF, C},
         1},
        {"scaled by 2", Geometric(3), {}, 2, 0, 1, {0, 0, 0, 6, 0, 2560, 0xFFFFFFFF, C}, 1},
        {"scaled by a half",
         Geometric(3.9f),
         {},
         0.5,
         0,
         1,
         {0, 0, 0, 1, 0, 2560, 0xFFFFFFFF, C},
         1},
        {"thin",
         Geometric(0.2f, JOIN_MITER, ENDCAP_ROUND, 0.5f),
         {},
         0,
         0,
         1,
         {0, DLJOIN_MITER, 0, 1, 0, 256, 0xFFFFFFFF, C},
         1},
        {"huge width",
         Geometric(1e30f, 0, 0, kInf),
         {},
         0,
         0,
         1,
         {0, 0, 0, 0x7FFF, 0, 32767 * 256, 0xFFFFFFFF, C},
         1},
        {"not a number",
         Geometric(kNaN, 0, 0, kNaN),
         {},
         0,
         0,
         1,
         {0, 0, 0, 1, 0, 32767 * 256, 0xFFFFFFFF, C},
         1},
        {"scaled past 16 bits",
         Geometric(1000),
         {},
         100,
         0,
         1,
         {0, 0, 0, 0x7FFF, 0, 2560, 0xFFFFFFFF, C},
         1},
        {"cosmetic", Cosmetic(1, 0), {}, 0, 0, 1, {0, 0, 0, 1, 0, 256, 0xFFFFFFFF, C}, 0},
        {"cosmetic joins ignored", joined, {}, 0, 0, 1, {0, 0, 0, 1, 0, 256, 0xFFFFFFFF, C}, 0},
        {"styled wide",
         Cosmetic(3),
         Longs({6, 2}),
         0,
         0,
         1,
         {0, 0, 0, 3, 0, 256, 0xFFFFFF00, C},
         1},
        {"styled {6, 2}",
         Cosmetic(1),
         Longs({6, 2}),
         0,
         0,
         1,
         {0, 0, 0, 1, 0, 256, 0xFFFFFF00, C},
         0},
        {"start gap",
         Cosmetic(1, LA_STYLED | LA_STARTGAP),
         Longs({6, 2}),
         0,
         0,
         1,
         {0, 0, 0, 1, 0, 256, 0x000000FF, C},
         0},
        {"geometric floats",
         Geometric(2),
         Floats({6.7f, 2.2f}),
         0,
         0,
         1,
         {0, 0, 0, 2, 0, 2560, 0xFFFFFF00, C},
         1},
        {"zero entry",
         Cosmetic(1),
         Longs({4, 0, 4, 8}),
         0,
         0,
         1,
         {0, 0, 0, 1, 0, 256, 0xFC0FE000, C},
         0},
        {"run of zeros",
         Cosmetic(1),
         Longs({0, 0, 8, 8}),
         0,
         0,
         1,
         {0, 0, 0, 1, 0, 256, 0x003FF800, C},
         0},
        {"zero refused",
         Cosmetic(1),
         Longs({4, 0, 4, 8}),
         0,
         DRVFUNC_NO_ZERO_DASHES,
         0,
         {0, 0, 0, 1, 0, 256, 0xFFFFFFFF, C},
         0},
        {"{20, 20}", Cosmetic(1), Longs({20, 20}), 0, 0, 0, {0, 0, 0, 1, 0, 256, 0xFFFFFFFF, C}, 0},
        {"one entry", Cosmetic(1), Longs({4}), 0, 0, 0, {0, 0, 0, 1, 0, 256, 0xFFFFFFFF, C}, 0},
        {"sum 0", Cosmetic(1), Longs({0, 256}), 0, 0, 0, {0, 0, 0, 1, 0, 256, 0xFFFFFFFF, C}, 0},
        {"NaN entry",
         Geometric(1),
         Floats({kNaN, 8}),
         0,
         0,
         1,
         {0, 0, 0, 1, 0, 2560, 0xFFFF0000, C},
         1},
    };
}

// Compares member by member, reserved one included, so RealizePen has to set that too, while any
// padding is ignored.
bool SamePen(const DL_PEN& a, const DL_PEN& b) {
    return a.wKind == b.wKind && a.wJoin == b.wJoin && a.wEndCap == b.wEndCap &&
           a.wWidth == b.wWidth && a.wReserved8 == b.wReserved8 && a.lMiterLimit == b.lMiterLimit &&
           a.dwStyleMask == b.dwStyleMask && a.crColor == b.crColor;
}

TEST_F(Brushes, Pens) {
    // Taken by value because the style count and pointer are filled in below; the pointer refers
    // to this copy's vector and is valid for the one turn.
    for (PenCase c : PenCases()) {
        SCOPED_TRACE(c.name);
        d.d()->dvDevmode.pd.pdFunctionFlags = c.functionFlags;
        c.la.cstyle = ULONG(c.styles.size());
        c.la.pstyle = c.styles.empty() ? nullptr : c.styles.data();
        // A scale of 0 means no transform object at all, which is a different path from the
        // identity at scale 1.
        XFORMOBJ* xo = c.scale ? winplat::MakeXform(c.scale, 0, 0, c.scale) : nullptr;
        DL_PEN pen;
        // Filled with a pattern so that a member RealizePen leaves unwritten shows up as a
        // mismatch.
        std::memset(&pen, 0xCD, sizeof pen);
        SHORT wide = -1;
        EXPECT_EQ(RealizePen(d.d(), &c.la, C, xo, &pen, &wide), c.result);
        EXPECT_TRUE(SamePen(pen, c.pen))
            << pen.wWidth << " " << pen.lMiterLimit << " " << std::hex << pen.dwStyleMask;
        EXPECT_EQ(wide, c.wide);
        winplat::DeleteXform(xo);
    }
    EXPECT_EQ(winplat::LiveXforms(), 0u);
}

TEST_F(Brushes, PenEdges) {
    DL_PEN pen;
    // Without line attributes the pen is solid, one pixel wide, with round joins and ends. The
    // last argument may be null when the caller does not need the wide flag.
    EXPECT_EQ(RealizePen(d.d(), nullptr, C, nullptr, &pen, nullptr), 1);
    EXPECT_TRUE(SamePen(pen, {0, DLJOIN_ROUND, DLEND_ROUND, 1, 0, 256, 0xFFFFFFFF, C}));
    // The style's work array cannot be had: the pen stays solid.
    std::vector<FLOAT_LONG> st = Longs({6, 2});
    LINEATTRS la = Cosmetic(1);
    la.cstyle = 2;
    la.pstyle = st.data();
    {
        // Makes the first driver allocation fail. The inner block limits the failure to this one
        // call, so the pens realised afterwards are not affected.
        drawtest::DrvAllocFailure fail(1);
        EXPECT_EQ(RealizePen(d.d(), &la, C, nullptr, &pen, nullptr), 0);
        EXPECT_EQ(fail.Leaked(), 0);
    }
    EXPECT_EQ(pen.dwStyleMask, 0xFFFFFFFFu);
    // A turn by 90 degrees leaves no diagonal: width 1.
    XFORMOBJ* turn = winplat::MakeXform(0, 1, -1, 0);
    // Zero means that a transform applies but gives no width, unlike the -1 further down;
    // RealizePen then raises the width to its minimum of 1.
    EXPECT_EQ(TransformPenWidth(turn, 5), 0);
    la = Geometric(5);
    EXPECT_EQ(RealizePen(d.d(), &la, C, turn, &pen, nullptr), 1);
    EXPECT_EQ(pen.wWidth, 1);
    winplat::DeleteXform(turn);
    XFORMOBJ* id = winplat::MakeXform(1, 0, 0, 1);
    // -1 says there is nothing to apply, both for the identity and for no transform, so the caller
    // keeps the width it has.
    EXPECT_EQ(TransformPenWidth(id, 5), -1);
    EXPECT_EQ(TransformPenWidth(nullptr, 5), -1);
    winplat::DeleteXform(id);
    XFORMOBJ* skew = winplat::MakeXform(2, 0, 0, -4);
    // The result is in sixteenths of a pixel, the mean of both axes with signs dropped: 3 * 2 * 16
    // = 96 and 3 * 4 * 16 = 192 average 144, or 9 pixels.
    EXPECT_EQ(TransformPenWidth(skew, 3), (96 + 192) / 2);
    winplat::DeleteXform(skew);
}

TEST(Mixes, MixToRop2) {
    // The low byte of a mix is the foreground operation, the high byte the background one. Equal
    // halves keep their low four bits, so 0x1010 gives 0; in the cases with different halves 13 is
    // expected, even for 0x0B07. The background mode is OPAQUE only for 0x0D0D and 0x0B0B.
    const struct {
        MIX mix;
        SHORT rop2;
        WORD bk;
    } cases[] = {{0x0D0D, 13, OPAQUE},      {0x0B0D, 13, TRANSPARENT}, {0x0707, 7, TRANSPARENT},
                 {0x0B07, 13, TRANSPARENT}, {0x0606, 6, TRANSPARENT},  {0x0B0B, 11, OPAQUE},
                 {0x1010, 0, TRANSPARENT},  {0x0D01, 13, TRANSPARENT}};
    for (const auto& c : cases) {
        DL_ATTR a = {};
        MixToRop2(nullptr, c.mix, &a);
        EXPECT_EQ(a.wRop2, c.rop2) << std::hex << c.mix;
        EXPECT_EQ(a.wBkMode, c.bk) << std::hex << c.mix;
        // The attributes start out zeroed, so white here proves that the function sets the second
        // colour itself.
        EXPECT_EQ(a.crColorB, 0xFFFFFFu);
    }
}

TEST(AxisRect, Shapes) {
    // Four corners may come with or without a fifth point that repeats the first, and the result
    // is put in order wherever the outline starts. A rectangle of zero width is accepted. Refused
    // are a fifth point elsewhere, a slanted side, three points, and a valid outline when enable
    // is 0.
    const struct {
        std::vector<POINTL> pts;
        int enable;
        int result;
        RECTL rect;
    } cases[] = {
        {{{0, 0}, {0, 10}, {20, 10}, {20, 0}, {0, 0}}, 1, 1, {0, 0, 20, 10}},
        {{{20, 10}, {0, 10}, {0, 0}, {20, 0}}, 1, 1, {0, 0, 20, 10}},
        {{{5, 5}, {5, 9}, {5, 9}, {5, 5}}, 1, 1, {5, 5, 5, 9}},
        {{{0, 0}, {0, 10}, {20, 10}, {20, 0}, {1, 0}}, 1, 0, {}},
        {{{0, 0}, {0, 10}, {20, 10}, {21, 0}}, 1, 0, {}},
        {{{0, 0}, {0, 10}, {20, 10}}, 1, 0, {}},
        {{{0, 0}, {0, 10}, {20, 10}, {20, 0}}, 0, 0, {}},
    };
    for (const auto& c : cases) {
        RECTL r = {-1, -1, -1, -1};
        EXPECT_EQ(GetAxisRect(c.pts.data(), LONG(c.pts.size()), &r, c.enable), c.result);
        // After a refusal the contents of the rectangle are left open and not compared.
        if (!c.result) continue;
        EXPECT_EQ(r.left, c.rect.left);
        EXPECT_EQ(r.top, c.rect.top);
        EXPECT_EQ(r.right, c.rect.right);
        EXPECT_EQ(r.bottom, c.rect.bottom);
    }
}

}  // namespace
