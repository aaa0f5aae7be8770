// Pattern brushes on memory DCs: a copy of a bitmap or of a packed DIB,
// tiled from the DC's brush origin; a monochrome bitmap takes the text
// and background colours; bad arguments make no brush.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "screen_fixture.h"

namespace screentest {
namespace {

using PatternBrushTest = ScreenTest;

constexpr COLORREF kText = RGB(10, 20, 200), kBack = RGB(250, 240, 5);

// A packed DIB: header, colour table, rows.
template <size_t Colors, size_t Bytes>
struct Packed {
    BITMAPINFOHEADER header;
    RGBQUAD colors[Colors];
    BYTE bits[Bytes];
};

struct TileCase {
    const char* name;
    std::function<HBRUSH()> make;
    LONG cx, cy;
    // The tile's colours, row 0 at the top.
    std::vector<COLORREF> tile;
};

HBRUSH MonochromeBitmap() {
    // Rows of 3 pixels padded to 2 bytes: 010, 101.
    const BYTE rows[4] = {0x40, 0, 0xA0, 0};
    HBITMAP bm = CreateBitmap(3, 2, 1, 1, rows);
    HBRUSH b = CreatePatternBrush(bm);
    DeleteObject(bm);  // the brush holds a copy
    return b;
}

HBRUSH ColourBitmap() {
    // 3 x 2, 24 bits, top-down.
    BITMAPINFO bmi{};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, -2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    const BYTE rows[2][12] = {{0, 0, 255, 0, 255, 0, 255, 0, 0},
                              {255, 255, 255, 0, 0, 0, 128, 128, 128}};
    std::memcpy(bits, rows, sizeof rows);
    HBRUSH b = CreatePatternBrush(bm);
    DeleteObject(bm);
    return b;
}

HBRUSH FourBitDib() {
    // 5 x 2, bottom-up, red, green and blue: the bottom row is 0 1 2 0 1,
    // the top one 2 2 1 1 0.
    Packed<3, 8> dib{{sizeof(BITMAPINFOHEADER), 5, 2, 1, 4, BI_RGB, 0, 0, 0, 3, 0},
                     {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}},  // blue, green, red
                     {0x01, 0x20, 0x10, 0, 0x22, 0x11, 0x00, 0}};
    return CreateDIBPatternBrushPt(&dib, DIB_RGB_COLORS);
}

HBRUSH SixteenBitDibThroughIndirect() {
    // 2 x 2, top-down, 5-5-5: red, green / blue, white.
    // No colour table for 16 bits: the rows follow the header.
    const BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), 2, -2, 1, 16, BI_RGB, 0, 0, 0, 0, 0};
    const BYTE rows[8] = {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0x7F};
    alignas(4) BYTE dib[sizeof h + sizeof rows];
    std::memcpy(dib, &h, sizeof h);
    std::memcpy(dib + sizeof h, rows, sizeof rows);
    LOGBRUSH lb{BS_DIBPATTERNPT, DIB_RGB_COLORS, reinterpret_cast<ULONG_PTR>(dib)};
    return CreateBrushIndirect(&lb);
}

const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);

// Every pixel of a filled canvas is the tile's pixel at its place counted
// from the brush origin.
TEST_F(PatternBrushTest, TilesRepeatFromTheBrushOrigin) {
    const TileCase kCases[] = {
        {"monochrome bitmap", MonochromeBitmap, 3, 2, {kText, kBack, kText, kBack, kText, kBack}},
        {"colour bitmap",
         ColourBitmap,
         3,
         2,
         {kRed, kGreen, kBlue, RGB(255, 255, 255), 0, RGB(128, 128, 128)}},
        {"four-bit DIB",
         FourBitDib,
         5,
         2,
         {kBlue, kBlue, kGreen, kGreen, kRed, kRed, kGreen, kBlue, kRed, kGreen}},
        {"sixteen-bit DIB",
         SixteenBitDibThroughIndirect,
         2,
         2,
         {kRed, kGreen, kBlue, RGB(255, 255, 255)}},
    };
    for (const TileCase& c : kCases) {
        SCOPED_TRACE(c.name);
        HBRUSH brush = c.make();
        ASSERT_NE(brush, nullptr);
        Canvas canvas(13, 9);
        SetTextColor(canvas.dc, kText);
        SetBkColor(canvas.dc, kBack);
        ASSERT_TRUE(SetBrushOrgEx(canvas.dc, 4, -3, nullptr));
        RECT all{0, 0, 13, 9};
        ASSERT_TRUE(FillRect(canvas.dc, &all, brush));
        for (LONG y = 0; y < 9; ++y)
            for (LONG x = 0; x < 13; ++x) {
                LONG tx = ((x - 4) % c.cx + c.cx) % c.cx, ty = ((y + 3) % c.cy + c.cy) % c.cy;
                ASSERT_EQ(canvas.At(x, y), c.tile[size_t(ty * c.cx + tx)]) << x << "," << y;
            }
        LOGBRUSH lb{};
        EXPECT_EQ(GetObjectW(brush, sizeof lb, &lb), int(sizeof lb));
        EXPECT_TRUE(lb.lbStyle == BS_PATTERN || lb.lbStyle == BS_DIBPATTERN) << lb.lbStyle;
        EXPECT_TRUE(DeleteObject(brush));
    }
}

TEST_F(PatternBrushTest, BadBitmapsAndDibsMakeNoBrush) {
    BITMAPINFOHEADER good{sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    struct DibCase {
        const char* name;
        std::function<void(BITMAPINFOHEADER&)> spoil;
        UINT usage;
    };
    const DibCase kDibs[] = {
        {"palette indexes", [](BITMAPINFOHEADER&) {}, DIB_PAL_COLORS},
        {"unknown usage", [](BITMAPINFOHEADER&) {}, 7},
        {"three bits", [](BITMAPINFOHEADER& h) { h.biBitCount = 3; }, DIB_RGB_COLORS},
        {"compressed", [](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; }, DIB_RGB_COLORS},
        {"no width", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }, DIB_RGB_COLORS},
        {"no height", [](BITMAPINFOHEADER& h) { h.biHeight = 0; }, DIB_RGB_COLORS},
        {"two planes", [](BITMAPINFOHEADER& h) { h.biPlanes = 2; }, DIB_RGB_COLORS},
        {"short header", [](BITMAPINFOHEADER& h) { h.biSize = 12; }, DIB_RGB_COLORS},
        {"too tall", [](BITMAPINFOHEADER& h) { h.biHeight = INT32_MIN; }, DIB_RGB_COLORS},
        {"too wide", [](BITMAPINFOHEADER& h) { h.biWidth = 0x10001; }, DIB_RGB_COLORS},
    };
    for (const DibCase& c : kDibs) {
        SCOPED_TRACE(c.name);
        Packed<1, 16> dib{good, {}, {}};
        c.spoil(dib.header);
        SetLastError(kSentinel);
        EXPECT_EQ(CreateDIBPatternBrushPt(&dib, c.usage), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    SetLastError(kSentinel);
    EXPECT_EQ(CreateDIBPatternBrushPt(nullptr, DIB_RGB_COLORS), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SetLastError(kSentinel);
    EXPECT_EQ(CreatePatternBrush(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    EXPECT_EQ(CreatePatternBrush(reinterpret_cast<HBITMAP>(pen)), nullptr);
    DeleteObject(pen);
}

}  // namespace
}  // namespace screentest
