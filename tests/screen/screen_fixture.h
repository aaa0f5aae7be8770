// Memory DCs over 24-bit DIB sections whose pixels a test reads directly,
// windows to draw on, and a check that every test gives back what it made.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "windows.h"
#include "winplat_test.h"

namespace screentest {

// Supplies the screen tests with a surface, sets of pixels to compare, and a leak check. A test
// draws through a Canvas's DC, collects the changed pixels with Inked and compares them with sets
// built by RectPixels and Minus, while ScreenTest compares the count of live GDI objects before
// and after. Tests store kSentinel as the last error first, so that a code read afterwards must
// come from the call under test.
constexpr DWORD kSentinel = 0xdeadbeef;
inline const HINSTANCE kInstance = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x400000));

using Pixel = std::pair<LONG, LONG>;
using PixelSet = std::set<Pixel>;

// A memory DC holding a cx x cy 24-bit top-down DIB section, white.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    BYTE* bits = nullptr;
    LONG cx, cy, stride;

    // Rows are padded to 4 bytes: a width of 10 gives 30 bytes and a stride of 32. The negative
    // height puts row 0 first in memory, as At and Set expect.
    Canvas(LONG w, LONG h) : cx(w), cy(h), stride((w * 3 + 3) / 4 * 4) {
        BITMAPINFO bmi{};
        bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        dc = CreateCompatibleDC(nullptr);
        void* p = nullptr;
        bitmap = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<BYTE*>(p);
        old = SelectObject(dc, bitmap);
        Clear(0xFFFFFF);
    }
    ~Canvas() {
        // The bitmap must leave the DC before it is deleted.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Writes the memory directly, so the DC's clip and drawing modes have no effect here.
    void Clear(COLORREF c) {
        for (LONG y = 0; y < cy; ++y)
            for (LONG x = 0; x < cx; ++x) Set(x, y, c);
    }
    COLORREF At(LONG x, LONG y) const {
        const BYTE* p = bits + y * stride + x * 3;
        // Pixels are stored blue, green, red.
        return RGB(p[2], p[1], p[0]);
    }
    void Set(LONG x, LONG y, COLORREF c) {
        BYTE* p = bits + y * stride + x * 3;
        p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
    }
    // The pixels that are not white.
    PixelSet Inked(COLORREF background = 0xFFFFFF) const {
        PixelSet s;
        for (LONG y = 0; y < cy; ++y)
            for (LONG x = 0; x < cx; ++x)
                if (At(x, y) != background) s.insert({x, y});
        return s;
    }
};

// Right and bottom are exclusive; an empty or reversed box gives an empty set.
inline PixelSet RectPixels(LONG l, LONG t, LONG r, LONG b) {
    PixelSet s;
    for (LONG y = t; y < b; ++y)
        for (LONG x = l; x < r; ++x) s.insert({x, y});
    return s;
}

inline PixelSet Minus(PixelSet a, const PixelSet& b) {
    for (const Pixel& p : b) a.erase(p);
    return a;
}

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        winplat::ResetWindowSystem();
        // Counted after a reset, as in TearDown, so both counts start from the same state.
        live_ = winplat::LiveGdiObjects(0);
    }
    void TearDown() override {
        winplat::FailGdiCreationAt(0);
        winplat::ResetWindowSystem();
        EXPECT_EQ(winplat::LiveGdiObjects(0), live_) << "every DC and object given back";
    }

    static void Register(LPCWSTR name, WNDPROC proc, HBRUSH brush = nullptr) {
        WNDCLASSW wc{0, proc, 0, 0, kInstance, nullptr, nullptr, brush, nullptr, name};
        // A failed ASSERT returns only from this helper; the calling test goes on.
        ASSERT_NE(RegisterClassW(&wc), 0);
    }

    size_t live_ = 0;
};

}  // namespace screentest
