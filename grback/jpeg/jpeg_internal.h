// Working state of the JPEG encoder, shared by its pieces. Process-wide and
// held by one encoder at a time.
#pragma once

#include "jpeg_bits.h"
#include "jpeg_dct.h"
#include "jpeg_encoder.h"
#include "jpeg_tables.h"

struct JPEG_IMAGESTATE {
    DWORD width;
    DWORD height;
    DWORD bytesPerPixel;
    DWORD byteSize;
    DWORD padding;  // bytes after each row's pixels
    DWORD regionX;  // in the turned image
    DWORD regionY;
    DWORD regionWidth;  // before turning
    DWORD regionHeight;
    DWORD rotation;
    const BYTE* buffer;
};

struct JPEG_CONTEXT {
    DWORD quality;
    DWORD restartInterval;
    DWORD width;  // turned image
    DWORD height;
    JPEG_IMAGESTATE* image;
};

// Huffman tables in DHT order: DC 0, AC 0, DC 1, AC 1.
enum { JPEG_DC0, JPEG_AC0, JPEG_DC1, JPEG_AC1, JPEG_HUFFTABLES };

struct JPEG_STATE {
    JPEG_CONTEXT* context;
    JPEG_OUTPUT output;
    WORD (*quantTables)[64];     // two tables, zig-zag order
    JPEG_QUANTISER* quantisers;  // two
    JPEG_HUFFCODES* huffCodes;   // JPEG_HUFFTABLES
    JPEG_BITWRITER bits;
    LONG predictors[3];
    BYTE* planes;  // Y, Cb, Cr of groupRows turned rows, each row planeStride
    DWORD planeStride;
    DWORD groupRows;
    double (*samples)[8];  // DCT work area, 8 x 8
};

extern JPEG_STATE g_jpeg;

// Segments SOI to SOS; builds the Huffman codes. FALSE on a refused list.
BOOL JpegWriteHeaders(void);
void JpegWriteEoi(void);
// Turned rows converted at a time: one block row when the turned rows run
// along the source rows, so that the planes stay in the processor's cache;
// sixteen when they cross them, so that a sideways source is read 128
// adjacent pixels (six cache lines) at each visit of a source row, which
// halves the visits against 64 and wastes less of the lines at the edges.
constexpr DWORD kJpegGroupRows = 128;
constexpr DWORD kJpegStraightGroupRows = 8;

// Converts the turned rows from 'firstRow' on into the planes.
void JpegLoadRows(const JPEG_CONTEXT* context, DWORD firstRow);

#if defined(__GNUC__) && defined(__x86_64__)
#define JPEG_COLOUR_AVX2 1
// Converts whole groups of four pixels of a row that runs through the buffer
// (step 3 or -3 bytes) as long as the bytes read stay in [begin, end); answers
// how many pixels it converted.
DWORD JpegConvertRunAvx2(const BYTE* first, ptrdiff_t step, DWORD count, const BYTE* begin,
                         const BYTE* end, BYTE* y, BYTE* cb, BYTE* cr);
// The same, eight pixels at a time.
DWORD JpegConvertRunAvx512(const BYTE* first, ptrdiff_t step, DWORD count, const BYTE* begin,
                           const BYTE* end, BYTE* y, BYTE* cb, BYTE* cr);
#endif
