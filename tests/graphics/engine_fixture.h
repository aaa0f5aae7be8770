// Bitmaps, palettes and objects of the graphics engine for tests, each
// released when it goes out of scope, and an independent pixel accessor.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "windows.h"
#include "winddi.h"
#include "winplat_test.h"

namespace enginetest {

// Indexed by the BMF_ format constants, so format must lie between 0 and 8. The last two entries
// are the run-length formats, listed with the depth of their pixels.
inline ULONG Bits(ULONG format) {
    static const ULONG kBits[] = {0, 1, 4, 8, 16, 24, 32, 4, 8};
    return kBits[format];
}

// A pixel by its bit position in the row: formats of less than 8 bits
// hold the leftmost pixel in the highest bits of a byte; wider ones are
// little-endian.
inline BYTE* RowPtr(const SURFOBJ* so, LONG y) {
    // lDelta is negative when rows are stored bottom up, so the product is formed in a signed type
    // as wide as a pointer.
    return static_cast<BYTE*>(so->pvScan0) + static_cast<ptrdiff_t>(y) * so->lDelta;
}

inline ULONG GetPixel(const SURFOBJ* so, LONG x, LONG y) {
    ULONG bits = Bits(so->iBitmapFormat);
    const BYTE* row = RowPtr(so, y);
    if (bits < 8) {
        size_t bit = static_cast<size_t>(x) * bits;
        // Moves the pixel down to bit 0 and masks off its neighbours. At 4 bpp, x = 0 shifts by 4
        // and takes the high half of the byte, and x = 1 shifts by 8 - 4 - 4 = 0 and takes the low
        // half.
        return row[bit / 8] >> (8 - bits - bit % 8) & ((1u << bits) - 1);
    }
    ULONG v = 0;
    for (ULONG i = 0; i < bits / 8; ++i)
        v |= static_cast<ULONG>(row[x * (bits / 8) + i]) << (8 * i);
    return v;
}

inline void SetPixel(SURFOBJ* so, LONG x, LONG y, ULONG v) {
    ULONG bits = Bits(so->iBitmapFormat);
    BYTE* row = RowPtr(so, y);
    if (bits < 8) {
        size_t bit = static_cast<size_t>(x) * bits;
        int shift = static_cast<int>(8 - bits - bit % 8);
        BYTE mask = static_cast<BYTE>(((1u << bits) - 1) << shift);
        // Replaces only the bits of this pixel. Bits of v above the pixel's depth are masked away,
        // so they cannot spill into the pixel beside it.
        row[bit / 8] = static_cast<BYTE>((row[bit / 8] & ~mask) | ((v << shift) & mask));
        return;
    }
    for (ULONG i = 0; i < bits / 8; ++i) row[x * (bits / 8) + i] = static_cast<BYTE>(v >> (8 * i));
}

// Owns an engine bitmap and keeps its surface locked for its whole life, so that so() can be used
// at any time.
class Bitmap {
public:
    Bitmap(LONG cx, LONG cy, ULONG format, FLONG fl = 0, LONG stride = 0, void* bits = nullptr) {
        h_ = EngCreateBitmap(SIZEL{cx, cy}, stride, format, fl, bits);
        // EXPECT rather than ASSERT, since a constructor cannot hold an ASSERT. After a failure
        // so_ stays null, and Get, Set and Fill must not be called.
        EXPECT_NE(h_, nullptr);
        so_ = h_ ? EngLockSurface(reinterpret_cast<HSURF>(h_)) : nullptr;
    }
    ~Bitmap() {
        // The lock is given back before the surface is deleted, the reverse of the order in the
        // constructor.
        if (so_) EngUnlockSurface(so_);
        if (h_) EngDeleteSurface(reinterpret_cast<HSURF>(h_));
    }
    // A copy would unlock and delete the same surface a second time; the other owners here forbid
    // copying for the same reason.
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    SURFOBJ* so() const { return so_; }
    HSURF hsurf() const { return reinterpret_cast<HSURF>(h_); }
    ULONG Get(LONG x, LONG y) const { return GetPixel(so_, x, y); }
    void Set(LONG x, LONG y, ULONG v) { SetPixel(so_, x, y, v); }
    void Fill(ULONG v) {
        for (LONG y = 0; y < so_->sizlBitmap.cy; ++y)
            for (LONG x = 0; x < so_->sizlBitmap.cx; ++x) Set(x, y, v);
    }

private:
    HBITMAP h_ = nullptr;
    SURFOBJ* so_ = nullptr;
};

class Palette {
public:
    // Makes an indexed palette with one entry for each colour in the vector.
    explicit Palette(std::vector<ULONG> colors)
        : h_(EngCreatePalette(PAL_INDEXED, static_cast<ULONG>(colors.size()), colors.data(), 0, 0,
                              0)) {}
    // Makes a palette with no entries, described by its mode and, where the mode uses them, the
    // three colour masks.
    Palette(ULONG mode, ULONG red = 0, ULONG green = 0, ULONG blue = 0)
        : h_(EngCreatePalette(mode, 0, nullptr, red, green, blue)) {}
    ~Palette() {
        if (h_) EngDeletePalette(h_);
    }
    Palette(const Palette&) = delete;
    Palette& operator=(const Palette&) = delete;
    HPALETTE get() const { return h_; }

private:
    HPALETTE h_;
};

// Declared after its two palettes, it is destroyed before them, as C++ destroys locals in reverse
// order.
class Translation {
public:
    Translation(HPALETTE src, HPALETTE dst) : x_(winplat::MakeTranslation(src, dst)) {}
    ~Translation() { winplat::DeleteTranslation(x_); }
    Translation(const Translation&) = delete;
    Translation& operator=(const Translation&) = delete;
    XLATEOBJ* get() const { return x_; }

private:
    XLATEOBJ* x_;
};

class Clip {
public:
    explicit Clip(const std::vector<RECTL>& rects) : c_(winplat::MakeClip(rects)) {}
    ~Clip() { winplat::DeleteClip(c_); }
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;
    CLIPOBJ* get() const { return c_; }

private:
    CLIPOBJ* c_;
};

// Takes over a brush made by the caller, who must not delete it as well.
class Brush {
public:
    explicit Brush(BRUSHOBJ* b) : b_(b) {}
    ~Brush() { winplat::DeleteBrush(b_); }
    Brush(const Brush&) = delete;
    Brush& operator=(const Brush&) = delete;
    BRUSHOBJ* get() const { return b_; }

private:
    BRUSHOBJ* b_;
};

// Live engine objects at construction, compared at the end of a test.
struct LiveCounts {
    // The counts are taken when the object is made, so it has to be declared before the objects
    // under test, and those must be gone before ExpectSame is called.
    size_t blocks = winplat::LiveEngineBlocks();
    size_t surfaces = winplat::LiveSurfaces();
    size_t palettes = winplat::LivePalettes();
    size_t translations = winplat::LiveTranslations();
    size_t clips = winplat::LiveClips();
    size_t brushes = winplat::LiveBrushes();

    void ExpectSame() const {
        EXPECT_EQ(winplat::LiveEngineBlocks(), blocks);
        EXPECT_EQ(winplat::LiveSurfaces(), surfaces);
        EXPECT_EQ(winplat::LivePalettes(), palettes);
        EXPECT_EQ(winplat::LiveTranslations(), translations);
        EXPECT_EQ(winplat::LiveClips(), clips);
        EXPECT_EQ(winplat::LiveBrushes(), brushes);
    }
};

}  // namespace enginetest
