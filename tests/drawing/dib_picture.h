// Bottom-up device-independent bitmaps for the image tests: a header with
// its colour table and the bits, pixels set by (x, y) from the top, and
// horizontal strips cut from a picture.
#pragma once

#include <windows.h>

#include <cstring>
#include <vector>

namespace drawtest {

struct Dib {
    std::vector<BYTE> info;  // header, then the colour table
    std::vector<BYTE> bits;
    LONG w = 0, h = 0;
    WORD bpp = 0;
    size_t stride = 0;

    Dib() = default;
    Dib(LONG width, LONG height, WORD depth, std::vector<RGBQUAD> palette = {})
        : w(width), h(height), bpp(depth) {
        stride = ((size_t(w) * bpp + 31) / 32) * 4;
        info.resize(sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * palette.size());
        BITMAPINFOHEADER hd{};
        hd.biSize = sizeof hd;
        hd.biWidth = w;
        hd.biHeight = h;
        hd.biPlanes = 1;
        hd.biBitCount = depth;
        hd.biCompression = BI_RGB;
        hd.biClrUsed = DWORD(palette.size());
        std::memcpy(info.data(), &hd, sizeof hd);
        if (!palette.empty())
            std::memcpy(info.data() + sizeof hd, palette.data(), sizeof(RGBQUAD) * palette.size());
        bits.assign(stride * size_t(h), 0);
    }
    BITMAPINFOHEADER& header() { return *reinterpret_cast<BITMAPINFOHEADER*>(info.data()); }
    BITMAPINFO* bmi() { return reinterpret_cast<BITMAPINFO*>(info.data()); }
    RGBQUAD* palette() {
        return reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
    }
    BYTE* row(LONG y) { return bits.data() + stride * size_t(h - 1 - y); }
    const BYTE* row(LONG y) const { return bits.data() + stride * size_t(h - 1 - y); }

    void Set1(LONG x, LONG y, bool on) {
        BYTE& b = row(y)[x / 8];
        b = on ? BYTE(b | 0x80 >> (x % 8)) : BYTE(b & ~(0x80 >> (x % 8)));
    }
    bool Get1(LONG x, LONG y) const { return row(y)[x / 8] >> (7 - x % 8) & 1; }
    void Set8(LONG x, LONG y, BYTE v) { row(y)[x] = v; }
    void Set24(LONG x, LONG y, COLORREF c) {
        BYTE* p = row(y) + 3 * x;
        p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
    }

    // Rows top .. top + n - 1 as a bitmap of their own, same colour table.
    Dib Rows(LONG top, LONG n) const {
        Dib s;
        s.info = info;
        s.w = w, s.h = n, s.bpp = bpp, s.stride = stride;
        s.header().biHeight = n;
        s.bits.assign(stride * size_t(n), 0);
        for (LONG y = 0; y < n; y++) std::memcpy(s.row(y), row(top + y), stride);
        return s;
    }
};

// A palette of n greys and colours that tell rows apart.
inline std::vector<RGBQUAD> TestPalette(int n, BYTE salt = 0) {
    std::vector<RGBQUAD> p(static_cast<size_t>(n));
    for (int i = 0; i < n; i++)
        p[size_t(i)] = {BYTE(i * 13 + salt), BYTE(i * 29), BYTE(255 - i * 7), 0};
    return p;
}

// An 8-bit picture whose every pixel differs from its neighbours.
inline Dib Picture8(LONG w, LONG h, BYTE salt = 0) {
    Dib d(w, h, 8, TestPalette(16, salt));
    for (LONG y = 0; y < h; y++)
        for (LONG x = 0; x < w; x++) d.Set8(x, y, BYTE((x * 7 + y * 3) % 16));
    return d;
}

}  // namespace drawtest
