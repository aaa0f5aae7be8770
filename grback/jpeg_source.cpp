// Reading the turned image: the source is bottom-up BGR, so each turned row
// is a straight walk through the buffer with a fixed step per pixel.
#include <cstring>

#include "jpeg_internal.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace {

constexpr DWORD kPrefetchRows = 16;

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

// Up to 64 pixels converted together: gathered into lanes first, so that the
// conversion itself runs in vector registers.
struct PixelRun {
    LONG r[kJpegGroupRows], g[kJpegGroupRows], b[kJpegGroupRows];
    BYTE y[kJpegGroupRows], cb[kJpegGroupRows], cr[kJpegGroupRows];
};

// JFIF conversion in floating point, truncated; every result lies in 0..255.
#if defined(__GNUC__) && defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
void ConvertRun(PixelRun* run, DWORD count) {
    for (DWORD i = 0; i < count; ++i) {
        double r = run->r[i], g = run->g[i], b = run->b[i];
        run->y[i] = static_cast<BYTE>(static_cast<LONG>(0.299 * r + 0.587 * g + 0.114 * b));
        run->cb[i] = static_cast<BYTE>(static_cast<LONG>(0.5 * b - (0.1687 * r + 0.3313 * g) + 128));
        run->cr[i] = static_cast<BYTE>(static_cast<LONG>(0.5 * r - 0.4187 * g - 0.0813 * b + 128));
    }
}

inline void GatherPixel(const BYTE* bgr, PixelRun* run, DWORD i) {
    run->b[i] = bgr[0];
    run->g[i] = bgr[1];
    run->r[i] = bgr[2];
}

// Converts what it can of a row whose pixels lie 'step' = 3 or -3 bytes
// apart with the processor's vector units; answers how many pixels (from the
// first on) it converted.
DWORD ConvertStraight(const JPEG_IMAGESTATE* image, const BYTE* first, ptrdiff_t step, DWORD count, BYTE* y, BYTE* cb,
                      BYTE* cr) {
#if JPEG_COLOUR_AVX2
    const BYTE* begin = image->buffer;
    const BYTE* end = begin + image->byteSize;
    DWORD done = 0;
    if (JpegUseAvx512()) done = JpegConvertRunAvx512(first, step, count, begin, end, y, cb, cr);
    if (JpegUseAvx2())
        done += JpegConvertRunAvx2(first + static_cast<ptrdiff_t>(done) * step, step, count - done, begin, end,
                                   y + done, cb + done, cr + done);
    return done;
#else
    return 0;
#endif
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
    BYTE* y = g_jpeg.planes;
    BYTE* cb = y + planeBytes;
    BYTE* cr = cb + planeBytes;
    PixelRun run;
    if (step == bpp || step == -bpp) {
        for (DWORD j = 0; j < rows; ++j) {
            ptrdiff_t offset = walks[j].start;
            DWORD x = 0;
            if (bpp == 3) {
                DWORD at = j * stride;
                x = ConvertStraight(image, image->buffer + offset, step, context->width, y + at, cb + at, cr + at);
                offset += static_cast<ptrdiff_t>(x) * step;
            }
            for (; x < context->width; x += kJpegGroupRows) {
                DWORD count = context->width - x < kJpegGroupRows ? context->width - x : kJpegGroupRows;
                for (DWORD i = 0; i < count; ++i, offset += step) GatherPixel(image->buffer + offset, &run, i);
                ConvertRun(&run, count);
                DWORD at = j * stride + x;
                std::memcpy(y + at, run.y, count);
                std::memcpy(cb + at, run.cb, count);
                std::memcpy(cr + at, run.cr, count);
            }
        }
    } else {
        // Each step goes to another source row, too far for the processor to
        // guess: ask for the rows a little ahead.
        ptrdiff_t first = walks[0].start < walks[rows - 1].start ? walks[0].start : walks[rows - 1].start;
        // Unless rows repeat, the group's pixels of one turned column lie side
        // by side in one source row.
        ptrdiff_t across = rows > 1 ? walks[1].start - walks[0].start : 0;
        bool adjacent = bpp == 3 && (across == 3 || across == -3) &&
                        walks[rows - 1].start - walks[0].start == static_cast<ptrdiff_t>(rows - 1) * across;
        for (DWORD x = 0; x < context->width; ++x) {
            if (x + kPrefetchRows < context->width)
                PrefetchSpan(image->buffer, first + static_cast<ptrdiff_t>(x + kPrefetchRows) * step, rows * bpp);
            ptrdiff_t along = static_cast<ptrdiff_t>(x) * step;
            DWORD done = adjacent ? ConvertStraight(image, image->buffer + walks[0].start + along, across, rows,
                                                    run.y, run.cb, run.cr)
                                  : 0;
            if (done < rows) {
                for (DWORD j = 0; j < rows; ++j) GatherPixel(image->buffer + walks[j].start + along, &run, j);
                ConvertRun(&run, rows);
            }
            for (DWORD j = 0; j < rows; ++j) {
                DWORD at = j * stride + x;
                y[at] = run.y[j];
                cb[at] = run.cb[j];
                cr[at] = run.cr[j];
            }
        }
    }
    // Columns right of the region repeat its last column.
    for (DWORD plane = 0; plane < 3; ++plane)
        for (DWORD j = 0; j < rows; ++j) {
            BYTE* row = g_jpeg.planes + plane * planeBytes + j * stride;
            for (DWORD x = context->width; x < stride; ++x) row[x] = row[x - 1];
        }
}
