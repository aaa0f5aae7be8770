/*
 * Runs the block encoder against a test decoder and compares the result with the source. Test
 * lines go into a LinePair, Encode codes them and checks the size rules, and RoundTrip decodes the
 * stream and measures the error: by block mean for methods 1 and 2, by pixel for 3 and 4. The
 * decoder also returns a trace of the values it read, which the tests with hand-made blocks
 * compare with exact numbers. The other tests cover the code and quantizer tables, the choice of
 * method, and the cases where the encoder must return 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "blockcodec.h"
#include "blocktables.h"
#include "blockcodec_decode.h"
#include "raster_rows.h"

namespace {

using Bytes = std::vector<BYTE>;
using tqtest::RasterKind;

// Two lines of n pixels, the second at a line distance of 3 n rounded up to
// a multiple of 4 (as an image's line buffer).
struct LinePair {
    size_t n;
    // Must stay declared before buf, because members are initialised in declaration order and buf
    // takes its size from cbDist.
    WORD cbDist;
    Bytes buf;

    // Both lines must have the same length, as n and cbDist come from top alone. Three pixels are
    // 9 bytes, so cbDist is 12 and each line ends in 3 zero bytes of padding.
    LinePair(const Bytes& top, const Bytes& bottom)
        : n(top.size() / 3),
          cbDist(static_cast<WORD>((top.size() + 3) & ~size_t{3})),
          buf(2 * cbDist, 0) {
        std::copy(top.begin(), top.end(), buf.begin());
        std::copy(bottom.begin(), bottom.end(), buf.begin() + cbDist);
    }
    // Returns the 3 n pixel bytes without the padding, the same packed layout as the decoder's
    // pixels.
    Bytes Line(size_t i) const {
        return Bytes(buf.begin() + i * cbDist, buf.begin() + i * cbDist + 3 * n);
    }
};

// Codes a pair, or just the first line if fRow is set, and returns the stream cut to the count the
// encoder reported. The size checks sit here so that each round trip repeats them.
Bytes Encode(BYTE method, const LinePair& lp, bool fRow) {
    DWORD bound = fRow ? BlockLastRowBound(method, static_cast<DWORD>(lp.n))
                       : BlockRowsBound(method, static_cast<DWORD>(lp.n));
    // The 8 extra bytes keep the 0xEE fill unless the encoder runs past its bound, and they make
    // out[bound] a valid index.
    Bytes out(bound + 8, 0xEE);
    // The capacity is a 16-bit value, so a larger bound is clamped first. The cast alone would
    // wrap, turning 65,540 into 4.
    WORD cap = static_cast<WORD>(std::min<DWORD>(bound, 0xFFFF));
    WORD cb = fRow ? EncodeBlockLastRow(method, lp.buf.data(), lp.cbDist, out.data(), cap,
                                        static_cast<WORD>(lp.n))
                   : EncodeBlockRows(method, lp.buf.data(), lp.cbDist, out.data(), cap,
                                     static_cast<WORD>(lp.n));
    EXPECT_LE(cb, bound);
    // A stream is padded to whole groups of 4 bytes, which is why the decoder reports the bits it
    // used separately.
    EXPECT_EQ(cb % 4, 0);
    EXPECT_EQ(out[bound], 0xEE) << "wrote past the bound";
    out.resize(cb);
    return out;
}

// Pixels are stored blue, green, red, so red is at offset 2 of each pixel.
Bytes Solid(size_t n, BYTE b, BYTE g, BYTE r) {
    Bytes line(3 * n);
    for (size_t k = 0; k < n; ++k) line[3 * k] = b, line[3 * k + 1] = g, line[3 * k + 2] = r;
    return line;
}

// Largest per-channel difference between a source and a decoded block mean
// (methods 1, 2), over smooth and over edge blocks.
void ExpectMeansWithin(int method, const LinePair& lp, bool fRow,
                       const tqtest::BlockDecodeResult& d) {
    auto bound = tqtest::BlockMethodError(method);
    size_t cLines = fRow ? 1 : 2;
    for (size_t blk = 0; blk < d.blockEdge.size(); ++blk) {
        for (int c = 0; c < 3; ++c) {
            int sum = 0, cnt = 0;
            for (size_t line = 0; line < cLines; ++line) {
                // The second limit on col drops the missing right column of the last block when n
                // is odd. cnt then becomes 2 for a pair or 1 for a last line, and the mean stays
                // correct.
                for (size_t col = 2 * blk; col < 2 * blk + 2 && col < lp.n; ++col) {
                    sum += lp.buf[line * lp.cbDist + 3 * col + c];
                    ++cnt;
                }
            }
            double mean = static_cast<double>(sum) / cnt;
            // One pixel stands for the whole block, since methods 1 and 2 are judged by one mean
            // colour per block. Block blk starts at column 2 blk, which is byte 6 blk of the first
            // decoded line.
            int decoded = d.pixels[3 * 2 * blk + c];
            int limit = d.blockEdge[blk] ? bound.edgeMean : bound.smoothMean;
            // The extra 0.5 allows for the source mean not being whole: values 10 and 11 average
            // 10.5, and a whole decoded value is at least 0.5 away from that.
            ASSERT_LE(std::abs(decoded - mean), limit + 0.5)
                << "block " << blk << " channel " << c << (d.blockEdge[blk] ? " edge" : " smooth");
        }
    }
}

void ExpectPixelsWithin(int method, const LinePair& lp, bool fRow,
                        const tqtest::BlockDecodeResult& d) {
    int limit = tqtest::BlockMethodError(method).pixel;
    for (size_t line = 0; line < (fRow ? 1u : 2u); ++line) {
        Bytes src = lp.Line(line);
        for (size_t i = 0; i < src.size(); ++i)
            ASSERT_LE(std::abs(d.pixels[line * src.size() + i] - src[i]), limit)
                << "line " << line << " byte " << i;
    }
}

// Returns the decoder's result so that a caller can go on to check the trace. The ASSERTs in the
// two helpers leave only the helper, so a failed comparison still returns here.
tqtest::BlockDecodeResult RoundTrip(BYTE method, const LinePair& lp, bool fRow) {
    Bytes coded = Encode(method, lp, fRow);
    auto d = tqtest::DecodeBlockStream(method, coded.data(), coded.size(), lp.n, fRow);
    EXPECT_TRUE(d.ok) << d.error;
    // A failed decode may not hold all the pixels the comparisons index, so they are skipped.
    if (!d.ok) return d;
    if (method <= 2)
        ExpectMeansWithin(method, lp, fRow, d);
    else
        ExpectPixelsWithin(method, lp, fRow, d);
    return d;
}

TEST(BlockTables, EncoderTablesAreTheFormatsCodes) {
    // Decodes every code back to its index, which proves both the bits and the length of each
    // entry. An ASSERT leaves only the lambda, so the remaining tables are still checked.
    auto check = [](const auto& t, int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(tqtest::DecodeVlcIndex(n, t.e[i].wCode, t.e[i].bLen), i)
                << "table " << n << " index " << i;
    };
    check(BC_VLC128, 128);
    check(BC_VLC256, 256);
    check(BC_VLC512, 512);
    check(BC_VLC2048, 2048);
}

TEST(BlockTables, QuantizersPassTheirSampleRowsAndNeverFall) {
    struct Sample {
        const BYTE* q;
        int n, index, level;
    };
    // Each row is a table, its size, an index and the expected level. The colour tables have 511
    // entries because they are indexed by a signed difference from -255 to 255 shifted up by 255;
    // index 255 is therefore a difference of 0, the value for grey.
    const Sample samples[] = {
        {BC_QY.q, 256, 0, 0},      {BC_QY.q, 256, 10, 0},     {BC_QY.q, 256, 11, 1},
        {BC_QY.q, 256, 128, 45},   {BC_QY.q, 256, 200, 88},   {BC_QY.q, 256, 255, 127},
        {BC_QCR.q, 511, 0, 0},     {BC_QCR.q, 511, 127, 13},  {BC_QCR.q, 511, 255, 45},
        {BC_QCR.q, 511, 319, 65},  {BC_QCR.q, 511, 510, 127}, {BC_QCB.q, 511, 0, 0},
        {BC_QCB.q, 511, 127, 19},  {BC_QCB.q, 511, 255, 56},  {BC_QCB.q, 511, 319, 76},
        {BC_QCB.q, 511, 510, 127}, {BC_QY5.q, 256, 0, 0},     {BC_QY5.q, 256, 64, 4},
        {BC_QY5.q, 256, 128, 11},  {BC_QY5.q, 256, 200, 22},  {BC_QY5.q, 256, 255, 31},
        {BC_QCR5.q, 511, 0, 0},    {BC_QCR5.q, 511, 255, 11}, {BC_QCR5.q, 511, 510, 31},
        {BC_QCB5.q, 511, 0, 0},    {BC_QCB5.q, 511, 255, 14}, {BC_QCB5.q, 511, 510, 31},
    };
    for (const auto& s : samples) {
        EXPECT_EQ(s.q[s.index], s.level) << "index " << s.index;
        // Neighbouring entries may be equal, as many inputs share a level, but a larger input must
        // not give a smaller level.
        for (int i = 1; i < s.n; ++i) ASSERT_LE(s.q[i - 1], s.q[i]);
    }
}

TEST(BlockCodec, MethodFromModeBits) {
    // Only bits 8 to 11 count: values 0 to 3 give methods 1 to 4, and the larger values tried, 4
    // and 15, give 2. 0x3300 and 0x30FF show that the bits above and below are ignored.
    const std::pair<WORD, BYTE> cases[] = {{0x0000, 1}, {0x0100, 2}, {0x0200, 3}, {0x0300, 4},
                                           {0x0400, 2}, {0x0F00, 2}, {0x3300, 4}, {0x30FF, 1}};
    for (auto [mode, method] : cases)
        EXPECT_EQ(BlockMethodFromMode(mode), method) << std::hex << mode;
}

TEST(BlockCodec, GreyPairInMethodOneCodesItsDifferences) {
    // Six pixels make three blocks of four values each: edge flag, Y, Cr, Cb.
    LinePair lp(Solid(6, 128, 128, 128), Solid(6, 128, 128, 128));
    auto d = RoundTrip(1, lp, false);
    // First block: smooth, QY[128] - 19, QCR[255] - 47, QCB[255] - 52.
    const std::vector<int> expected = {0, 26, -2, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(d.trace, expected);
}

TEST(BlockCodec, VerticalStepIsAnEdgeWithItsDescriptor) {
    LinePair lp(Solid(2, 120, 120, 120), Solid(2, 80, 80, 80));
    for (BYTE method : {1, 2}) {
        auto d = RoundTrip(method, lp, false);
        // An edge block has the flag, three colour values and then the descriptor; a smooth block
        // stops after four.
        ASSERT_EQ(d.trace.size(), 5u);
        EXPECT_EQ(d.trace[0], 1) << "edge flag";
        EXPECT_EQ(d.trace[4], 0x60) << "descriptor: V positive, class 3";
    }
}

// Grey blocks with one step of size a: vertical, horizontal or diagonal.
LinePair StepBlock(char kind, int a) {
    // The base of 100 leaves room for the steps used here, -40 to 40, so no value wraps when cast
    // to a byte.
    auto px = [](int v) {
        return Solid(1, static_cast<BYTE>(v), static_cast<BYTE>(v), static_cast<BYTE>(v));
    };
    // A positive step makes the top row, the left column, or the top left and bottom right corners
    // lighter.
    int g = 100, tl = g, tr = g, bl = g, br = g;
    if (kind == 'v')
        tl += a, tr += a;
    else if (kind == 'h')
        tl += a, bl += a;
    else
        tl += a, br += a;
    Bytes top = px(tl), bottom = px(bl);
    Bytes topR = px(tr), bottomR = px(br);
    top.insert(top.end(), topR.begin(), topR.end());
    bottom.insert(bottom.end(), bottomR.begin(), bottomR.end());
    return LinePair(top, bottom);
}

TEST(BlockCodec, EdgeDescriptorsCarrySignsAndClasses) {
    struct DescCase {
        char kind;
        int a;
        int descriptor;  // -1: a smooth block
    };
    // For grey steps of even size a, V, H = a and D = 2 a.
    const DescCase cases[] = {
        {'v', 8, -1},     {'v', 10, 0x20}, {'v', 12, 0x20},  {'v', 14, 0x40},
        {'v', 26, 0x40},  {'v', 28, 0x60}, {'v', -10, 0xA0}, {'v', -40, 0xE0},
        {'h', 8, -1},     {'h', 10, 0x04}, {'h', 14, 0x08},  {'h', 40, 0x0C},
        {'h', -40, 0x1C}, {'d', 8, -1},    {'d', 10, 0x01},  {'d', -10, 0x03},
    };
    for (const auto& c : cases) {
        for (BYTE method : {1, 2}) {
            SCOPED_TRACE(testing::Message() << c.kind << " " << c.a << " method " << int(method));
            auto d = RoundTrip(method, StepBlock(c.kind, c.a), false);
            ASSERT_FALSE(d.trace.empty());
            EXPECT_EQ(d.trace[0], c.descriptor < 0 ? 0 : 1);
            if (c.descriptor >= 0) {
                ASSERT_EQ(d.trace.size(), 5u);
                EXPECT_EQ(d.trace[4], c.descriptor);
            }
        }
    }
    // A last line: left minus right W / 2 = a, a 3-bit descriptor.
    const std::pair<int, int> rowCases[] = {{8, -1}, {10, 1}, {14, 2}, {28, 3}, {-10, 5}, {-40, 7}};
    for (auto [a, descriptor] : rowCases) {
        LinePair lp = StepBlock('h', a);
        auto d = RoundTrip(1, lp, true);
        ASSERT_FALSE(d.trace.empty());
        EXPECT_EQ(d.trace[0], descriptor < 0 ? 0 : 1) << a;
        if (descriptor >= 0) {
            EXPECT_EQ(d.trace.back(), descriptor) << a;
        }
    }
}

TEST(BlockCodec, FlatDarkAreaInMethodThreeSendsOneCodePerGroup) {
    LinePair lp(Solid(8, 40, 50, 60), Solid(8, 40, 50, 60));
    auto d = RoundTrip(3, lp, false);
    // Four blocks of (flag, Y code, flag, Cr code, flag, Cb code).
    ASSERT_EQ(d.trace.size(), 24u);
    // The first six values carry the colour itself. After that each flag is 0 for no details and
    // each code is 0 for no change from the previous block.
    for (size_t i = 6; i < 24; ++i) EXPECT_EQ(d.trace[i], 0) << i;
}

// Method 3 sends a group's details only past its thresholds: luminance
// above 3, colour above 7 (15 for the diagonal); light blocks (Ya > 180)
// always carry their luminance details.
TEST(BlockCodec, MethodThreeDetailThresholds) {
    struct DetailCase {
        const char* name;
        int base;
        char kind;  // 'd': red on the diagonal TL, BR; 'v': red on the top row
        int a;
        std::vector<int> trace;
    };
    // Each group is a flag, a code and, if sent, three details with the vertical one first and the
    // diagonal one last. A red step of 8 on both diagonal corners makes a diagonal of 16, past 15,
    // while 7 makes 14 and sends none. In the fourth case the luminance flag is 0, yet 0, 0, 1
    // still follows the code because the block is light.
    const DetailCase cases[] = {
        {"red diagonal 16", 100, 'd', 8, {1, 38, 0, 0, 1, 1, 2, 0, 0, 1, 0, 0}},
        {"red diagonal 14", 100, 'd', 7, {0, 37, 0, 1, 0, 0}},
        {"light, luminance detail", 200, 'd', 8, {1, 138, 0, 0, 2, 1, 2, 0, 0, 1, 0, 0}},
        {"light, no luminance detail", 200, 'd', 6, {0, 137, 0, 0, 1, 0, 1, 0, 0}},
        {"red vertical 8", 100, 'v', 8, {0, 38, 1, 2, 1, 0, 0, 0, 0}},
        {"red vertical 7", 100, 'v', 7, {0, 37, 0, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        Bytes top = Solid(2, static_cast<BYTE>(c.base), static_cast<BYTE>(c.base),
                          static_cast<BYTE>(c.base));
        Bytes bottom = top;
        // Byte 2 is the red of the left pixel and byte 5 that of the right one. bottom was copied
        // before this change, so it still holds the plain base colour.
        top[2] = static_cast<BYTE>(c.base + c.a);
        if (c.kind == 'd')
            bottom[5] = static_cast<BYTE>(c.base + c.a);
        else
            top[5] = static_cast<BYTE>(c.base + c.a);
        auto d = RoundTrip(3, LinePair(top, bottom), false);
        EXPECT_EQ(d.trace, c.trace) << c.name;
    }
}

TEST(BlockCodec, FlatAreaInMethodFourCodesTwelveZerosPerBlock) {
    LinePair lp(Solid(10, 10, 200, 90), Solid(10, 10, 200, 90));
    // Encodes directly instead of through RoundTrip because the coded bits themselves are examined
    // below.
    Bytes coded = Encode(4, lp, false);
    auto d = tqtest::DecodeBlockStream(4, coded.data(), coded.size(), lp.n, false);
    ASSERT_TRUE(d.ok) << d.error;
    // Ten pixels are five blocks of 12 values. Only the first block carries the colour.
    ASSERT_EQ(d.trace.size(), 60u);
    EXPECT_TRUE(std::all_of(d.trace.begin() + 12, d.trace.end(), [](int v) { return v == 0; }));
    // Each zero is 1111: after the first block the stream is all ones.
    size_t bit = d.cBitsUsed - 4 * 12 * 4;
    // Bits are numbered from the top of each byte: bit 9 is in byte 1, shifted down by 6.
    for (; bit < d.cBitsUsed; ++bit) ASSERT_TRUE(coded[bit / 8] >> (7 - bit % 8) & 1) << bit;
    Bytes both = lp.Line(0);
    both.insert(both.end(), lp.buf.begin() + lp.cbDist, lp.buf.begin() + lp.cbDist + 3 * lp.n);
    EXPECT_EQ(d.pixels, both);
}

TEST(BlockCodec, EmptyLinesWriteNothing) {
    BYTE line[8] = {}, out[8] = {0xEE, 0xEE};
    for (BYTE method = 1; method <= 4; ++method) {
        EXPECT_EQ(EncodeBlockRows(method, line, 4, out, sizeof out, 0), 0);
        EXPECT_EQ(EncodeBlockLastRow(method, line, 4, out, sizeof out, 0), 0);
        EXPECT_EQ(out[0], 0xEE);
    }
}

// Every method on every content kind, pairs and last lines, even and odd
// widths (n = 1 is the odd column alone); method 4 decodes exactly.
TEST(BlockCodec, EveryMethodDecodesWithinItsError) {
    const RasterKind kinds[] = {RasterKind::Blank, RasterKind::Text, RasterKind::Flat,
                                RasterKind::Photo, RasterKind::Noise};
    const size_t widths[] = {1, 2, 3, 5, 333, tqtest::kA4Pixels600};
    for (BYTE method = 1; method <= 4; ++method) {
        for (RasterKind kind : kinds) {
            for (size_t n : widths) {
                // Names the case in failures reported from inside the helpers, which could not
                // otherwise tell which combination they were given.
                SCOPED_TRACE(testing::Message()
                             << "method " << int(method) << " kind " << int(kind) << " n " << n);
                LinePair lp(tqtest::RasterLine(kind, n, 10), tqtest::RasterLine(kind, n, 11));
                RoundTrip(method, lp, false);
                RoundTrip(method, lp, true);
            }
        }
    }
}

// Steps, ramps and extremes in single channels drive every detail rule,
// every gradient class and both signs.
TEST(BlockCodec, EdgeContentDecodesWithinItsError) {
    // A fixed seed repeats the same content on each run. The width and all bytes draw from this
    // one sequence, so an added draw changes every later round.
    uint32_t seed = 99;
    for (int round = 0; round < 300; ++round) {
        size_t n = 1 + tqtest::NextRandom(&seed) % 9;
        Bytes lines[2] = {Bytes(3 * n), Bytes(3 * n)};
        int pattern = round % 3;
        for (auto& l : lines) {
            for (auto& b : l) {
                uint32_t r = tqtest::NextRandom(&seed);
                // Pattern 0 gives only 0 or 255, pattern 1 gives 100 to 139 for small steps, and
                // pattern 2 gives any byte.
                b = pattern == 0   ? (r & 1 ? 255 : 0)
                    : pattern == 1 ? static_cast<BYTE>(r % 40 + 100)
                                   : static_cast<BYTE>(r);
            }
        }
        LinePair lp(lines[0], lines[1]);
        for (BYTE method = 1; method <= 4; ++method) {
            SCOPED_TRACE(testing::Message() << "round " << round << " method " << int(method));
            RoundTrip(method, lp, false);
            RoundTrip(method, lp, true);
        }
    }
}

// Alternating extremes make the largest differences every code can carry.
LinePair WorstPair(size_t n) {
    Bytes top(3 * n), bottom(3 * n);
    for (size_t k = 0; k < n; ++k) {
        for (size_t c = 0; c < 3; ++c) {
            // The pattern flips from one block to the next and between neighbouring channels, and
            // green flips once more inside a block. Pixels 0 and 1 of the top line are (255, 0,
            // 255) and (255, 255, 255).
            bool hi = ((k / 2) + c + (k & 1) * (c == 1)) % 2 == 0;
            top[3 * k + c] = hi ? 255 : 0;
            bottom[3 * k + c] = hi ? 0 : 255;
            // Inverts the top line in every second block, which makes it equal to the bottom line
            // there. Blocks with a full vertical step thus alternate with blocks that have none.
            if (k % 4 >= 2) top[3 * k + c] = static_cast<BYTE>(255 - top[3 * k + c]);
        }
    }
    return LinePair(top, bottom);
}

TEST(BlockCodec, OutputStaysWithinTheBound) {
    for (size_t n : {1, 2, 7, 64, 1001}) {
        for (BYTE method = 1; method <= 4; ++method) {
            for (int kind = 0; kind < 2; ++kind) {
                LinePair lp = kind == 0 ? WorstPair(n)
                                        : LinePair(tqtest::RasterLine(RasterKind::Noise, n, 1),
                                                   tqtest::RasterLine(RasterKind::Noise, n, 2));
                // Encode checks both the bound and that nothing lands past it.
                RoundTrip(method, lp, false);
                RoundTrip(method, lp, true);
            }
        }
    }
}

TEST(BlockCodec, RefusesTooSmallOutputWithoutWriting) {
    LinePair lp(Solid(9, 1, 2, 3), Solid(9, 4, 5, 6));
    for (BYTE method = 1; method <= 4; ++method) {
        Bytes out(256, 0xEE);
        // One byte less than the worst case must be refused, so the encoder decides by the bound
        // before it writes and never leaves a partial stream behind.
        WORD pairCap = static_cast<WORD>(BlockRowsBound(method, 9) - 1);
        WORD rowCap = static_cast<WORD>(BlockLastRowBound(method, 9) - 1);
        EXPECT_EQ(EncodeBlockRows(method, lp.buf.data(), lp.cbDist, out.data(), pairCap, 9), 0);
        EXPECT_EQ(EncodeBlockLastRow(method, lp.buf.data(), lp.cbDist, out.data(), rowCap, 9), 0);
        EXPECT_EQ(out, Bytes(256, 0xEE));
    }
    Bytes out(256);
    // Methods outside 1 to 4 return 0 even though the buffer has room.
    EXPECT_EQ(EncodeBlockRows(5, lp.buf.data(), lp.cbDist, out.data(), 256, 9), 0);
    EXPECT_EQ(EncodeBlockRows(0, lp.buf.data(), lp.cbDist, out.data(), 256, 9), 0);
}

// Byte counts are 16 bits: a method whose worst case for the line passes
// 65,535 bytes gives way to the next method down that fits.
TEST(BlockCodec, LongLinesFallBackToAMethodThatFits) {
    struct FitCase {
        BYTE method;
        DWORD n;
        BYTE fit;
    };
    // Each limit is tested on both sides: 6720 pixels is the last width for method 4 and 7436 the
    // last for method 3. 21845 pixels are 65,535 bytes per line. A result of 0 means that no
    // method fits or that the method is unknown.
    const FitCase cases[] = {
        {4, 6720, 4},  {4, 6721, 3},  {4, tqtest::kA3Pixels600, 3},
        {4, 7436, 3},  {4, 7437, 2},  {3, 7436, 3},
        {3, 7437, 2},  {2, 21845, 2}, {1, 21845, 1},
        {4, 21845, 2}, {4, 40000, 0}, {9, 10, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BlockFitMethod(c.method, c.n), c.fit) << int(c.method) << " " << c.n;

    // Method 4 on an A3 line at 600 dpi would pass 16 bits: refused whole.
    const size_t n = tqtest::kA3Pixels600;
    LinePair lp(tqtest::RasterLine(RasterKind::Noise, n, 1),
                tqtest::RasterLine(RasterKind::Noise, n, 2));
    // Confirms the premise of the refusal below: even the largest 16-bit capacity is smaller than
    // this bound.
    EXPECT_GT(BlockRowsBound(4, n), 0xFFFFu);
    Bytes out(0x10000, 0xEE);
    EXPECT_EQ(
        EncodeBlockRows(4, lp.buf.data(), lp.cbDist, out.data(), 0xFFFF, static_cast<WORD>(n)), 0);
    EXPECT_EQ(out[0], 0xEE);
    // The method that fits codes it, with a true count.
    BYTE fit = BlockFitMethod(4, n);
    RoundTrip(fit, lp, false);
    RoundTrip(fit, lp, true);
    // The longest line method 4 takes still codes within 16 bits.
    LinePair wide(tqtest::RasterLine(RasterKind::Noise, 6720, 1),
                  tqtest::RasterLine(RasterKind::Noise, 6720, 2));
    RoundTrip(4, wide, false);
}

}  // namespace
