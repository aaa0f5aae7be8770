// Driver halftoning: which images are halftoned, by which method, and
// which input is declined.
#include "halftone_fixture.h"

namespace {

using tqtest::HalftoneTest;
using tqtest::HtImage;
using tqtest::HtOut;

constexpr bool kColour = true, kMono = false;

// One row of the size rule. In the row names S is the source area srcW * srcH and D the
// destination area dstW * dstH, both in pixels.
struct SizeCase {
    const char* what;
    bool colour;
    WORD bpp;
    LONG srcW, srcH, dstW, dstH;
    // Settings 1 to 3 are halftoned in some rows. The rows with 0 and 4 reuse the 1000 to 100
    // reduction that passes at 2, so the quality value alone declines them.
    BYTE quality;
    bool halftoned;
};

// Sources are grey or palette images; the rule looks at sizes only.
HtImage Source(WORD bpp, LONG w, LONG h) {
    // A palette image gets a full table of 1 << bpp equal greys, also at 2 bits, where the table
    // has 4 entries. The 2-bit row is therefore declined for its depth and not for a missing
    // table.
    return bpp <= 8 ? HtImage(w, h, bpp, BI_RGB, std::vector<DWORD>(1u << bpp, 0x808080))
                    : HtImage(w, h, bpp);
}

TEST_F(HalftoneTest, SizeRule) {
    // The limits are strict. For colour 8-bit at quality 1, S is 10,000: a 100 x 50 output makes 2
    // S and 4 D both 20,000 and is declined, while 70 x 70 makes 4 D 19,600 and is halftoned. The
    // 800 to 10 rows share sizes and quality, so only colour mode and depth separate them.
    const SizeCase cases[] = {
        {"1,000 squared at 100, quality 2", kColour, 24, 1000, 1000, 100, 100, 2, true},
        {"500 squared at its size, quality 2", kColour, 24, 500, 500, 500, 500, 2, false},
        {"500 squared at its size, quality 3", kColour, 24, 500, 500, 500, 500, 3, true},
        {"24-bit at its size, quality 1", kColour, 24, 60, 60, 60, 60, 1, true},
        {"mono 8-bit at its size, quality 2 (equal)", kMono, 8, 200, 200, 200, 200, 2, false},
        {"mono 8-bit at its size, quality 1", kMono, 8, 200, 200, 200, 200, 1, true},
        {"mono 8-bit at its size, quality 3", kMono, 8, 200, 200, 200, 200, 3, true},
        {"mono 1-bit never", kMono, 1, 800, 800, 10, 10, 3, false},
        {"mono 4-bit reduced", kMono, 4, 800, 800, 10, 10, 3, true},
        {"colour 4-bit never", kColour, 4, 800, 800, 10, 10, 3, false},
        {"colour 8-bit, quality 1, 2 S equal to 4 D", kColour, 8, 100, 100, 100, 50, 1, false},
        {"colour 8-bit, quality 1, 2 S above 4 D", kColour, 8, 100, 100, 70, 70, 1, true},
        {"colour 8-bit at its size, quality 2", kColour, 8, 100, 100, 100, 100, 2, false},
        {"colour 8-bit at its size, quality 3", kColour, 8, 100, 100, 100, 100, 3, true},
        {"colour 16-bit, quality 2, equal", kColour, 16, 100, 100, 100, 50, 2, false},
        {"colour 16-bit, quality 2, above", kColour, 16, 100, 100, 70, 70, 2, true},
        {"colour 32-bit at its size, quality 1", kColour, 32, 50, 50, 50, 50, 1, true},
        {"mono 2-bit is not read", kMono, 2, 800, 800, 10, 10, 3, false},
        {"quality 0", kColour, 24, 1000, 1000, 100, 100, 0, false},
        {"quality 4", kColour, 24, 1000, 1000, 100, 100, 4, false},
    };
    LoadModel();
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The last argument, 2, sets image-correction bit 1, which asks for halftoning whatever
        // the file switch and function flag say. That leaves the size rule as the only thing that
        // decides.
        Settings(c.colour, 300, c.quality, 2);
        HtImage img = Source(c.bpp, c.srcW, c.srcH);
        HtOut out = Run(img, {0, 0, c.dstW, c.dstH});
        // A null bitmap is how a declined image shows, so the size and depth checks below run only
        // for halftoned ones.
        EXPECT_EQ(out.bmi != nullptr, c.halftoned);
        if (out.bmi) {
            EXPECT_EQ(out.w, c.dstW);
            EXPECT_EQ(out.h, c.dstH);
            // Colour output packs a three-plane index into 4 bits a pixel; mono needs 1 bit.
            EXPECT_EQ(out.header().biBitCount, c.colour ? 4 : 1);
        }
        FreeOuts();
    }
}

// The methods as the test tells them apart from outside: no bitmap, a repeatable bitmap, or one
// that changes from run to run.
enum Method { kNone, kDither, kDiffusion };

// The data file's switch X and function flag 0x200 F: when they agree,
// either image-correction bit asks for halftoning; when they differ only
// bit 1 does. Bit 0 chooses the ordered dither.
TEST_F(HalftoneTest, SwitchRule) {
    // byCorrect is indexed by the image-correction value 0 to 3. With switch and flag different,
    // value 1 has bit 1 clear and gives kNone; value 3 has it set, and its bit 0 then selects the
    // dither.
    const struct {
        bool fileSwitch, functionFlag;
        Method byCorrect[4];
    } cases[] = {
        {true, true, {kNone, kDither, kDiffusion, kDither}},
        {false, false, {kNone, kDither, kDiffusion, kDither}},
        {true, false, {kNone, kNone, kDiffusion, kDither}},
        {false, true, {kNone, kNone, kDiffusion, kDither}},
    };
    HtImage img(64, 64, 24);
    // Mid-grey is needed to tell the methods apart: diffusion turns pure black or white into the
    // same bitmap every time, which would pass for a dither.
    img.Fill24(128, 128, 128);
    for (const auto& c : cases) {
        LoadModel(c.fileSwitch ? MDT_HALFTONE : 0, c.fileSwitch ? 0 : MDT_HALFTONE);
        for (BYTE correct = 0; correct < 4; correct++) {
            // The cast makes the BYTE print as a number; streamed as it is, it would print as a
            // character.
            SCOPED_TRACE(testing::Message() << "switch " << c.fileSwitch << " flag "
                                            << c.functionFlag << " correct " << int(correct));
            Settings(kColour, 300, 3, correct, c.functionFlag ? 0x200 : 0);
            // Both runs use the same page position, so the ordered dither repeats itself.
            // Diffusion carries its noise state on from the first image to the second, so its
            // bytes differ. Do not reseed the noise between the two.
            HtOut first = Run(img, {0, 0, 32, 32}), second = Run(img, {0, 0, 32, 32});
            // The null test must come first, since Bytes() needs a bitmap to read.
            Method got = !first.bmi                        ? kNone
                         : first.Bytes() == second.Bytes() ? kDither
                                                           : kDiffusion;
            EXPECT_EQ(got, c.byCorrect[correct]);
            FreeOuts();
        }
    }
}

// Input outside what the halftoning reads is declined without a read or an
// allocation left behind.
TEST_F(HalftoneTest, InputDeclined) {
    LoadModel();
    Settings(kColour, 300, 3, 2);
    HtImage img(40, 30, 24);
    img.Fill24(200, 100, 50);
    // A control run: this image and these settings are accepted, so each refusal below comes from
    // the one input that was changed.
    ASSERT_NE(Run(img, {0, 0, 20, 20}).bmi, nullptr);
    FreeOuts();
    const struct {
        const char* what;
        // right and bottom hold a width and a height, not edges. A source of {1, 0, 40, 30}
        // therefore ends at column 41 of a 40-column bitmap, and {0, 5, 40, 26} at row 31 of 30.
        RECT dst, src;  // x, y, width, height
        int mode;
    } rects[] = {
        {"mode 1", {0, 0, 20, 20}, {0, 0, 40, 30}, 1},
        {"source right of the bitmap", {0, 0, 20, 20}, {1, 0, 40, 30}, 0},
        {"source below the bitmap", {0, 0, 20, 20}, {0, 5, 40, 26}, 0},
        {"negative source x", {0, 0, 20, 20}, {-1, 0, 20, 20}, 0},
        {"negative source y", {0, 0, 20, 20}, {0, -1, 20, 20}, 0},
        {"zero source width", {0, 0, 20, 20}, {0, 0, 0, 30}, 0},
        {"zero source height", {0, 0, 20, 20}, {0, 0, 40, 0}, 0},
        {"zero destination width", {0, 0, 0, 20}, {0, 0, 40, 30}, 0},
        {"negative destination height", {0, 0, 20, -20}, {0, 0, 40, 30}, 0},
    };
    for (const auto& c : rects) {
        SCOPED_TRACE(c.what);
        void* bits = nullptr;
        // Starting values that no real result would have, so that a write to the width on a
        // declined call shows up.
        LONG w = -1, h = -1;
        // Called directly rather than through Run so that the output parameters can be inspected
        // after the refusal.
        EXPECT_EQ(HalftoneImage(file_, dev_.get(), c.mode, img.bmi(), img.bits.data(), &bits,
                                c.dst.left, c.dst.top, c.dst.right, c.dst.bottom, c.src.left,
                                c.src.top, c.src.right, c.src.bottom, &w, &h),
                  nullptr);
        EXPECT_EQ(w, -1);
        EXPECT_EQ(bits, nullptr);
    }
    void* bits = nullptr;
    LONG w, h;
    // This call and the next three use valid rectangles and make one pointer null each: the
    // header, the pixels, the model file, then the address that receives the output bits.
    EXPECT_EQ(HalftoneImage(file_, dev_.get(), 0, nullptr, img.bits.data(), &bits, 0, 0, 20, 20, 0,
                            0, 40, 30, &w, &h),
              nullptr);
    EXPECT_EQ(HalftoneImage(file_, dev_.get(), 0, img.bmi(), nullptr, &bits, 0, 0, 20, 20, 0, 0, 40,
                            30, &w, &h),
              nullptr);
    EXPECT_EQ(HalftoneImage(nullptr, dev_.get(), 0, img.bmi(), img.bits.data(), &bits, 0, 0, 20, 20,
                            0, 0, 40, 30, &w, &h),
              nullptr);
    EXPECT_EQ(HalftoneImage(file_, dev_.get(), 0, img.bmi(), img.bits.data(), nullptr, 0, 0, 20, 20,
                            0, 0, 40, 30, &w, &h),
              nullptr);
    EXPECT_EQ(Run(img, {0, 0, 20, 20}, {0, 0, 0, 0}, 2).bmi != nullptr, true);  // only mode 1
    FreeOuts();
}

TEST_F(HalftoneTest, HeadersDeclined) {
    LoadModel();
    Settings(kColour, 300, 3, 2);
    const struct {
        const char* what;
        WORD bpp;
        DWORD compression;
        LONG height;
        DWORD size;
    } cases[] = {
        {"top-down", 24, BI_RGB, -30, 40},
        {"run-length 8", 8, BI_RLE8, 30, 40},
        {"run-length 4", 4, BI_RLE4, 30, 40},
        {"JPEG", 24, BI_JPEG, 30, 40},
        {"bit fields at 24 bits", 24, BI_BITFIELDS, 30, 40},
        {"short header", 24, BI_RGB, 30, 12},
        {"48 bits", 48, BI_RGB, 30, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The image is built with a plain header and positive height, and the fields under test
        // are overwritten afterwards, so the storage is laid out for a valid image. Depths above 8
        // get three extra DWORDs, the room that bit-field masks would take.
        HtImage img(40, 30, c.bpp, BI_RGB,
                    c.bpp <= 8 ? std::vector<DWORD>(1u << c.bpp) : std::vector<DWORD>(3));
        img.header().biCompression = c.compression;
        img.header().biHeight = c.height;
        img.header().biSize = c.size;
        // The explicit source keeps a positive height of 15 even where biHeight is -30, and lies
        // inside the 40 x 30 pixels.
        EXPECT_EQ(Run(img, {0, 0, 20, 15}, {0, 0, 40, 15}).bmi, nullptr);
    }
}

// Products that pass 32 signed bits: the source area, the destination
// area, the output size; all declined before a byte is read.
TEST_F(HalftoneTest, LargeProductsDeclined) {
    LoadModel();
    Settings(kColour, 300, 3, 2);
    // Only 4 x 4 pixels are really stored; the header is later made to claim far more, so sampling
    // by the claimed size would run past the buffer.
    HtImage img(4, 4, 24);
    // Each row passes 2,147,483,647 at a different product. The source area of 10,000,000,000
    // would wrap to a positive 1,410,065,408, so a sign check would miss it. In the second row
    // 46,000 squared still fits but 50,000 squared does not. In the third both areas fit, but a
    // 4-byte row times 1,000,000,000 lines does not.
    const struct {
        const char* what;
        LONG biW, biH, dstW, dstH;
    } cases[] = {
        {"source area", 100000, 100000, 100, 100},
        {"destination area", 46000, 46000, 50000, 50000},
        {"output stride times height", 40000, 40000, 1, 1000000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        img.header().biWidth = c.biW;
        img.header().biHeight = c.biH;
        // The source rectangle equals the claimed bitmap, so it is within bounds and the products
        // are what remains to be refused.
        EXPECT_EQ(Run(img, {0, 0, c.dstW, c.dstH}, {0, 0, c.biW, c.biH}).bmi, nullptr);
    }
}

}  // namespace
