// Rows into the order of the writer: bottom-up, mirrored where the target
// is.
#include <cstring>

#include "arena.h"
#include "blits/blitsteps.h"
#include "imageanalysis.h"

namespace {

// Pixel k of a 1- or 4-bit row, most significant first.
BYTE SmallPixel(const BYTE* row, ULONG k, ULONG bits) {
    // With 4 bits, pixel 2 is in byte 1 with shift 4 and pixel 3 in the same byte with shift 0.
    const ULONG perByte = 8 / bits, shift = 8 - bits * (k % perByte + 1);
    return static_cast<BYTE>(row[k / perByte] >> shift & ((1u << bits) - 1));
}

// Replaces one pixel and keeps its neighbours in the byte. v must fit into the given bits, or it
// would spill into them; SmallPixel's values do.
void PutSmallPixel(BYTE* row, ULONG k, ULONG bits, BYTE v) {
    const ULONG perByte = 8 / bits, shift = 8 - bits * (k % perByte + 1);
    const BYTE mask = static_cast<BYTE>(((1u << bits) - 1) << shift);
    row[k / perByte] = static_cast<BYTE>((row[k / perByte] & ~mask) | (v << shift));
}

}  // namespace

ULONG FormatBits(ULONG iBitmapFormat) {
    // Indexed by the BMF_ constants. The last two entries are the run-length formats, which report
    // the depth of their pixels; an unknown format gives 0.
    static const ULONG kBits[] = {0, 1, 4, 8, 16, 24, 32, 4, 8};
    return iBitmapFormat < sizeof kBits / sizeof kBits[0] ? kBits[iBitmapFormat] : 0;
}

// src and dst must not overlap, as the second half would read pixels already replaced. Padding
// bits in dst are not written.
void MirrorRow(const BYTE* src, BYTE* dst, ULONG count, ULONG bitsPerPixel) {
    if (bitsPerPixel == 1 || bitsPerPixel == 4) {
        for (ULONG k = 0; k < count; k++)
            PutSmallPixel(dst, k, bitsPerPixel, SmallPixel(src, count - 1 - k, bitsPerPixel));
        return;
    }
    const ULONG bytes = bitsPerPixel / 8;
    // Depths that are not whole bytes leave dst untouched.
    if (bytes == 0 || bitsPerPixel % 8) return;
    for (ULONG k = 0; k < count; k++)
        std::memcpy(dst + SIZE_T(k) * bytes, src + SIZE_T(count - 1 - k) * bytes, bytes);
}

// Returns a new block that the caller frees with DrvFree, or null for unusable input or lack of
// memory. The input rows stay as they are.
BYTE* FlipMirrorBits(const BYTE* bits, const BITMAPINFO* info, ULONG flags) {
    if (!bits || !info) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biWidth <= 0 || h.biHeight == 0) return nullptr;
    // Widened before the negation, so that even the smallest LONG has a valid row count.
    const ULONGLONG rows = h.biHeight < 0 ? 0 - LONGLONG(h.biHeight) : h.biHeight;
    const ULONGLONG stride = blits::RowBytes(ULONG(h.biWidth), h.biBitCount);
    BYTE* copy = blits::AllocImageBytes(stride * rows);
    if (!copy) return nullptr;
    for (ULONGLONG y = 0; y < rows; y++) {
        const BYTE* from = bits + y * stride;
        // With 10 rows, a flip puts row 0 at row 9.
        BYTE* to = copy + ((flags & IMAGE_FLIP) ? rows - 1 - y : y) * stride;
        if (flags & IMAGE_MIRROR)
            MirrorRow(from, to, ULONG(h.biWidth), h.biBitCount);
        else
            std::memcpy(to, from, SIZE_T(stride));
    }
    return copy;
}
