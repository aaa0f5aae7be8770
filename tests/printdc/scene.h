// The scene the printer DC drawing tests paint on any DC: figures with a
// hatch brush and its background, a Bezier, a wide pen, a stretched image
// and a clipped figure under a ROP2.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

namespace {

const POINT kTriangle[] = {{4, 4}, {40, 10}, {12, 40}};
const POINT kCurve[] = {{2, 30}, {20, 2}, {40, 46}, {60, 20}};

// A 2 x 2 24-bit image, bottom-up: the bottom row red, white, the top row
// blue, green.
struct Image {
    BITMAPINFO bmi{};
    BYTE bits[2][8] = {{0, 0, 255, 255, 255, 255, 0, 0}, {255, 0, 0, 0, 255, 0, 0, 0}};
    Image() { bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0}; }
};

// A packed 4-bit DIB of 5 x 3 pixels in three colours, bottom-up.
struct PackedDib {
    BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), 5, 3, 1, 4, BI_RGB, 0, 0, 0, 3, 0};
    RGBQUAD colors[3] = {{0, 0, 255, 0}, {0, 200, 0, 0}, {255, 255, 255, 0}};
    BYTE rows[3][4] = {{0x01, 0x20, 0x10, 0}, {0x12, 0x01, 0x20, 0}, {0x20, 0x12, 0x00, 0}};
};

// An 8 x 8 monochrome tile, its rows padded to 2 bytes.
const BYTE kMonoTile[16] = {0xF0, 0, 0xE1, 0, 0xC3, 0, 0x87, 0, 0x0F, 0, 0x1E, 0, 0x3C, 0, 0x78, 0};

// A monochrome pattern brush in the text and background colours and a DIB
// pattern brush, tiled from a brush origin.
inline void DrawPatterns(HDC dc) {
    HBITMAP tile = CreateBitmap(8, 8, 1, 1, kMonoTile);
    HBRUSH mono = CreatePatternBrush(tile);
    DeleteObject(tile);  // the brush keeps its own copy
    PackedDib dib;
    HBRUSH colours = CreateDIBPatternBrushPt(&dib, DIB_RGB_COLORS);
    ASSERT_NE(mono, nullptr);
    ASSERT_NE(colours, nullptr);
    SetTextColor(dc, RGB(0, 0, 200));
    SetBkColor(dc, RGB(255, 220, 220));
    SetBrushOrgEx(dc, 3, 1, nullptr);
    HGDIOBJ old = SelectObject(dc, mono);
    EXPECT_TRUE(PatBlt(dc, 20, 36, 40, 10, PATCOPY));
    SelectObject(dc, colours);
    const POINT diamond[] = {{52, 0}, {63, 11}, {52, 22}, {41, 11}};
    EXPECT_TRUE(Polygon(dc, diamond, 4));
    SelectObject(dc, old);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    DeleteObject(mono);
    DeleteObject(colours);
}

inline void DrawScene(HDC dc) {
    DrawPatterns(dc);
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 128, 0));
    HPEN wide = CreatePen(PS_SOLID, 4, RGB(200, 0, 0));
    HGDIOBJ oldBrush = SelectObject(dc, hatch);
    SetBkColor(dc, RGB(255, 255, 0));
    EXPECT_TRUE(Polygon(dc, kTriangle, 3));
    EXPECT_TRUE(PolyBezier(dc, kCurve, 4));
    HGDIOBJ oldPen = SelectObject(dc, wide);
    const POINT zig[] = {{44, 4}, {60, 12}, {44, 20}};
    EXPECT_TRUE(Polyline(dc, zig, 3));
    SelectObject(dc, oldPen);
    Image image;
    EXPECT_EQ(StretchDIBits(dc, 46, 26, 16, 16, 0, 0, 2, 2, image.bits, &image.bmi, DIB_RGB_COLORS,
                            SRCCOPY),
              2);
    IntersectClipRect(dc, 0, 30, 40, 48);
    SetROP2(dc, R2_NOTXORPEN);
    const POINT box[] = {{2, 28}, {38, 28}, {38, 46}, {2, 46}};
    const INT sizes[] = {4};
    EXPECT_TRUE(PolyPolygon(dc, box, sizes, 1));
    SelectObject(dc, oldBrush);
    DeleteObject(hatch);
    DeleteObject(wide);
}

// The rows of a white top-down 24-bit DIB section of cx x cy pixels (cx a
// multiple of 4) that draw painted through a memory DC.
template <class Draw>
std::vector<BYTE> OnMemoryDc(LONG cx, LONG cy, Draw draw) {
    BITMAPINFO bmi{};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), cx, -cy, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_NE(dib, nullptr);
    if (!dib) return {};
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, dib);
    RECT page{0, 0, cx, cy};
    EXPECT_TRUE(FillRect(mem, &page, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
    draw(mem);
    const BYTE* p = static_cast<const BYTE*>(bits);
    std::vector<BYTE> rows(p, p + size_t(cx) * 3 * size_t(cy));
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(dib);
    return rows;
}

}  // namespace
