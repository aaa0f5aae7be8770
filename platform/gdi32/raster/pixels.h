// Pixel rows of bitmaps in the engine's formats (BMF_1BPP to BMF_32BPP).
// A pixel is read and written as its raw value: a palette index up to
// 8 bits, the little-endian 16, 24 or 32 bits otherwise. Row 0 is the top
// row; rows follow one another lDelta bytes apart from scan0.
#pragma once

#include "winddi.h"

namespace winplat::raster {

struct View {
    BYTE* scan0 = nullptr;
    LONG delta = 0;
    LONG cx = 0;
    LONG cy = 0;
    ULONG format = 0;
};

ULONG BitsPerPixel(ULONG format);
// Bytes of one row of cx pixels, unpadded; -1 for a bad format or size.
LONG MinStride(ULONG format, LONG cx);

// The view of a locked bitmap surface of an uncompressed format; false
// when the surface has no pixels it can address.
bool ViewOf(const SURFOBJ* pso, View* view);

// Reads or writes n pixels of row y from column x; the caller keeps them
// inside the bitmap. Written values are cut to the pixel's width.
void ReadRow(const View& v, LONG x, LONG y, LONG n, ULONG* out);
void WriteRow(const View& v, LONG x, LONG y, LONG n, const ULONG* in);

// Decodes a bottom-up BMF_4RLE or BMF_8RLE bitmap into an 8-bit view of
// indexes whose bits the caller frees with engine::Free; pixels the data
// skips are 0. false (ERROR_INVALID_PARAMETER) for data that ends inside
// a run or its escape, false with ERROR_NOT_ENOUGH_MEMORY when no memory.
bool DecodeRle(const SURFOBJ* pso, View* out);

}  // namespace winplat::raster
