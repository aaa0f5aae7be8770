// The image analysis: row reordering, the header and its colour table,
// reductions to 1 bit, grey copies on monochrome pages, grey palettes, the
// compression family and the resolution rules, read back from the images
// the recording writer receives.
#include <gtest/gtest.h>

#include <cstring>

#include "arena.h"
#include "blit_device.h"
#include "blits.h"
#include "hooks.h"
#include "imageanalysis.h"

namespace drawtest {
namespace {

// Pixel k of a row of the depth, most significant first.
uint32_t RowPixel(const std::vector<BYTE>& row, ULONG k, ULONG bits) {
    // Whole-byte pixels are put together low byte first: at 24 bits pixel 2 is bytes 6, 7 and 8,
    // with byte 8 on top.
    if (bits >= 8) {
        uint32_t v = 0;
        for (ULONG b = 0; b < bits / 8; b++) v |= uint32_t(row[k * (bits / 8) + b]) << (8 * b);
        return v;
    }
    const ULONG bit = k * bits;
    // Shifts the pixel down to bit 0 and masks off its neighbours. At 4 bits pixel 1 starts at bit
    // 4, so the shift is 0 and the low half remains; at 1 bit pixel 9 is in byte 1, shifted by 6.
    return row[bit / 8] >> (8 - bits - bit % 8) & ((1u << bits) - 1);
}

TEST(ImageAnalysis, MirrorRowReversesPixelsOfEveryDepth) {
    // The counts 7, 8 and 9 lie around a byte boundary at 1 bit, and the odd counts end in half a
    // byte at 4 bits.
    for (ULONG bits : {1u, 4u, 8u, 16u, 24u, 32u})
        for (ULONG n : {1u, 3u, 7u, 8u, 9u, 13u}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << n << " pixels");
            // Rounded up to whole bytes: 9 pixels of 1 bit take 2. The unused bits of the last
            // byte are not compared, since RowPixel is asked for n pixels only.
            const size_t bytes = (n * bits + 7) / 8;
            std::vector<BYTE> src(bytes), dst(bytes);
            // The step 37 is odd, so no two bytes of a row, at most 52 long, are equal, and a
            // misplaced byte shows.
            for (size_t i = 0; i < bytes; i++) src[i] = BYTE(i * 37 + 11);
            MirrorRow(src.data(), dst.data(), n, bits);
            for (ULONG k = 0; k < n; k++)
                EXPECT_EQ(RowPixel(dst, k, bits), RowPixel(src, n - 1 - k, bits)) << k;
        }
}

TEST(ImageAnalysis, FlipMirrorBitsReordersRows) {
    BITMAPINFO info = {};
    info.bmiHeader = {40, 5, 3, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<BYTE> bits(8 * 3);  // rows of 8 bytes
    for (size_t i = 0; i < bits.size(); i++) bits[i] = BYTE(i);
    // The value 3 joins the bits of 1 and 2, for both reorderings at once.
    for (ULONG flags : {1u, 2u, 3u}) {
        SCOPED_TRACE(flags);
        BYTE* out = FlipMirrorBits(bits.data(), &info, flags);
        ASSERT_NE(out, nullptr);
        for (int y = 0; y < 3; y++) {
            // Each output pixel is traced back to its source. With both flags, output row 0 starts
            // with pixel 4 of row 2, which is byte 8 x 2 + 4 = 20.
            const int from = flags & IMAGE_FLIP ? 2 - y : y;
            for (int x = 0; x < 5; x++)
                EXPECT_EQ(out[8 * y + x], bits[8 * from + (flags & IMAGE_MIRROR ? 4 - x : x)]);
            // The padding is checked only for mirrored rows; a plain flip makes no promise here
            // about bytes 5 to 7.
            for (int x = 5; x < 8 && (flags & IMAGE_MIRROR); x++)
                EXPECT_EQ(out[8 * y + x], 0);  // padding zeroed
        }
        // The copy belongs to the caller and goes back through DrvFree.
        DrvFree(out);
    }
    // Makes the allocation fail, for which the function must return null. The setting is put back
    // to 0 at once so that it does not reach later calls.
    SetDrvAllocFailure(1);
    EXPECT_EQ(FlipMirrorBits(bits.data(), &info, 1), nullptr);
    SetDrvAllocFailure(0);
    // A copy past what 32 bits hold is refused before a row is read.
    info.bmiHeader.biWidth = info.bmiHeader.biHeight = 65535;
    // A row takes 196,608 bytes and 65,535 of them about 12.9 billion, past the 4,294,967,295 that
    // 32 bits hold. The buffer still has its 24 bytes, so going by the header would read far
    // beyond it.
    info.bmiHeader.biBitCount = 24;
    // A value the call would not set itself, so that the error found afterwards must come from
    // this call.
    SetLastError(0xdeadbeef);
    EXPECT_EQ(FlipMirrorBits(bits.data(), &info, 3), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
}

// Sends the whole source 1:1 at (10, 10) through SendImage.
int Send(BlitDevice& d, BlitSource& s, ULONG rop = 0xCC0020, bool rop_image = false) {
    DL_ATTR attr = {R2_COPYPEN, OPAQUE, 0xFFFFFF, 0xFFFFFF, 0};
    // Target and source have the same size, so the tests find source pixel (x, y) at device
    // position (10 + x, 10 + y).
    RECTL t = {10, 10, 10 + s.cx, 10 + s.cy}, r = {0, 0, s.cx, s.cy};
    // Both functions have the same signature, so one call below serves either.
    auto send = rop_image ? SendRopImage : SendImage;
    return send(&d.m, d.d(), d.target, s.so, s.xlo, &t, &r, nullptr, nullptr, &attr, rop);
}

TEST(ImageAnalysis, TwoColourTwentyFourBitImageGoesOutAsOneBit) {
    const struct {
        const char* name;
        std::vector<uint32_t> colours;
        int bits;
    } cases[] = {{"black and white", {0x000000, 0xFFFFFF}, 1},
                 {"two colours", {0x123456, 0xABCDEF}, 1},
                 {"one colour", {0x3399CC}, 1},
                 {"three colours", {0x000000, 0xFFFFFF, 0x808080}, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BlitDevice d;
        const auto& colours = c.colours;
        BlitSource& s = d.Source(BMF_24BPP, 21, 9, false, [&](LONG x, LONG y) {
            // Mixes the colours along rows and down columns: with three colours, pixel (2, 0)
            // takes 4 % 3 = 1. The width of 21 makes a 1-bit row end inside its third byte.
            return colours[size_t(x * x + y) % colours.size()];
        });
        ASSERT_EQ(Send(d, s), SENDIMAGE_SENT);
        std::vector<SentImage> images = d.Images();
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].info.bits, c.bits);
        if (c.bits == 1) {
            // The table has one entry for each colour found, so the single-colour image has one
            // entry and not two, though its depth would allow two.
            EXPECT_EQ(images[0].info.colourCount, colours.size());
        }
        for (LONG y = 0; y < s.cy; y++)
            for (LONG x = 0; x < s.cx; x++) {
                // Whatever depth was sent, each pixel must read back with its source colour, so
                // the reduction may lose nothing.
                uint32_t got;
                ASSERT_TRUE(images[0].ColourAt(10 + x, 10 + y, &got));
                ASSERT_EQ(got, s.At(x, y)) << x << "," << y;
            }
    }
}

// However many entries the translation has, the table holds at most
// 2^depth of them.
TEST(ImageAnalysis, ColourTableHoldsAtMostTheDepthsEntries) {
    BlitDevice d;
    // The pixels use indices 0 and 1 while the translation has four entries; only the first two
    // can be reached at 1 bit.
    BlitSource& s = d.Source(BMF_1BPP, 9, 4, false, [](LONG x, LONG) { return uint32_t(x % 2); },
                             {0x112233, 0x445566, 0x778899, 0xAABBCC});
    ASSERT_EQ(Send(d, s), SENDIMAGE_SENT);
    std::vector<SentImage> images = d.Images();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].info.colourCount, 2u);
    uint32_t c;
    // Device pixel (11, 10) is source pixel (1, 0), whose index is 1, so it shows the second
    // entry.
    ASSERT_TRUE(images[0].ColourAt(11, 10, &c));
    EXPECT_EQ(c, 0x445566u);
}

// On monochrome pages a 24-bit image of three colours or more and at least
// 343 pixels goes out as 8-bit grey; a smaller one as it is.
TEST(ImageAnalysis, MonochromePhotoBecomesGrey) {
    // The areas lie around the limit: 18 x 19 = 342 stays at 24 bits, 343 x 1 just reaches it, and
    // 20 x 20 = 400 is well over. The single row shows that the area counts and not the shape.
    const struct {
        LONG cx, cy;
        int bits;
    } cases[] = {{20, 20, 8}, {18, 19, 24}, {343, 1, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cx << " x " << c.cy);
        // The false argument asks for the monochrome page that the conversion depends on.
        BlitDevice d(false);
        BlitSource& s = d.Gradient(c.cx, c.cy);
        ASSERT_EQ(Send(d, s), SENDIMAGE_SENT);
        std::vector<SentImage> images = d.Images();
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].info.bits, c.bits);
        for (LONG y = 0; y < c.cy; y++)
            for (LONG x = 0; x < c.cx; x++) {
                uint32_t got;
                ASSERT_TRUE(images[0].ColourAt(10 + x, 10 + y, &got));
                const uint32_t want = s.At(x, y);
                // The weights 5, 9 and 2 add up to 16, so white stays 255. Pure red gives 5 x 255
                // / 16 = 79, the fraction dropped.
                const BYTE grey =
                    BYTE((5 * (want >> 16) + 9 * (want >> 8 & 0xFF) + 2 * (want & 0xFF)) / 16);
                // Multiplying by 0x010101 copies the grey into all three channels, 79 becoming
                // 0x4F4F4F. An image left at 24 bits must keep its exact colours.
                ASSERT_EQ(got, c.bits == 8 ? grey * 0x010101u : want) << x << "," << y;
            }
    }
}

// Grey palettes (second feature bit 0x2 and true grey 64) mark 1-bit
// images plain, and black-and-white ones grey maps where allowed.
TEST(ImageAnalysis, GreyPalettesOfOneBitImages) {
    const struct {
        const char* name;
        std::vector<uint32_t> palette;
        WORD flags;
    } cases[] = {{"black, white", {0x000000, 0xFFFFFF}, DLIMG_PLAIN | DLIMG_GRAYMAP},
                 {"white, black", {0xFFFFFF, 0x000000}, DLIMG_PLAIN | DLIMG_GRAYMAP},
                 {"two greys", {0x404040, 0xC0C0C0}, DLIMG_PLAIN},
                 {"a colour", {0x000000, 0xFF0000}, 0}};
    for (const auto& c : cases)
        for (bool allowed : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << " " << allowed);
            BlitDevice d;
            // Both this feature bit and the grey setting on the next line are in place for each
            // case, so the results differ only by palette and tag flag.
            d.Features2(MDY_GREY_PALETTES);
            d.d()->dvDevmode.pd.pdTrueGray = 64;
            if (allowed) d.TagFlags(MDT_GREY_MAPS);
            BlitSource& s = d.Source(
                BMF_1BPP, 8, 2, false, [](LONG x, LONG) { return uint32_t(x % 2); }, c.palette);
            ASSERT_EQ(Send(d, s), SENDIMAGE_SENT);
            std::vector<SentImage> images = d.Images();
            ASSERT_EQ(images.size(), 1u);
            // Without the tag flag just the grey map mark goes away; a black and white image is
            // still plain.
            const WORD want = allowed ? c.flags : WORD(c.flags & ~DLIMG_GRAYMAP);
            EXPECT_EQ(images[0].attr.fsImage & (DLIMG_PLAIN | DLIMG_GRAYMAP), want);
        }
}

// 4- and 8-bit images are plain when every pixel is a grey entry; 8-bit
// ones are also grey maps where allowed.
TEST(ImageAnalysis, GreyPixelsOfIndexedImages) {
    // Entries 0 and 2 are grey, 1 and 3 are colours. The cases draw from this one table and differ
    // in the entries their pixels use, so the marks must follow the pixels and not the table.
    const std::vector<uint32_t> mixed = {0x000000, 0xFF0000, 0x808080, 0x00FF00};
    const struct {
        const char* name;
        ULONG format;
        std::vector<uint32_t> palette;
        // A plain function pointer, so the lambdas in the table cannot capture.
        uint32_t (*pick)(LONG, LONG);
        WORD flags;
    } cases[] = {
        {"8-bit greys",
         BMF_8BPP,
         {0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF},
         [](LONG x, LONG) { return uint32_t(x % 4); },
         DLIMG_PLAIN | DLIMG_GRAYMAP},
        {"8-bit grey pixels of a colour table", BMF_8BPP, mixed,
         [](LONG x, LONG) { return uint32_t(x % 2 ? 2 : 0); }, DLIMG_PLAIN | DLIMG_GRAYMAP},
        {"8-bit with a colour pixel", BMF_8BPP, mixed,
         [](LONG x, LONG y) { return uint32_t(x == 3 && y == 1 ? 1 : 0); }, 0},
        {"4-bit grey pixels", BMF_4BPP, mixed, [](LONG x, LONG) { return uint32_t(x % 2 ? 2 : 0); },
         DLIMG_PLAIN},
        {"4-bit with a colour pixel", BMF_4BPP, mixed,
         [](LONG x, LONG) { return uint32_t(x == 6 ? 3 : 2); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BlitDevice d;
        d.Features2(MDY_GREY_PALETTES);
        d.d()->dvDevmode.pd.pdTrueGray = 64;
        d.TagFlags(MDT_GREY_MAPS);
        // At 4 bits a row of 7 ends half-way through its fourth byte, and the colour pixel of the
        // last case, x = 6, sits in that half. A scan of whole bytes alone would miss it.
        BlitSource& s = d.Source(c.format, 7, 3, false, c.pick, c.palette);
        ASSERT_EQ(Send(d, s), SENDIMAGE_SENT);
        std::vector<SentImage> images = d.Images();
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].attr.fsImage & (DLIMG_PLAIN | DLIMG_GRAYMAP), c.flags);
    }
}

TEST(ImageAnalysis, BlockFamilyFollowsQualityAndPhoto) {
    // With a photo the family depends on flag80 and on the quality. With flag80 alone it is 0x3300
    // at qualities 1 to 3, and with neither it is 0. Qualities 0 and 4 are out of range and give
    // no family even with both set. The 0x3300 rows are not to be sent at once; 0x3100 and 0x3200
    // are.
    const struct {
        BOOL flag80, photo;
        int quality;
        WORD family;
        BOOL now;
    } cases[] = {{1, 1, 1, 0x3200, 1}, {1, 1, 2, 0x3100, 1}, {1, 1, 3, 0x3300, 0},
                 {1, 0, 1, 0x3300, 0}, {1, 0, 2, 0x3300, 0}, {1, 0, 3, 0x3300, 0},
                 {0, 1, 1, 0x3100, 1}, {0, 1, 2, 0, 0},      {0, 1, 3, 0x3200, 1},
                 {0, 0, 1, 0, 0},      {0, 0, 2, 0, 0},      {0, 0, 3, 0, 0},
                 {1, 1, 0, 0, 0},      {1, 1, 4, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flag80 << c.photo << c.quality);
        IMAGEFAMILY f = BlockFamily(c.flag80, c.photo, c.quality);
        EXPECT_EQ(f.fsFamily, c.family);
        EXPECT_EQ(f.fSendNow, c.now);
    }
}

TEST(ImageAnalysis, ResolutionRules) {
    // An image is scaled when its source area exceeds the target area over the divisor; equality
    // is not enough. At quality 1 and 600 dpi, 51 x 50 = 2,550 passes 10,000 / 4 = 2,500, and 50 x
    // 50 does not. At quality 2 the limit is 10,000 / 16 = 625, just what 25 x 25 gives.
    const struct {
        LONG sw, sh, dw, dh;
        int q;
        LONG dpi;
        // Lets sources below the area limit come out scaled. 20 x 10 into 100 x 30 grows 5 times
        // across and 3 times down, so the width decides; swapping the axes gives the same pair.
        // The first number stays at least 1, even for a single pixel. At quality 3 the rows show
        // no effect from it.
        BOOL correct;
        // The flag, then the image and device resolutions; both are 0 when the image is not
        // scaled.
        IMAGERES want;
    } cases[] = {
        // Quality 1: divisor 1 below 600 dpi, 4 from 600 on.
        {101, 100, 100, 100, 1, 300, 0, {TRUE, 300, 300}},
        {100, 100, 100, 100, 1, 300, 0, {FALSE, 0, 0}},
        {51, 50, 100, 100, 1, 600, 0, {TRUE, 300, 600}},
        {50, 50, 100, 100, 1, 600, 0, {FALSE, 0, 0}},
        // Quality 2: divisor 4 and 16, the pair (150, dpi).
        {2000, 2000, 1000, 1000, 2, 600, 0, {TRUE, 150, 600}},
        {25, 25, 100, 100, 2, 600, 0, {FALSE, 0, 0}},
        {51, 50, 100, 100, 2, 300, 0, {TRUE, 150, 300}},
        // The correction: the wider growth picks the axis.
        {20, 10, 100, 30, 1, 600, 1, {TRUE, 18, 100}},
        {10, 20, 30, 100, 1, 600, 1, {TRUE, 18, 100}},
        {10, 10, 100, 30, 2, 600, 1, {TRUE, 7, 100}},
        {1, 1, 100, 100, 1, 600, 1, {TRUE, 1, 100}},
        // Quality 3: any reduction at the device's resolution.
        {101, 100, 100, 100, 3, 600, 1, {TRUE, 600, 600}},
        {100, 100, 100, 100, 3, 600, 1, {FALSE, 0, 0}},
        // Areas past 32 bits.
        {65535, 65535, 65535, 65535, 3, 600, 0, {FALSE, 0, 0}},
        {65535, 65535, 65535, 65534, 3, 600, 0, {TRUE, 600, 600}},
        {65535, 65535, 65535, 65535, 1, 300, 0, {FALSE, 0, 0}},
        {101, 100, 100, 100, 0, 600, 1, {FALSE, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh
                                        << " q" << c.q << " " << c.dpi << " " << c.correct);
        IMAGERES r = ImageResolution(c.sw, c.sh, c.dw, c.dh, c.q, c.dpi, c.correct);
        EXPECT_EQ(r.fScaled, c.want.fScaled);
        EXPECT_EQ(r.lImageRes, c.want.lImageRes);
        EXPECT_EQ(r.lDeviceRes, c.want.lDeviceRes);
    }
}

// A 2,000 x 2,000 source into 1,000 x 1,000 device pixels at quality 2
// and 600 dpi goes out scaled with (150, 600).
TEST(ImageAnalysis, LargeSourceIsSentScaled) {
    BlitDevice d;
    // Set directly in the device, which is where the image path finds the quality. At quality 2
    // the area limit is 1,000,000 / 16 = 62,500, far below the source's 4,000,000 pixels.
    d.d()->dvImageQuality = 2;
    BlitSource& s =
        d.Source(BMF_8BPP, 2000, 2000, false, [](LONG x, LONG y) { return uint32_t(x + y) % 3; },
                 {0x102030, 0x405060, 0x708090});
    RECTL t = {0, 0, 1000, 1000}, r = {0, 0, 2000, 2000};
    // Enters through the driver's stretch hook instead of SendImage, so the decision is tested
    // along the whole path.
    ASSERT_TRUE(DrvStretchBlt(&d.m, d.target, s.so, nullptr, nullptr, s.xlo, nullptr, nullptr, &t,
                              &r, nullptr, COLORONCOLOR));
    std::vector<DlCall> calls = d.writer.Calls(DlFn::StretchBlt);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].blt->wImageRes, 150);
    EXPECT_EQ(calls[0].blt->wDeviceRes, 600);
    // The source goes out at its full width; scaling here means naming the two resolutions, not
    // shrinking the bits first.
    EXPECT_EQ(calls[0].blt->cxSrc, 2000);
    EXPECT_EQ(calls[0].blt->cxDst, 1000);
}

// A 24-bit image counts its colours (and may be a photo) only with grey
// palettes.
constexpr DWORD kBlockGrey = MDY_BLOCK_IMAGES | MDY_GREY_PALETTES;

// Family and resolution through SendImage: the settings' and the model's
// bits as a table, on a colour page with a 24-bit photo.
TEST(ImageAnalysis, FamilyAndResolutionOfSentImages) {
    // The first row's family is one that BlockFamily sends at once, so no resolution is worked
    // out. The second row's 0x3300 is not, and the resolution rules still apply. In the rows that
    // cancel, a further function flag removes the family while the resolution stays as the quality
    // gives it.
    const struct {
        const char* name;
        DWORD features, tags, functions;
        SHORT quality;
        ULONG rop;
        bool ropImage;
        WORD family;
        // The image resolution expected at the writer, 0 for an image sent unscaled.
        WORD imageRes;
    } cases[] = {
        {"block, photo, q1", kBlockGrey, 0, 0x80, 1, 0xCC0020, false, 0x3200, 0},
        {"block, q3 goes on", kBlockGrey, 0, 0x80, 3, 0xCC0020, false, 0x3300, 600},
        {"block flag cancels", MDY_BLOCK_IMAGES, 0, 0x180, 1, 0xCC0020, false, 0, 300},
        {"not a photo", MDY_BLOCK_IMAGES, 0, 0, 1, 0x660000, false, 0, 300},
        {"planar", MDY_PLANAR_IMAGES, 0, 0, 2, 0xCC0020, false, DLIMG_PLANAR, 150},
        {"planar flag cancels", MDY_PLANAR_IMAGES, 0, 0x20, 2, 0xCC0020, false, 0, 150},
        {"f000", 0, MDT_IMAGE_F000, 0, 3, 0xCC0020, false, 0xF000, 600},
        {"rop image unscaled", 0, MDT_IMAGE_F000, 0, 3, 0xCC0020, true, 0xF000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BlitDevice d;
        d.Features2(c.features);
        d.TagFlags(c.tags);
        d.d()->dvDevmode.pd.pdFunctionFlags = c.functions;
        d.d()->dvImageQuality = c.quality;
        BlitSource& s = d.Gradient(40, 40);
        DL_ATTR attr = {R2_COPYPEN, OPAQUE, 0xFFFFFF, 0xFFFFFF, 0};
        // A source of 1,600 pixels into 400 exceeds the area limit at each quality, so the
        // resolution follows the quality alone: 300, 150 and 600 for 1, 2 and 3.
        RECTL t = {0, 0, 20, 20}, r = {0, 0, 40, 40};
        // The last row differs from the one before only in this choice: the family is the same,
        // but SendRopImage sends no resolution.
        auto send = c.ropImage ? SendRopImage : SendImage;
        ASSERT_EQ(send(&d.m, d.d(), d.target, s.so, s.xlo, &t, &r, nullptr, nullptr, &attr, c.rop),
                  SENDIMAGE_SENT);
        std::vector<DlCall> calls = d.writer.Calls(DlFn::StretchBlt);
        ASSERT_EQ(calls.size(), 1u);
        // The family sits in the high byte; other image marks in the low byte are left out of the
        // comparison.
        EXPECT_EQ(calls[0].attr->fsImage & 0xFF00, c.family);
        EXPECT_EQ(calls[0].blt->wImageRes, c.imageRes);
        EXPECT_EQ(calls[0].blt->dwRop, c.rop);
    }
}

}  // namespace
}  // namespace drawtest
