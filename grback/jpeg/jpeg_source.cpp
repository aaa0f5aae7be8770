// Reading the turned image: the source is bottom-up BGR, so each turned row
// is a straight walk through the buffer with a fixed step per pixel.
#include <cstring>

#include "jpeg_internal.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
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
    ptrdiff_t rowBytes =
        static_cast<ptrdiff_t>(image->width) * image->bytesPerPixel + image->padding;
    return (static_cast<ptrdiff_t>(image->height) - 1 - imageRow) * rowBytes +
           column * image->bytesPerPixel;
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

// Up to kJpegGroupRows pixels converted together: gathered into lanes first, so that the
// conversion itself runs in vector registers.
struct PixelRun {
    LONG r[kJpegGroupRows], g[kJpegGroupRows], b[kJpegGroupRows];
    BYTE y[kJpegGroupRows], cb[kJpegGroupRows], cr[kJpegGroupRows];
};

// JFIF conversion in floating point, truncated; every result lies in 0..255.
// No clones under ThreadSanitizer: their resolver runs before it starts.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("avx2", "default")))
#endif
void ConvertRun(PixelRun* run, DWORD count) {
    for (DWORD i = 0; i < count; ++i) {
        double r = run->r[i], g = run->g[i], b = run->b[i];
        run->y[i] = static_cast<BYTE>(static_cast<LONG>(0.299 * r + 0.587 * g + 0.114 * b));
        run->cb[i] =
            static_cast<BYTE>(static_cast<LONG>(0.5 * b - (0.1687 * r + 0.3313 * g) + 128));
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
DWORD ConvertStraight(const JPEG_IMAGESTATE* image, const BYTE* first, ptrdiff_t step, DWORD count,
                      BYTE* y, BYTE* cb, BYTE* cr) {
#if JPEG_COLOUR_AVX2
    const BYTE* begin = image->buffer;
    const BYTE* end = begin + image->byteSize;
    DWORD done = 0;
    if (JpegUseAvx512()) done = JpegConvertRunAvx512(first, step, count, begin, end, y, cb, cr);
    if (JpegUseAvx2())
        done += JpegConvertRunAvx2(first + static_cast<ptrdiff_t>(done) * step, step, count - done,
                                   begin, end, y + done, cb + done, cr + done);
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

// Turned columns converted before they are written to the planes: eight, so
// that each plane row receives eight bytes at once.
constexpr DWORD kTileColumns = 8;

// The converted pixels of kTileColumns turned columns, column after column.
struct Tile {
    BYTE plane[3][kTileColumns][kJpegGroupRows];
};

// Writes the 8 x 8 bytes at 'in' (column i at in + i * kJpegGroupRows) as
// eight rows of eight bytes, 'stride' apart.
void TransposeBytes(const BYTE* in, BYTE* out, DWORD stride) {
#if defined(__SSE2__) || defined(_M_X64)
    __m128i column[8];
    for (int i = 0; i < 8; ++i)
        column[i] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i * kJpegGroupRows));
    __m128i pairs[4], quads[4];
    for (int p = 0; p < 4; ++p) pairs[p] = _mm_unpacklo_epi8(column[2 * p], column[2 * p + 1]);
    quads[0] = _mm_unpacklo_epi16(pairs[0], pairs[1]);  // rows 0-3, columns 0-3
    quads[1] = _mm_unpackhi_epi16(pairs[0], pairs[1]);  // rows 4-7, columns 0-3
    quads[2] = _mm_unpacklo_epi16(pairs[2], pairs[3]);  // rows 0-3, columns 4-7
    quads[3] = _mm_unpackhi_epi16(pairs[2], pairs[3]);  // rows 4-7, columns 4-7
    __m128i rows[4] = {
        _mm_unpacklo_epi32(quads[0], quads[2]), _mm_unpackhi_epi32(quads[0], quads[2]),
        _mm_unpacklo_epi32(quads[1], quads[3]), _mm_unpackhi_epi32(quads[1], quads[3])};
    for (int r = 0; r < 4; ++r) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (2 * r) * stride), rows[r]);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (2 * r + 1) * stride),
                         _mm_unpackhi_epi64(rows[r], rows[r]));
    }
#else
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) out[r * stride + c] = in[c * kJpegGroupRows + r];
#endif
}

// Turned rows that run through the buffer: converted in runs of up to
// kJpegGroupRows pixels.
void LoadStraight(const JPEG_CONTEXT* context, const RowWalk* walks, DWORD rows, BYTE* planes[3]) {
    const JPEG_IMAGESTATE* image = context->image;
    DWORD stride = g_jpeg.planeStride;
    auto bpp = static_cast<ptrdiff_t>(image->bytesPerPixel);
    PixelRun run;
    for (DWORD j = 0; j < rows; ++j) {
        ptrdiff_t offset = walks[j].start, step = walks[j].step;
        DWORD at = j * stride, x = 0;
        if (bpp == 3) {
            x = ConvertStraight(image, image->buffer + offset, step, context->width, planes[0] + at,
                                planes[1] + at, planes[2] + at);
            offset += static_cast<ptrdiff_t>(x) * step;
        }
        for (; x < context->width; x += kJpegGroupRows) {
            DWORD count = context->width - x < kJpegGroupRows ? context->width - x : kJpegGroupRows;
            for (DWORD i = 0; i < count; ++i, offset += step)
                GatherPixel(image->buffer + offset, &run, i);
            ConvertRun(&run, count);
            std::memcpy(planes[0] + at + x, run.y, count);
            std::memcpy(planes[1] + at + x, run.cb, count);
            std::memcpy(planes[2] + at + x, run.cr, count);
        }
    }
}

// Turned rows that cross the source rows (90 and 270 degrees): the group is
// read one turned column at a time, which, unless rows repeat, is one run of
// adjacent pixels in one source row. Columns go to the planes through a tile.
void LoadSideways(const JPEG_CONTEXT* context, const RowWalk* walks, DWORD rows, BYTE* planes[3]) {
    const JPEG_IMAGESTATE* image = context->image;
    DWORD stride = g_jpeg.planeStride;
    auto bpp = static_cast<ptrdiff_t>(image->bytesPerPixel);
    ptrdiff_t step = walks[0].step;
    // The source rows are too far apart for the processor to guess: ask for
    // them a little ahead.
    ptrdiff_t first =
        walks[0].start < walks[rows - 1].start ? walks[0].start : walks[rows - 1].start;
    ptrdiff_t across = rows > 1 ? walks[1].start - walks[0].start : 0;
    bool adjacent =
        bpp == 3 && (across == 3 || across == -3) &&
        walks[rows - 1].start - walks[0].start == static_cast<ptrdiff_t>(rows - 1) * across;
    PixelRun run;
    Tile tile = {};
    for (DWORD x0 = 0; x0 < context->width; x0 += kTileColumns) {
        DWORD columns = context->width - x0 < kTileColumns ? context->width - x0 : kTileColumns;
        for (DWORD i = 0; i < columns; ++i) {
            DWORD x = x0 + i;
            if (x + kPrefetchRows < context->width)
                PrefetchSpan(image->buffer,
                             first + static_cast<ptrdiff_t>(x + kPrefetchRows) * step, rows * bpp);
            ptrdiff_t along = static_cast<ptrdiff_t>(x) * step;
            BYTE* y = tile.plane[0][i];
            BYTE* cb = tile.plane[1][i];
            BYTE* cr = tile.plane[2][i];
            DWORD done = adjacent ? ConvertStraight(image, image->buffer + walks[0].start + along,
                                                    across, rows, y, cb, cr)
                                  : 0;
            if (done < rows) {
                for (DWORD j = 0; j < rows; ++j)
                    GatherPixel(image->buffer + walks[j].start + along, &run, j);
                ConvertRun(&run, rows);
                std::memcpy(y, run.y, rows);
                std::memcpy(cb, run.cb, rows);
                std::memcpy(cr, run.cr, rows);
            }
        }
        // Eight bytes per plane row; those past the region are replaced below.
        for (int plane = 0; plane < 3; ++plane)
            for (DWORD j = 0; j < rows; j += 8)
                TransposeBytes(&tile.plane[plane][0][j], planes[plane] + j * stride + x0, stride);
    }
}

}  // namespace

// The group's rows are read side by side, so that at 90 and 270 degrees
// each source row is visited once for kJpegGroupRows adjacent pixels.
void JpegLoadRows(const JPEG_CONTEXT* context, DWORD firstRow) {
    const JPEG_IMAGESTATE* image = context->image;
    DWORD group = g_jpeg.groupRows;
    DWORD stride = g_jpeg.planeStride, planeBytes = group * stride;
    // Only whole block rows that the region still has are needed.
    DWORD left = ((context->height - firstRow) + 7) & ~7u;
    DWORD rows = left < group ? left : group;
    RowWalk walks[kJpegGroupRows] = {};
    for (DWORD j = 0; j < rows; ++j) {
        // Rows below the region repeat its last row.
        DWORD row = firstRow + j;
        if (row >= context->height) row = context->height - 1;
        walks[j] =
            WalkTurnedRow(image, image->regionX, static_cast<ptrdiff_t>(image->regionY) + row);
    }
    BYTE* planes[3] = {g_jpeg.planes, g_jpeg.planes + planeBytes, g_jpeg.planes + 2 * planeBytes};
    auto bpp = static_cast<ptrdiff_t>(image->bytesPerPixel);
    if (walks[0].step == bpp || walks[0].step == -bpp)
        LoadStraight(context, walks, rows, planes);
    else
        LoadSideways(context, walks, rows, planes);
    // Columns right of the region repeat its last column.
    for (DWORD plane = 0; plane < 3; ++plane)
        for (DWORD j = 0; j < rows; ++j) {
            BYTE* row = planes[plane] + j * stride;
            for (DWORD x = context->width; x < stride; ++x) row[x] = row[x - 1];
        }
}
