/*
 * Reads one image command and decodes its data into lines of pixels. ParseImage cuts the command
 * into geometry, flags, palette and data; DecodeImageData then uses the flags to choose between
 * two layouts: lines that each carry their own length, and block codec pieces that carry none, so
 * that their size has to be found by decoding. Both decoders must end exactly at the last byte,
 * and failures come back through Fail with a reason.
 */
#include "kesl_images.h"

#include "blockcodec_decode.h"
#include "rowpack_decode.h"

namespace kesl {

namespace {

uint32_t BE32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Takes the result by value, so lines and method decoded before the failure stay in it beside the
// error.
ImageLines Fail(ImageLines r, const std::string& why) {
    r.ok = false;
    r.error = why;
    return r;
}

// Each line: a 32-bit length, then its byte runs.
ImageLines DecodeRuns(uint8_t flags, size_t cx, size_t cy, const uint8_t* p, size_t n) {
    ImageLines r;
    // Rounded up to whole bytes: 10 pixels of 1 bit need 2 bytes, 10 of 24 bits need 30.
    size_t cbLine = (cx * size_t(ImageDepth(flags)) + 7) / 8;
    bool planar = (flags & kImgPlanar) != 0;
    size_t at = 0;
    for (size_t y = 0; y < cy; y++) {
        // The checks here and below keep at no larger than n, so n - at cannot wrap around.
        if (n - at < 4) return Fail(r, "line " + std::to_string(y) + ": no length");
        size_t len = BE32(p + at);
        at += 4;
        if (len >= 65536 || n - at < len)
            return Fail(r, "line " + std::to_string(y) + ": length " + std::to_string(len));
        tqtest::RowDecodeResult row = planar ? tqtest::DecodePlanarRuns(p + at, len, cx)
                                             : tqtest::DecodeRowRuns(p + at, len, cbLine);
        if (!row.ok) return Fail(r, "line " + std::to_string(y) + ": " + row.error);
        row.row.resize(cbLine);
        r.lines.push_back(row.row);
        at += len;
    }
    if (at != n) return Fail(r, std::to_string(n - at) + " bytes after the last line");
    r.ok = true;
    return r;
}

// One call's output at p: decoded when it is exactly the words its codes fill.
bool BlockPiece(int method, const uint8_t* p, size_t avail, size_t cx, bool single,
                tqtest::BlockDecodeResult* out, size_t* used) {
    // The piece states no size, so the first decode runs over all bytes left; if that fails, the
    // bits it used tell where the piece ends.
    tqtest::BlockDecodeResult probe = tqtest::DecodeBlockStream(method, p, avail, cx, single);
    if (probe.ok) {
        *out = probe;
        *used = avail;
        return true;
    }
    // Rounded up to 32-bit words: 70 bits used give 3 words, and the second decode sees just those
    // 12 bytes.
    size_t cb = (probe.cBitsUsed + 31) / 32 * 4;
    if (!probe.cBitsUsed || cb > avail) return false;
    *out = tqtest::DecodeBlockStream(method, p, cb, cx, single);
    *used = cb;
    return out->ok;
}

// The method byte, then pairs of lines and a last single line.
ImageLines DecodeBlock(size_t cx, size_t cy, const uint8_t* p, size_t n) {
    ImageLines r;
    if (n < 1 || p[0] < 1 || p[0] > 4) return Fail(r, "no method byte");
    r.method = p[0];
    size_t at = 1;
    for (size_t y = 0; y < cy; y += 2) {
        // With 5 lines y takes 0, 2 and 4, and the piece at 4 holds one line.
        bool single = y + 1 == cy;
        tqtest::BlockDecodeResult piece;
        size_t used = 0;
        if (!BlockPiece(r.method, p + at, n - at, cx, single, &piece, &used))
            return Fail(r, "lines " + std::to_string(y) + ": " + piece.error);
        at += used;
        for (size_t k = 0; k < (single ? 1u : 2u); k++)
            r.lines.emplace_back(piece.pixels.begin() + long(3 * cx * k),
                                 piece.pixels.begin() + long(3 * cx * (k + 1)));
    }
    if (at != n) return Fail(r, std::to_string(n - at) + " bytes after the last lines");
    r.ok = true;
    return r;
}

}  // namespace

int ImageDepth(uint8_t flags) {
    static const int kDepth[] = {1, 4, 8, 24};
    return kDepth[flags & kImgDepthMask];
}

size_t ImagePaletteBytes(uint8_t flags) {
    static const size_t kPalette[] = {6, 48, 768, 0};
    return (flags & kImgGray) ? 0 : kPalette[flags & kImgDepthMask];
}

bool ParseImage(const Command& c, ImageCommand* out, std::string* error) {
    if (c.bytes.size() < 18 || c.op != 0x29) {
        *error = "not an image command";
        return false;
    }
    uint16_t* words[] = {&out->srcX, &out->srcY, &out->srcCx, &out->srcCy,
                         &out->dstX, &out->dstY, &out->dstCx, &out->dstCy};
    for (size_t i = 0; i < 8; i++) *words[i] = c.U16(1 + 2 * i);
    out->flags = c.U8(17);
    size_t pal = ImagePaletteBytes(out->flags);
    // Must come before BE32 reads the length. A 4-bit colour image has 48 palette bytes, so its
    // length stands at 66 and its data starts at 70.
    if (c.bytes.size() < 18 + pal + 4) {
        *error = "cut before the data length";
        return false;
    }
    out->palette.assign(c.bytes.begin() + 18, c.bytes.begin() + long(18 + pal));
    size_t at = 18 + pal;
    size_t cb = BE32(c.bytes.data() + at);
    if (c.bytes.size() != at + 4 + cb) {
        *error = "data length " + std::to_string(cb) + " does not match the command";
        return false;
    }
    out->data.assign(c.bytes.begin() + long(at + 4), c.bytes.end());
    return true;
}

ImageLines DecodeImageData(uint8_t flags, size_t cx, size_t cy, const uint8_t* p, size_t n) {
    if (flags & kImgMethodStream) {
        // DecodeBlock cuts pixels into lines of 3 * cx bytes, which fits depth code 3 alone. This
        // flag is tested first, so kImgPlanar has no effect on block data.
        if ((flags & kImgDepthMask) != 3)
            return Fail(ImageLines{}, "block codec on lines of less than 24 bits");
        return DecodeBlock(cx, cy, p, n);
    }
    if ((flags & kImgPlanar) && (flags & kImgDepthMask) != 3)
        return Fail(ImageLines{}, "planar lines of less than 24 bits");
    return DecodeRuns(flags, cx, cy, p, n);
}

}  // namespace kesl
