// Independent reader of baseline JPEG files for tests: walks the segments,
// unstuffs the entropy-coded data and decodes it to quantised coefficients.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tqtest {

// Natural (row-major) index of each zig-zag position.
extern const int kNaturalOrder[64];

struct JpegSegment {
    uint8_t marker;                // the byte after 0xFF
    std::vector<uint8_t> payload;  // without the length bytes
};

struct JpegFile {
    std::vector<JpegSegment> segments;  // SOI to SOS, then EOI
    std::vector<uint8_t> scan;          // entropy-coded data, unstuffed
    size_t stuffedZeros = 0;            // 0x00 bytes removed after 0xFF
};

// Empty string on success, else what is wrong with the file.
std::string WalkJpegSegments(const std::vector<uint8_t>& bytes, JpegFile* file);

const JpegSegment* FindSegment(const JpegFile& file, uint8_t marker);

struct JpegBlock {
    int component;
    int coefficients[64];  // zig-zag order, DC undifferenced
    bool endedWithEob;
};

struct JpegScan {
    int width = 0, height = 0;
    std::vector<JpegBlock> blocks;  // in coding order
    int paddingBits = 0;            // bits after the last block
    bool paddingAllOnes = false;
};

// Decodes the scan of a baseline file with interleaved 1 x 1 components,
// with the Huffman tables of the file's own DHT segments.
std::string DecodeJpegScan(const JpegFile& file, JpegScan* scan);

}  // namespace tqtest
