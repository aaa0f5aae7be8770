// The direct writer's image path: rectangles turned into the printer's
// page, the pixel readers that walk a source in the page's rotation, and
// the strips that carry an image band by band as image nodes.
#pragma once

#include "imageapi.h"
#include "writer.h"

// A rectangle as origin and extent.
typedef struct IMG_RECT {
    LONG x;
    LONG y;
    LONG cx;
    LONG cy;
} IMG_RECT;

// The source rectangle (right and bottom exclusive) in rotated source
// coordinates of a W x H source; FALSE for a rotation code above 3.
BOOL RotateSourceRect(WORD wRotation, LONG W, LONG H, const RECTL* src, IMG_RECT* out);
// The destination (right and bottom exclusive, driver's page) in the
// printer's page.
IMG_RECT RotateDestRect(const DL_PAGELIST* pl, WORD wRotation, const RECTL* dst);

// One channel of 16- and 32-bit pixels: ((pixel & mask) >> right) << left,
// kept to 8 bits; 16-bit values at or above the limit become 255.
typedef struct IMG_CHANNEL {
    DWORD dwMask;
    BYTE bRight;
    BYTE bLeft;
    WORD wLimit;
} IMG_CHANNEL;

typedef struct IMG_MASKS {
    IMG_CHANNEL red;
    IMG_CHANNEL green;
    IMG_CHANNEL blue;
} IMG_MASKS;

// Masks of a 16- or 32-bit bitmap: the defaults, or BI_BITFIELDS masks.
void AnalyseBitFields(const BITMAPINFOHEADER* pbmi, IMG_MASKS* out);

// Kinds of source the readers know.
#define IMG_SRC_BITS1 1
#define IMG_SRC_BITS4 4
#define IMG_SRC_BITS8 8
#define IMG_SRC_BITS16 16
#define IMG_SRC_BITS24 24
#define IMG_SRC_BITS32 32
#define IMG_SRC_PLANES8 108  // 8-bit surface: three planes

// 1-bit sources in grey mode: what the two-colour reader does with a bit.
#define IMG_BIT_COPY 0
#define IMG_BIT_ZERO 1
#define IMG_BIT_ONE 2
#define IMG_BIT_INVERT 3

// A source and the walk over it. Positions (X, Y) of the sent lines are
// turned into positions of a virtual source of vw x vh (the source
// rectangle, or the sample grid of a resampled image), which the index
// tables, when given, map to source columns and lines.
typedef struct IMG_READER {
    const BYTE* pTop;  // first byte of image line 0
    LONG lLine;        // bytes from one image line to the next (negative bottom-up)
    LONG lPlane;       // planar surfaces: bytes from one plane to the next
    LONG W;            // source extent
    LONG H;
    WORD wKind;         // IMG_SRC_*
    WORD wOutDepth;     // 1, 4, 8 or 24
    BYTE bBitMode;      // IMG_BIT_*
    const BYTE* pGrey;  // 256 grey values for 8-bit indices, or NULL
    IMG_MASKS masks;
    WORD wRotation;
    WORD fTurn;  // DLIMG_TURN90: pixels step in the direction of R + 90
    LONG xOrg;   // source rectangle origin
    LONG yOrg;
    LONG vw;
    LONG vh;
    const WORD* pXTab;
    const WORD* pYTab;
    LONG cPixels;  // pixels per sent line
} IMG_READER;

// Reads sent line Y into out in the output format of the reader.
void ReadImageLine(const IMG_READER* rd, LONG Y, BYTE* out);
// Sent lines that run down source columns (pages turned by 90 or 270
// degrees, 8- and 24-bit sources without index tables) read n at a time
// along source rows, line i of them at out + i x cbStride. Returns the lines
// read, 0 when the source is not read that way.
LONG ReadImageTile(const IMG_READER* rd, LONG Y, LONG n, BYTE* out, DWORD cbStride);
BOOL ReadsByTile(const IMG_READER* rd);

// Strip height for lines of w pixels: 0 for the whole band, -1 when one
// line costs more than the limit.
LONG ImageStripHeight(DWORD dwLimit, LONG w, WORD cyBand);
// Last line of a strip that starts at line s, for an image ending at last.
LONG ImageStripEnd(LONG s, LONG lStripHeight, WORD cyBand, LONG last);

// Line encoders.
#define IMG_FAMILY_RUNS 0
#define IMG_FAMILY_PLANAR 1
#define IMG_FAMILY_BLOCK 2

// Working state of one image call.
typedef struct IMG_STRIPS {
    DL_WRITER* w;
    DL_PAGELIST* pl;
    const DL_BLTINFO* blt;
    DL_ATTR* attr;
    DL_BRUSH* brush;
    HDLCLIP hClip;
    IMG_READER rd;
    WORD wFamily;
    BYTE bMethod;     // block family: the method byte
    BYTE fLineHooks;  // 24-bit lines: 1 callback, 2 smoothing too
    DWORD cbLine;     // L, the line buffer size
    BYTE* pLines;     // one line buffer, or two for the block family
    BYTE* pPlanes;
    BYTE* pTile;      // lines read ahead down the source columns, or NULL
    LONG cTileLines;  // room of the tile
    LONG yTile;       // first line held
    LONG cTileHeld;
    BYTE* pOut;
    DWORD cbOut;
    DL_CHUNKWRITER* pWriter;
    DL_CHUNK* pPalette;  // shared by every strip
    DL_PATTERN* pPattern;
    IMAGEATTR base;  // colours, brush and flags of every strip
    IMG_RECT dst;    // printer's page
    // wSrcX of every strip; wSrcY is the strip's first sent line plus
    // ySrcBase (its rotated source line, or its grid line when resampled).
    LONG xSrcStrip;
    LONG ySrcBase;
    LONG lClipTop;
    LONG lClipBottom;
    LONG cStrips;  // nodes linked
    // Data of sent lines e to q - 1 when not the line encoders' (photos).
    DL_CHUNK* (*pfnData)(struct IMG_STRIPS* st, LONG e, LONG q, DWORD* pcb);
    BOOL fZeroOrigin;  // both source-origin words 0
} IMG_STRIPS;

#define IMG_HOOK_CALLBACK 1
#define IMG_HOOK_SMOOTH 2

// Image flags of DL_ATTR.fsImage for a depth code of the sent pixels.
BYTE ImageFlags(WORD fsImage, BYTE bDepthCode);

// Opens the working state (keeping the reader and the line hooks): clip
// range and the attributes of the call.
void StripsOpen(IMG_STRIPS* st, DL_WRITER* w, const DL_BLTINFO* blt, DL_BRUSH* brush, DL_ATTR* attr,
                HDLCLIP hClip, const IMG_RECT* dst, WORD wBitsPixel);
// Chooses the encoder for the reader's output and takes the buffers, the
// line buffer sized for cBufPixels; DLERR_PARAM for lines the encoders
// cannot carry (checked before anything is taken), DLERR_NOMEMORY.
WORD StripsPrepare(IMG_STRIPS* st, BOOL fSurface, LONG cBufPixels);
// The page's pattern entry of the brush, when the brush is attached.
void StripsPattern(IMG_STRIPS* st);
// Returns the buffers; the nodes stay on the page.
void StripsClose(IMG_STRIPS* st);

// The palette record of cEntries 3-byte entries (blue, green, red): cUsed
// entries from the callback or the colour table, or with pTable NULL the
// two colours of DL_ATTR; the rest 0.
WORD BuildImagePalette(IMG_STRIPS* st, const RGBQUAD* pTable, DWORD cUsed, DWORD cEntries,
                       BYTE* pRecord);
// Stores the record as the palette list shared by the strips.
WORD StripsPalette(IMG_STRIPS* st, const BYTE* pRecord, DWORD cb);

// Node attributes of one strip: src in rotated source coordinates, dst in
// the printer's page.
void StripImageAttr(const IMG_STRIPS* st, IMAGEATTR* ia, const IMG_RECT* src, const IMG_RECT* dst);

// Links one strip node: attributes, data list of cb bytes, palette, clip,
// pattern, in the band of line end. DLERR_NOMEMORY when it fails (the data
// is freed).
WORD StripLink(IMG_STRIPS* st, const IMG_RECT* src, const IMG_RECT* dst, DL_CHUNK* data, DWORD cb,
               LONG end);

// Builds and links the strips of sent lines 0 to c - 1 over the destination
// lines (printer-scaled stepping; c equal to the destination lines gives
// the unscaled strips). fHeightFails: a strip height of -1 fails with 3.
// Returns 0, or the status to keep.
WORD StripsRun(IMG_STRIPS* st, LONG c, BOOL fHeightFails);

// The result of an image call: DLERR_PARAM is returned, any other failure
// is kept in the context.
LONG ImageResult(DL_WRITER* w, WORD wStatus);

// Fills m 16-bit source indices for a source extent n from origin o:
// index i takes entries floor(i m / n) to floor((i + 1) m / n) - 1.
void BuildScaleIndex(LONG n, LONG o, LONG m, WORD* out);

// Entries of the direct writer.
LONG ImageStretchBlt(DL_WRITER* w, DL_BLTINFO* blt, const BITMAPINFOHEADER* pbmi, const void* pBits,
                     DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP hClip);
LONG ImageBitBltEx(DL_WRITER* w, DL_BLTINFO* blt, DL_SURFACE* surf, DL_BRUSH* brush, DL_ATTR* attr,
                   HDLCLIP hClip, PFN_DlFillRect pfnFill);

// A bitmap source described for the readers; DLERR_PARAM outside the
// contract (depth, top-down rows, colour count, rectangle outside).
WORD BitmapReader(const BITMAPINFOHEADER* pbmi, const void* pBits, const DL_BLTINFO* blt,
                  IMG_READER* rd);
// A destination of cx x cy at the call's origin; FALSE when it is empty or
// leaves the 32-bit range.
BOOL ImageDestRect(const DL_BLTINFO* blt, LONG cx, LONG cy, RECTL* out);
// The bitmap reader and destination of a resampled image, whose 16-bit
// index tables bound the source rectangle.
WORD ResampledSource(const BITMAPINFOHEADER* pbmi, const void* pBits, const DL_BLTINFO* blt,
                     IMG_READER* rd, RECTL* dst);
// Colour table of a bitmap of up to 8 bits and its entry count.
const RGBQUAD* BitmapColorTable(const BITMAPINFOHEADER* pbmi, DWORD* pcEntries);
// Palette, grey map and reader output of a bitmap; DLERR_* or 0.
WORD BitmapColors(IMG_STRIPS* st, const BITMAPINFOHEADER* pbmi, BYTE* pGrey);

// Images that the writer resamples, and JPEG photos.
LONG ImageScaled(DL_WRITER* w, DL_BLTINFO* blt, const BITMAPINFOHEADER* pbmi, const void* pBits,
                 DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP hClip, BOOL fResolution);
LONG ImagePhoto(DL_WRITER* w, DL_BLTINFO* blt, const BITMAPINFOHEADER* pbmi, const void* pBits,
                DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP hClip, BOOL fResample);
