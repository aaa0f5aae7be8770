// The encoder end to end: libjpeg decodes every image, the pixels match the
// turned source, and the coefficients match a direct DCT.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "jpeg_dct.h"
#include "jpeg_fixture.h"
#include "winplat_test.h"

namespace {

using jpegtest::Content;
using jpegtest::MakeSource;

// Combine pairs every case with the four rotations, so the six cases give 24 tests. The floor
// depends on the content because the coding is lossy: noise loses far more to quantisation than
// flat colour, hence 14 dB against 40.
struct PixelCase {
    int width, height;
    Content content;
    double minPsnr;  // dB over R, G and B
};

class JpegPixelTest : public ::testing::TestWithParam<std::tuple<PixelCase, int>> {};

// The expected image comes from turning the source pixels directly, without the encoder. The
// empty, error and size checks are ASSERTs, so Psnr is reached only with two images of equal
// dimensions.
TEST_P(JpegPixelTest, DecodesToTheTurnedSource) {
    const auto& [c, rotation] = GetParam();
    jpegtest::Source s = MakeSource(c.width, c.height, c.content);
    std::vector<uint8_t> out = jpegtest::Encode(s, rotation);
    ASSERT_FALSE(out.empty());
    jpegtest::Decoded d = jpegtest::DecodePixels(out);
    ASSERT_EQ(d.error, "");
    jpegtest::Image want = jpegtest::Turn(s, rotation);
    ASSERT_EQ(d.image.width, want.width);
    ASSERT_EQ(d.image.height, want.height);
    EXPECT_GE(jpegtest::Psnr(d.image, want), c.minPsnr);
}

// 37x21, 53x29 and 3x5 are not multiples of 8 in either direction, so their last blocks are partly
// filled; 3x5 does not fill even one block.
INSTANTIATE_TEST_SUITE_P(Contents, JpegPixelTest,
                         ::testing::Combine(::testing::Values(PixelCase{64, 48, Content::Flat, 40},
                                                              PixelCase{37, 21, Content::Flat, 40},
                                                              PixelCase{96, 64, Content::Photo, 30},
                                                              PixelCase{53, 29, Content::Photo, 30},
                                                              PixelCase{64, 40, Content::Noise, 14},
                                                              PixelCase{3, 5, Content::Noise, 14}),
                                            ::testing::Values(0, 90, 180, 270)));

// The encoder's colour conversion and the DCT of T.81 A.3.3 written out as
// the double sum, rounded and quantised as the encoder specifies.
struct DirectDct {
    // Held by reference, so the image must outlive this object.
    const jpegtest::Image& turned;

    // Coordinates past the edge repeat the last column or row: in an image 35 wide, x = 39 reads
    // column 34. The casts truncate instead of rounding, so pure blue gives 0.5 * 255 + 128 =
    // 255.5, stored as 255. The weights keep the chroma results between 0.5 and 255.5, so no clamp
    // is needed.
    int Sample(int component, int x, int y) const {
        x = std::min(x, turned.width - 1);
        y = std::min(y, turned.height - 1);
        const uint8_t* p = &turned.rgb[(static_cast<size_t>(y) * turned.width + x) * 3];
        double r = p[0], g = p[1], b = p[2];
        if (component == 0) return static_cast<int>(0.299 * r + 0.587 * g + 0.114 * b);
        if (component == 1) return static_cast<int>(0.5 * b - (0.1687 * r + 0.3313 * g) + 128);
        return static_cast<int>(0.5 * r - 0.4187 * g - 0.0813 * b + 128);
    }

    // bx and by count blocks, u is the horizontal and v the vertical frequency. All three
    // components are sampled at full resolution, so the comparison holds only without chroma
    // subsampling. For a flat block of samples 138, u = v = 0 gives a sum of 640 and 0.25 * 0.5 *
    // 640 = 80; with q = 16 the result is (80 + 8) / 16 = 5.
    int Coefficient(int component, int bx, int by, int u, int v, int q) const {
        double sum = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                sum += (Sample(component, bx * 8 + x, by * 8 + y) - 128) *
                       std::cos((2 * x + 1) * u * M_PI / 16) *
                       std::cos((2 * y + 1) * v * M_PI / 16);
        double cu = u ? 1 : M_SQRT1_2, cv = v ? 1 : M_SQRT1_2;
        auto rounded = static_cast<int>(std::round(0.25 * cu * cv * sum));
        // Integer division truncates towards zero, so half of q is added away from zero on either
        // side: with q = 10, 25 becomes 3 and -25 becomes -3. Adding +5 to -25 would give -2.
        return rounded < 0 ? (rounded - q / 2) / q : (rounded + q / 2) / q;
    }
};

class JpegCoefficientTest : public ::testing::TestWithParam<int> {};

// Compares quantised coefficients, not pixels, so an error in the transform or quantiser shows up
// in the block and frequency where it occurs. Neither 35 nor 22 is a multiple of 8, which makes
// the last block in each direction a padded one at every rotation.
TEST_P(JpegCoefficientTest, BlocksMatchADirectDct) {
    int rotation = GetParam();
    jpegtest::Source s = MakeSource(35, 22, Content::Photo, 7);
    jpegtest::Decoded d = jpegtest::DecodeCoefficients(jpegtest::Encode(s, rotation));
    ASSERT_EQ(d.error, "");
    // The ids are expected to count from 0; the 1, 2, 3 customary in JFIF files would fail here.
    EXPECT_EQ(d.componentIds[0], 0);
    EXPECT_EQ(d.componentIds[1], 1);
    EXPECT_EQ(d.componentIds[2], 2);
    jpegtest::Image turned = jpegtest::Turn(s, rotation);
    DirectDct dct{turned};
    // Rounds up to whole blocks: a height of 22 gives 3, and 35, when turned sideways, gives 5.
    int blocksHigh = (turned.height + 7) / 8;
    // Corners (with repeated edge columns and rows) and one inner block.
    const int picks[3][2] = {{0, 0}, {d.blocksWide - 1, blocksHigh - 1}, {1, 1}};
    for (int component = 0; component < 3; ++component)
        for (const auto& pick : picks) {
            // Blocks lie row after row with 64 coefficients each. With five blocks in a row, block
            // (4, 2) starts at (2 * 5 + 4) * 64 = 896.
            const JCOEF* block =
                &d.coefficients[component][(pick[1] * d.blocksWide + pick[0]) * 64];
            for (int v = 0; v < 8; ++v)
                for (int u = 0; u < 8; ++u) {
                    // The quantiser table is indexed by v * 8 + u like the block itself, so both
                    // are in row order, not zigzag order.
                    int want = dct.Coefficient(component, pick[0], pick[1], u, v,
                                               d.quant[component][v * 8 + u]);
                    // One step of tolerance, since a value close to a rounding boundary can fall
                    // on either side when the arithmetic differs slightly from this double sum.
                    EXPECT_NEAR(block[v * 8 + u], want, 1)
                        << "component " << component << " block " << pick[0] << "," << pick[1]
                        << " (" << u << "," << v << ")";
                }
        }
}

INSTANTIATE_TEST_SUITE_P(Rotations, JpegCoefficientTest, ::testing::Values(0, 90, 180, 270));

// The source turned beforehand, as a bottom-up BGR buffer of its own.
jpegtest::Source TurnedSource(const jpegtest::Source& s, int rotation) {
    jpegtest::Image turned = jpegtest::Turn(s, rotation);
    jpegtest::Source t;
    t.width = turned.width, t.height = turned.height;
    // The dimensions are set first because the buffer size is taken from them. Bytes of a row that
    // Set does not write keep the 0x5A fill.
    t.bytes.assign(static_cast<size_t>(t.RowBytes()) * t.height, 0x5A);
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            const uint8_t* p = &turned.rgb[(static_cast<size_t>(y) * t.width + x) * 3];
            t.Set(x, y, p[0], p[1], p[2]);
        }
    return t;
}

// Turned reads go through the source in groups of rows (one block row, or
// sixteen across the source rows): sizes on both sides of the group sizes,
// in the vector and the portable code, give the bytes of the source turned
// beforehand and encoded unturned.
TEST(JpegEncodeTest, TurnedReadsGiveTheBytesOfTheSourceTurnedBeforehand) {
    // Several sizes sit just past a multiple of 8 or 16, leaving a last group of one or two rows
    // or columns: 129 = 8 * 16 + 1, 257 = 16 * 16 + 1, 130 = 8 * 16 + 2. Widths of 8 and 1 cover a
    // single block and a single column.
    const int sizes[][2] = {{300, 150}, {137, 261}, {129, 9}, {8, 257}, {1, 130}};
    for (BOOL vector : {TRUE, FALSE}) {
        JpegAllowVectorCode(vector);
        for (const auto& size : sizes) {
            jpegtest::Source s = MakeSource(size[0], size[1], Content::Photo, 3);
            for (int rotation : {90, 180, 270}) {
                std::vector<uint8_t> turned = jpegtest::Encode(s, rotation);
                // Without this check two failed encodes would compare equal as empty vectors.
                ASSERT_FALSE(turned.empty());
                EXPECT_EQ(turned, jpegtest::Encode(TurnedSource(s, rotation), 0))
                    << size[0] << "x" << size[1] << " at " << rotation << ", vector " << vector;
            }
        }
    }
    // The switch takes no encoder handle, so it is set back to TRUE for whatever runs after this
    // test.
    JpegAllowVectorCode(TRUE);
}

TEST(JpegEncodeTest, RefusesWhatItCannotReadSafely) {
    jpegtest::Source s = MakeSource(16, 8, Content::Photo);
    struct Case {
        const char* what;
        void (*change)(JPEG_IMAGEINFO*);
    };
    // Each case spoils a valid description of the 16x8 source, and the limits are missed by one:
    // 383 bytes where the rows take 384, columns up to 9 + 8 = 17 of 16, rows up to 1 + 8 = 9 of
    // 8.
    const Case cases[] = {
        {"zero width", [](JPEG_IMAGEINFO* i) { i->dwWidth = 0; }},
        {"zero height", [](JPEG_IMAGEINFO* i) { i->dwHeight = 0; }},
        {"buffer shorter than its rows", [](JPEG_IMAGEINFO* i) { i->dwByteSize = 16 * 8 * 3 - 1; }},
        {"rotation 45", [](JPEG_IMAGEINFO* i) { i->dwRotation = 45; }},
        {"region past the right edge",
         [](JPEG_IMAGEINFO* i) { i->dwRegionX = 9, i->dwRegionWidth = 8, i->dwRegionHeight = 8; }},
        {"region past the bottom",
         [](JPEG_IMAGEINFO* i) { i->dwRegionY = 1, i->dwRegionWidth = 8, i->dwRegionHeight = 8; }},
        {"two bytes per pixel", [](JPEG_IMAGEINFO* i) { i->dwBytesPerPixel = 2; }},
    };
    for (const Case& c : cases) {
        JPEG_IMAGEINFO info = jpegtest::Describe(s, 0);
        c.change(&info);
        // Each case gets a new encoder, destroyed before the next is created, because this thread
        // cannot hold two at once.
        HJPEGENC encoder = JpegCreate();
        ASSERT_NE(encoder, nullptr);
        EXPECT_EQ(JpegEncode(encoder, s.bytes.data(), &info), 0u) << c.what;
        // Starts at a value other than zero, so the check below proves that JpegFetch wrote the
        // count. A return of 0 means failure from JpegEncode but success from JpegFetch; after a
        // refused image the fetch succeeds with nothing to hand out.
        DWORD count = 99;
        EXPECT_EQ(JpegFetch(encoder, s.bytes.data(), 10, &count), 0u);
        EXPECT_EQ(count, 0u) << c.what;
        JpegDestroy(encoder);
    }
    JPEG_IMAGEINFO info = jpegtest::Describe(s, 0);
    EXPECT_EQ(JpegEncode(nullptr, s.bytes.data(), &info), 0u);
    HJPEGENC encoder = JpegCreate();
    EXPECT_EQ(JpegEncode(encoder, nullptr, &info), 0u);
    JpegDestroy(encoder);
}

TEST(JpegEncodeTest, RegionIsCutFromTheTurnedImage) {
    jpegtest::Source s = MakeSource(40, 24, Content::Photo, 3);
    for (int rotation : {0, 90, 180, 270}) {
        bool sideways = rotation == 90 || rotation == 270;
        JPEG_IMAGEINFO info = jpegtest::Describe(s, rotation);
        // Size before turning; when the image turns sideways, so do the
        // origin's x and y.
        info.dwRegionWidth = 16, info.dwRegionHeight = 8;
        info.dwRegionX = 16, info.dwRegionY = 8;
        jpegtest::Decoded d = jpegtest::DecodePixels(jpegtest::Encode(s.bytes.data(), info));
        ASSERT_EQ(d.error, "");
        jpegtest::Image turned = jpegtest::Turn(s, rotation);
        // At 90 degrees the 40x24 source becomes 24x40, and the region covers columns 8 to 15 and
        // rows 16 to 31 of it. Width, height and both origin coordinates swap together.
        int ox = sideways ? 8 : 16, oy = sideways ? 16 : 8;
        jpegtest::Image want;
        want.width = sideways ? 8 : 16, want.height = sideways ? 16 : 8;
        for (int y = 0; y < want.height; ++y)
            for (int x = 0; x < want.width; ++x)
                for (int k = 0; k < 3; ++k)
                    want.rgb.push_back(turned.rgb[((oy + y) * turned.width + ox + x) * 3 + k]);
        ASSERT_EQ(d.image.width, want.width);
        ASSERT_EQ(d.image.height, want.height);
        EXPECT_GE(jpegtest::Psnr(d.image, want), 30) << rotation;
    }
}

TEST(JpegEncodeTest, FetchHandsOutEveryByteOnceThenZero) {
    jpegtest::Source s = MakeSource(30, 30, Content::Noise);
    JPEG_IMAGEINFO info = jpegtest::Describe(s, 0);
    std::vector<uint8_t> whole = jpegtest::Encode(s.bytes.data(), info, 1 << 20);
    HJPEGENC encoder = JpegCreate();
    DWORD produced = JpegEncode(encoder, s.bytes.data(), &info);
    EXPECT_EQ(produced, whole.size());
    std::vector<uint8_t> pieces;
    // Seven bytes force many fetches with a short last piece unless the size divides evenly: 20
    // bytes would come as 7, 7, 6 and then 0. Only the zero count ends the loop, as the return
    // value is 0 on every call.
    uint8_t buffer[7];
    DWORD count = 0;
    do {
        EXPECT_EQ(JpegFetch(encoder, buffer, sizeof(buffer), &count), 0u);
        pieces.insert(pieces.end(), buffer, buffer + count);
    } while (count);
    EXPECT_EQ(pieces, whole);
    EXPECT_EQ(JpegFetch(encoder, buffer, sizeof(buffer), &count), 0u);
    EXPECT_EQ(count, 0u);
    // A second image replaces the first.
    EXPECT_EQ(JpegEncode(encoder, s.bytes.data(), &info), produced);
    JpegDestroy(encoder);
}

TEST(JpegEncodeTest, OneEncoderAtATime) {
    HJPEGENC first = JpegCreate();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(JpegCreate(), nullptr);  // the same thread would wait for itself

    // Atomic because the two threads share it while both run. createdAfterFirst can be a plain
    // bool, since it is read only after join.
    std::atomic<bool> firstGone{false};
    bool createdAfterFirst = false;
    std::thread other([&] {
        HJPEGENC second = JpegCreate();  // waits until the first is destroyed
        createdAfterFirst = second && firstGone;
        jpegtest::Source s = MakeSource(8, 8, Content::Flat);
        JPEG_IMAGEINFO info = jpegtest::Describe(s, 0);
        EXPECT_GT(JpegEncode(second, s.bytes.data(), &info), 0u);
        JpegDestroy(second);
    });
    jpegtest::Source s = MakeSource(8, 8, Content::Flat);
    JPEG_IMAGEINFO info = jpegtest::Describe(s, 0);
    EXPECT_GT(JpegEncode(first, s.bytes.data(), &info), 0u);
    // Must be set before JpegDestroy: that call lets the other thread continue, and it could
    // otherwise read the flag while still false.
    firstGone = true;
    JpegDestroy(first);
    other.join();
    EXPECT_TRUE(createdAfterFirst);
    EXPECT_EQ(JpegEncode(first, s.bytes.data(), &info), 0u);  // stale handle
}

// Fails the first allocation, then the second, and so on, until a run gets through. Each failing
// run must return an empty result and leave the heap block count where it started.
TEST(JpegEncodeTest, EveryFailedAllocationIsReportedAndNothingLeaks) {
    // Noise outgrows the first output buffer (a system block, as is its
    // growth), so growth fails too.
    jpegtest::Source s = MakeSource(256, 256, Content::Noise);
    JPEG_IMAGEINFO info = jpegtest::Describe(s, 90);
    std::vector<uint8_t> good = jpegtest::Encode(s.bytes.data(), info);
    ASSERT_FALSE(good.empty());
    ASSERT_GT(good.size(), 256u * 256u);
    // Counted after one successful encode, so blocks that stay allocated from first use are part
    // of the baseline.
    size_t blocks = winplat::LiveHeapBlocks();
    bool completed = false;
    // The limit of 100 stops the loop if no run ever completes, and the final check then fails.
    for (unsigned long nth = 1; !completed && nth < 100; ++nth) {
        winplat::FailHeapAt(nth);
        std::vector<uint8_t> out = jpegtest::Encode(s.bytes.data(), info);
        // Disarms the failure before the checks, so that it cannot hit a later allocation when the
        // encode made fewer than nth.
        winplat::FailHeapAt(0);
        completed = !out.empty();
        if (completed) {
            EXPECT_EQ(out, good) << nth;
        }
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks) << nth;
    }
    EXPECT_TRUE(completed);
}

}  // namespace
