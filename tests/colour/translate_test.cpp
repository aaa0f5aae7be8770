// Translating bitmaps, judged by real profiles: the standard colour space to
// sRGB.icc is the identity within 1, to SwappedRedAndGreen.icc it exchanges
// red and green. Pixel orders, strides, in-place use and progress calls.
#include <array>
#include <cstring>

#include "colour/colour_fixture.h"

namespace {

using tqtest::ColourTest;
using Rgb = std::array<int, 3>;

// Where red, green and blue lie in a pixel, and the padding byte ('x').
struct Layout {
    BMFORMAT format;
    // One letter for each byte in memory order, so the length of the string is also the size of a
    // pixel.
    const char* bytes;
};
// The format names read from the high byte down, so memory runs the other way: BM_RGBTRIPLETS has
// blue in its first byte.
constexpr Layout kLayouts[] = {
    {BM_RGBTRIPLETS, "BGR"},
    {BM_BGRTRIPLETS, "RGB"},
    {BM_xRGBQUADS, "BGRx"},
    {BM_xBGRQUADS, "RGBx"},
};

// The padding letter is not one of the three channels, so that byte keeps whatever the caller
// filled it with.
void Put(const Layout& l, BYTE* px, const Rgb& c) {
    for (size_t i = 0; l.bytes[i]; ++i) {
        const char* at = std::strchr("RGB", l.bytes[i]);
        if (at) px[i] = static_cast<BYTE>(c[at - "RGB"]);
    }
}

// The counterpart of Put. It skips the padding byte, so a test that cares about padding must look
// at it separately.
Rgb Get(const Layout& l, const BYTE* px) {
    Rgb c{};
    for (size_t i = 0; l.bytes[i]; ++i) {
        const char* at = std::strchr("RGB", l.bytes[i]);
        if (at) c[at - "RGB"] = px[i];
    }
    return c;
}

class TranslateTest : public ColourTest {
protected:
    // The handle is not checked here, since ASSERT cannot be used in a constructor; the first test
    // asserts that it is not null.
    TranslateTest() : identity_(TransformTo(tqtest::kSrgbFile)) {}
    ~TranslateTest() override { DeleteColorTransform(identity_); }

    // Translates one row of RGB triplets.
    static std::vector<BYTE> Row(HTRANSFORM xf, std::vector<BYTE> in) {
        // The width comes from the byte count, so the input must hold whole pixels. BM_BGRTRIPLETS
        // is the triplet format whose bytes lie as R, G, B, which lets callers index channels
        // directly.
        std::vector<BYTE> out(in.size());
        DWORD width = static_cast<DWORD>(in.size() / 3);
        EXPECT_TRUE(TranslateBitmapBits(xf, in.data(), BM_BGRTRIPLETS, width, 1, 0, out.data(),
                                        BM_BGRTRIPLETS, 0, nullptr, 0))
            << GetLastError();
        return out;
    }
    // Every colour of a grid with this step, as R G B bytes.
    static std::vector<BYTE> Grid(int step) {
        // A step that divides 255 includes both ends of the range. Step 15 gives 18 values for a
        // channel, 0 to 255, and so 5832 pixels.
        std::vector<BYTE> px;
        for (int r = 0; r < 256; r += step)
            for (int g = 0; g < 256; g += step)
                for (int b = 0; b < 256; b += step)
                    px.insert(px.end(), {BYTE(r), BYTE(g), BYTE(b)});
        return px;
    }

    HTRANSFORM identity_;
};

TEST_F(TranslateTest, StandardSpaceToSrgbIsTheIdentityWithinOne) {
    ASSERT_NE(identity_, nullptr);
    std::vector<BYTE> in = Grid(15), out = Row(identity_, in);
    // ASSERT stops at the first wrong byte instead of reporting thousands.
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_LE(std::abs(int(out[i]) - int(in[i])), 1) << "byte " << i << " of " << int(in[i]);
}

TEST_F(TranslateTest, SwappedRedAndGreenProfileExchangesThem) {
    HTRANSFORM swap = TransformTo(tqtest::kSwappedFile);
    ASSERT_NE(swap, nullptr) << GetLastError();
    std::vector<BYTE> in = Grid(15), out = Row(swap, in);
    // Works pixel by pixel: output red is held against input green and output green against input
    // red, while blue must stay in place.
    for (size_t i = 0; i < in.size(); i += 3) {
        ASSERT_LE(std::abs(int(out[i]) - int(in[i + 1])), 1) << i;
        ASSERT_LE(std::abs(int(out[i + 1]) - int(in[i])), 1) << i;
        ASSERT_LE(std::abs(int(out[i + 2]) - int(in[i + 2])), 1) << i;
    }
    EXPECT_TRUE(DeleteColorTransform(swap));
}

// Every pair of formats carries each channel to its place; the output's
// padding byte is left as it was.
TEST_F(TranslateTest, PixelOrdersOfEveryFormatPair) {
    // The three channels of each colour lie far more than 1 apart, so a channel put in the wrong
    // place cannot pass the tolerance.
    const Rgb colours[] = {{200, 100, 30}, {0, 255, 60}, {17, 34, 240}};
    for (const Layout& in : kLayouts) {
        for (const Layout& out : kLayouts) {
            SCOPED_TRACE(std::string(in.bytes) + " to " + out.bytes);
            size_t inBytes = std::strlen(in.bytes), outBytes = std::strlen(out.bytes);
            // The two fills differ, so padding copied from the source would show as 0x55 where
            // 0xEE is expected.
            std::vector<BYTE> src(inBytes * 3, 0x55), dst(outBytes * 3, 0xEE);
            for (int i = 0; i < 3; ++i) Put(in, &src[i * inBytes], colours[i]);
            ASSERT_TRUE(TranslateBitmapBits(identity_, src.data(), in.format, 3, 1, 0, dst.data(),
                                            out.format, 0, nullptr, 0));
            for (int i = 0; i < 3; ++i) {
                Rgb got = Get(out, &dst[i * outBytes]);
                for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], colours[i][c], 1) << i << c;
                // Only the quads have a padding byte, and it is the last one in both of their
                // layouts.
                if (outBytes == 4) {
                    EXPECT_EQ(dst[i * 4 + 3], 0xEE);
                }
            }
        }
    }
}

// Rows start a stride apart; 0 pads each row to 4 bytes. Bytes between the
// rows are not touched.
TEST_F(TranslateTest, StridesOfBothSides) {
    constexpr DWORD kWidth = 3, kHeight = 4;
    struct Case {
        // outStep is the distance between output rows that the test expects. It is given apart
        // from outStride because a stride of 0 stands for 12 here: 3 triplets are 9 bytes, rounded
        // up to a multiple of 4.
        DWORD inStride, outStride, outStep;
    };
    // A wide input with a default output, both sides tight at 9 bytes, which is no multiple of 4,
    // and a default input with a wide output.
    for (const Case& c : {Case{16, 0, 12}, Case{9, 9, 9}, Case{0, 20, 20}}) {
        SCOPED_TRACE(c.inStride);
        // The same rounding for the input side, 9 bytes up to 12.
        DWORD inStep = c.inStride ? c.inStride : 12;
        std::vector<BYTE> src(inStep * kHeight), dst(c.outStep * kHeight, 0xEE);
        // The largest value is 20 * 3 + 7 * 8 = 116, so nothing wraps. Neighbouring bytes differ
        // by 7 and rows by 20, so a wrong row start shows up.
        for (DWORD y = 0; y < kHeight; ++y)
            for (DWORD i = 0; i < kWidth * 3; ++i) src[y * inStep + i] = BYTE(20 * y + 7 * i);
        ASSERT_TRUE(TranslateBitmapBits(identity_, src.data(), BM_BGRTRIPLETS, kWidth, kHeight,
                                        c.inStride, dst.data(), BM_BGRTRIPLETS, c.outStride,
                                        nullptr, 0));
        for (DWORD y = 0; y < kHeight; ++y) {
            // Runs over the whole step, so the bytes after the ninth are checked too, also behind
            // the last row.
            for (DWORD i = 0; i < c.outStep; ++i) {
                int got = dst[y * c.outStep + i];
                if (i < kWidth * 3)
                    EXPECT_NEAR(got, src[y * inStep + i], 1) << y << " " << i;
                else
                    EXPECT_EQ(got, 0xEE) << y << " " << i;
            }
        }
    }
    // The record keeps the strides as they were passed: the first case shows 16 and 0, not the 12
    // that 0 works out to.
    std::vector<winplat::ColorTranslation> calls = winplat::ColorTranslations();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].transform, identity_);
    EXPECT_EQ(calls[0].input, BM_BGRTRIPLETS);
    EXPECT_EQ(calls[0].output, BM_BGRTRIPLETS);
    EXPECT_EQ(calls[0].width, kWidth);
    EXPECT_EQ(calls[0].height, kHeight);
    EXPECT_EQ(calls[0].inputStride, 16u);
    EXPECT_EQ(calls[0].outputStride, 0u);
    EXPECT_TRUE(calls[0].succeeded);
}

// The profile exchanges red and green, so the first call turns 200, 100 into 100, 200 and the
// second turns them back. The padding bytes 0xAB and 0xCD must survive the first call, which
// writes quads over quads.
TEST_F(TranslateTest, InPlaceWhenTheOutputIsNoLarger) {
    std::vector<BYTE> px = {200, 100, 30, 0xAB, 0, 255, 60, 0xCD};
    HTRANSFORM swap = TransformTo(tqtest::kSwappedFile);
    ASSERT_TRUE(TranslateBitmapBits(swap, px.data(), BM_xBGRQUADS, 2, 1, 0, px.data(), BM_xBGRQUADS,
                                    0, nullptr, 0));
    EXPECT_NEAR(px[0], 100, 1);
    EXPECT_NEAR(px[1], 200, 1);
    EXPECT_EQ(px[3], 0xAB);
    EXPECT_NEAR(px[4], 255, 1);
    EXPECT_NEAR(px[5], 0, 1);
    EXPECT_EQ(px[7], 0xCD);
    // Quads to triplets shrink each row and may share the buffer ...
    ASSERT_TRUE(TranslateBitmapBits(swap, px.data(), BM_xBGRQUADS, 2, 1, 0, px.data(),
                                    BM_BGRTRIPLETS, 0, nullptr, 0));
    EXPECT_NEAR(px[3], 0, 1);  // second pixel's red, swapped back
    // ... while triplets to quads, or a buffer shifted into the input, may not.
    SetLastError(0xdeadbeef);
    // Two triplets take 6 bytes and two quads take 8, so the output would outgrow the input it
    // shares.
    EXPECT_FALSE(TranslateBitmapBits(swap, px.data(), BM_BGRTRIPLETS, 2, 1, 0, px.data(),
                                     BM_xBGRQUADS, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // The first output pixel would fill bytes 1 to 3, and byte 3 is where the second input pixel
    // starts.
    EXPECT_FALSE(TranslateBitmapBits(swap, px.data(), BM_BGRTRIPLETS, 2, 1, 0, px.data() + 1,
                                     BM_BGRTRIPLETS, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    DeleteColorTransform(swap);
}

TEST_F(TranslateTest, GreyDestination) {
    HTRANSFORM grey = TransformTo(tqtest::kGrayFile);
    ASSERT_NE(grey, nullptr) << GetLastError();
    std::vector<BYTE> in, out(16, 0);
    // Steps of 17 give 16 greys from 0 to 255, one for each byte of out.
    for (int v = 0; v < 256; v += 17) in.insert(in.end(), {BYTE(v), BYTE(v), BYTE(v)});
    ASSERT_TRUE(TranslateBitmapBits(grey, in.data(), BM_RGBTRIPLETS, 16, 1, 0, out.data(), BM_GRAY,
                                    0, nullptr, 0));
    // Only the ends and a strict rise between them are asked for, so the test does not depend on
    // the exact tone curve of the grey profile.
    EXPECT_LE(out[0], 1);
    EXPECT_GE(out[15], 254);
    for (int i = 1; i < 16; ++i) EXPECT_GT(out[i], out[i - 1]) << i;
    SetLastError(0xdeadbeef);
    // A transform to a grey profile has one output channel, so a format with three is refused
    // although the call before it succeeded with the same input.
    EXPECT_FALSE(TranslateBitmapBits(grey, in.data(), BM_RGBTRIPLETS, 16, 1, 0, out.data(),
                                     BM_RGBTRIPLETS, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_COLORSPACE_MISMATCH));
    DeleteColorTransform(grey);
}

TEST_F(TranslateTest, RefusedRequests) {
    BYTE src[64] = {}, dst[64] = {};
    const BMFORMAT unknown = static_cast<BMFORMAT>(0x000A);
    struct Case {
        const char* what;
        HTRANSFORM xf;
        BYTE* in;
        BMFORMAT inFormat;
        DWORD width, height, inStride;
        BYTE* out;
        BMFORMAT outFormat;
        DWORD error;
    };
    // The stride row has 4 triplets, 12 bytes, and a stride of 11, one byte short. The last row
    // asks for about 2^32 rows of 2^34 bytes, a size that does not fit in 64 bits.
    const Case cases[] = {
        {"no transform", nullptr, src, BM_RGBTRIPLETS, 1, 1, 0, dst, BM_RGBTRIPLETS,
         ERROR_INVALID_HANDLE},
        {"no input", identity_, nullptr, BM_RGBTRIPLETS, 1, 1, 0, dst, BM_RGBTRIPLETS,
         ERROR_INVALID_PARAMETER},
        {"no output", identity_, src, BM_RGBTRIPLETS, 1, 1, 0, nullptr, BM_RGBTRIPLETS,
         ERROR_INVALID_PARAMETER},
        {"unknown input", identity_, src, unknown, 1, 1, 0, dst, BM_RGBTRIPLETS,
         ERROR_INVALID_PARAMETER},
        {"unknown output", identity_, src, BM_RGBTRIPLETS, 1, 1, 0, dst, unknown,
         ERROR_INVALID_PARAMETER},
        {"CMYK input", identity_, src, BM_CMYKQUADS, 1, 1, 0, dst, BM_RGBTRIPLETS,
         ERROR_COLORSPACE_MISMATCH},
        {"CMYK output", identity_, src, BM_RGBTRIPLETS, 1, 1, 0, dst, BM_KYMCQUADS,
         ERROR_COLORSPACE_MISMATCH},
        {"grey input", identity_, src, BM_GRAY, 1, 1, 0, dst, BM_RGBTRIPLETS,
         ERROR_COLORSPACE_MISMATCH},
        {"stride below a row", identity_, src, BM_RGBTRIPLETS, 4, 2, 11, dst, BM_RGBTRIPLETS,
         ERROR_INVALID_PARAMETER},
        {"bitmap beyond memory", identity_, src, BM_xRGBQUADS, 0xFFFFFFFF, 0xFFFFFFFF, 0, dst,
         BM_xRGBQUADS, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(TranslateBitmapBits(c.xf, c.in, c.inFormat, c.width, c.height, c.inStride,
                                         c.out, c.outFormat, 0, nullptr, 0))
            << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    // No refused request may have written to the output.
    for (BYTE b : dst) ASSERT_EQ(b, 0);
    // Refused requests are recorded as well, one for each case, with the width as it was passed.
    // The empty bitmap comes later and is not in this copy.
    std::vector<winplat::ColorTranslation> calls = winplat::ColorTranslations();
    ASSERT_EQ(calls.size(), std::size(cases));
    EXPECT_FALSE(calls.back().succeeded);
    EXPECT_EQ(calls.back().width, 0xFFFFFFFFu);
    // An empty bitmap translates nothing and succeeds.
    EXPECT_TRUE(TranslateBitmapBits(identity_, src, BM_RGBTRIPLETS, 0, 5, 0, dst, BM_RGBTRIPLETS, 0,
                                    nullptr, 0));
}

// Collects the (max, current) pair of every progress call. stopAt is the row number at which the
// callback asks to stop; rows are counted from 1, so 0 lets the translation run through.
struct Progress {
    std::vector<std::pair<ULONG, ULONG>> calls;
    ULONG stopAt;
};

// The Progress object travels as the LPARAM, so it has to live until the translation returns.
// FALSE stops the translation.
BOOL WINAPI OnProgress(ULONG max, ULONG current, LPARAM data) {
    auto* p = reinterpret_cast<Progress*>(data);
    p->calls.emplace_back(max, current);
    return current != p->stopAt;
}

TEST_F(TranslateTest, ProgressAfterEachRowCanStop) {
    // One quad fills 4 bytes, so rows follow each other without padding and row n starts at byte 4
    // * (n - 1).
    std::vector<BYTE> src(4 * 4, 0x80), dst(4 * 4, 0xEE);
    Progress all{{}, 0};
    ASSERT_TRUE(TranslateBitmapBits(identity_, src.data(), BM_xRGBQUADS, 1, 4, 0, dst.data(),
                                    BM_xRGBQUADS, 0, OnProgress, reinterpret_cast<LPARAM>(&all)));
    EXPECT_EQ(all.calls, (std::vector<std::pair<ULONG, ULONG>>{{4, 1}, {4, 2}, {4, 3}, {4, 4}}));

    std::fill(dst.begin(), dst.end(), 0xEE);
    // Stops at the report for the second row, which comes after that row is written. Bytes 4 to 7
    // are therefore done and byte 8, where the third row starts, is not.
    Progress stop{{}, 2};
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(TranslateBitmapBits(identity_, src.data(), BM_xRGBQUADS, 1, 4, 0, dst.data(),
                                     BM_xRGBQUADS, 0, OnProgress, reinterpret_cast<LPARAM>(&stop)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANCELLED));
    EXPECT_EQ(stop.calls.size(), 2u);
    EXPECT_NEAR(dst[4], 0x80, 1);  // second row done
    EXPECT_EQ(dst[8], 0xEE);       // third row untouched
}

}  // namespace
