// Image analysis: one image of a transfer prepared for the image writers.
// Its header and colour table are built, its rows brought into bottom-up
// order, its colours analysed (images of at most two colours go out as 1
// bit, colour images on monochrome pages as 8-bit grey), its compression
// family chosen and its resolution decided.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "dlapi.h"

struct DRVMODULES;
struct PDEV;
struct CLIPREC;

// Results of SendImage and SendRopImage.
#define SENDIMAGE_SENT 1
#define SENDIMAGE_NOT_SENT 0
#define SENDIMAGE_NO_MEMORY (-1)  // the last error is ERROR_NOT_ENOUGH_MEMORY

// The header: 40 bytes and room for 256 colours.
#define IMAGE_HEADER_SIZE 1064

// FlipMirrorBits flags.
#define IMAGE_FLIP 1
#define IMAGE_MIRROR 2

// Bits per pixel of a bitmap format (BMF_1BPP ... BMF_8RLE); 0 for others.
ULONG FormatBits(ULONG iBitmapFormat);

// The source rectangle's pixels of s onto the target rectangle, which may
// be inverted (mirrored when right < left, flipped when bottom < top). The
// raster operation holds the ROP3 in bits 16 to 23.
int SendImage(DRVMODULES* m, PDEV* dev, SURFOBJ* psoTrg, SURFOBJ* psoSrc, XLATEOBJ* pxlo,
              const RECTL* prclTrg, const RECTL* prclSrc, CLIPREC* clip, DL_BRUSH* brush,
              DL_ATTR* attr, ULONG rop);
// The same for raster operations with a brush or the target: the target
// rectangle as it stands and always at the image's own resolution.
int SendRopImage(DRVMODULES* m, PDEV* dev, SURFOBJ* psoTrg, SURFOBJ* psoSrc, XLATEOBJ* pxlo,
                 const RECTL* prclTrg, const RECTL* prclSrc, CLIPREC* clip, DL_BRUSH* brush,
                 DL_ATTR* attr, ULONG rop);

// A zero-filled copy of the bitmap's rows (4-byte aligned, 1, 4, 8, 16, 24
// or 32 bits) in reverse order (IMAGE_FLIP) and each row reversed
// (IMAGE_MIRROR), from the driver's arenas; NULL when it cannot be made.
BYTE* FlipMirrorBits(const BYTE* bits, const BITMAPINFO* info, ULONG flags);
// Target pixel k = source pixel count - 1 - k; 1- and 4-bit pixels most
// significant first.
void MirrorRow(const BYTE* src, BYTE* dst, ULONG count, ULONG bitsPerPixel);

// The writer's compression family of a 24-bit image on colour printing
// (pdFunctionFlags bit 0x80, whether it counts as a photo, the image
// quality 1 to 3): the family bits (0 for none) and whether it is sent at
// once, unscaled.
struct IMAGEFAMILY {
    WORD fsFamily;
    BOOL fSendNow;
};
IMAGEFAMILY BlockFamily(BOOL fFlag80, BOOL fPhoto, int quality);

// How an image goes out: at its own resolution (fScaled FALSE) or resampled
// by the pair (wImageRes, wDeviceRes).
struct IMAGERES {
    BOOL fScaled;
    LONG lImageRes;
    LONG lDeviceRes;
};
// Source and destination sizes, the image quality, the device's dpi and
// pdImageCorrect's bit 0x4.
IMAGERES ImageResolution(LONG sw, LONG sh, LONG dw, LONG dh, int quality, LONG dpi, BOOL fCorrect);
