// Image records of the writer interface: the argument of DlStretchBlt and
// DlBitBltEx, the surface of DlBitBltEx, the colour callback and the image
// flags of DL_ATTR.fsImage.
#pragma once

#include "dlapi.h"

// Colour callback, called in two forms; the three middle arguments are
// pointer-sized slots.
//   palette form: (pvUser, count, const RGBQUAD* in, BYTE* out, fsImage)
//     count: low 16 bits the entries, bit 16 set for 4-byte output entries;
//     writes blue, green, red (and 0) per entry and returns the count.
//   line form: (pvUser, BYTE* line, pixel count, bits per pixel, fsImage)
//     converts a line of blue, green, red pixels in place; the result is
//     not read.
typedef LONG (*PFN_DLCOLORCB)(PVOID pvUser, LONG_PTR a1, LONG_PTR a2, LONG_PTR a3, WORD fsImage);

// Bit 16 of the palette form's count: 4-byte output entries.
#define DLCB_QUADS 0x10000

typedef struct DL_BLTINFO {
    PVOID pvUser;
    PFN_DLCOLORCB pfnColor;
    DWORD dwRop;  // bits 16-23: the ROP3 byte
    LONG xSrc;
    LONG ySrc;  // lines from the top of the image
    LONG cxSrc;
    LONG cySrc;
    LONG xDst;  // driver's page
    LONG yDst;
    LONG cxDst;  // DlStretchBlt only
    LONG cyDst;
    WORD wImageRes;  // both non-zero and different: resample by their ratio
    WORD wDeviceRes;
    WORD wSmoothing;  // tolerance of the smoothing of 24-bit lines; 0 off
    WORD wReserved;
} DL_BLTINFO;

// Source of DlBitBltEx, lines top-down.
typedef struct DL_SURFACE {
    DWORD dwReserved;
    LONG cx;
    LONG cLines;
    LONG lStride;  // bytes per line of one plane
    SHORT cPlanes;  // 3 with 8 bits per pixel: planar blue, green, red
    SHORT cBitsPixel;  // 1, 8 or 24
    const void* pvBits;  // top line
} DL_SURFACE;

// DL_ATTR.fsImage
#define DLIMG_KINDMASK 0xF000  // compression family; 0 byte runs per line
#define DLIMG_PHOTO 0x1000
#define DLIMG_PLANAR 0x2000
#define DLIMG_BLOCK 0x3000
#define DLIMG_BLOCKMODE 0x0F00
#define DLIMG_GRAYMAP 0x0080
#define DLIMG_PLAIN 0x0040
#define DLIMG_TURN90 0x0010
#define DLIMG_FLAG80 0x0001
