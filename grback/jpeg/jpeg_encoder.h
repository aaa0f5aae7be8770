// Baseline JPEG encoder of the photo path: 24-bit bottom-up BGR images to a
// JFIF file, turned by the page rotation while they are encoded. One encoder
// exists at a time in a process; JpegCreate waits while another is alive.
#pragma once

#include <cstddef>

#include <windows.h>

// Image description filled by the caller; 60 bytes, all fields 32-bit.
struct JPEG_IMAGEINFO {
    DWORD dwReserved1;
    DWORD dwReserved2;
    DWORD dwWidth;          // pixels per row of the source buffer
    DWORD dwHeight;         // rows of the source buffer
    DWORD dwByteSize;       // rows x row bytes, rows padded to 4 bytes
    DWORD dwBitCount;       // 24, not read
    DWORD dwBytesPerPixel;  // 3
    DWORD dwRegionX;        // origin of the region in the turned image, x and y
    DWORD dwRegionY;        // changing places at 90 and 270 degrees
    DWORD dwRegionWidth;    // size of the region before turning; 0 x 0 = whole buffer
    DWORD dwRegionHeight;
    DWORD dwRotation;  // 0, 90, 180 or 270 degrees
    DWORD dwRedMask;   // masks not read: pixels are blue, green, red bytes
    DWORD dwGreenMask;
    DWORD dwBlueMask;
};
static_assert(offsetof(JPEG_IMAGEINFO, dwReserved1) == 0);
static_assert(offsetof(JPEG_IMAGEINFO, dwReserved2) == 4);
static_assert(offsetof(JPEG_IMAGEINFO, dwWidth) == 8);
static_assert(offsetof(JPEG_IMAGEINFO, dwHeight) == 12);
static_assert(offsetof(JPEG_IMAGEINFO, dwByteSize) == 16);
static_assert(offsetof(JPEG_IMAGEINFO, dwBitCount) == 20);
static_assert(offsetof(JPEG_IMAGEINFO, dwBytesPerPixel) == 24);
static_assert(offsetof(JPEG_IMAGEINFO, dwRegionX) == 28);
static_assert(offsetof(JPEG_IMAGEINFO, dwRegionY) == 32);
static_assert(offsetof(JPEG_IMAGEINFO, dwRegionWidth) == 36);
static_assert(offsetof(JPEG_IMAGEINFO, dwRegionHeight) == 40);
static_assert(offsetof(JPEG_IMAGEINFO, dwRotation) == 44);
static_assert(offsetof(JPEG_IMAGEINFO, dwRedMask) == 48);
static_assert(offsetof(JPEG_IMAGEINFO, dwGreenMask) == 52);
static_assert(offsetof(JPEG_IMAGEINFO, dwBlueMask) == 56);
static_assert(sizeof(JPEG_IMAGEINFO) == 60);

typedef struct JPEG_CONTEXT* HJPEGENC;

// NULL when memory fails, or when the calling thread already holds the
// encoder (a second JpegCreate before JpegDestroy).
HJPEGENC JpegCreate(void);
// Number of JPEG bytes produced; 0 for a NULL or stale context, a zero width
// or height, a buffer smaller than its rows, a region outside the image, a
// rotation other than the four, memory, or a coding failure.
DWORD JpegEncode(HJPEGENC context, const BYTE* source, const JPEG_IMAGEINFO* image);
// Copies the next min(capacity, remaining) bytes; a count of 0 means all was
// fetched. Always answers 0.
DWORD JpegFetch(HJPEGENC context, BYTE* destination, DWORD capacity, DWORD* count);
void JpegDestroy(HJPEGENC context);
