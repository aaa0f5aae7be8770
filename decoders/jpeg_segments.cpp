/*
 * Walks a JPEG file into segments and unstuffed scan bytes, then decodes those bytes to quantised
 * coefficients. WalkJpegSegments has to run first, since DecodeJpegScan works on the JpegFile it
 * fills: size and component count come from SOF0, table selectors from SOS and codes from the DHT
 * segments. One BitReader carries the bit position from block to block, and each component has its
 * own DC predictor. Errors come back as text.
 */
#include "jpeg_segments.h"

#include <map>

namespace tqtest {

const int kNaturalOrder[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

namespace {

bool Standalone(uint8_t marker) {
    return marker == 0xD8 || marker == 0xD9 || (marker >= 0xD0 && marker <= 0xD7);
}

struct HuffTable {
    // The length is part of the key because codes of different lengths can share a value: 0 and 00
    // are both 0.
    std::map<std::pair<int, int>, int> codes;  // (length, code) -> value
};

class BitReader {
public:
    explicit BitReader(const std::vector<uint8_t>& data) : data_(data) {}
    int Bit() {
        if (pos_ >= data_.size() * 8) return -1;
        int bit = (data_[pos_ / 8] >> (7 - pos_ % 8)) & 1;
        ++pos_;
        return bit;
    }
    size_t Left() const { return data_.size() * 8 - pos_; }

private:
    const std::vector<uint8_t>& data_;
    size_t pos_ = 0;
};

// Grows the code bit by bit until its length and value match an entry. The result is -1 both when
// the data ends and when 16 bits match nothing.
int Decode(BitReader& in, const HuffTable& table) {
    int code = 0;
    for (int length = 1; length <= 16; ++length) {
        int bit = in.Bit();
        if (bit < 0) return -1;
        code = code * 2 + bit;
        auto it = table.codes.find({length, code});
        if (it != table.codes.end()) return it->second;
    }
    return -1;
}

// Category 3 with bits 010 gives 2, which is below 4, so the value is 2 - 8 + 1 = -5; bits 101
// stay 5. Category 0 reads no bits and gives 0.
bool Receive(BitReader& in, int category, int* value) {
    int bits = 0;
    for (int i = 0; i < category; ++i) {
        int bit = in.Bit();
        if (bit < 0) return false;
        bits = bits * 2 + bit;
    }
    *value = category && bits < (1 << (category - 1)) ? bits - (1 << category) + 1 : bits;
    return true;
}

std::string ReadTables(const JpegFile& file, std::map<int, HuffTable>* tables) {
    for (const JpegSegment& s : file.segments) {
        if (s.marker != 0xC4) continue;
        size_t p = 0;
        while (p < s.payload.size()) {
            if (p + 17 > s.payload.size()) return "short DHT";
            // The whole byte is the key, with the class in the high half and the table id in the
            // low half, so AC table 1 is 0x11.
            int classId = s.payload[p];
            HuffTable& t = (*tables)[classId];
            size_t v = p + 17;
            int code = 0;
            // Codes are consecutive within a length and double when the length grows. Counts 0, 2,
            // 1 give 00 and 01, then 2 doubles to 4, the code 100.
            for (int length = 1; length <= 16; ++length, code <<= 1)
                for (int i = 0; i < s.payload[p + length]; ++i, ++code) {
                    if (v >= s.payload.size()) return "short DHT values";
                    t.codes[{length, code}] = s.payload[v++];
                }
            p = v;
        }
    }
    return "";
}

std::string DecodeBlock(BitReader& in, const HuffTable& dc, const HuffTable& ac, int* predictor,
                        JpegBlock* block) {
    int category = Decode(in, dc), diff = 0;
    if (category < 0 || !Receive(in, category, &diff)) return "bad DC code";
    *predictor += diff;
    block->coefficients[0] = *predictor;
    block->endedWithEob = false;
    for (int k = 1; k < 64;) {
        int symbol = Decode(in, ac);
        if (symbol < 0) return "bad AC code";
        if (symbol == 0x00) {
            block->endedWithEob = true;
            for (; k < 64; ++k) block->coefficients[k] = 0;
            break;
        }
        int run = symbol >> 4, size = symbol & 15, value = 0;
        // The value after the run must still land on position 63 or lower. Size 0 is accepted only
        // with run 15, where 15 zeros and the zero value make 16.
        if (k + run > 63 || (size == 0 && run != 15)) return "AC run past the block";
        for (int i = 0; i < run; ++i) block->coefficients[k++] = 0;
        if (!Receive(in, size, &value)) return "short AC bits";
        block->coefficients[k++] = value;
    }
    return "";
}

}  // namespace

std::string WalkJpegSegments(const std::vector<uint8_t>& bytes, JpegFile* file) {
    *file = JpegFile{};
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return "no SOI";
    file->segments.push_back({0xD8, {}});
    size_t p = 2;
    while (p + 2 <= bytes.size()) {
        if (bytes[p] != 0xFF) return "no marker at " + std::to_string(p);
        uint8_t marker = bytes[p + 1];
        p += 2;
        if (Standalone(marker)) {
            file->segments.push_back({marker, {}});
            if (marker == 0xD9) return p == bytes.size() ? "" : "bytes after EOI";
            continue;
        }
        if (p + 2 > bytes.size()) return "short length";
        // The length counts its own two bytes, so 2 means an empty payload.
        size_t length = bytes[p] * 256u + bytes[p + 1];
        if (length < 2 || p + length > bytes.size()) return "bad length";
        file->segments.push_back(
            {marker, std::vector<uint8_t>(bytes.begin() + p + 2, bytes.begin() + p + length)});
        p += length;
        if (marker != 0xDA) continue;
        // 0xFF 0x00 stands for a data byte 0xFF; 0xFF before another value is the next marker and
        // ends the scan.
        while (p < bytes.size() &&
               !(bytes[p] == 0xFF && p + 1 < bytes.size() && bytes[p + 1] != 0x00)) {
            file->scan.push_back(bytes[p]);
            if (bytes[p] == 0xFF) ++p, ++file->stuffedZeros;
            ++p;
        }
    }
    return "no EOI";
}

const JpegSegment* FindSegment(const JpegFile& file, uint8_t marker) {
    for (const JpegSegment& s : file.segments)
        if (s.marker == marker) return &s;
    return nullptr;
}

std::string DecodeJpegScan(const JpegFile& file, JpegScan* scan) {
    const JpegSegment* sof = FindSegment(file, 0xC0);
    const JpegSegment* sos = FindSegment(file, 0xDA);
    if (!sof || !sos || sof->payload.size() < 6) return "no SOF0 or SOS";
    int components = sof->payload[5];
    if (sos->payload.empty() || sos->payload[0] != components ||
        sos->payload.size() < 1u + 2 * components)
        return "SOS does not match SOF0";
    std::map<int, HuffTable> tables;
    std::string error = ReadTables(file, &tables);
    if (!error.empty()) return error;
    scan->height = sof->payload[1] * 256 + sof->payload[2];
    scan->width = sof->payload[3] * 256 + sof->payload[4];
    int mcus = ((scan->width + 7) / 8) * ((scan->height + 7) / 8);
    std::vector<int> predictors(components, 0);
    BitReader in(file.scan);
    for (int m = 0; m < mcus; ++m)
        for (int c = 0; c < components; ++c) {
            // After the count, each component has an id byte and a selector byte. Selector 0x01
            // picks DC table 0x00 and AC table 0x11. A table that no DHT defined is created empty
            // here, and the first code looked up in it fails.
            int selectors = sos->payload[2 + 2 * c];
            JpegBlock block{c, {}, false};
            error = DecodeBlock(in, tables[selectors >> 4], tables[0x10 | (selectors & 15)],
                                &predictors[c], &block);
            if (!error.empty()) return error + " in MCU " + std::to_string(m);
            scan->blocks.push_back(block);
        }
    // The count must be taken before the loop below, which reads the remaining bits to the end.
    scan->paddingBits = static_cast<int>(in.Left());
    scan->paddingAllOnes = true;
    for (int bit; (bit = in.Bit()) >= 0;) scan->paddingAllOnes &= bit == 1;
    return "";
}

}  // namespace tqtest
