// Image command 0x29 of KESL-C streams, read back for tests: its header,
// the palette its flags imply, the data, and the data decoded into the
// sent lines (byte runs, planar byte runs or the block colour codec).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kesl_decoder.h"

namespace kesl {

// Flags byte of 0x29.
constexpr uint8_t kImgDepthMask = 0x03;
constexpr uint8_t kImgPlanar = 0x04;
constexpr uint8_t kImgGray = 0x08;
constexpr uint8_t kImgMethodStream = 0x10;
constexpr uint8_t kImgPlain = 0x40;
constexpr uint8_t kImgFlag80 = 0x80;

struct ImageCommand {
    uint16_t srcX = 0, srcY = 0, srcCx = 0, srcCy = 0;
    uint16_t dstX = 0, dstY = 0, dstCx = 0, dstCy = 0;
    uint8_t flags = 0;
    std::vector<uint8_t> palette;  // 3-byte entries, blue, green, red
    std::vector<uint8_t> data;
};

// Bits per sent pixel of a depth code: 1, 4, 8, 24.
int ImageDepth(uint8_t flags);
// Palette bytes that follow the header: 6, 48, 768, or none for 24 bits
// and grey maps.
size_t ImagePaletteBytes(uint8_t flags);

// Splits a whole 0x29 command; false with the reason when it does not add up.
bool ParseImage(const Command& c, ImageCommand* out, std::string* error);

struct ImageLines {
    bool ok = false;
    std::string error;
    int method = 0;  // block codec: the method byte
    // Each line (cx x depth + 7) / 8 bytes, 3-byte pixels for 24 bits.
    std::vector<std::vector<uint8_t>> lines;
};

// Decodes the data of a strip of cx x cy sent pixels under its flags.
// Methods 1 to 3 of the block codec decode to their approximation. Photo
// strips (JPEG files under the same flag) are for a JPEG decoder instead.
ImageLines DecodeImageData(uint8_t flags, size_t cx, size_t cy, const uint8_t* p, size_t n);
inline ImageLines DecodeImage(const ImageCommand& c) {
    return DecodeImageData(c.flags, c.srcCx, c.srcCy, c.data.data(), c.data.size());
}

}  // namespace kesl
