// Interface of the page-description writer tqemit.dll: the records the
// graphics driver fills, the status, query and control codes, and the table
// of the 30 writer functions that EnableModule hands out.
#pragma once

#include <windows.h>

#include "formfile.h"
#include "modproto.h"

// Opaque writer context; its first field is the kind.
typedef struct DLCONTEXT DLCONTEXT;

// Drawing records, defined with the encoders that read them.
struct DL_ATTR;
struct DL_PEN;
struct DL_BRUSH;
struct DL_SPAN;
struct DL_FONTINFO;
struct DL_GLYPHINFO;
struct DL_BLTINFO;
struct DL_SURFACE;
struct DL_CLIPNODE;
typedef struct DL_CLIPNODE* HDLCLIP;

// DL_INITINFO.wKind: the low 4 bits choose the context kind.
#define DLI_KIND_MASK 0x000F
#define DLI_KIND_DIRECT 0
#define DLI_KIND_OVERLAY 1
#define DLI_KIND_PAGESTORE 2
#define DLI_INCLUSIVE 0x0100

typedef struct DL_INITINFO {
    WORD wKind;
    WORD cLimits;
    DWORD* pdwLimits;  // [0] font store, [1] object store, [2] pattern store, [3] image strips
    HANDLE hPrinter;
    DWORD dwJobId;
    LPCWSTR pwszWorkDir;  // ends in a backslash; NULL: "_keslc\" on the system drive
    LPCWSTR pwszOverlayFile;
} DL_INITINFO;

// Writer status: a 16-bit code returned sign-extended in a LONG.
#define DLERR_OK 0
#define DLERR_PARAM 1
#define DLERR_ABORTED 2
#define DLERR_NOMEMORY 3
#define DLERR_OPEN 4
#define DLERR_WRITE 5

// DlGetInfo queries.
#define DLGI_ROTATION 1
#define DLGI_STATUS 2
#define DLGI_OBJECTCOUNT 3

typedef struct DL_JOBINFO {
    WORD wModelHi;
    WORD wModelLo;
    WORD wJobValue;
    SHORT wCollate;
    WORD wPrinterSort;  // non-zero: the printer collates
    SHORT cCopies;
    LPCSTR pszDocName;
    PVOID pvOwner;
    WORD cbJobData;
    const BYTE* pJobData;
} DL_JOBINFO;

typedef struct DL_PAGEINFO {
    WORD cxPage;
    WORD cyPage;
    WORD cxPaper;
    WORD cyPaper;
    WORD cyBand;
    SHORT nAngle;
    WORD fwOrient;
    WORD wPaper;
    WORD wMedia;
    WORD wDpi;
    WORD wFeed;
    WORD wColor;
    WORD wBits;
    WORD wSource;
    WORD wSourceFlag;
    LONG lFinisher;
    WORD wCollate;
    WORD wSortStack;
    SHORT cbPageData;
    const BYTE* pPageData;
} DL_PAGEINFO;

typedef struct DL_ENDINFO {
    SHORT cbData;
    PVOID pData;
} DL_ENDINFO;

typedef struct DL_COLLATEINFO {
    SHORT wCollate;
    SHORT wPrinterSort;
} DL_COLLATEINFO;

// DlControl codes.
#define DLOP_PAGESETUP 1
#define DLOP_SETCOPIES 2
#define DLOP_SETCOLLATE 3
#define DLOP_SETROTATION 4
#define DLOP_SETPAGEDATA 99
// Output of a page store's stored pages.
#define DLOP_PLAYREVERSE 100
#define DLOP_OUTJOBSTART 101
#define DLOP_OUTJOBEND 102
#define DLOP_OUTPAGESTART 103
#define DLOP_OUTPAGEEND 104

// The longest attribute strings one header command can carry.
#define DL_MAXJOBDATA 16342
#define DL_MAXPAGEDATA 16374

// The writer functions, in the slot order of DLFUNCTIONS.
typedef DLCONTEXT* (*PFN_DlInitialize)(DL_INITINFO* pInit);
typedef LONG (*PFN_DlTerminate)(DLCONTEXT* ctx);
typedef LONG (*PFN_DlJobStart)(DLCONTEXT* ctx, DL_JOBINFO* pJob);
typedef LONG (*PFN_DlJobEnd)(DLCONTEXT* ctx, DL_ENDINFO* pEnd);
typedef LONG (*PFN_DlPageStart)(DLCONTEXT* ctx, DL_PAGEINFO* pPage);
typedef LONG (*PFN_DlPageEnd)(DLCONTEXT* ctx, DL_ENDINFO* pEnd);
typedef LONG (*PFN_DlAbort)(DLCONTEXT* ctx);
typedef LONG (*PFN_DlGetInfo)(DLCONTEXT* ctx, WORD wQuery, LONG_PTR unused);
typedef LONG (*PFN_DlControl)(DLCONTEXT* ctx, DWORD dwCode, PVOID pData, LONG_PTR unused);
typedef LONG (*PFN_DlFontFlush)(DLCONTEXT* ctx);
typedef LONG (*PFN_DlFontQuery)(DLCONTEXT* ctx, DL_GLYPHINFO* pGlyph);
typedef LONG (*PFN_DlFontCache)(DLCONTEXT* ctx, DL_GLYPHINFO* pGlyph);
typedef LONG (*PFN_DlPlayOverlay)(DLCONTEXT* ctx, DL_PAGEINFO* pPage, LPCWSTR pwszForm, LONG nPage,
                                  const LONG* pOffset, const RECTL* pClip, LONG fCheck);
typedef HDLCLIP (*PFN_DlClipPath)(DLCONTEXT* ctx, DWORD dwKind, LONG cPoints, const POINTL* pPoints,
                                  const BYTE* pTypes);
typedef LONG (*PFN_DlRectangle)(DLCONTEXT* ctx, const RECTL* pRect, DL_PEN* pPen, DL_BRUSH* pBrush,
                                DL_ATTR* pAttr, HDLCLIP hClip);
typedef LONG (*PFN_DlFillRect)(DLCONTEXT* ctx, const RECTL* pRect, DL_BRUSH* pBrush, DL_ATTR* pAttr,
                               HDLCLIP hClip);
typedef LONG (*PFN_DlPolyline)(DLCONTEXT* ctx, LONG cPoints, const POINTL* pPoints, DL_PEN* pPen,
                               DL_ATTR* pAttr, HDLCLIP hClip);
typedef LONG (*PFN_DlPolygon)(DLCONTEXT* ctx, LONG cPoints, const POINTL* pPoints, DL_PEN* pPen,
                              DL_BRUSH* pBrush, DL_ATTR* pAttr, HDLCLIP hClip, DWORD dwFillMode);
typedef LONG (*PFN_DlPolyBezier)(DLCONTEXT* ctx, LONG cPoints, const POINTL* pPoints, DL_PEN* pPen,
                                 DL_BRUSH* pBrush, DL_ATTR* pAttr, HDLCLIP hClip,
                                 const BYTE* pTypes, DWORD dwFlags);
typedef LONG (*PFN_DlBeginNscan)(DLCONTEXT* ctx, DL_PEN* pPen, DL_BRUSH* pBrush, DL_ATTR* pAttr,
                                 const RECTL* pClip);
typedef LONG (*PFN_DlScanline)(DLCONTEXT* ctx, LONG cSpans, const DL_SPAN* pSpans, LONG_PTR unused);
typedef LONG (*PFN_DlEndNscan)(DLCONTEXT* ctx);
typedef LONG (*PFN_DlPixel)(DLCONTEXT* ctx, LONG x, LONG y, DL_ATTR* pAttr);
typedef LONG (*PFN_DlCharOut)(DLCONTEXT* ctx, LONG x, LONG y, const RECTL* pBox, HDLCLIP hClip,
                              WORD wCode, DL_FONTINFO* pFont, DL_ATTR* pAttr);
typedef LONG (*PFN_DlStringOut)(DLCONTEXT* ctx, LONG x, LONG y, const RECTL* pBox, HDLCLIP hClip,
                                const void* pCodes, LONG cCodes, DL_FONTINFO* pFont,
                                DL_ATTR* pAttr);
typedef LONG (*PFN_DlStretchBlt)(DLCONTEXT* ctx, DL_BLTINFO* pBlt, const BITMAPINFOHEADER* pbmi,
                                 const void* pBits, DL_BRUSH* pBrush, DL_ATTR* pAttr,
                                 HDLCLIP hClip);
typedef LONG (*PFN_DlBitBltEx)(DLCONTEXT* ctx, DL_BLTINFO* pBlt, DL_SURFACE* pSurface,
                               DL_BRUSH* pBrush, DL_ATTR* pAttr, HDLCLIP hClip);
typedef LONG (*PFN_DlStartBitBlt)(DLCONTEXT* ctx, LONG_PTR a1, LONG_PTR a2, LONG_PTR a3,
                                  LONG_PTR a4, LONG_PTR a5, LONG_PTR a6, LONG_PTR a7, LONG_PTR a8,
                                  LONG_PTR a9, LONG_PTR a10);
typedef LONG (*PFN_DlBitBlt)(DLCONTEXT* ctx, LONG_PTR unused);
typedef LONG (*PFN_DlEndBitBlt)(DLCONTEXT* ctx);

typedef struct DLFUNCTIONS {
    PFN_DlInitialize pfnDlInitialize;
    PFN_DlTerminate pfnDlTerminate;
    PFN_DlJobStart pfnDlJobStart;
    PFN_DlJobEnd pfnDlJobEnd;
    PFN_DlPageStart pfnDlPageStart;
    PFN_DlPageEnd pfnDlPageEnd;
    PFN_DlAbort pfnDlAbort;
    PFN_DlGetInfo pfnDlGetInfo;
    PFN_DlControl pfnDlControl;
    PFN_DlFontFlush pfnDlFontFlush;
    PFN_DlFontQuery pfnDlFontQuery;
    PFN_DlFontCache pfnDlFontCache;
    PFN_DlPlayOverlay pfnDlPlayOverlay;
    PFN_DlClipPath pfnDlClipPath;
    PFN_DlRectangle pfnDlRectangle;
    PFN_DlFillRect pfnDlFillRect;
    PFN_DlPolyline pfnDlPolyline;
    PFN_DlPolygon pfnDlPolygon;
    PFN_DlPolyBezier pfnDlPolyBezier;
    PFN_DlBeginNscan pfnDlBeginNscan;
    PFN_DlScanline pfnDlScanline;
    PFN_DlEndNscan pfnDlEndNscan;
    PFN_DlPixel pfnDlPixel;
    PFN_DlCharOut pfnDlCharOut;
    PFN_DlStringOut pfnDlStringOut;
    PFN_DlStretchBlt pfnDlStretchBlt;
    PFN_DlBitBltEx pfnDlBitBltEx;
    PFN_DlStartBitBlt pfnDlStartBitBlt;
    PFN_DlBitBlt pfnDlBitBlt;
    PFN_DlEndBitBlt pfnDlEndBitBlt;
} DLFUNCTIONS;

#define DL_FUNCTION_COUNT 30
static_assert(sizeof(DLFUNCTIONS) == DL_FUNCTION_COUNT * sizeof(void*), "one pointer per slot");

// Drawing attributes of every drawing call except DlClipPath.
typedef struct DL_ATTR {
    SHORT wRop2;   // R2 raster operation 1 to 16; 7 selects the XOR forms
    WORD wBkMode;  // 1 transparent, 2 opaque
    DWORD crColorA;
    DWORD crColorB;
    WORD fsImage;
} DL_ATTR;

#define DLPEN_NULL 1
#define DLJOIN_ROUND 0
#define DLJOIN_BEVEL 1
#define DLJOIN_MITER 2
#define DLEND_ROUND 0
#define DLEND_BUTT 1
#define DLEND_SQUARE 2

// Outline of a drawing call; NULL means no outline.
typedef struct DL_PEN {
    WORD wKind;
    WORD wJoin;
    WORD wEndCap;
    WORD wWidth;
    WORD wReserved8;    // low byte sent as the pen extra byte
    DWORD lMiterLimit;  // times 256
    DWORD dwStyleMask;  // 32 dash steps, bit 31 first
    DWORD crColor;
} DL_PEN;

#define DLBR_SOLID 0
#define DLBR_NULL 1
#define DLBR_MONOPAT 2
#define DLBR_COLORPAT 3

// Fill of a drawing call; NULL means no fill.
typedef struct DL_BRUSH {
    WORD wKind;
    WORD xOrigin;
    WORD yOrigin;
    DWORD crColorA;     // solid colour, or colour of set bits
    DWORD crColorB;     // colour of clear bits
    WORD cBitsPixel;    // 1 or 24
    WORD cxPattern;     // 16, 32 or 64
    const BYTE* pBits;  // rows top to bottom, one-bit rows most significant bit first
} DL_BRUSH;

// DlClipPath kinds.
#define DLPATH_RECT 1
#define DLPATH_POLYGON 2
#define DLPATH_BEZIER 3
#define DLPATH_WINDING 0x100

// One element of a DlScanline array; element 0 is the line header, whose
// x1 is the line's y.
typedef struct DL_SPAN {
    LONG x0;
    LONG x1;  // exclusive
} DL_SPAN;

// Font kinds of DL_FONTINFO and DL_GLYPHINFO.
#define DLFONT_NAMED 0
#define DLFONT_DEVICE 1
#define DLFONT_DOWNLOAD 2

// Font of DlCharOut and DlStringOut.
typedef struct DL_FONTINFO {
    WORD wKind;
    WORD wFontCode;
    DWORD dwReserved;
    WORD wHeight;
    WORD wWidth;
    SHORT wEscapement;
    WORD wAvgWidth;
    WORD wMaxWidth;
    WORD wLeading;
    WORD wReserved20;
    WORD wAscent;
    WORD wItalic;
    WORD wWeight;
    SHORT wBoldExtra;
    SHORT wFixedPitch;
    SHORT wReserved32;
    BYTE bUnderline;
    BYTE bStrikeOut;
    BYTE bCharSet;
    BYTE bPitch;
    CHAR szFace[34];
} DL_FONTINFO;
static_assert(sizeof(DL_FONTINFO) == 72, "DL_FONTINFO size");

// One font key, its face name and one glyph of DlFontCache and DlFontQuery.
typedef struct DL_GLYPHINFO {
    WORD wKind;
    WORD wFontCode;
    SHORT wItalic;
    SHORT wWeight;
    WORD wCharSet;
    SHORT wEscapement;
    SHORT wBoldExtra;
    SHORT wHeight;
    SHORT wWidth;
    SHORT wAvgWidth;
    WORD wRotation;
    CHAR szFace[34];
    WORD wCode;
    SHORT wAscent;
    SHORT xOrigin;
    SHORT yOrigin;
    SHORT wAdvance;
    SHORT wCellHeight;
    SHORT cxBitmap;
    SHORT cyBitmap;
    const BYTE* pjBits;  // 1 bit per pixel, rows top to bottom, (width + 7) / 8 bytes each
} DL_GLYPHINFO;

// Colour callback: palette form (user, count | 0x10000 for 4-byte entries,
// RGBQUAD in, out, fsImage) returns the count; line form (user, pixels,
// count, bits per pixel, fsImage) converts in place.
typedef LONG (*PFN_DLCOLORCB)(PVOID pvUser, LONG_PTR a1, LONG_PTR a2, LONG_PTR a3, WORD fsImage);

// Image argument of DlStretchBlt and DlBitBltEx.
typedef struct DL_BLTINFO {
    PVOID pvUser;
    PFN_DLCOLORCB pfnColor;
    DWORD dwRop;
    LONG xSrc;
    LONG ySrc;
    LONG cxSrc;
    LONG cySrc;
    LONG xDst;
    LONG yDst;
    LONG cxDst;
    LONG cyDst;
    WORD wImageRes;
    WORD wDeviceRes;
    WORD wSmoothing;
    WORD wReserved;
} DL_BLTINFO;

// Source of DlBitBltEx, rows top-down.
typedef struct DL_SURFACE {
    DWORD dwReserved;
    LONG cx;
    LONG cLines;
    LONG lStride;
    SHORT cPlanes;  // 3 with 8 bits per pixel: planar blue, green, red
    SHORT cBitsPixel;
    const void* pvBits;  // top line
} DL_SURFACE;

// DL_ATTR.fsImage
#define DLIMG_KINDMASK 0xF000
#define DLIMG_PHOTO 0x1000
#define DLIMG_PLANAR 0x2000
#define DLIMG_BLOCK 0x3000
#define DLIMG_BLOCKMODE 0x0F00
#define DLIMG_GRAYMAP 0x0080
#define DLIMG_PLAIN 0x0040
#define DLIMG_TURN90 0x0010
#define DLIMG_FLAG80 0x0001
