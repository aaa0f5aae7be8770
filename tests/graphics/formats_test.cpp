// Every source format, run-length ones included, copied through a
// translation into a 32-bit destination, from hand-built bitmaps; and
// writes into formats of less than a byte per pixel.
#include <memory>

#include "engine_fixture.h"

using namespace enginetest;

namespace {

// Colours of the indexed fixtures, as 0x00BBGGRR.
std::vector<ULONG> Colors(size_t n) {
    std::vector<ULONG> c(n);
    for (size_t i = 0; i < n; ++i)
        c[i] = static_cast<ULONG>(0x010203 * (i + 1) + 0x400000 * (i & 1));
    return c;
}

ULONG ToBgr(ULONG c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

struct Case {
    const char* name;
    ULONG format;
    LONG cx, cy;
    FLONG fl;
    LONG stride;  // for RLE the byte count
    std::vector<BYTE> bits;
    std::vector<std::vector<ULONG>> rows;  // expected colours, top row first, 0x00BBGGRR
};

std::vector<Case> Cases() {
    std::vector<ULONG> c = Colors(16);
    auto idx = [&](std::initializer_list<int> v) {
        std::vector<ULONG> r;
        for (int i : v) r.push_back(c[i]);
        return r;
    };
    return {
        // 10 pixels of one bit; bottom-up, so the top row is last in memory.
        {"1bpp",
         BMF_1BPP,
         10,
         2,
         0,
         4,
         {0x00, 0xC0, 0, 0, 0xB3, 0x80, 0, 0},
         {idx({1, 0, 1, 1, 0, 0, 1, 1, 1, 0}), idx({0, 0, 0, 0, 0, 0, 0, 0, 1, 1})}},
        {"4bpp",
         BMF_4BPP,
         3,
         2,
         BMF_TOPDOWN,
         4,
         {0x12, 0x30, 0, 0, 0xFE, 0xD0, 0, 0},
         {idx({1, 2, 3}), idx({15, 14, 13})}},
        {"8bpp", BMF_8BPP, 2, 2, 0, 4, {9, 8, 0, 0, 7, 6, 0, 0}, {idx({7, 6}), idx({9, 8})}},
        // 5-6-5: pure red, green, blue and white.
        {"16bpp",
         BMF_16BPP,
         2,
         2,
         BMF_TOPDOWN,
         4,
         {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF},
         {{0x0000FF, 0x00FF00}, {0xFF0000, 0xFFFFFF}}},
        // Blue, green, red bytes.
        {"24bpp",
         BMF_24BPP,
         2,
         1,
         0,
         8,
         {0x11, 0x22, 0x33, 0xA1, 0xB2, 0xC3, 0, 0},
         {{0x112233, 0xA1B2C3}}},
        {"32bpp",
         BMF_32BPP,
         1,
         2,
         0,
         4,
         {0x01, 0x02, 0x03, 0x00, 0x10, 0x20, 0x30, 0x00},
         {{0x102030}, {0x010203}}},
        // Bottom row 5 5 6 6; then 1 2 3 (a literal run) and 7; then the
        // top row skips one pixel and draws 4 4 4.
        {"rle8",
         BMF_8RLE,
         4,
         3,
         0,
         22,
         {0x02, 0x05, 0x02, 0x06, 0x00, 0x00, 0x00, 0x03, 0x01, 0x02, 0x03,
          0x00, 0x01, 0x07, 0x00, 0x00, 0x00, 0x02, 0x01, 0x00, 0x03, 0x04},
         {idx({0, 4, 4, 4}), idx({1, 2, 3, 7}), idx({5, 5, 6, 6})}},
        // Bottom row alternates 1 2 1 2 1; the top row is a literal 3 4 5
        // and a run 6 6.
        {"rle4",
         BMF_4RLE,
         5,
         2,
         0,
         12,
         {0x05, 0x12, 0x00, 0x00, 0x00, 0x03, 0x34, 0x50, 0x02, 0x66, 0x00, 0x01},
         {idx({3, 4, 5, 6, 6}), idx({1, 2, 1, 2, 1})}},
    };
}

std::unique_ptr<Palette> SourcePalette(ULONG format) {
    switch (format) {
    case BMF_16BPP: return std::make_unique<Palette>(PAL_BITFIELDS, 0xF800, 0x07E0, 0x001F);
    case BMF_24BPP:
    case BMF_32BPP: return std::make_unique<Palette>(PAL_BGR);
    default: return std::make_unique<Palette>(Colors(16));
    }
}

TEST(FormatsTest, EverySourceFormatCopiesThroughItsTranslation) {
    LiveCounts before;
    auto bgr = std::make_unique<Palette>(PAL_BGR);
    for (Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        Bitmap src(c.cx, c.cy, c.format, c.fl, c.stride, c.bits.data());
        auto pal = SourcePalette(c.format);
        Translation x(pal->get(), bgr->get());
        Bitmap dst(c.cx + 2, c.cy + 2, BMF_32BPP);
        dst.Fill(0xABCDEF);
        RECTL r = {1, 1, 1 + c.cx, 1 + c.cy};
        POINTL p = {0, 0};
        ASSERT_TRUE(EngCopyBits(dst.so(), src.so(), nullptr, x.get(), &r, &p));
        for (LONG y = 0; y < c.cy + 2; ++y)
            for (LONG xx = 0; xx < c.cx + 2; ++xx) {
                bool inside = y >= 1 && y <= c.cy && xx >= 1 && xx <= c.cx;
                ULONG expected = inside ? ToBgr(c.rows[y - 1][xx - 1]) : 0xABCDEF;
                EXPECT_EQ(dst.Get(xx, y), expected) << "x " << xx << " y " << y;
            }
    }
    bgr.reset();
    before.ExpectSame();
}

TEST(FormatsTest, DamagedRunLengthDataFailsAndDrawsNothing) {
    const std::vector<std::vector<BYTE>> damaged = {
        {0x00, 0x05, 0x01, 0x02},  // a literal run of 5 with 2 bytes
        {0x00, 0x02, 0x01},        // a move without its offsets
        {0x02, 0x05, 0x00},        // an odd byte at the end
    };
    for (const auto& data : damaged) {
        std::vector<BYTE> bits = data;
        Bitmap src(4, 2, BMF_8RLE, 0, static_cast<LONG>(bits.size()), bits.data());
        Bitmap dst(4, 2, BMF_8BPP);
        dst.Fill(9);
        RECTL r = {0, 0, 4, 2};
        POINTL p = {0, 0};
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(EngCopyBits(dst.so(), src.so(), nullptr, nullptr, &r, &p));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        for (LONG y = 0; y < 2; ++y)
            for (LONG x = 0; x < 4; ++x) EXPECT_EQ(dst.Get(x, y), 9u);
    }
}

TEST(FormatsTest, RunLengthBitmapIsNoDestination) {
    std::vector<BYTE> bits = {0x04, 0x01, 0x00, 0x01};
    Bitmap rle(4, 1, BMF_8RLE, 0, 4, bits.data());
    RECTL r = {0, 0, 4, 1};
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(EngEraseSurface(rle.so(), &r, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(bits[1], 1);
}

TEST(FormatsTest, NarrowDestinationsKeepTheirNeighbourPixels) {
    // 24-bit colours into 1- and 4-bit bitmaps at odd columns: the pixels
    // beside the written ones, in the same bytes, stay as they were.
    Palette bgr(PAL_BGR);
    Palette mono(std::vector<ULONG>{0x000000, 0xFFFFFF});
    Palette sixteen(Colors(16));
    struct Target {
        ULONG format;
        HPALETTE pal;
        ULONG before;
    };
    const Target targets[] = {{BMF_1BPP, mono.get(), 1}, {BMF_4BPP, sixteen.get(), 5}};
    for (const Target& t : targets) {
        SCOPED_TRACE(t.format);
        Bitmap src(3, 1, BMF_24BPP);
        const ULONG colors[3] = {0x000000, 0xFFFFFF, 0x000000};
        std::vector<ULONG> c16 = Colors(16);
        ULONG want[3];
        for (int i = 0; i < 3; ++i) {
            ULONG c = t.format == BMF_1BPP ? colors[i] : c16[i * 5];
            src.Set(i, 0, ToBgr(c));
            want[i] = t.format == BMF_1BPP ? (c ? 1 : 0) : static_cast<ULONG>(i * 5);
        }
        Translation x(bgr.get(), t.pal);
        Bitmap dst(11, 1, t.format);
        dst.Fill(t.before);
        RECTL r = {3, 0, 6, 1};
        POINTL p = {0, 0};
        ASSERT_TRUE(EngCopyBits(dst.so(), src.so(), nullptr, x.get(), &r, &p));
        for (LONG xx = 0; xx < 11; ++xx)
            EXPECT_EQ(dst.Get(xx, 0), xx >= 3 && xx < 6 ? want[xx - 3] : t.before) << xx;
    }
}

}  // namespace
