// Reading the turned image: the source is bottom-up BGR, so each turned row
// is a straight walk through the buffer with a fixed step per pixel.
#include "jpeg_internal.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace {

constexpr DWORD kPrefetchRows = 8;

inline void Prefetch(const BYTE* address) {
#if defined(__SSE2__) || defined(_M_X64)
    _mm_prefetch(reinterpret_cast<const char*>(address), _MM_HINT_T0);
#else
    (void)address;
#endif
}

struct RowWalk {
    ptrdiff_t start;  // offset of the row's first pixel
    ptrdiff_t step;   // offset to the next pixel of the turned row
};

// Memory offset of source (column, image row); memory rows run bottom-up.
ptrdiff_t PixelOffset(const JPEG_IMAGESTATE* image, ptrdiff_t column, ptrdiff_t imageRow) {
    ptrdiff_t rowBytes = static_cast<ptrdiff_t>(image->width) * image->bytesPerPixel + image->padding;
    return (static_cast<ptrdiff_t>(image->height) - 1 - imageRow) * rowBytes + column * image->bytesPerPixel;
}

// Turned position (ox, oy) -> source (column, image row) for each rotation.
RowWalk WalkTurnedRow(const JPEG_IMAGESTATE* image, ptrdiff_t ox, ptrdiff_t oy) {
    ptrdiff_t w = image->width, h = image->height, bpp = image->bytesPerPixel;
    ptrdiff_t rowBytes = w * bpp + image->padding;
    switch (image->rotation) {
    case 90: return {PixelOffset(image, w - 1 - oy, ox), -rowBytes};
    case 180: return {PixelOffset(image, w - 1 - ox, h - 1 - oy), -bpp};
    case 270: return {PixelOffset(image, oy, h - 1 - ox), rowBytes};
    default: return {PixelOffset(image, ox, oy), bpp};
    }
}

// Products of each byte with the JFIF coefficients. Summing them in the
// order of the equations gives exactly the floating-point result of
// evaluating the equations themselves.
struct ProductTables {
    double yR[256], yG[256], yB[256], half[256], cbR[256], cbG[256], crG[256], crB[256];
    ProductTables() {
        for (int v = 0; v < 256; ++v) {
            yR[v] = 0.299 * v, yG[v] = 0.587 * v, yB[v] = 0.114 * v, half[v] = 0.5 * v;
            cbR[v] = 0.1687 * v, cbG[v] = 0.3313 * v, crG[v] = 0.4187 * v, crB[v] = 0.0813 * v;
        }
    }
};
const ProductTables kProducts;

// JFIF conversion, truncated; every result lies in 0..255:
// Y = 0.299 R + 0.587 G + 0.114 B, Cb = 0.5 B - (0.1687 R + 0.3313 G) + 128,
// Cr = 0.5 R - 0.4187 G - 0.0813 B + 128.
inline void ConvertPixel(const BYTE* bgr, BYTE* y, BYTE* cb, BYTE* cr) {
    const ProductTables& t = kProducts;
    BYTE b = bgr[0], g = bgr[1], r = bgr[2];
    *y = static_cast<BYTE>(static_cast<int>(t.yR[r] + t.yG[g] + t.yB[b]));
    *cb = static_cast<BYTE>(static_cast<int>(t.half[b] - (t.cbR[r] + t.cbG[g]) + 128));
    *cr = static_cast<BYTE>(static_cast<int>(t.half[r] - t.crG[g] - t.crB[b] + 128));
}

// Converts a pixel at 'offset' into the planes at index 'at'.
inline void ConvertAt(const BYTE* buffer, ptrdiff_t offset, BYTE* planes, DWORD planeBytes, DWORD at) {
    ConvertPixel(buffer + offset, &planes[at], &planes[planeBytes + at], &planes[2 * planeBytes + at]);
}

// Prefetches the 'span' bytes from 'offset' on.
inline void PrefetchSpan(const BYTE* buffer, ptrdiff_t offset, ptrdiff_t span) {
    for (ptrdiff_t at = 0; at < span; at += 64) Prefetch(buffer + offset + at);
    Prefetch(buffer + offset + span - 1);
}

}  // namespace

// The group's rows are read side by side, so that at 90 and 270 degrees
// each source row is visited once for 64 adjacent pixels.
void JpegLoadRows(const JPEG_CONTEXT* context, DWORD firstRow) {
    const JPEG_IMAGESTATE* image = context->image;
    DWORD stride = g_jpeg.planeStride, planeBytes = kJpegGroupRows * stride;
    // Only whole block rows that the region still has are needed.
    DWORD left = ((context->height - firstRow) + 7) & ~7u;
    DWORD rows = left < kJpegGroupRows ? left : kJpegGroupRows;
    RowWalk walks[kJpegGroupRows] = {};
    for (DWORD j = 0; j < rows; ++j) {
        // Rows below the region repeat its last row.
        DWORD row = firstRow + j;
        if (row >= context->height) row = context->height - 1;
        walks[j] = WalkTurnedRow(image, image->regionX, static_cast<ptrdiff_t>(image->regionY) + row);
    }
    ptrdiff_t step = walks[0].step;
    auto bpp = static_cast<ptrdiff_t>(image->bytesPerPixel);
    if (step == bpp || step == -bpp) {
        for (DWORD j = 0; j < rows; ++j) {
            ptrdiff_t offset = walks[j].start;
            for (DWORD x = 0; x < context->width; ++x, offset += step)
                ConvertAt(image->buffer, offset, g_jpeg.planes, planeBytes, j * stride + x);
        }
    } else {
        // Each step goes to another source row, too far for the processor to
        // guess: ask for the rows a little ahead.
        ptrdiff_t first = walks[0].start < walks[rows - 1].start ? walks[0].start : walks[rows - 1].start;
        for (DWORD x = 0; x < context->width; ++x) {
            if (x + kPrefetchRows < context->width)
                PrefetchSpan(image->buffer, first + static_cast<ptrdiff_t>(x + kPrefetchRows) * step, rows * bpp);
            for (DWORD j = 0; j < rows; ++j)
                ConvertAt(image->buffer, walks[j].start + static_cast<ptrdiff_t>(x) * step, g_jpeg.planes,
                          planeBytes, j * stride + x);
        }
    }
    // Columns right of the region repeat its last column.
    for (DWORD plane = 0; plane < 3; ++plane)
        for (DWORD j = 0; j < rows; ++j) {
            BYTE* row = g_jpeg.planes + plane * planeBytes + j * stride;
            for (DWORD x = context->width; x < stride; ++x) row[x] = row[x - 1];
        }
}
