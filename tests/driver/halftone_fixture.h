// Driver halftoning: source images built pixel by pixel, a model data file
// from the generator or patched, the settings, and a decoder of the output
// that reads the bitmap as its header describes it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "arena.h"
#include "halftone.h"
#include "model_data.h"
#include "modeldata.h"
#include "pdev.h"
#include "support/temp_root.h"

namespace tqtest {

// A bottom-up source bitmap: header, then colour table or masks; pixels are
// set by (x, y) from the top.
struct HtImage {
    std::vector<BYTE> info;
    std::vector<BYTE> bits;
    LONG w = 0, h = 0;
    WORD bpp = 0;
    size_t stride = 0;

    HtImage(LONG width, LONG height, WORD depth, DWORD compression = BI_RGB,
            std::vector<DWORD> table = {})
        : w(width), h(height), bpp(depth) {
        stride = ((static_cast<size_t>(w) * bpp + 7) / 8 + 3) & ~size_t{3};
        info.resize(sizeof(BITMAPINFOHEADER) + 4 * table.size());
        BITMAPINFOHEADER hd{};
        hd.biSize = sizeof hd;
        hd.biWidth = w;
        hd.biHeight = h;
        hd.biPlanes = 1;
        hd.biBitCount = bpp;
        hd.biCompression = compression;
        hd.biClrUsed = depth <= 8 ? static_cast<DWORD>(table.size()) : 0;
        std::memcpy(info.data(), &hd, sizeof hd);
        for (size_t i = 0; i < table.size(); i++) std::memcpy(&info[40 + 4 * i], &table[i], 4);
        bits.assign(stride * static_cast<size_t>(h), 0);
    }
    BITMAPINFOHEADER& header() { return *reinterpret_cast<BITMAPINFOHEADER*>(info.data()); }
    const BITMAPINFO* bmi() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
    BYTE* row(LONG y) { return bits.data() + stride * static_cast<size_t>(h - 1 - y); }
    void Set24(LONG x, LONG y, BYTE r, BYTE g, BYTE b) {
        BYTE* p = row(y) + 3 * x;
        p[0] = b, p[1] = g, p[2] = r;
    }
    void Set8(LONG x, LONG y, BYTE index) { row(y)[x] = index; }
    void Set16(LONG x, LONG y, WORD v) {
        row(y)[2 * x] = static_cast<BYTE>(v), row(y)[2 * x + 1] = static_cast<BYTE>(v >> 8);
    }
    void Set32(LONG x, LONG y, DWORD v) {
        for (int i = 0; i < 4; i++) row(y)[4 * x + i] = static_cast<BYTE>(v >> (8 * i));
    }
    void Fill24(BYTE r, BYTE g, BYTE b) {
        for (LONG y = 0; y < h; y++)
            for (LONG x = 0; x < w; x++) Set24(x, y, r, g, b);
    }
};

// A grey colour table of 256 entries (index = grey).
inline std::vector<DWORD> GreyTable() {
    std::vector<DWORD> t(256);
    for (DWORD i = 0; i < 256; i++) t[i] = i | i << 8 | i << 16;
    return t;
}

// An 8-bit grey image of one value.
inline HtImage FlatGrey8(LONG w, LONG h, BYTE v) {
    HtImage img(w, h, 8, BI_RGB, GreyTable());
    std::fill(img.bits.begin(), img.bits.end(), v);
    return img;
}

// The halftoned image as handed out.
struct HtOut {
    BITMAPINFO* bmi = nullptr;
    void* bits = nullptr;
    LONG w = 0, h = 0;

    const BITMAPINFOHEADER& header() const { return bmi->bmiHeader; }
    size_t stride() const {
        return ((static_cast<size_t>(header().biWidth) * header().biBitCount + 7) / 8 + 3) &
               ~size_t{3};
    }
    const BYTE* row(LONG y) const {
        return static_cast<const BYTE*>(bits) + stride() * (header().biHeight - 1 - y);
    }
    // The pixel's index: 4-bit even pixels in the high nibble, 1-bit most
    // significant bit first.
    int Pixel(LONG x, LONG y) const {
        const BYTE* r = row(y);
        if (header().biBitCount == 4) return x & 1 ? r[x / 2] & 0x0F : r[x / 2] >> 4;
        return r[x / 8] >> (7 - x % 8) & 1;
    }
    double LightShare(int index) const {
        size_t lit = 0;
        for (LONG y = 0; y < h; y++)
            for (LONG x = 0; x < w; x++) lit += Pixel(x, y) == index;
        return static_cast<double>(lit) / (static_cast<double>(w) * h);
    }
    std::vector<BYTE> Bytes() const {
        const BYTE* b = static_cast<const BYTE*>(bits);
        return std::vector<BYTE>(b, b + stride() * header().biHeight);
    }
};

struct HtRect {
    LONG x, y, w, h;
};

class HalftoneTest : public RootTest {
protected:
    void SetUp() override {
        ASSERT_EQ(ArenaInit(), 0);
        live_ = DrvAllocLiveBlocks();
        dev_ = std::make_unique<PDEV>();
        Settings(true, 300, 3, 2);
    }
    void TearDown() override {
        SetDrvAllocFailure(0);
        FreeOuts();
        FreeModelDataFile(file_);
        EXPECT_EQ(DrvAllocLiveBlocks(), live_);
        ArenaRelease();
    }
    // The generated file of model index 1, its tag-flag word patched.
    void LoadModel(DWORD setTags = 0, DWORD clearTags = 0, int model = 1) {
        bytes_ = tqtools::ModelDataBytes(*tqtools::ModelDataRowOf(model));
        DWORD tags = Dword(MDF_TAG_FLAGS);
        Put32(MDF_TAG_FLAGS, (tags | setTags) & ~clearTags);
        Reload();
    }
    void Reload() {
        WriteHostFile(root_.host("c/zntg40.dat"), std::string(bytes_.begin(), bytes_.end()));
        FreeModelDataFile(file_);
        file_ = LoadModelDataFile(TEXT("C:\\zntg40.dat"));
        ASSERT_NE(file_, nullptr);
    }
    DWORD Dword(size_t at) const {
        return bytes_[at] | bytes_[at + 1] << 8 | bytes_[at + 2] << 16 |
               static_cast<DWORD>(bytes_[at + 3]) << 24;
    }
    void Put32(size_t at, DWORD v) {
        for (int i = 0; i < 4; i++) bytes_[at + i] = static_cast<BYTE>(v >> (8 * i));
    }
    void Settings(bool colour, short dpi, BYTE quality, BYTE correct, DWORD functions = 0) {
        DRVDEVMODE& dm = dev_->dvDevmode;
        dm.dm.dmColor = colour ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
        dm.dm.dmPrintQuality = dpi;
        dm.pd.pdImageQuality = quality;
        dm.pd.pdImageCorrect = correct;
        dm.pd.pdFunctionFlags = functions;
    }
    // Halftones src (the whole image unless given) into dst; bmi NULL when
    // declined.
    HtOut Run(const HtImage& img, HtRect dst, HtRect src = {0, 0, 0, 0}, int mode = 0) {
        if (!src.w) src = {0, 0, img.w, img.h};
        HtOut out;
        out.bmi =
            HalftoneImage(file_, dev_.get(), mode, img.bmi(), img.bits.data(), &out.bits, dst.x,
                          dst.y, dst.w, dst.h, src.x, src.y, src.w, src.h, &out.w, &out.h);
        if (out.bmi) outs_.push_back(out);
        return out;
    }
    void FreeOuts() {
        for (HtOut& o : outs_) EXPECT_EQ(FreeHalftonedImage(o.bmi, o.bits), 0);
        outs_.clear();
    }
    // Class c's plane p: its sizes, its tone table and whether a level's
    // pattern lights page position (x, y).
    DWORD Columns(int c, int p) const {
        return Dword(MDF_MATRIX_SIZES + 0x20 * c + 8 * p) & 0xFFFF;
    }
    DWORD Rows(int c, int p) const {
        return Dword(MDF_MATRIX_SIZES + 0x20 * c + 8 * p + 4) & 0xFFFF;
    }
    BYTE Tone(int c, int p, BYTE v) const {
        return file_->abHeader[MDF_TONE_TABLES + 0x300 * p + 0x100 * c + v];
    }
    bool PatternLit(int c, int p, int level, DWORD x, DWORD y) const {
        DWORD a = Columns(c, p), rowBytes = (a + 7) / 8, q = x % a;
        const BYTE* pattern = file_->apMatrix[c][p] + 128 * level;
        return pattern[rowBytes * (y % Rows(c, p)) + q / 8] & (0x80 >> (q % 8));
    }
    // The 4-bit index of red, green and blue values at page position (x, y).
    int ColourIndex(int c, DWORD x, DWORD y, const BYTE rgb[3]) const {
        int index = 0;
        for (int p = 0; p < 3; p++)
            if (PatternLit(c, p, Tone(c, p, rgb[p]), x, y)) index |= 4 >> p;
        return index;
    }

    std::vector<BYTE> bytes_;
    MODELDATA* file_ = nullptr;
    std::unique_ptr<PDEV> dev_;
    std::vector<HtOut> outs_;
    LONG live_ = 0;
};

}  // namespace tqtest
