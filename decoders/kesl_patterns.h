// The printer's pattern store read back for tests and tools: each 0x66
// decoded into its pattern bits, and the fill state (pattern, origin,
// colours, ROP) every shape and span region of a page is drawn with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kesl_decoder.h"

namespace kesl {

struct StoredPattern {
    uint16_t band = 0;
    uint8_t id = 0;
    bool color = false;         // 24 bits per pixel; else one bit
    int edge = 0;               // 16, 32 or 64 pixels
    std::vector<uint8_t> bits;  // rows top to bottom: edge / 8 or edge * 3 bytes each
    // A one-bit pattern's bit, or a 24-bit pattern's three bytes as
    // b0 << 16 | b1 << 8 | b2, at (x, y) modulo the edge.
    uint32_t At(int x, int y) const;
};

// What a shape (0x24, 0x25, 0x26, stored by 0x68 or sent in place) or a
// span region (0x27) is filled with.
struct PatternFill {
    uint16_t band = 0;
    uint8_t op = 0;  // the shape or span command
    uint8_t rop = 0;
    uint32_t colorA = 0, colorB = 0;
    int pattern = -1;  // index into the page's patterns, -1 for none
    int x = 0, y = 0;  // pattern origin
};

struct PagePatternsRead {
    std::vector<StoredPattern> patterns;
    std::vector<PatternFill> fills;
};

// Every 0x66 of the page's bands with its bits, and the fill state of
// every shape and span region; false, with the reason, on data that does
// not decode, a pattern id out of range or a selection of a pattern not
// defined since the store was last cleared.
bool ReadPagePatterns(const Page& page, PagePatternsRead* out, std::string* error);

}  // namespace kesl
