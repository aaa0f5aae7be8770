// Driver halftoning: an image far larger than its place on the page is
// screened by the driver to the output size, 4 bits per pixel (red, green,
// blue) in colour or 1 bit in monochrome, by error diffusion or by the
// ordered dither of the model data file.
#pragma once

#include <windows.h>

#include "modeldata.h"

struct PDEV;

#define HT_PLANES MDF_PLANES  // 0 red, 1 green, 2 blue, 3 grey
#define HT_PLANE_GREY 3
#define HT_COLOUR_HEADER_SIZE 104  // header and 16 colours
#define HT_MONO_HEADER_SIZE 48     // header and 2 colours
#define HT_GREY24_CELLS 24

// Dither matrix of one plane: B rows, A columns, their masks and the bytes
// of one pattern row.
struct HTPLANE {
    WORD wRows;        // B
    WORD wColumns;     // A
    WORD wRowMask;     // B - 1
    WORD wColumnMask;  // A - 1
    WORD wRowBytes;    // R = (A + 7) / 8
};

// The working record of one call.
struct HTCONTEXT {
    BITMAPINFO* pbmiOut;
    BYTE* pbOut;
    DWORD cbStride;  // output row stride
    BYTE* pbWork;    // error diffusion: grey row and error cells
    BYTE* pbBitRow;  // error diffusion: one bit per pixel, 1 = light
    WORD fDiffuse;   // 1 error diffusion, 0 ordered dither
    WORD fSameSize;  // every plane has the same A and B
    HTPLANE aPlane[HT_PLANES];
    const BYTE* apMatrix[HT_PLANES];
    const BYTE* apTone[HT_PLANES];
};

// The decoder of one channel of a 16- or 32-bit pixel.
struct HTCHANNEL {
    DWORD dwMask;  // shifted down to bit 0
    int iWidth;
    int iShift;
    int iLeftShift;  // 8 - width
    int iOffset;     // added so that the largest field gives 255
};

// The halftoned image until it is handed out.
struct HTRESULT {
    BITMAPINFO* pbmi;
    BYTE* pbBits;
};

// The per-image tables of palette sources: every index of the depth has an
// entry, those past the colour table being entry 0.
struct HTPALETTE {
    RGBQUAD aColor[256];
    BYTE abGrey[256];
};

// What one call reads: the source and both rectangles, checked.
struct HTSOURCE {
    const BITMAPINFOHEADER* pbih;
    const BYTE* pbBits;
    const RGBQUAD* pColors;
    DWORD cColors;    // entries of the colour table; an index past it reads entry 0
    SIZE_T cbStride;  // source row stride
    LONG dstX, dstY, dstW, dstH;
    LONG srcX, srcY, srcW, srcH;
    BOOL fColour;
    HTCHANNEL aChannel[3];  // red, green, blue of 16- and 32-bit sources
    const DWORD* pColumns;  // dstW entries i * srcW / dstW, or NULL
    HTPALETTE* pPalette;    // 4- and 8-bit sources
};

// The halftoned image of the source rectangle drawn at the destination, or
// NULL when it is not halftoned (declined, or memory ran out): *ppvOutBits,
// *plOutW and *plOutH then describe it. Mode 1 declines.
BITMAPINFO* HalftoneImage(const MODELDATA* file, const PDEV* dev, int mode,
                          const BITMAPINFO* pbmiSrc, const void* pvSrcBits, void** ppvOutBits,
                          LONG dstX, LONG dstY, LONG dstW, LONG dstH, LONG srcX, LONG srcY,
                          LONG srcW, LONG srcH, LONG* plOutW, LONG* plOutH);
// Frees what HalftoneImage returned. 0.
int FreeHalftonedImage(BITMAPINFO* pbmi, void* pvBits);

// Inner operations.
HTRESULT* BuildHalftonedImage(const MODELDATA* file, const PDEV* dev, int mode,
                              const HTSOURCE* src);
// Frees header, bits and record (each may be NULL). 1.
int FreeHalftoneResult(HTRESULT* result);
int DiffuseImage(HTCONTEXT* ctx, const HTSOURCE* src);
// One row of n grey values at ctx work row byte 4 into the bit row. 1.
int DiffuseRow(BYTE* pbWork, BYTE* pbBitRow, LONG n, LONG y, int set);
int DitherImage(HTCONTEXT* ctx, const HTSOURCE* src, BOOL fGrey24);
// Copies the bit row into output line y (0 = top).
void StoreHalftoneRow(HTCONTEXT* ctx, LONG y);
void DecodeColorMasks(const BITMAPINFOHEADER* pbih, HTCHANNEL channels[3]);

// Fills the source fields of s (its rectangles and colour flag already
// set): FALSE for input outside what the halftoning reads.
BOOL HtCheckSource(const BITMAPINFO* pbmi, const void* pvBits, HTSOURCE* s);
// The decision alone: whether the settings and sizes ask for halftoning.
BOOL HalftoneWanted(const MODELDATA* file, const PDEV* dev, const HTSOURCE* src);

// The process-wide noise generator: one linear congruential step per draw.
int HalftoneNoise();   // 64 to 127
int HalftoneJitter();  // -16 to 15
// Test control: the generator's state.
void SetHalftoneNoiseSeed(DWORD seed);
DWORD HalftoneNoiseSeed();

// Tables of the error diffusion: threshold of set t (0 to 2), row and column
// (0 to 7), and the highlight spacing by darkness (0 to 19).
BYTE HalftoneThreshold(int set, int row, int column);
extern const BYTE kHalftoneSpacingCount[20];
extern const BYTE kHalftoneSpacingAmount[20];
