// Driver halftoning: the output bitmap and the ordered dither, judged
// against the model data file's tone tables and patterns read by their
// documented layout.
#include "halftone_fixture.h"

#include "halftone/htsample.h"

namespace {

using tqtest::FlatGrey8;
using tqtest::GreyTable;
using tqtest::HalftoneTest;
using tqtest::HtImage;
using tqtest::HtOut;

constexpr BYTE kDither = 3, kDiffusion = 2;  // pdImageCorrect

TEST_F(HalftoneTest, OutputHeaders) {
    LoadModel();
    const RGBQUAD colours[8] = {{0, 0, 0, 0},     {255, 0, 0, 0},    {0, 255, 0, 0},
                                {255, 255, 0, 0}, {0, 0, 255, 0},    {255, 0, 255, 0},
                                {0, 255, 255, 0}, {255, 255, 255, 0}};
    for (bool colour : {true, false}) {
        SCOPED_TRACE(colour ? "colour" : "monochrome");
        Settings(colour, 600, 3, kDither);
        HtImage img(30, 20, 24);
        HtOut out = Run(img, {0, 0, 15, 9});
        ASSERT_NE(out.bmi, nullptr);
        const BITMAPINFOHEADER& h = out.header();
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, 15);
        EXPECT_EQ(h.biHeight, 9);
        EXPECT_EQ(h.biPlanes, 1);
        EXPECT_EQ(h.biBitCount, colour ? 4 : 1);
        EXPECT_EQ(h.biCompression, static_cast<DWORD>(BI_RGB));
        EXPECT_EQ(h.biSizeImage, 0u);
        EXPECT_EQ(h.biXPelsPerMeter, 0);
        EXPECT_EQ(h.biYPelsPerMeter, 0);
        EXPECT_EQ(h.biClrUsed, 0u);
        EXPECT_EQ(h.biClrImportant, 0u);
        const RGBQUAD* table = out.bmi->bmiColors;
        for (int i = 0; i < (colour ? 16 : 2); i++) {
            RGBQUAD want =
                colour ? (i < 8 ? colours[i] : RGBQUAD{0, 0, 0, 0}) : (i ? colours[7] : colours[0]);
            EXPECT_EQ(std::memcmp(&table[i], &want, sizeof want), 0) << i;
        }
    }
}

// Full and empty channels light all cells or none, so every pixel's index
// is known: rows bottom-up, even pixels in the high nibble, the low nibble
// of an odd width's last byte and the row padding left 0.
TEST_F(HalftoneTest, RowsAndNibbles) {
    LoadModel();
    Settings(true, 300, 3, kDither);
    HtImage img(7, 3, 24);
    auto index = [](LONG x, LONG y) { return static_cast<int>((x + 3 * y) % 8); };
    for (LONG y = 0; y < 3; y++)
        for (LONG x = 0; x < 7; x++) {
            int k = index(x, y);
            img.Set24(x, y, k & 4 ? 255 : 0, k & 2 ? 255 : 0, k & 1 ? 255 : 0);
        }
    HtOut out = Run(img, {0, 0, 7, 3});
    ASSERT_NE(out.bmi, nullptr);
    ASSERT_EQ(out.stride(), 4u);
    for (LONG y = 0; y < 3; y++) {
        for (LONG x = 0; x < 7; x++) EXPECT_EQ(out.Pixel(x, y), index(x, y)) << x << "," << y;
        EXPECT_EQ(out.row(y)[3], index(6, y) << 4);
    }

    Settings(false, 300, 3, kDither);
    HtImage grey(13, 2, 8, BI_RGB, GreyTable());
    for (LONG x = 0; x < 13; x++) {
        grey.Set8(x, 0, x % 3 ? 255 : 0);
        grey.Set8(x, 1, x % 2 ? 0 : 255);
    }
    HtOut mono = Run(grey, {0, 0, 13, 2});
    ASSERT_NE(mono.bmi, nullptr);
    for (LONG x = 0; x < 13; x++) {
        EXPECT_EQ(mono.Pixel(x, 0), x % 3 ? 1 : 0) << x;
        EXPECT_EQ(mono.Pixel(x, 1), x % 2 ? 0 : 1) << x;
    }
    EXPECT_EQ(mono.row(0)[1] & 0x07, 0);
    EXPECT_EQ(mono.row(0)[2], 0);
}

// A flat value over whole tiles lights exactly the cells of pattern
// tone[value], per resolution class and plane.
TEST_F(HalftoneTest, FlatValuesLightTheirPatterns) {
    LoadModel();
    const struct {
        short dpi;
        int cls;
    } classes[] = {{300, 0}, {599, 0}, {600, 1}, {1199, 1}, {1200, 2}};
    for (const auto& c : classes) {
        for (BYTE v : {0, 1, 37, 128, 200, 254, 255}) {
            SCOPED_TRACE(testing::Message() << c.dpi << " dpi, value " << int(v));
            Settings(false, c.dpi, 3, kDither);
            HtOut mono = Run(FlatGrey8(64, 64, v), {0, 0, 64, 64});
            ASSERT_NE(mono.bmi, nullptr);
            Settings(true, c.dpi, 3, kDither);
            HtImage rgb(64, 64, 24);
            rgb.Fill24(v, static_cast<BYTE>(255 - v), static_cast<BYTE>(v / 2));
            const BYTE values[3] = {v, static_cast<BYTE>(255 - v), static_cast<BYTE>(v / 2)};
            HtOut colour = Run(rgb, {0, 0, 64, 64});
            ASSERT_NE(colour.bmi, nullptr);
            int wrong = 0;
            for (LONG y = 0; y < 64; y++)
                for (LONG x = 0; x < 64; x++) {
                    wrong += mono.Pixel(x, y) != PatternLit(c.cls, 3, Tone(c.cls, 3, v), x, y);
                    wrong += colour.Pixel(x, y) != ColourIndex(c.cls, x, y, values);
                }
            EXPECT_EQ(wrong, 0);
            FreeOuts();
        }
    }
}

// Pixel i of an image placed at x uses page column x + i (16 bits), so the
// same page position gives the same cell whatever the image's origin.
TEST_F(HalftoneTest, PagePositionAnchorsTheMatrix) {
    LoadModel();
    Settings(false, 300, 3, kDither);
    for (LONG x0 : {0, 5, 37, 65530}) {
        for (LONG y0 : {0, 11, 65533}) {
            SCOPED_TRACE(testing::Message() << x0 << "," << y0);
            HtOut out = Run(FlatGrey8(20, 20, 150), {x0, y0, 20, 20});
            ASSERT_NE(out.bmi, nullptr);
            for (LONG r = 0; r < 20; r++)
                for (LONG i = 0; i < 20; i++)
                    ASSERT_EQ(out.Pixel(i, r), PatternLit(0, 3, Tone(0, 3, 150), (x0 + i) & 0xFFFF,
                                                          (y0 + r) & 0xFFFF))
                        << i << "," << r;
            FreeOuts();
        }
    }
}

// Planes of different sizes each read their own matrix; planes of one size
// read the same cell.
TEST_F(HalftoneTest, PlaneSizes) {
    const struct {
        const char* what;
        WORD sizes[4][2];
    } cases[] = {
        {"different", {{8, 8}, {16, 4}, {4, 16}, {32, 32}}},
        {"same", {{16, 16}, {16, 16}, {16, 16}, {16, 16}}},
        {"narrow", {{1, 2}, {2, 1}, {32, 4}, {32, 32}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadModel();
        for (int p = 0; p < 4; p++) {
            Put32(MDF_MATRIX_SIZES + 8 * p, c.sizes[p][0]);
            Put32(MDF_MATRIX_SIZES + 8 * p + 4, c.sizes[p][1]);
        }
        Reload();
        Settings(true, 300, 3, kDither);
        HtImage rgb(40, 24, 24);
        rgb.Fill24(100, 150, 200);
        const BYTE values[3] = {100, 150, 200};
        HtOut out = Run(rgb, {3, 7, 40, 24});
        ASSERT_NE(out.bmi, nullptr);
        for (LONG y = 0; y < 24; y++)
            for (LONG x = 0; x < 40; x++) {
                ASSERT_EQ(out.Pixel(x, y), ColourIndex(0, x + 3, y + 7, values)) << x << "," << y;
            }
        FreeOuts();
    }
}

// With the 24-cell switch, 8-bit sources read 24 columns and rows of the
// grey pattern; other depths read the matrix as it is.
TEST_F(HalftoneTest, Grey24Reading) {
    LoadModel(MDT_HALFTONE_GREY24);
    Settings(false, 600, 3, kDither);
    const BYTE v = 90;
    const BYTE* pattern = file_->apMatrix[1][3] + 128 * Tone(1, 3, v);
    auto lit24 = [&](DWORD x, DWORD y) {
        return (pattern[4 * (y % 24) + (x % 24) / 8] & (0x80 >> (x % 8))) != 0;
    };
    HtOut out = Run(FlatGrey8(60, 50, v), {5, 2, 60, 50});
    ASSERT_NE(out.bmi, nullptr);
    HtImage rgb(60, 50, 24);
    rgb.Fill24(v, v, v);
    HtOut plain = Run(rgb, {5, 2, 60, 50});
    ASSERT_NE(plain.bmi, nullptr);
    for (LONG y = 0; y < 50; y++)
        for (LONG x = 0; x < 60; x++) {
            ASSERT_EQ(out.Pixel(x, y), lit24(x + 5, y + 2)) << x << "," << y;
            ASSERT_EQ(plain.Pixel(x, y), PatternLit(1, 3, Tone(1, 3, v), x + 5, y + 2));
        }
}

// A matrix outside the data model (no block, sizes 0, not a power of two,
// wider than 32, more than 128 bytes a pattern): the ordered dither
// declines; error diffusion does not need it.
TEST_F(HalftoneTest, MatricesOutsideTheModel) {
    const struct {
        const char* what;
        WORD columns, rows;
        bool noBlock;
    } cases[] = {
        {"no block", 8, 8, true},
        {"zero columns", 0, 8, false},
        {"zero rows", 8, 0, false},
        {"three columns", 3, 8, false},
        {"twelve rows", 8, 12, false},
        {"64 columns", 64, 1, false},
        {"256 bytes a pattern", 16, 128, false},
    };
    for (const auto& c : cases) {
        for (bool colour : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.what << (colour ? " colour" : " mono"));
            LoadModel();
            const int plane = colour ? 1 : 3;
            BYTE* sizes = file_->abHeader + MDF_MATRIX_SIZES + 8 * plane;
            sizes[0] = static_cast<BYTE>(c.columns), sizes[1] = 0;
            sizes[4] = static_cast<BYTE>(c.rows), sizes[5] = 0;
            if (c.noBlock) file_->apMatrix[0][plane] = nullptr;
            HtImage img(32, 32, 24);
            Settings(colour, 300, 3, kDither);
            EXPECT_EQ(Run(img, {0, 0, 16, 16}).bmi, nullptr);
            Settings(!colour, 300, 3, kDither);
            EXPECT_NE(Run(img, {0, 0, 16, 16}).bmi, nullptr);  // the other planes serve
            Settings(colour, 300, 3, kDiffusion);
            EXPECT_NE(Run(img, {0, 0, 16, 16}).bmi, nullptr);
            FreeOuts();
        }
    }
}

// Palette indexes at or past the colour table read entry 0.
TEST_F(HalftoneTest, IndexesPastTheColourTable) {
    LoadModel();
    Settings(false, 300, 3, kDither);
    HtImage img(16, 2, 8, BI_RGB, {0xFFFFFF, 0x000000});
    for (LONG x = 0; x < 16; x++) {
        img.Set8(x, 0, 1);
        img.Set8(x, 1, static_cast<BYTE>(x < 8 ? 2 : 255));
    }
    HtOut out = Run(img, {0, 0, 16, 2});
    ASSERT_NE(out.bmi, nullptr);
    for (LONG x = 0; x < 16; x++) {
        EXPECT_EQ(out.Pixel(x, 0), 0) << x;
        EXPECT_EQ(out.Pixel(x, 1), 1) << x;
    }
}

// Column i samples i * srcW / dstW and line y samples y * srcH / dstH even
// where those products pass 32 bits.
TEST_F(HalftoneTest, SamplingPastThirtyTwoBits) {
    LoadModel();
    Settings(false, 300, 3, kDither);
    HtImage wide(70000, 1, 8, BI_RGB, GreyTable());
    for (LONG x = 35000; x < 70000; x++) wide.Set8(x, 0, 255);
    HtOut across = Run(wide, {0, 0, 40000, 1});
    ASSERT_NE(across.bmi, nullptr);
    HtImage tall(1, 70000, 8, BI_RGB, GreyTable());
    for (LONG y = 35000; y < 70000; y++) tall.Set8(0, y, 255);
    HtOut down = Run(tall, {0, 0, 1, 40000});
    ASSERT_NE(down.bmi, nullptr);
    for (LONG i = 0; i < 40000; i++) {
        ASSERT_EQ(across.Pixel(i, 0), i >= 20000 ? 1 : 0) << i;
        ASSERT_EQ(down.Pixel(0, i), i >= 20000 ? 1 : 0) << i;
    }
}

// The channel decoders: the largest field value gives 255, each step below
// it 2^(8 - width) less; a mask of 0 keeps the default field unscaled.
TEST(HalftoneChannels, DecodeColorMasks) {
    const struct {
        const char* what;
        WORD bpp;
        DWORD compression;
        DWORD masks[3];
        int widths[3], shifts[3];
    } cases[] = {
        {"16-bit default", 16, BI_RGB, {}, {5, 5, 5}, {10, 5, 0}},
        {"16-bit 565", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, {5, 6, 5}, {11, 5, 0}},
        {"16-bit 555", 16, BI_BITFIELDS, {0x7C00, 0x03E0, 0x001F}, {5, 5, 5}, {10, 5, 0}},
        {"32-bit default", 32, BI_RGB, {}, {8, 8, 8}, {16, 8, 0}},
        {"32-bit 888", 32, BI_BITFIELDS, {0xFF0000, 0xFF00, 0xFF}, {8, 8, 8}, {16, 8, 0}},
        {"32-bit 4-bit fields", 32, BI_BITFIELDS, {0xF00, 0xF0, 0xF}, {4, 4, 4}, {8, 4, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HtImage img(1, 1, c.bpp, c.compression,
                    std::vector<DWORD>(c.masks, c.masks + (c.compression ? 3 : 0)));
        HTCHANNEL ch[3];
        DecodeColorMasks(&img.header(), ch);
        for (int k = 0; k < 3; k++) {
            SCOPED_TRACE(k);
            EXPECT_EQ(ch[k].iWidth, c.widths[k]);
            EXPECT_EQ(ch[k].iShift, c.shifts[k]);
            const DWORD top = (1u << c.widths[k]) - 1;
            EXPECT_EQ(HtChannelValue(ch[k], top << c.shifts[k]), 255);
            EXPECT_EQ(HtChannelValue(ch[k], (top - 1) << c.shifts[k]),
                      255 - (1 << (8 - c.widths[k])));
            EXPECT_EQ(HtChannelValue(ch[k], ~(top << c.shifts[k])),
                      255 - (top << (8 - c.widths[k])));
        }
    }
    HtImage zero(1, 1, 16, BI_BITFIELDS, {0, 0, 0});
    HTCHANNEL ch[3];
    DecodeColorMasks(&zero.header(), ch);
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(ch[k].iShift, 10 - 5 * k);
        EXPECT_EQ(HtChannelValue(ch[k], 31u << ch[k].iShift), 31);
        EXPECT_EQ(ch[k].iOffset, 0);
    }
    // A mask whose low byte is not one run of bits: no negative offset that
    // would wrap small values round to large ones.
    HtImage odd(1, 1, 32, BI_BITFIELDS, {0x5, 0x1, 0x1});
    DecodeColorMasks(&odd.header(), ch);
    EXPECT_EQ(ch[0].iOffset, 0);
    EXPECT_EQ(HtChannelValue(ch[0], 0), 0);
}

// 16- and 32-bit colours through the ordered dither: each channel decoded
// (a 5- or 6-bit field of 0 reads 2^(8 - width) - 1) lights its pattern.
TEST_F(HalftoneTest, SixteenAndThirtyTwoBitSources) {
    LoadModel();
    Settings(true, 300, 3, kDither);
    const struct {
        const char* what;
        WORD bpp;
        DWORD compression;
        std::vector<DWORD> masks;
        DWORD pixel;
        BYTE rgb[3];
    } cases[] = {
        {"16-bit default red", 16, BI_RGB, {}, 0x7C00, {255, 7, 7}},
        {"16-bit default mid", 16, BI_RGB, {}, 0x4210, {135, 135, 135}},
        {"16-bit 565 red", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, 0xF800, {255, 3, 7}},
        {"16-bit 565 green", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, 0x07E0, {7, 255, 7}},
        {"16-bit 555 blue and green",
         16,
         BI_BITFIELDS,
         {0x7C00, 0x03E0, 0x001F},
         0x03FF,
         {7, 255, 255}},
        {"16-bit zero masks", 16, BI_BITFIELDS, {0, 0, 0}, 0x7FFF, {31, 31, 31}},
        {"32-bit default", 32, BI_RGB, {}, 0x123456, {0x12, 0x34, 0x56}},
        {"32-bit fields swapped",
         32,
         BI_BITFIELDS,
         {0xFF, 0xFF00, 0xFF0000},
         0x123456,
         {0x56, 0x34, 0x12}},
        {"32-bit zero masks", 32, BI_BITFIELDS, {0, 0, 0}, 0x123456, {0x12, 0x34, 0x56}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HtImage img(16, 16, c.bpp, c.compression, c.masks);
        for (LONG y = 0; y < 16; y++)
            for (LONG x = 0; x < 16; x++)
                c.bpp == 16 ? img.Set16(x, y, static_cast<WORD>(c.pixel))
                            : img.Set32(x, y, c.pixel);
        HtOut out = Run(img, {0, 0, 16, 16});
        ASSERT_NE(out.bmi, nullptr);
        for (LONG y = 0; y < 16; y++)
            for (LONG x = 0; x < 16; x++)
                ASSERT_EQ(out.Pixel(x, y), ColourIndex(0, x, y, c.rgb)) << x << "," << y;
        FreeOuts();
    }
}

}  // namespace
