// The block coder against a plain coder written from the entropy coding rule:
// one bit at a time, categories counted, every 0xFF followed by 0x00, the
// last byte filled with 1 bits.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "jpeg_heap.h"
#include "jpeg_huffman.h"

namespace {

// Integer arithmetic wrapping at 64 bits, so a seed gives the same values on every platform. Next
// returns the top 31 bits because the low bits of such a generator repeat after short periods.
struct Lcg {
    uint64_t state;
    uint32_t Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    }
};

// Collects the whole stream as single bits; byte packing, filling and stuffing wait until Bytes,
// so no step here depends on the bit position.
struct ReferenceCoder {
    std::vector<bool> bits;

    // Highest bit first: Put(5, 3) appends 1, 0, 1. A length of 0 appends nothing, as category 0
    // needs.
    void Put(uint32_t value, int length) {
        for (int i = length - 1; i >= 0; --i) bits.push_back((value >> i) & 1);
    }
    // The number of bits in the magnitude: 0 gives 0, -3 gives 2, 1023 gives 10 and 1024 gives 11.
    static int Category(int32_t v) {
        int32_t magnitude = v < 0 ? -v : v;
        int c = 0;
        while (magnitude >> c) ++c;
        return c;
    }
    void PutValue(const JPEG_HUFFCODES& codes, int symbol, int32_t v, int category) {
        // A length of 0 means the table has no code for the symbol. The assertion leaves only this
        // method, and the caller carries on with the next coefficient.
        ASSERT_NE(codes.length[symbol], 0) << "symbol " << symbol;
        Put(codes.code[symbol], codes.length[symbol]);
        // A negative value is sent as the low bits of v - 1, so its first bit is 0: in category 2,
        // 3 becomes 11, -3 becomes 00 and -2 becomes 01.
        uint32_t extra = v < 0 ? static_cast<uint32_t>(v - 1) : static_cast<uint32_t>(v);
        Put(extra & ((1u << category) - 1), category);
    }
    void Block(const LONG* zigzag, LONG* predictor, const JPEG_HUFFCODES& dc,
               const JPEG_HUFFCODES& ac) {
        // DC is coded as the difference from the previous block of the same component, so the
        // caller must pass that component's own predictor.
        int32_t diff = zigzag[0] - *predictor;
        *predictor = zigzag[0];
        int category = Category(diff);
        PutValue(dc, category, diff, category);
        int run = 0;
        for (int k = 1; k < 64; ++k) {
            if (zigzag[k] == 0) {
                ++run;
                continue;
            }
            // One symbol holds a run of at most 15, so each full 16 zeros goes out as 0xF0. With
            // 35 zeros before a 5, that is two 0xF0 codes and then symbol 0x33: run 3, category 3.
            for (; run >= 16; run -= 16) Put(ac.code[0xF0], ac.length[0xF0]);
            category = Category(zigzag[k]);
            PutValue(ac, run << 4 | category, zigzag[k], category);
            run = 0;
        }
        // Trailing zeros collapse into the end-of-block code. When coefficient 63 is nonzero the
        // run is 0 and no such code is written.
        if (run > 0) Put(ac.code[0x00], ac.length[0x00]);
    }
    std::vector<uint8_t> Bytes() const {
        // Works on a copy, so the filling never enters the collected bits.
        std::vector<bool> padded = bits;
        while (padded.size() % 8) padded.push_back(true);
        std::vector<uint8_t> out;
        for (size_t i = 0; i < padded.size(); i += 8) {
            uint8_t b = 0;
            for (int j = 0; j < 8; ++j) b = static_cast<uint8_t>(b << 1 | padded[i + j]);
            out.push_back(b);
            if (b == 0xFF) out.push_back(0);
        }
        return out;
    }
};

// Bit k stands for coefficient k, DC included. It must be computed again whenever a coefficient
// changes.
ULONGLONG Mask(const LONG* zigzag) {
    ULONGLONG mask = 0;
    for (int k = 0; k < 64; ++k)
        if (zigzag[k]) mask |= 1ull << k;
    return mask;
}

enum class Fill { Sparse, Dense, Extremes, LastOnly, Empty };

// Values of every category the tables code: DC differences up to 11 (the
// predictor swings between the ends), AC values up to 10, both signs.
LONG Value(Lcg& random, int maxCategory) {
    // Picks the category first so that small and large ones are equally likely, then a magnitude
    // inside it: category 10 gives 512 to 1023. The result is never 0.
    int category = 1 + static_cast<int>(random.Next() % maxCategory);
    LONG low = 1 << (category - 1);
    LONG v = low + static_cast<LONG>(random.Next() % static_cast<uint32_t>(low));
    return random.Next() & 1 ? -v : v;
}

void MakeBlock(Lcg& random, Fill fill, JPEG_QBLOCK* block) {
    LONG* z = block->coefficients;
    for (int k = 0; k < 64; ++k) z[k] = 0;
    // DC lies in -1023 to 1023, so two neighbours differ by 2046 at most, which is still category
    // 11.
    z[0] = static_cast<LONG>(random.Next() % 2047) - 1023;
    switch (fill) {
    case Fill::Sparse:  // runs of every length, many past 16 and 32
        for (int k = 1 + static_cast<int>(random.Next() % 40); k < 64;
             k += 1 + static_cast<int>(random.Next() % 40))
            z[k] = Value(random, 10);
        break;
    case Fill::Dense:
        for (int k = 1; k < 64; ++k) z[k] = random.Next() % 4 ? Value(random, 10) : 0;
        break;
    case Fill::Extremes:
        // A swing from -1024 to 1023 is a difference of 2047, the largest that category 11 holds.
        z[0] = random.Next() & 1 ? 1023 : -1024;
        // Uses both ends of category 10 with alternating signs: 1023, -1023, 512, -1023 and so on.
        for (int k = 1; k < 64; ++k) z[k] = (k & 1 ? 1 : -1) * (k % 3 ? 1023 : 512);
        break;
    // The 62 zeros before it need three 0xF0 codes and a run of 14, and the block ends without an
    // end-of-block code.
    case Fill::LastOnly: z[63] = Value(random, 10); break;
    case Fill::Empty: break;
    }
    block->nonzero = Mask(z);
}

struct Tables {
    // DC and AC luminance, then DC and AC chrominance. Reference relies on each AC table following
    // its DC table.
    JPEG_HUFFCODES codes[4];
    Tables() {
        // DC has the 12 categories 0 to 11; AC has 16 runs times 10 categories plus 0x00 and 0xF0,
        // which makes 162. EXPECT is used because ASSERT cannot return from a constructor.
        EXPECT_TRUE(JpegBuildHuffCodes(&kJpegDcLuminance, 12, &codes[0]));
        EXPECT_TRUE(JpegBuildHuffCodes(&kJpegAcLuminance, 162, &codes[1]));
        EXPECT_TRUE(JpegBuildHuffCodes(&kJpegDcChrominance, 12, &codes[2]));
        EXPECT_TRUE(JpegBuildHuffCodes(&kJpegAcChrominance, 162, &codes[3]));
    }
};

class JpegHuffmanTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(JpegHeapSetUp());
        ASSERT_TRUE(JpegOutputOpen(&out, 1024));
    }
    void TearDown() override {
        JpegOutputClose(&out);
        JpegHeapTearDown();
    }
    // Codes 'mcus' in calls of 1 to 8 MCUs, the bits carried from call to call.
    BOOL Encode(const std::vector<JPEG_QBLOCK>& blocks, Lcg& random) {
        // These and the predictors live across the calls below; resetting either per call would
        // break the match with Reference, which codes one unbroken stream.
        JPEG_BITWRITER bits{};
        LONG predictors[3] = {};
        // Views the flat list as MCUs of three blocks, so the list's size must be a multiple of 3.
        auto* mcus = reinterpret_cast<const JPEG_QBLOCK(*)[3]>(blocks.data());
        DWORD total = static_cast<DWORD>(blocks.size() / 3);
        for (DWORD m = 0; m < total;) {
            DWORD count = 1 + random.Next() % 8;
            if (count > total - m) count = total - m;
            // Room for the worst case of all count * 3 blocks is reserved before they are coded.
            if (!JpegOutputReserve(&out, count * 3 * kJpegBlockWorstBytes)) return FALSE;
            if (!JpegEncodeMcus(mcus + m, count, predictors, tables.codes, &bits, &out))
                return FALSE;
            m += count;
        }
        // The flush writes the bits still held after the last MCU, so it needs room of its own.
        if (!JpegOutputReserve(&out, 16)) return FALSE;
        JpegFlushBits(&bits, &out);
        return TRUE;
    }
    std::vector<uint8_t> Reference(const std::vector<JPEG_QBLOCK>& blocks) {
        ReferenceCoder coder;
        LONG predictors[3] = {};
        for (size_t b = 0; b < blocks.size(); ++b) {
            int c = static_cast<int>(b % 3);
            // Component 0 takes the luminance pair; components 1 and 2 share the chrominance pair
            // but keep separate predictors.
            const JPEG_HUFFCODES* dc = &tables.codes[c == 0 ? 0 : 2];
            coder.Block(blocks[b].coefficients, &predictors[c], dc[0], dc[1]);
        }
        return coder.Bytes();
    }
    Tables tables;
    // Zeroed, because TearDown closes it even when SetUp stopped before opening it.
    JPEG_OUTPUT out{};
};

TEST_F(JpegHuffmanTest, BlocksCodeAsThePlainCoderCodesThem) {
    const Fill fills[] = {Fill::Sparse, Fill::Dense, Fill::Extremes, Fill::LastOnly, Fill::Empty};
    for (Fill fill : fills)
        for (uint64_t seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(::testing::Message()
                         << "fill " << static_cast<int>(fill) << " seed " << seed);
            Lcg random{seed * 977 + static_cast<uint64_t>(fill)};
            std::vector<JPEG_QBLOCK> blocks(3 * 200);
            for (JPEG_QBLOCK& block : blocks) MakeBlock(random, fill, &block);
            // Rewinds the output so that the comparison sees this round's bytes only.
            out.pos = out.start;
            ASSERT_TRUE(Encode(blocks, random));
            std::vector<uint8_t> expected = Reference(blocks);
            ASSERT_EQ(std::vector<uint8_t>(out.start, out.pos), expected);
            // Makes sure the dense data really produced stuffed bytes; otherwise the match would
            // say nothing about stuffing.
            if (fill == Fill::Dense) {
                size_t stuffed = 0;
                for (size_t i = 1; i < expected.size(); ++i)
                    stuffed += expected[i - 1] == 0xFF && expected[i] == 0;
                EXPECT_GT(stuffed, 0u);
            }
        }
}

// Blocks mixed at random: each MCU's blocks of all kinds, so that runs,
// stuffing and full words fall at every bit position.
TEST_F(JpegHuffmanTest, MixedBlocksCodeAsThePlainCoderCodesThem) {
    Lcg random{42};
    std::vector<JPEG_QBLOCK> blocks(3 * 2000);
    for (JPEG_QBLOCK& block : blocks)
        MakeBlock(random, static_cast<Fill>(random.Next() % 5), &block);
    ASSERT_TRUE(Encode(blocks, random));
    EXPECT_EQ(std::vector<uint8_t>(out.start, out.pos), Reference(blocks));
}

TEST_F(JpegHuffmanTest, ValuesPastTheTablesAreRefused) {
    struct Case {
        int position;
        LONG value;
    } cases[] = {
        {0, 2048},    // DC difference of category 12
        {0, -4096},   // 13
        {5, 1024},    // AC of category 11
        {63, -1024},  // 11, last
        {1, 1 << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "position " << c.position << " value " << c.value);
        std::vector<JPEG_QBLOCK> blocks(3);
        Lcg random{7};
        for (JPEG_QBLOCK& block : blocks) MakeBlock(random, Fill::Empty, &block);
        // MakeBlock gives even an Empty block a random DC. Setting it to 0 against a predictor of
        // 0 leaves the case's value as the only one out of range, and at position 0 makes it the
        // exact difference.
        blocks[0].coefficients[0] = 0;
        blocks[0].coefficients[c.position] = c.value;
        // The mask from MakeBlock predates the change and would not show the new coefficient.
        blocks[0].nonzero = Mask(blocks[0].coefficients);
        out.pos = out.start;
        EXPECT_FALSE(Encode(blocks, random));
    }
}

}  // namespace
