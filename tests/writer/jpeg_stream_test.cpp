// The encoder's file, segment by segment and bit by bit, read with the
// project's own segment walker and checked against libjpeg's standard tables.
#include <gtest/gtest.h>

#include <jpeglib.h>

#include "jpeg_bits.h"
#include "jpeg_heap.h"
#include "jpeg_fixture.h"
#include "jpeg_segments.h"

namespace {

using jpegtest::Content;
using jpegtest::MakeSource;
using tqtest::JpegFile;
using tqtest::JpegScan;

// WalkJpegSegments answers with an error text that is empty on success. A function returning a
// value cannot hold an ASSERT, so a broken stream is recorded as a failure and the caller still
// runs on with the file.
JpegFile Walk(const std::vector<uint8_t>& bytes) {
    JpegFile file;
    EXPECT_EQ(tqtest::WalkJpegSegments(bytes, &file), "");
    return file;
}

JpegScan DecodeScan(const JpegFile& file) {
    JpegScan scan;
    EXPECT_EQ(tqtest::DecodeJpegScan(file, &scan), "");
    return scan;
}

// Each int is narrowed to a byte as it is copied, so the expected lists below need no casts.
std::vector<uint8_t> Bytes(std::initializer_list<int> list) { return {list.begin(), list.end()}; }

TEST(JpegStreamTest, SegmentsComeInTheirOrderWithTheirBytes) {
    std::vector<uint8_t> out = jpegtest::Encode(MakeSource(24, 16, Content::Photo), 0);
    ASSERT_FALSE(out.empty());
    // APP0 and COM as whole segments, right after SOI.
    std::vector<uint8_t> head =
        Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01,
               0x02, 0x01, 0x00, 0x48, 0x00, 0x48, 0x00, 0x00, 0xFF, 0xFE, 0x00, 0x13});
    // The COM length 0x0013 counts its own two bytes and 17 of text, so the text starts right
    // behind the 24 bytes of head.
    ASSERT_GE(out.size(), head.size() + 17);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + head.size()), head);
    // The explicit length of 17 keeps the closing NUL, which belongs to the segment and which a
    // plain literal would drop.
    EXPECT_EQ(std::string(out.begin() + head.size(), out.begin() + head.size() + 17),
              std::string("KESL-C JFIF DATA\0", 17));

    JpegFile file = Walk(out);
    std::vector<uint8_t> markers;
    for (const auto& s : file.segments) markers.push_back(s.marker);
    // SOI, APP0, COM, DQT, DHT, SOF0, SOS, EOI. The indexes 3 to 6 below depend on this order.
    EXPECT_EQ(markers, Bytes({0xD8, 0xE0, 0xFE, 0xDB, 0xC4, 0xC0, 0xDA, 0xD9}));
    // Two tables of one id byte and 64 steps each: 2 * 65 = 130.
    EXPECT_EQ(file.segments[3].payload.size(), 130u);
    // Four tables with one id byte and 16 counts take 68 bytes; their values add 12 + 162 for
    // luminance and again for chrominance, 68 + 348 = 416.
    EXPECT_EQ(file.segments[4].payload.size(), 416u);
    // The frame header puts height (16) before width (24). Sampling 0x11 for each component means
    // no chroma subsampling.
    EXPECT_EQ(file.segments[5].payload,
              Bytes({8, 0, 16, 0, 24, 3, 0, 0x11, 0, 1, 0x11, 1, 2, 0x11, 1}));
    EXPECT_EQ(file.segments[6].payload, Bytes({3, 0, 0x00, 1, 0x11, 2, 0x11, 0, 63, 0}));
}

TEST(JpegStreamTest, QuantisationTablesAreTheStandardOnesAtQuality84) {
    JpegFile file = Walk(jpegtest::Encode(MakeSource(8, 8, Content::Flat), 0));
    const tqtest::JpegSegment* dqt = tqtest::FindSegment(file, 0xDB);
    ASSERT_NE(dqt, nullptr);
    ASSERT_EQ(dqt->payload.size(), 130u);
    EXPECT_EQ(dqt->payload[0], 0x00);
    EXPECT_EQ(dqt->payload[65], 0x01);
    // Luminance 16 -> 5 (first), 10 -> 3 (zig-zag 5), 121 -> 39 (row 6,
    // column 5 = zig-zag 56); chrominance 99 -> 32 (last).
    EXPECT_EQ(dqt->payload[1 + 0], 5);
    EXPECT_EQ(dqt->payload[1 + 5], 3);
    EXPECT_EQ(dqt->payload[1 + 56], 39);
    EXPECT_EQ(dqt->payload[66 + 63], 32);

    // libjpeg scales the same tables by 32 % at quality 84.
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error manager must be in place before jpeg_create_compress, which already reports
    // through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // jpeg_set_defaults reads the input colour space, so it has to be set first. No compression is
    // started; the struct just supplies its tables.
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Quality 84 gives a scale of 200 - 2 * 84 = 32, and a step becomes (base * 32 + 50) / 100: 16
    // gives 562 / 100 = 5, 121 gives 3922 / 100 = 39.
    jpeg_set_quality(&info, 84, TRUE);
    // The payload is in zig-zag order while quantval is in row order, hence kNaturalOrder. Table 1
    // starts at 1 + 65 = 66, behind its own id byte.
    for (int t = 0; t < 2; ++t)
        for (int k = 0; k < 64; ++k)
            EXPECT_EQ(dqt->payload[1 + 65 * t + k],
                      info.quant_tbl_ptrs[t]->quantval[tqtest::kNaturalOrder[k]])
                << "table " << t << " position " << k;

    // The Huffman lists are those of T.81 Annex K, which libjpeg also uses.
    const tqtest::JpegSegment* dht = tqtest::FindSegment(file, 0xC4);
    ASSERT_NE(dht, nullptr);
    JHUFF_TBL* expected[4] = {info.dc_huff_tbl_ptrs[0], info.ac_huff_tbl_ptrs[0],
                              info.dc_huff_tbl_ptrs[1], info.ac_huff_tbl_ptrs[1]};
    std::vector<uint8_t> want;
    // High digit is the class (0 DC, 1 AC), low digit the table id; the order must match that of
    // expected.
    const int classIds[4] = {0x00, 0x10, 0x01, 0x11};
    for (int t = 0; t < 4; ++t) {
        want.push_back(static_cast<uint8_t>(classIds[t]));
        // bits[1] to bits[16] count the codes of each length and bits[0] is unused. Their sum
        // tells how many entries of huffval are valid.
        int values = 0;
        for (int i = 1; i <= 16; ++i)
            want.push_back(expected[t]->bits[i]), values += expected[t]->bits[i];
        want.insert(want.end(), expected[t]->huffval, expected[t]->huffval + values);
    }
    EXPECT_EQ(dht->payload, want);
    // The expected tables belong to info and go with it, so this comes after the last comparison.
    jpeg_destroy_compress(&info);
}

struct GeometryCase {
    int width, height, rotation;
    int sofWidth, sofHeight;
};

class JpegGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(JpegGeometryTest, FrameSizeAndBlockCountFollowTheTurnedImage) {
    const GeometryCase& g = GetParam();
    JpegFile file =
        Walk(jpegtest::Encode(MakeSource(g.width, g.height, Content::Photo), g.rotation));
    JpegScan scan = DecodeScan(file);
    EXPECT_EQ(scan.width, g.sofWidth);
    EXPECT_EQ(scan.height, g.sofHeight);
    // Without subsampling an MCU is one 8x8 block per component, and partial blocks at the edges
    // count in full: 9 x 17 gives 2 * 3 = 6 MCUs and 18 blocks.
    size_t mcus = static_cast<size_t>((g.sofWidth + 7) / 8) * ((g.sofHeight + 7) / 8);
    EXPECT_EQ(scan.blocks.size(), 3 * mcus);
    EXPECT_LT(scan.paddingBits, 8);
    EXPECT_TRUE(scan.paddingAllOnes);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, JpegGeometryTest,
    ::testing::Values(GeometryCase{10, 10, 0, 10, 10}, GeometryCase{100, 40, 90, 40, 100},
                      GeometryCase{100, 40, 270, 40, 100}, GeometryCase{100, 40, 180, 100, 40},
                      GeometryCase{1, 1, 0, 1, 1}, GeometryCase{17, 9, 90, 9, 17}));

TEST(JpegStreamTest, BlockWithALastCoefficientEndsWithoutEob) {
    // A one-pixel checkerboard puts its energy into coefficient (7, 7), the
    // last in zig-zag order; a flat block needs an EOB right after DC.
    jpegtest::Source s = MakeSource(16, 8, Content::Flat);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Equal red, green and blue keep the pattern in luminance.
            int v = (x + y) % 2 ? 255 : 0;
            s.Set(x, y, v, v, v);
        }
    JpegScan scan = DecodeScan(Walk(jpegtest::Encode(s, 0)));
    // Two MCUs of three interleaved blocks: block 0 is luminance of the checkerboard half, block 3
    // that of the flat half.
    ASSERT_EQ(scan.blocks.size(), 6u);
    EXPECT_NE(scan.blocks[0].coefficients[63], 0);
    EXPECT_FALSE(scan.blocks[0].endedWithEob);
    EXPECT_TRUE(scan.blocks[3].endedWithEob);
}

TEST(JpegStreamTest, NoiseIsStuffedAfterEveryFF) {
    std::vector<uint8_t> out = jpegtest::Encode(MakeSource(64, 64, Content::Noise), 0);
    JpegFile file = Walk(out);
    // Without at least one stuffed zero the noise would not have exercised the stuffing.
    EXPECT_GT(file.stuffedZeros, 0u);
    DecodeScan(file);
}

TEST(JpegBitsTest, PartialByteIsFilledWithOnesAndFFIsStuffed) {
    ASSERT_TRUE(JpegHeapSetUp());
    JPEG_OUTPUT out{};
    ASSERT_TRUE(JpegOutputOpen(&out, 1024));
    JPEG_BITWRITER bits{};
    JpegPutBits(&bits, &out, 0xFF, 8);
    // The width counts, not the value: 0x12345 goes out with its leading zeros as 20 bits, leaving
    // 0101 for the next byte.
    JpegPutBits(&bits, &out, 0x12345, 20);
    JpegPutBits(&bits, &out, 0x5, 3);  // 101
    JpegFlushBits(&bits, &out);
    // FF | 0x12345 in 20 bits | 101 then 1 bit of padding.
    EXPECT_EQ(std::vector<uint8_t>(out.start, out.pos), Bytes({0xFF, 0x00, 0x12, 0x34, 0x5B}));

    // Rewinding reuses the same bit writer, so bits left over from the last flush would show: 101
    // and five ones make 0xBF.
    out.pos = out.start;
    JpegPutBits(&bits, &out, 0x5, 3);
    JpegFlushBits(&bits, &out);
    EXPECT_EQ(std::vector<uint8_t>(out.start, out.pos), Bytes({0xBF}));

    out.pos = out.start;
    JpegPutBits(&bits, &out, 0x7F, 7);  // padded to FF, which is stuffed too
    JpegFlushBits(&bits, &out);
    EXPECT_EQ(std::vector<uint8_t>(out.start, out.pos), Bytes({0xFF, 0x00}));
    JpegOutputClose(&out);
    JpegHeapTearDown();
}

TEST(JpegBitsTest, OutputGrowsAndKeepsItsBytes) {
    ASSERT_TRUE(JpegHeapSetUp());
    JPEG_OUTPUT out{};
    ASSERT_TRUE(JpegOutputOpen(&out, 1024));
    for (int i = 0; i < 100000; ++i) {
        ASSERT_TRUE(JpegOutputReserve(&out, 1));
        *out.pos++ = static_cast<BYTE>(i * 7);
    }
    // Reads through out.start again, as growing may move the buffer. The pattern repeats after 256
    // bytes, so a smaller shift is noticed.
    for (int i = 0; i < 100000; ++i) ASSERT_EQ(out.start[i], static_cast<BYTE>(i * 7));
    JpegOutputClose(&out);
    JpegHeapTearDown();
}

}  // namespace
