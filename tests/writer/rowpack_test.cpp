/*
 * Checks the run packer for rows of bytes, its planar variant for RGB pixels and the smoothing of
 * RGB rows. Small cases compare the packed bytes exactly; for larger or random rows the output
 * goes through a decoder and must give back the row. The packed size is held against the bound
 * functions, which callers use to size their buffers. The refusal tests show that a buffer below
 * the bound, or a row too long, gives -1.
 */
#include <gtest/gtest.h>

#include <vector>

#include "rowpack.h"
#include "raster_rows.h"
#include "rowpack_decode.h"

namespace {

using Bytes = std::vector<BYTE>;
using tqtest::RasterKind;

Bytes Repeat(size_t n, BYTE b) { return Bytes(n, b); }

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Starting from 1 to 50, as the tests do, the values stay between 1 and 249. There are no zeros
// and no equal neighbours, so such a row can only be packed as a literal.
Bytes Counting(size_t n, BYTE first) {
    Bytes out(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<BYTE>(first + i % 200);
    return out;
}

Bytes Pack(const Bytes& row) {
    // The 16 bytes beyond the bound let a packed size that passes it show up as a failed
    // comparison in ExpectRoundTrip.
    Bytes out(PackRowRunsBound(static_cast<DWORD>(row.size())) + 16, 0xEE);
    LONG cb = PackRowRuns(row.data(), static_cast<WORD>(row.size()), out.data(),
                          static_cast<DWORD>(out.size()));
    EXPECT_GE(cb, 0);
    out.resize(cb < 0 ? 0 : cb);
    return out;
}

// Packs, checks the bound and decodes back; returns the packed size.
size_t ExpectRoundTrip(const Bytes& row) {
    Bytes packed = Pack(row);
    EXPECT_LE(packed.size(), PackRowRunsBound(static_cast<DWORD>(row.size())));
    // The decoder needs the original length because zeros at the end of a row aren't stored.
    auto r = tqtest::DecodeRowRuns(packed.data(), packed.size(), row.size());
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.row, row);
    return packed.size();
}

struct EncodingCase {
    const char* name;
    Bytes row;
    Bytes expected;
};

TEST(PackRowRuns, EncodesSegmentsAsTheFormatDescribes) {
    // A control byte has a top bit for a repeat, four bits for the zeros before it and three for
    // the length. 0x9A is 1 0011 010: three zeros, then a repeat of 2 + 2 = 4. Literals add 1 to
    // their length code, repeats 2. A full field goes on in extra bytes until one is below 0xFF:
    // 300 is 2 + 7 + 255 + 36, so 0x87, 0xFF, 0x24.
    const EncodingCase cases[] = {
        {"repeat after zeros", {0, 0, 0, 7, 7, 7, 7, 0, 0}, {0x9A, 0x07}},
        {"short literal", {5, 6, 7}, {0x02, 5, 6, 7}},
        {"literal before four equal", {1, 2, 2, 2, 2}, {0x00, 1, 0x82, 2}},
        {"three equal before a zero", {1, 2, 2, 2, 0, 5}, {0x00, 1, 0x81, 2, 0x08, 5}},
        {"two equal stay literal", {1, 2, 2, 3}, {0x03, 1, 2, 2, 3}},
        {"three equal inside a literal", {1, 2, 2, 2, 3}, {0x04, 1, 2, 2, 2, 3}},
        {"last byte alone", {0, 9}, {0x08, 9}},
        {"two equal at the end", {4, 4}, {0x01, 4, 4}},
        {"zero run of 14", Cat({Repeat(14, 0), {9}}), {0x70, 9}},
        {"zero run of 15", Cat({Repeat(15, 0), {9}}), {0x78, 0x00, 9}},
        {"zero run of 269", Cat({Repeat(269, 0), {9}}), {0x78, 0xFE, 9}},
        {"zero run of 270", Cat({Repeat(270, 0), {9}}), {0x78, 0xFF, 0x00, 9}},
        {"literal of 7", Counting(7, 1), Cat({{0x06}, Counting(7, 1)})},
        {"literal of 8", Counting(8, 1), Cat({{0x07, 0x00}, Counting(8, 1)})},
        {"zero and literal of 8", Cat({{0}, Counting(8, 1)}), Cat({{0x0F, 0x00}, Counting(8, 1)})},
        {"repeat of 3", Repeat(3, 0x41), {0x81, 0x41}},
        {"repeat of 8", Repeat(8, 0x41), {0x86, 0x41}},
        {"repeat of 9", Repeat(9, 0x41), {0x87, 0x00, 0x41}},
        {"repeat of 300", Repeat(300, 0x41), {0x87, 0xFF, 0x24, 0x41}},
        {"all zeros", Repeat(40, 0), {}},
        {"empty row", {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Pack(c.row), c.expected) << c.name;
}

TEST(PackRowRuns, RoundTripsEveryRunLengthBoundary) {
    // Lengths around the points where another length byte is needed: zeros at 15, 270 and 525,
    // literals at 8 and 263, repeats at 9 and 264.
    const size_t lengths[] = {1,  2,   3,   4,   7,   8,   9,   14,  15,  16, 22,
                              23, 262, 263, 264, 269, 270, 271, 524, 525, 526};
    for (size_t n : lengths) {
        SCOPED_TRACE(n);
        ExpectRoundTrip(Cat({Repeat(n, 0), {9}}));
        ExpectRoundTrip(Cat({Repeat(n, 0x41), {0}}));
        ExpectRoundTrip(Cat({{3}, Repeat(n, 0x41), {3, 0, 0}}));
        ExpectRoundTrip(Counting(n, 1));
        ExpectRoundTrip(Cat({Repeat(n, 0), Counting(n, 7), Repeat(n, 0), Repeat(n, 5)}));
    }
}

TEST(PackRowRuns, RoundTripsContentRows) {
    const RasterKind kinds[] = {RasterKind::Blank, RasterKind::Text, RasterKind::Flat,
                                RasterKind::Photo, RasterKind::Noise};
    const size_t widths[] = {1, 2, 3, 5, 333, tqtest::kA4Pixels600, 21845};
    for (RasterKind kind : kinds) {
        for (size_t w : widths) {
            for (size_t y : {0, 7}) {
                SCOPED_TRACE(testing::Message()
                             << static_cast<int>(kind) << " w " << w << " y " << y);
                Bytes row = tqtest::RasterLine(kind, w, y);
                ExpectRoundTrip(row);
            }
        }
    }
}

TEST(PackRowRuns, WorstCaseReachesButNeverPassesTheBound) {
    // An 8-byte literal, then segments of one zero and eight literal bytes.
    for (size_t cBlocks : {0, 1, 5, 7280}) {
        Bytes row = Counting(8, 1);
        for (size_t k = 0; k < cBlocks; ++k)
            row = Cat({row, {0}, Counting(8, static_cast<BYTE>(1 + k % 50))});
        // The first literal turns 8 bytes into 10, and each further block turns 9 into 10. With
        // 7280 blocks the row is 65,528 bytes, close to the 16-bit limit, and packs to 72,810.
        EXPECT_EQ(ExpectRoundTrip(row), PackRowRunsBound(static_cast<DWORD>(row.size())))
            << cBlocks;
    }
    // Rows over a small alphabet hit every segment kind; none passes the bound.
    uint32_t seed = 12345;
    // The fixed seed makes each run try the same rows, so a failure can be repeated. With only
    // four values, zeros and short repeats are frequent.
    for (int i = 0; i < 2000; ++i) {
        Bytes row(1 + tqtest::NextRandom(&seed) % 200);
        for (auto& b : row) b = static_cast<BYTE>(tqtest::NextRandom(&seed) % 4);
        ExpectRoundTrip(row);
    }
}

TEST(PackRowRuns, LongestRowRoundTrips) {
    ExpectRoundTrip(tqtest::RasterLine(RasterKind::Noise, 21845, 3));  // 65,535 bytes
    ExpectRoundTrip(Repeat(ROWPACK_MAXROW, 0x7F));
    EXPECT_EQ(Pack(Repeat(ROWPACK_MAXROW, 0)).size(), 0u);
}

TEST(PackRowRuns, RefusesTooSmallOutputWithoutWriting) {
    Bytes row = Counting(100, 1);
    // The row itself would pack to 102 bytes and fit. The refusal goes by the bound for its
    // length, so it comes before any byte is written.
    Bytes out(PackRowRunsBound(100) - 1, 0xEE);
    EXPECT_EQ(PackRowRuns(row.data(), 100, out.data(), static_cast<DWORD>(out.size())), -1);
    EXPECT_EQ(out, Bytes(out.size(), 0xEE));
    out.resize(PackRowRunsBound(100));
    EXPECT_GT(PackRowRuns(row.data(), 100, out.data(), static_cast<DWORD>(out.size())), 0);
}

// Planar rows: n pixels split into planes, padded to a multiple of 4.
TEST(PackPlanarRuns, RoundTripsThroughThePlanes) {
    const size_t counts[] = {0, 1, 2, 3, 4, 5, 333, tqtest::kA4Pixels600, ROWPACK_MAXPIXELS};
    for (RasterKind kind : {RasterKind::Text, RasterKind::Photo, RasterKind::Noise}) {
        for (size_t n : counts) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(kind) << " n " << n);
            Bytes pixels = tqtest::RasterLine(kind, n, 1);
            // The four extra bytes are a guard: the one right behind the padded planes must still
            // be 0xEE at the end.
            Bytes planes(PlanarRowBytes(static_cast<DWORD>(n)) + 4, 0xEE);
            Bytes out(PackPlanarRunsBound(static_cast<DWORD>(n)));
            LONG cb = PackPlanarRuns(pixels.data(), static_cast<WORD>(n), out.data(),
                                     static_cast<DWORD>(out.size()), planes.data());
            ASSERT_GE(cb, 0);
            auto r = tqtest::DecodePlanarRuns(out.data(), cb, n);
            ASSERT_TRUE(r.ok) << r.error;
            EXPECT_EQ(r.row, pixels);
            EXPECT_EQ(planes[PlanarRowBytes(static_cast<DWORD>(n))], 0xEE)
                << "plane buffer overrun";
        }
    }
}

TEST(PackPlanarRuns, PlanesOfOnePixel) {
    // Planes 0, 1, 2 are one byte each, then a zero pad: a literal of three.
    const BYTE pixel[3] = {0x11, 0x22, 0x33};
    BYTE planes[4], out[16];
    // The pad byte is a trailing zero and costs nothing, so the result is one control byte and the
    // three plane bytes.
    ASSERT_EQ(PackPlanarRuns(pixel, 1, out, sizeof out, planes), 4);
    EXPECT_EQ(Bytes(out, out + 4), (Bytes{0x02, 0x11, 0x22, 0x33}));
}

TEST(PackPlanarRuns, RefusesRowsWhosePlanesPassTheRowLimit) {
    // 21,845 pixels are 65,535 bytes, padded to 65,536: more than a row holds.
    Bytes pixels(3 * 21845, 1), planes(65536 + 4), out(PackPlanarRunsBound(21845), 0xEE);
    EXPECT_EQ(PackPlanarRuns(pixels.data(), 21845, out.data(), static_cast<DWORD>(out.size()),
                             planes.data()),
              -1);
    // The pixel buffer holds far fewer than 0xFFFF pixels, so the count has to be refused before
    // the row is read.
    EXPECT_EQ(PackPlanarRuns(pixels.data(), 0xFFFF, out.data(), static_cast<DWORD>(out.size()),
                             planes.data()),
              -1);
    EXPECT_EQ(out[0], 0xEE);
    Bytes small(PackPlanarRunsBound(10) - 1);
    EXPECT_EQ(PackPlanarRuns(pixels.data(), 10, small.data(), static_cast<DWORD>(small.size()),
                             planes.data()),
              -1);
}

struct SmoothCase {
    const char* name;
    WORD tolerance;
    Bytes channel;  // one channel's values along the row
    Bytes expected;
};

TEST(SmoothRgbRow, HoldsValuesWithinToleranceForAtMostEightPixels) {
    // Values are measured against the first pixel of a run, not the one before: with tolerance 4,
    // 104 still becomes 100 although it follows 98. That first pixel can hold eight more, so in
    // the second case nine pixels read 10 and the tenth starts anew at 19. The limits themselves
    // are included: 13 is held by 3 at tolerance 10, and 14 isn't.
    const SmoothCase cases[] = {
        {"tolerance 4", 4, {100, 102, 98, 104, 110, 111}, {100, 100, 100, 100, 110, 110}},
        {"ninth pixel restarts",
         255,
         {10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
         {10, 10, 10, 10, 10, 10, 10, 10, 10, 19}},
        {"run restarts after eight", 255, Repeat(19, 50), Repeat(19, 50)},
        {"tolerance 0 keeps all", 0, {5, 6, 5, 5, 4}, {5, 6, 5, 5, 4}},
        {"below zero reference", 10, {3, 0, 13, 14, 255}, {3, 3, 3, 14, 255}},
        {"above 255", 10, {250, 255, 240, 239}, {250, 250, 250, 239}},
        {"one pixel", 255, {77}, {77}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case runs in each channel in turn, with 9 in the other two. A change that leaked
        // from one channel into another would disturb those constants.
        for (size_t ch = 0; ch < 3; ++ch) {
            // The other channels hold a constant, which smoothing keeps.
            size_t n = c.channel.size();
            Bytes row(3 * n, 9), expected(3 * n, 9);
            for (size_t k = 0; k < n; ++k) {
                row[3 * k + ch] = c.channel[k];
                expected[3 * k + ch] = c.expected[k];
            }
            EXPECT_EQ(SmoothRgbRow(row.data(), static_cast<DWORD>(row.size()),
                                   static_cast<DWORD>(n), c.tolerance),
                      0);
            EXPECT_EQ(row, expected) << "channel " << ch;
        }
    }
}

TEST(SmoothRgbRow, EmptyRowIsLeftAlone) {
    BYTE row[3] = {1, 2, 3};
    // The tolerance of 100 would hold values this close together, so only the zero length can keep
    // the row unchanged.
    EXPECT_EQ(SmoothRgbRow(row, 0, 0, 100), 0);
    EXPECT_EQ(Bytes(row, row + 3), (Bytes{1, 2, 3}));
}

}  // namespace
