/*
 * Expands run-coded rows and refuses malformed input with a reason. DecodeRowRuns pulls bytes
 * through a bounds-checked Reader and appends segment after segment to the row; DecodePlanarRuns
 * uses it for the three planes and then interleaves them into pixels.
 */
#include "rowpack_decode.h"

namespace tqtest {

namespace {

struct Reader {
    const uint8_t* p;
    size_t cb;
    size_t pos = 0;

    bool Byte(uint8_t* pb) {
        if (pos >= cb) return false;
        *pb = p[pos++];
        return true;
    }

    // V / 255 bytes of 0xFF, then one byte below 0xFF.
    bool Extension(size_t* pv) {
        uint8_t b;
        do {
            if (!Byte(&b)) return false;
            *pv += b;
        } while (b == 0xFF);
        return true;
    }
};

RowDecodeResult Fail(RowDecodeResult r, const char* why) {
    r.ok = false;
    r.error = why;
    return r;
}

}  // namespace

RowDecodeResult DecodeRowRuns(const uint8_t* p, size_t cb, size_t cbRow) {
    RowDecodeResult r;
    Reader in{p, cb};
    while (in.pos < cb) {
        uint8_t code;
        in.Byte(&code);
        bool fRepeat = (code & 0x80) != 0;
        // Code 0x93 is a repeat with z = 2 and n = 4: two zeros, then n + 1 = 5 copies, 7 bytes in
        // all.
        size_t z = (code >> 3) & 0x0F;
        size_t n = (code & 7) + 1;
        // A full field means that more follows: z = 15 with extension bytes 0xFF, 0x05 becomes 15
        // + 255 + 5 = 275.
        if (z == 15 && !in.Extension(&z)) return Fail(r, "zero extension cut short");
        if (n == 8 && !in.Extension(&n)) return Fail(r, "count extension cut short");
        size_t cOut = z + (fRepeat ? n + 1 : n);
        // Tested before anything is appended, so the row never grows beyond cbRow.
        if (r.row.size() + cOut > cbRow) return Fail(r, "segment runs past the row");
        r.row.insert(r.row.end(), z, 0);
        if (fRepeat) {
            uint8_t b;
            if (!in.Byte(&b)) return Fail(r, "repeat data missing");
            if (b == 0) return Fail(r, "repeat of a zero byte");
            if (n == 1) return Fail(r, "repeat of two bytes");
            r.row.insert(r.row.end(), n + 1, b);
        } else {
            if (cb - in.pos < n) return Fail(r, "literal cut short");
            r.row.insert(r.row.end(), p + in.pos, p + in.pos + n);
            in.pos += n;
        }
        ++r.cSegments;
    }
    // The encoder may leave out the zeros at the end; empty input therefore gives a row of zeros.
    r.row.resize(cbRow, 0);
    r.ok = true;
    return r;
}

RowDecodeResult DecodePlanarRuns(const uint8_t* p, size_t cb, size_t cPixels) {
    // The padding follows the third plane, not each one: 5 pixels make 15 bytes, padded to 16.
    size_t cbPlanes = (3 * cPixels + 3) / 4 * 4;
    RowDecodeResult r = DecodeRowRuns(p, cb, cbPlanes);
    if (!r.ok) return r;
    std::vector<uint8_t> pixels(3 * cPixels);
    for (size_t k = 0; k < cPixels; ++k) {
        for (size_t plane = 0; plane < 3; ++plane)
            pixels[3 * k + plane] = r.row[plane * cPixels + k];
    }
    for (size_t i = 3 * cPixels; i < cbPlanes; ++i) {
        if (r.row[i] != 0) return Fail(r, "padding not zero");
    }
    r.row = pixels;
    return r;
}

}  // namespace tqtest
