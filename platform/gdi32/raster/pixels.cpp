/*
 * Moves pixels between packed bitmap memory and arrays holding one ULONG per pixel, and unpacks
 * run-length bitmaps. A View ties the parts together: ViewOf fills one from a surface after
 * checking its format, size and stride, DecodeRle builds one over new memory, and ReadRow and
 * WriteRow find their rows through it. The row functions check no bounds themselves, so a View has
 * to be valid before it reaches them. Nothing is kept between calls.
 */
#include "gdi32/raster/pixels.h"

#include "gdi32/engine/alloc.h"
#include "windows.h"

namespace winplat::raster {

ULONG BitsPerPixel(ULONG format) {
    // Indexed by the BMF_ constant, so the order of the entries matters; the last two are the 4
    // and 8 bit run-length formats.
    static const ULONG kBits[] = {0, 1, 4, 8, 16, 24, 32, 4, 8};
    return format < sizeof(kBits) / sizeof(kBits[0]) ? kBits[format] : 0;
}

LONG MinStride(ULONG format, LONG cx) {
    uint64_t bits = BitsPerPixel(format);
    // Run-length formats have a depth in the table but no fixed row size, hence the separate
    // format test.
    if (!bits || cx <= 0 || format > BMF_32BPP) return -1;
    // Rounds up to whole bytes in 64 bits, so a large cx cannot wrap: 9 pixels of 1 bit give (9 +
    // 7) / 8 = 2 bytes.
    uint64_t bytes = (bits * static_cast<uint64_t>(cx) + 7) / 8;
    return bytes > 0x7FFFFFF0 ? -1 : static_cast<LONG>(bytes);
}

bool ViewOf(const SURFOBJ* pso, View* view) {
    if (!pso || pso->iType != STYPE_BITMAP || !pso->pvScan0 || pso->iBitmapFormat < BMF_1BPP ||
        pso->iBitmapFormat > BMF_32BPP || pso->sizlBitmap.cx <= 0 || pso->sizlBitmap.cy <= 0)
        return false;
    LONG minStride = MinStride(pso->iBitmapFormat, pso->sizlBitmap.cx);
    // A negative lDelta is legal and means that rows go down in memory. It is widened before the
    // negation because the lowest LONG has no positive counterpart.
    if (minStride < 0 ||
        (pso->lDelta < 0 ? -static_cast<int64_t>(pso->lDelta) : pso->lDelta) < minStride)
        return false;
    *view = View{static_cast<BYTE*>(pso->pvScan0), pso->lDelta, pso->sizlBitmap.cx,
                 pso->sizlBitmap.cy, pso->iBitmapFormat};
    return true;
}

namespace {

// The row number is widened before multiplying, so the byte offset is computed at pointer width; a
// negative delta gives addresses below scan0.
BYTE* RowOf(const View& v, LONG y) { return v.scan0 + static_cast<ptrdiff_t>(y) * v.delta; }

}  // namespace

void ReadRow(const View& v, LONG x, LONG y, LONG n, ULONG* out) {
    const BYTE* row = RowOf(v, y);
    switch (v.format) {
    case BMF_1BPP:
        // The leftmost pixel is the high bit of its byte: x = 10 reads byte 1 shifted right by 5.
        for (LONG i = 0; i < n; ++i, ++x) out[i] = row[x >> 3] >> (7 - (x & 7)) & 1;
        break;
    case BMF_4BPP:
        // Even columns sit in the high nibble, odd ones in the low nibble.
        for (LONG i = 0; i < n; ++i, ++x) out[i] = x & 1 ? row[x >> 1] & 0xF : row[x >> 1] >> 4;
        break;
    case BMF_8BPP:
        for (LONG i = 0; i < n; ++i) out[i] = row[x + i];
        break;
    case BMF_16BPP:
        for (LONG i = 0; i < n; ++i) {
            const BYTE* p = row + 2 * static_cast<ptrdiff_t>(x + i);
            out[i] = p[0] | p[1] << 8;
        }
        break;
    case BMF_24BPP:
        for (LONG i = 0; i < n; ++i) {
            const BYTE* p = row + 3 * static_cast<ptrdiff_t>(x + i);
            out[i] = p[0] | p[1] << 8 | p[2] << 16;
        }
        break;
    case BMF_32BPP:
        for (LONG i = 0; i < n; ++i) {
            const BYTE* p = row + 4 * static_cast<ptrdiff_t>(x + i);
            // The top byte is cast first because a BYTE promotes to int, where a shift by 24 could
            // reach the sign bit.
            out[i] = p[0] | p[1] << 8 | p[2] << 16 | static_cast<ULONG>(p[3]) << 24;
        }
        break;
    }
}

void WriteRow(const View& v, LONG x, LONG y, LONG n, const ULONG* in) {
    BYTE* row = RowOf(v, y);
    switch (v.format) {
    case BMF_1BPP:
        for (LONG i = 0; i < n; ++i, ++x) {
            // Pixels narrower than a byte are merged into it, so neighbours outside the written
            // range keep their values; x = 10 touches only bit 0x20 of byte 1.
            BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
            row[x >> 3] = static_cast<BYTE>(in[i] & 1 ? row[x >> 3] | bit : row[x >> 3] & ~bit);
        }
        break;
    case BMF_4BPP:
        for (LONG i = 0; i < n; ++i, ++x) {
            BYTE& b = row[x >> 1];
            b = static_cast<BYTE>(x & 1 ? (b & 0xF0) | (in[i] & 0xF)
                                        : (b & 0x0F) | (in[i] & 0xF) << 4);
        }
        break;
    case BMF_8BPP:
        for (LONG i = 0; i < n; ++i) row[x + i] = static_cast<BYTE>(in[i]);
        break;
    case BMF_16BPP:
        for (LONG i = 0; i < n; ++i) {
            BYTE* p = row + 2 * static_cast<ptrdiff_t>(x + i);
            p[0] = static_cast<BYTE>(in[i]);
            p[1] = static_cast<BYTE>(in[i] >> 8);
        }
        break;
    case BMF_24BPP:
        for (LONG i = 0; i < n; ++i) {
            BYTE* p = row + 3 * static_cast<ptrdiff_t>(x + i);
            p[0] = static_cast<BYTE>(in[i]);
            p[1] = static_cast<BYTE>(in[i] >> 8);
            p[2] = static_cast<BYTE>(in[i] >> 16);
        }
        break;
    case BMF_32BPP:
        for (LONG i = 0; i < n; ++i) {
            BYTE* p = row + 4 * static_cast<ptrdiff_t>(x + i);
            p[0] = static_cast<BYTE>(in[i]);
            p[1] = static_cast<BYTE>(in[i] >> 8);
            p[2] = static_cast<BYTE>(in[i] >> 16);
            p[3] = static_cast<BYTE>(in[i] >> 24);
        }
        break;
    }
}

namespace {

// Run-length data: pairs (count, value) draw count pixels; (0, 0) ends a
// line, (0, 1) the bitmap, (0, 2, dx, dy) moves; (0, n >= 3) is followed by
// n literal pixels padded to an even byte count. RLE4 values hold two
// pixels, high nibble first.
struct RleDecoder {
    const BYTE* data;
    size_t size;
    size_t pos = 0;
    bool four;
    View out;
    LONG x = 0;
    LONG line = 0;  // counted from the bottom

    void Put(BYTE index) {
        if (x < out.cx && line < out.cy) out.scan0[(out.cy - 1 - line) * out.delta + x] = index;
        ++x;
    }
    bool Run(BYTE count, BYTE value) {
        // An RLE4 run alternates the two nibbles: count 3 with value 0x12 draws 1, 2, 1.
        for (BYTE i = 0; i < count; ++i) Put(four ? (i & 1 ? value & 0xF : value >> 4) : value);
        return true;
    }
    bool Literal(BYTE count) {
        size_t bytes = four ? (count + 1u) / 2 : count;
        // Five RLE4 pixels take 3 bytes and are padded to 4.
        size_t padded = (bytes + 1) & ~size_t{1};
        if (size - pos < bytes) return false;
        for (BYTE i = 0; i < count; ++i) {
            BYTE b = data[pos + (four ? i / 2 : i)];
            Put(four ? (i & 1 ? b & 0xF : b >> 4) : b);
        }
        // A missing pad byte at the very end of the data is tolerated; the pixels themselves must
        // be complete.
        pos += size - pos < padded ? bytes : padded;
        return true;
    }
    bool Decode() {
        // Each step needs a full pair. Subtracting from size is sound because pos never passes it.
        while (size - pos >= 2 && line < out.cy) {
            BYTE a = data[pos], b = data[pos + 1];
            pos += 2;
            if (a) {
                Run(a, b);
            } else if (b == 0) {
                x = 0, ++line;
            } else if (b == 1) {
                return true;
            } else if (b == 2) {
                if (size - pos < 2) return false;
                // A move only shifts the cursor; the pixels it passes keep the buffer's initial
                // contents.
                x += data[pos], line += data[pos + 1];
                pos += 2;
            } else if (!Literal(b)) {
                return false;
            }
        }
        // Without an end-of-bitmap code the data is still accepted if all lines were passed or
        // every byte was used. A single leftover byte fails.
        return line >= out.cy || pos == size;
    }
};

}  // namespace

bool DecodeRle(const SURFOBJ* pso, View* out) {
    if (!pso || !pso->pvBits || pso->sizlBitmap.cx <= 0 || pso->sizlBitmap.cy <= 0 ||
        (pso->iBitmapFormat != BMF_4RLE && pso->iBitmapFormat != BMF_8RLE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // Rows take one byte per pixel, rounded up to a multiple of 4: cx = 5 gives 8.
    LONG stride = (pso->sizlBitmap.cx + 3) & ~3;
    auto* bits = static_cast<BYTE*>(
        engine::AllocArray(static_cast<size_t>(stride), static_cast<size_t>(pso->sizlBitmap.cy)));
    if (!bits) return false;
    RleDecoder d{static_cast<const BYTE*>(pso->pvBits), pso->cjBits, 0,
                 pso->iBitmapFormat == BMF_4RLE,
                 View{bits, stride, pso->sizlBitmap.cx, pso->sizlBitmap.cy, BMF_8BPP}};
    // On failure the partly filled buffer is freed here and *out stays untouched; ownership passes
    // to the caller only on success.
    if (!d.Decode()) {
        engine::Free(bits);
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    *out = d.out;
    return true;
}

}  // namespace winplat::raster
