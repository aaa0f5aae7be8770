// Decoder of the block colour codec, written from the stream format: the
// four prefix-code tables built from their code lengths and fixed codes, the
// quantizer tables from their anchor points, the per-method block syntax
// and the inverse transforms. Methods 1 to 3 decode to an approximation
// (block means for 1 and 2); method 4 decodes exactly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tqtest {

struct BlockDecodeResult {
    bool ok = false;
    std::string error;
    std::vector<uint8_t> pixels;     // lines of n 3-byte pixels, top line first
    std::vector<int> trace;          // every flag, descriptor and code value in stream order
    std::vector<uint8_t> blockEdge;  // methods 1, 2: 1 for each block coded as an edge block
    size_t cBitsUsed = 0;
};

// Decodes the output of one call: two lines (fRow false) or one line of
// cPixels pixels. Refuses a stream that is not exactly the words its codes
// fill, with zero bits after the last code.
BlockDecodeResult DecodeBlockStream(int method, const uint8_t* p, size_t cb, size_t cPixels,
                                    bool fRow);

// Index of the table of cEntries (128, 256, 512, 2048) whose code is the
// len bits of code, or -1 when they are not exactly one code.
int DecodeVlcIndex(int cEntries, uint32_t code, int len);

// Largest per-channel difference between decoded and source pixels that the
// method guarantees (methods 3, 4), and between decoded and source block
// means for smooth and edge blocks (methods 1, 2).
struct BlockErrorBound {
    int pixel;       // methods 3, 4: every pixel
    int smoothMean;  // methods 1, 2: mean of a block coded smooth
    int edgeMean;    // methods 1, 2: mean of a block coded as an edge
};
BlockErrorBound BlockMethodError(int method);

}  // namespace tqtest
