/*
 * Decodes packed bitmaps and icon or cursor directories from raw bytes. ReadDib fills a local
 * DibInfo and hands it over only after its last check, so a failed read leaves the caller's copy
 * as it was. The pixel functions take the same data with that DibInfo and check no bounds
 * themselves: call them only after ReadDib has succeeded, with x and y inside the image. ReadGroup
 * works on its own.
 */
#include "support/dib_reader.h"

namespace tqtest {
namespace {

uint32_t U16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return U16(p) | U16(p + 2) << 16; }

// Returns false so that a check can report and leave in one statement; error may be null.
bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

}  // namespace

bool ReadDib(const uint8_t* data, size_t size, DibInfo* out, std::string* error, bool withMask) {
    if (!data || size < 40) return Fail(error, "shorter than a header");
    if (U32(data) != 40) return Fail(error, "header size is not 40");
    DibInfo d;
    d.width = static_cast<int32_t>(U32(data + 4));
    d.height = static_cast<int32_t>(U32(data + 8));
    d.planes = static_cast<uint16_t>(U16(data + 12));
    d.bits = static_cast<uint16_t>(U16(data + 14));
    d.compression = U32(data + 16);
    d.colourCount = U32(data + 32);
    if (d.width <= 0 || d.height == 0 || d.planes != 1) return Fail(error, "bad dimensions");
    if (d.bits != 1 && d.bits != 4 && d.bits != 8 && d.bits != 24) return Fail(error, "bad depth");
    // A stored count of 0 stands for the full table, 16 entries at 4 bits; 24-bit images have
    // none.
    size_t entries = d.bits <= 8 ? (d.colourCount ? d.colourCount : 1u << d.bits) : 0;
    if (d.bits > 8 && d.colourCount) return Fail(error, "a colour count without a table");
    if (d.bits <= 8 && entries > (1u << d.bits)) return Fail(error, "more colours than the depth");
    if (40 + 4 * entries > size) return Fail(error, "colour table past the end");
    for (size_t i = 0; i < entries; ++i) {
        const uint8_t* q = data + 40 + 4 * i;
        // Entries are stored blue, green, red and a spare byte, so 10 20 30 00 (hex) becomes
        // 0x302010.
        d.colours.push_back(static_cast<uint32_t>(q[2]) << 16 | q[1] << 8 | q[0]);
    }
    d.pixelOffset = 40 + 4 * entries;
    // Rows are padded to whole 32-bit units: 10 pixels of 24 bits are 240 bits, which take 32
    // bytes.
    d.stride = (static_cast<size_t>(d.width) * d.bits + 31) / 32 * 4;
    size_t rows = static_cast<size_t>(d.height < 0 ? -d.height : d.height);
    if (d.compression != 0) return Fail(error, "compressed");
    size_t bytes = d.stride * rows;
    if (withMask) {
        if (rows % 2) return Fail(error, "an odd height for an image and its mask");
        // Stored as 32 by 64 at 4 bits, an icon has 32 rows of 16 image bytes and 4 mask bytes,
        // 640 in all.
        bytes = (d.stride + (static_cast<size_t>(d.width) + 31) / 32 * 4) * (rows / 2);
    }
    if (d.pixelOffset + bytes > size) return Fail(error, "rows past the end");
    *out = d;
    return true;
}

// The row count is passed in because an icon's stored height also counts its mask; pass half of it
// there.
uint32_t Pixel24(const uint8_t* data, const DibInfo& dib, int32_t rows, int32_t x, int32_t y) {
    int32_t line = dib.height > 0 ? rows - 1 - y : y;
    const uint8_t* p = data + dib.pixelOffset + dib.stride * static_cast<size_t>(line) + 3 * x;
    return static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
}

uint32_t PixelColour(const uint8_t* data, const DibInfo& dib, int32_t x, int32_t y) {
    const int32_t rows = dib.height < 0 ? -dib.height : dib.height;
    if (dib.bits == 24) return Pixel24(data, dib, rows, x, y);
    const int32_t line = dib.height > 0 ? rows - 1 - y : y;
    const uint8_t* row = data + dib.pixelOffset + dib.stride * static_cast<size_t>(line);
    const int perByte = 8 / dib.bits;
    // The leftmost pixel sits in the highest bits. At 1 bit, x = 10 is in byte 1 with a shift of
    // 5.
    const int shift = 8 - dib.bits * (x % perByte + 1);
    const uint32_t index = row[x / perByte] >> shift & ((1u << dib.bits) - 1);
    return index < dib.colours.size() ? dib.colours[index] : 0xFFFFFFFF;
}

bool ReadGroup(const uint8_t* data, size_t size, unsigned* type, std::vector<GroupEntry>* out,
               std::string* error) {
    if (!data || size < 6) return Fail(error, "shorter than a directory header");
    if (U16(data) != 0) return Fail(error, "reserved word is not 0");
    *type = U16(data + 2);
    size_t count = U16(data + 4);
    if (6 + 14 * count > size) return Fail(error, "entries past the end");
    // When the size check above fails, *type is already set but *out keeps its old entries.
    out->clear();
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = data + 6 + 14 * i;
        GroupEntry g;
        if (*type == 1) {
            // A size byte cannot hold 256, so icons store it as 0.
            g.width = e[0] ? e[0] : 256, g.height = e[1] ? e[1] : 256, g.colourCount = e[2];
        } else {
            g.width = U16(e), g.height = U16(e + 2);
        }
        g.planes = U16(e + 4), g.bits = U16(e + 6), g.bytes = U32(e + 8), g.id = U16(e + 12);
        out->push_back(g);
    }
    return true;
}

}  // namespace tqtest
