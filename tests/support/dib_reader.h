// An independent reader of packed device-independent bitmaps and of icon
// and cursor group directories, as resources hold them: every field read
// byte by byte in little-endian order and checked against the data's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tqtest {

struct DibInfo {
    int32_t width = 0, height = 0;  // height as stored: positive is bottom-up
    uint16_t planes = 0, bits = 0;
    uint32_t compression = 0, colourCount = 0;  // biClrUsed as stored
    std::vector<uint32_t> colours;              // the colour table, 0xRRGGBB
    size_t pixelOffset = 0, stride = 0;         // of the pixel rows in the data
};

// Reads a packed DIB (a 40-byte header, the colour table, the rows);
// false with the reason in *error when the data is too short or malformed.
// An icon's or cursor's image (withMask) has the 1-bit rows of its mask
// after the image's, and its stored height counts both.
bool ReadDib(const uint8_t* data, size_t size, DibInfo* out, std::string* error,
             bool withMask = false);

// The colour of pixel (x, y), y from the top, of a 24-bit DIB of rows lines.
uint32_t Pixel24(const uint8_t* data, const DibInfo& dib, int32_t rows, int32_t x, int32_t y);

// The colour of pixel (x, y), y from the top, of a 1-, 4-, 8- or 24-bit
// DIB, through its colour table; 0xFFFFFFFF for an index past the table.
uint32_t PixelColour(const uint8_t* data, const DibInfo& dib, int32_t x, int32_t y);

struct GroupEntry {
    unsigned width = 0, height = 0, colourCount = 0, planes = 0, bits = 0;
    uint32_t bytes = 0;
    unsigned id = 0;
};

// A group directory: type 1 icon, 2 cursor, then 14-byte entries. For a
// cursor the width and height are WORDs and the height counts the mask.
bool ReadGroup(const uint8_t* data, size_t size, unsigned* type, std::vector<GroupEntry>* out,
               std::string* error);

}  // namespace tqtest
