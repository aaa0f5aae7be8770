// Reader of the byte-run row format, written from the format description:
// segments of (code byte, zero extension, count extension, data), trailing
// zeros implied by the known row length.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tqtest {

struct RowDecodeResult {
    bool ok = false;
    std::string error;         // why the stream was refused
    std::vector<uint8_t> row;  // the decoded row, cbRow bytes when ok
    size_t cSegments = 0;
};

// Decodes one encoded row into cbRow bytes. Refuses streams that are cut
// short, overrun the row, repeat a zero byte or use a repeat of two bytes.
RowDecodeResult DecodeRowRuns(const uint8_t* p, size_t cb, size_t cbRow);

// Decodes a planar row of n pixels (planes 0, 1, 2 padded to a multiple of
// 4) back into 3-byte pixels.
RowDecodeResult DecodePlanarRuns(const uint8_t* p, size_t cb, size_t cPixels);

}  // namespace tqtest
