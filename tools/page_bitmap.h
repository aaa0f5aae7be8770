// A bottom-up device-independent bitmap with its colour table, rows
// addressed from the top, for the tools and benchmarks that draw images.
#pragma once

#include <windows.h>

#include <cstring>
#include <vector>

namespace tqtools {

struct PageBitmap {
    std::vector<BYTE> info, bits;
    LONG w, h;
    size_t stride;
    PageBitmap(LONG width, LONG height, WORD bpp, std::vector<RGBQUAD> palette = {})
        : w(width), h(height), stride(((size_t(width) * bpp + 31) / 32) * 4) {
        info.resize(sizeof(BITMAPINFOHEADER) + 4 * palette.size());
        BITMAPINFOHEADER hd = {
            sizeof hd, width, height, 1, bpp, BI_RGB, 0, 0, 0, DWORD(palette.size()), 0};
        std::memcpy(info.data(), &hd, sizeof hd);
        if (!palette.empty())
            std::memcpy(info.data() + sizeof hd, palette.data(), 4 * palette.size());
        bits.assign(stride * size_t(height), 0);
    }
    BITMAPINFO* bmi() { return reinterpret_cast<BITMAPINFO*>(info.data()); }
    BYTE* row(LONG y) { return bits.data() + stride * size_t(h - 1 - y); }
};

// A one-bit bitmap of a 64 x 64 tile of two colours.
inline PageBitmap TileBitmap(LONG w, LONG h, std::vector<RGBQUAD> palette) {
    PageBitmap b(w, h, 1, std::move(palette));
    for (LONG y = 0; y < b.h; y++)
        for (LONG x = 0; x < b.w; x++)
            if (((x % 64) * 3 + (y % 64) * 5) % 11 < 4) b.row(y)[x / 8] |= BYTE(0x80 >> (x % 8));
    return b;
}

}  // namespace tqtools
