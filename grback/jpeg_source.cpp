// Reading the turned image: the source is bottom-up BGR, so each turned row
// is a straight walk through the buffer with a fixed step per pixel.
#include "jpeg_internal.h"

namespace {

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

// JFIF conversion in floating point, truncated; every result lies in 0..255.
inline void ConvertPixel(const BYTE* bgr, BYTE* y, BYTE* cb, BYTE* cr) {
    double b = bgr[0], g = bgr[1], r = bgr[2];
    *y = static_cast<BYTE>(0.299 * r + 0.587 * g + 0.114 * b);
    *cb = static_cast<BYTE>(0.5 * b - (0.1687 * r + 0.3313 * g) + 128);
    *cr = static_cast<BYTE>(0.5 * r - 0.4187 * g - 0.0813 * b + 128);
}

}  // namespace

// The group's rows are read side by side, so that at 90 and 270 degrees
// each source row is visited once for 64 adjacent pixels.
void JpegLoadRows(const JPEG_CONTEXT* context, DWORD firstRow) {
    const JPEG_IMAGESTATE* image = context->image;
    DWORD stride = g_jpeg.planeStride;
    RowWalk walks[kJpegGroupRows];
    for (DWORD j = 0; j < kJpegGroupRows; ++j) {
        // Rows below the region repeat its last row.
        DWORD row = firstRow + j;
        if (row >= context->height) row = context->height - 1;
        walks[j] = WalkTurnedRow(image, image->regionX, static_cast<ptrdiff_t>(image->regionY) + row);
    }
    BYTE* y = g_jpeg.planes;
    BYTE* cb = y + kJpegGroupRows * stride;
    BYTE* cr = cb + kJpegGroupRows * stride;
    ptrdiff_t step = walks[0].step;
    for (DWORD x = 0; x < context->width; ++x)
        for (DWORD j = 0; j < kJpegGroupRows; ++j) {
            DWORD at = j * stride + x;
            ConvertPixel(image->buffer + walks[j].start + static_cast<ptrdiff_t>(x) * step, &y[at], &cb[at], &cr[at]);
        }
    // Columns right of the region repeat its last column.
    for (DWORD j = 0; j < kJpegGroupRows; ++j)
        for (DWORD x = context->width; x < stride; ++x) {
            DWORD at = j * stride + x;
            y[at] = y[at - 1];
            cb[at] = cb[at - 1];
            cr[at] = cr[at - 1];
        }
}
