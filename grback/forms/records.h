// The record file that the form recorder and the page store write and the
// record player reads: record types, the fixed bodies and the file forms of
// the argument records, the recorder state and the recorder routines that
// both recorder kinds share.
//
// Every record is a u32 type, a fixed body whose size follows from the type,
// then the variable data whose lengths the body holds. No length prefix, no
// padding. All numbers are little-endian: the bodies are written as they lie
// in memory, which is the file's byte order on every target of the driver.
#pragma once

#include <bit>
#include <cstddef>

#include "dlapi.h"
#include "pool.h"
#include "writer.h"

static_assert(std::endian::native == std::endian::little, "record bodies are written as they lie");

// Record types.
#define DLREC_PAGEEND 1
#define DLREC_CLIPPATH 32
#define DLREC_CHAROUT 33
#define DLREC_STRINGOUT 34
#define DLREC_CHAROUT2 35    // not written; read like 33
#define DLREC_STRINGOUT2 36  // not written; read like 34
#define DLREC_RECTANGLE 37
#define DLREC_POLYLINE 38
#define DLREC_POLYGON 39
#define DLREC_POLYBEZIER 40
#define DLREC_FILLRECT 41
#define DLREC_BEGINNSCAN 42
#define DLREC_SCANLINE 43
#define DLREC_ENDNSCAN 44
#define DLREC_STRETCHBLT 45
#define DLREC_SCALEDBLT 46
#define DLREC_BITBLT 47  // not written; read by the player
#define DLREC_PIXEL 48
#define DLREC_GLYPH 114

// The file layer reads and writes in pieces of at most this many bytes;
// a skip drops bytes in pieces of DLREC_SKIPPIECE.
#define DLREC_PIECE 65535u
#define DLREC_SKIPPIECE 256u
// Most span elements (line header included) one span record carries, so
// that its span bytes fit a 16-bit length.
#define DLREC_MAXSPANS (0xFFFFu / 8)

// ---- File forms of the argument records (fields widened to 32 bits) ----

typedef struct DLF_RECT {
    LONG left, top, right, bottom;
} DLF_RECT;

typedef struct DLF_POINT {
    LONG x, y;
} DLF_POINT;

typedef struct DLF_ATTR {
    LONG lRop2;
    DWORD dwBkMode;
    DWORD crColorA;
    DWORD crColorB;
    DWORD dwImage;
} DLF_ATTR;

typedef struct DLF_PEN {
    DWORD dwKind;
    DWORD dwJoin;
    DWORD dwEndCap;
    DWORD dwWidth;
    DWORD dwReserved8;
    DWORD lMiterLimit;
    DWORD dwStyleMask;
    DWORD crColor;
} DLF_PEN;

typedef struct DLF_BRUSH {
    DWORD dwKind;
    DWORD xOrigin;
    DWORD yOrigin;
    DWORD crColorA;
    DWORD crColorB;
    DWORD cBitsPixel;
    DWORD cxPattern;
    DWORD cbPattern;  // pattern bytes that follow the form
} DLF_BRUSH;

typedef struct DLF_FONT {
    DWORD dwKind;
    DWORD dwFontCode;
    DWORD dwReserved;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lEscapement;
    DWORD dwAvgWidth;
    DWORD dwMaxWidth;
    DWORD dwLeading;
    DWORD dwReserved20;
    DWORD dwAscent;
    DWORD dwItalic;  // low byte of wItalic
    DWORD dwWeight;
    LONG lBoldExtra;
    LONG lFixedPitch;
    LONG lReserved32;
    DWORD dwUnderline;
    DWORD dwStrikeOut;
    DWORD dwCharSet;
    DWORD dwPitch;
    CHAR szFace[32];
    DWORD dwZero;
} DLF_FONT;

typedef struct DLF_BMIH {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    DWORD biPlanes;
    DWORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} DLF_BMIH;

// ---- Record bodies ----

typedef struct DLR_CLIPPATH {  // 32
    DWORD dwClip;
    DWORD dwKind;
    DWORD cPoints;
    DWORD cbPoints;
    DWORD cbTypes;  // cPoints when point types were passed, else 0
} DLR_CLIPPATH;

typedef struct DLR_TEXT {  // 33 and 34 (35 and 36)
    LONG x;
    LONG y;
    DLF_RECT rcBox;
    DWORD dwClip;
    DWORD dwCode;  // 33: the character code; 34: bytes of codes that follow
    DWORD cCodes;  // 33: 0
    DLF_FONT font;
    DLF_ATTR attr;
} DLR_TEXT;

typedef struct DLR_RECTANGLE {  // 37
    DLF_RECT rc;
    DWORD cbPen;
    DWORD cbBrush;
    DLF_ATTR attr;
    DWORD dwClip;
} DLR_RECTANGLE;

typedef struct DLR_POLYLINE {  // 38
    DWORD cPoints;
    DWORD cbPoints;
    DWORD cbPen;
    DLF_ATTR attr;
    DWORD dwClip;
} DLR_POLYLINE;

typedef struct DLR_POLYGON {  // 39
    DWORD cPoints;
    DWORD cbPoints;
    DWORD cbPen;
    DWORD cbBrush;
    DLF_ATTR attr;
    DWORD dwClip;
    DWORD dwFillMode;
} DLR_POLYGON;

typedef struct DLR_POLYBEZIER {  // 40
    DWORD cPoints;
    DWORD cbPoints;
    DWORD cbPen;
    DWORD cbBrush;
    DLF_ATTR attr;
    DWORD dwClip;
    DWORD cbTypes;
    DWORD dwFlags;
} DLR_POLYBEZIER;

typedef struct DLR_FILLRECT {  // 41
    DLF_RECT rc;
    DLF_ATTR attr;
    DWORD dwClip;
    DWORD cbBrush;
} DLR_FILLRECT;

typedef struct DLR_BEGINNSCAN {  // 42
    DWORD cbPen;
    DWORD cbBrush;
    DLF_ATTR attr;
    DLF_RECT rcClip;  // all 0 when none was passed
} DLR_BEGINNSCAN;

typedef struct DLR_SCANLINE {  // 43
    DWORD cSpans;              // element 0, the line header, included
} DLR_SCANLINE;

typedef struct DLR_STRETCHBLT {  // 45, and the head of 46
    LONG xDst;
    LONG yDst;
    LONG cxDst;
    LONG cyDst;
    LONG xSrc;  // 0: the stored image starts at the source origin
    LONG ySrc;
    LONG cxStored;
    LONG cyStored;
    DLF_BMIH bmih;
    DWORD cbPalette;  // entries x 4 below 16 bits; 12, the three masks, at 16 and 32 bits with
                      // BI_BITFIELDS
    DWORD cbImage;
    DWORD dwRop;
    DWORD cbBrush;
    DLF_ATTR attr;
    DWORD dwClip;
} DLR_STRETCHBLT;

typedef struct DLR_SCALEDBLT {  // 46
    DLR_STRETCHBLT blt;
    DWORD dwImageRes;
    DWORD dwDeviceRes;
} DLR_SCALEDBLT;

typedef struct DLR_BITBLT {  // 47
    LONG xDst;
    LONG yDst;
    LONG xSrc;
    LONG ySrc;
    LONG cx;
    LONG cy;
    DWORD dwSurfReserved;
    LONG cxSurface;
    LONG cLines;
    LONG lStride;
    LONG cPlanes;
    LONG cBitsPixel;
    DWORD dwUnused48;
    DWORD cbBits;
    DWORD dwRop;
    DWORD cbBrush;
    DLF_ATTR attr;
    DWORD dwClip;
} DLR_BITBLT;

typedef struct DLR_PIXEL {  // 48
    LONG x;
    LONG y;
    DLF_ATTR attr;
} DLR_PIXEL;

// 114: a glyph declared while a form was recorded. Every 16-bit value is
// stored zero-extended; its low 16 bits are what counts.
typedef struct DLR_GLYPH {
    DWORD adwKey[10];  // key words 0..9 of DL_GLYPHINFO
    DWORD dwDegrees;   // key word 10 as 0, 90, 180 or 270
    CHAR szFace[32];
    DWORD dwZero;
    DWORD dwCode;
    DWORD dwAscent;
    DWORD xOrigin;
    DWORD yOrigin;
    DWORD dwAdvance;
    DWORD dwCellHeight;
    DWORD cxBitmap;
    DWORD cyBitmap;
    DWORD cbBitmap;  // 0 for a device font, else ((cx + 7) / 8) x cy
} DLR_GLYPH;

#define DLREC_CHECK(type, field, offset) \
    static_assert(offsetof(type, field) == (offset), #type "." #field)
DLREC_CHECK(DLF_RECT, bottom, 12);
static_assert(sizeof(DLF_RECT) == 16 && sizeof(DLF_POINT) == 8, "rectangle and point forms");
DLREC_CHECK(DLF_ATTR, dwBkMode, 4);
DLREC_CHECK(DLF_ATTR, crColorA, 8);
DLREC_CHECK(DLF_ATTR, crColorB, 12);
DLREC_CHECK(DLF_ATTR, dwImage, 16);
static_assert(sizeof(DLF_ATTR) == 20, "attribute form");
DLREC_CHECK(DLF_PEN, dwJoin, 4);
DLREC_CHECK(DLF_PEN, dwEndCap, 8);
DLREC_CHECK(DLF_PEN, dwWidth, 12);
DLREC_CHECK(DLF_PEN, dwReserved8, 16);
DLREC_CHECK(DLF_PEN, lMiterLimit, 20);
DLREC_CHECK(DLF_PEN, dwStyleMask, 24);
DLREC_CHECK(DLF_PEN, crColor, 28);
static_assert(sizeof(DLF_PEN) == 32, "pen form");
DLREC_CHECK(DLF_BRUSH, xOrigin, 4);
DLREC_CHECK(DLF_BRUSH, yOrigin, 8);
DLREC_CHECK(DLF_BRUSH, crColorA, 12);
DLREC_CHECK(DLF_BRUSH, crColorB, 16);
DLREC_CHECK(DLF_BRUSH, cBitsPixel, 20);
DLREC_CHECK(DLF_BRUSH, cxPattern, 24);
DLREC_CHECK(DLF_BRUSH, cbPattern, 28);
static_assert(sizeof(DLF_BRUSH) == 32, "brush form");
DLREC_CHECK(DLF_FONT, dwFontCode, 4);
DLREC_CHECK(DLF_FONT, dwReserved, 8);
DLREC_CHECK(DLF_FONT, dwHeight, 12);
DLREC_CHECK(DLF_FONT, dwWidth, 16);
DLREC_CHECK(DLF_FONT, lEscapement, 20);
DLREC_CHECK(DLF_FONT, dwAvgWidth, 24);
DLREC_CHECK(DLF_FONT, dwMaxWidth, 28);
DLREC_CHECK(DLF_FONT, dwLeading, 32);
DLREC_CHECK(DLF_FONT, dwReserved20, 36);
DLREC_CHECK(DLF_FONT, dwAscent, 40);
DLREC_CHECK(DLF_FONT, dwItalic, 44);
DLREC_CHECK(DLF_FONT, dwWeight, 48);
DLREC_CHECK(DLF_FONT, lBoldExtra, 52);
DLREC_CHECK(DLF_FONT, lFixedPitch, 56);
DLREC_CHECK(DLF_FONT, lReserved32, 60);
DLREC_CHECK(DLF_FONT, dwUnderline, 64);
DLREC_CHECK(DLF_FONT, dwStrikeOut, 68);
DLREC_CHECK(DLF_FONT, dwCharSet, 72);
DLREC_CHECK(DLF_FONT, dwPitch, 76);
DLREC_CHECK(DLF_FONT, szFace, 80);
DLREC_CHECK(DLF_FONT, dwZero, 112);
static_assert(sizeof(DLF_FONT) == 116, "font form");
DLREC_CHECK(DLF_BMIH, biWidth, 4);
DLREC_CHECK(DLF_BMIH, biHeight, 8);
DLREC_CHECK(DLF_BMIH, biPlanes, 12);
DLREC_CHECK(DLF_BMIH, biBitCount, 16);
DLREC_CHECK(DLF_BMIH, biCompression, 20);
DLREC_CHECK(DLF_BMIH, biSizeImage, 24);
DLREC_CHECK(DLF_BMIH, biXPelsPerMeter, 28);
DLREC_CHECK(DLF_BMIH, biYPelsPerMeter, 32);
DLREC_CHECK(DLF_BMIH, biClrUsed, 36);
DLREC_CHECK(DLF_BMIH, biClrImportant, 40);
static_assert(sizeof(DLF_BMIH) == 44, "bitmap-header form");

DLREC_CHECK(DLR_CLIPPATH, dwKind, 4);
DLREC_CHECK(DLR_CLIPPATH, cPoints, 8);
DLREC_CHECK(DLR_CLIPPATH, cbPoints, 12);
DLREC_CHECK(DLR_CLIPPATH, cbTypes, 16);
static_assert(sizeof(DLR_CLIPPATH) == 20, "record 32");
DLREC_CHECK(DLR_TEXT, y, 4);
DLREC_CHECK(DLR_TEXT, rcBox, 8);
DLREC_CHECK(DLR_TEXT, dwClip, 24);
DLREC_CHECK(DLR_TEXT, dwCode, 28);
DLREC_CHECK(DLR_TEXT, cCodes, 32);
DLREC_CHECK(DLR_TEXT, font, 36);
DLREC_CHECK(DLR_TEXT, attr, 152);
static_assert(sizeof(DLR_TEXT) == 172, "records 33 to 36");
DLREC_CHECK(DLR_RECTANGLE, cbPen, 16);
DLREC_CHECK(DLR_RECTANGLE, cbBrush, 20);
DLREC_CHECK(DLR_RECTANGLE, attr, 24);
DLREC_CHECK(DLR_RECTANGLE, dwClip, 44);
static_assert(sizeof(DLR_RECTANGLE) == 48, "record 37");
DLREC_CHECK(DLR_POLYLINE, cbPoints, 4);
DLREC_CHECK(DLR_POLYLINE, cbPen, 8);
DLREC_CHECK(DLR_POLYLINE, attr, 12);
DLREC_CHECK(DLR_POLYLINE, dwClip, 32);
static_assert(sizeof(DLR_POLYLINE) == 36, "record 38");
DLREC_CHECK(DLR_POLYGON, cbPoints, 4);
DLREC_CHECK(DLR_POLYGON, cbPen, 8);
DLREC_CHECK(DLR_POLYGON, cbBrush, 12);
DLREC_CHECK(DLR_POLYGON, attr, 16);
DLREC_CHECK(DLR_POLYGON, dwClip, 36);
DLREC_CHECK(DLR_POLYGON, dwFillMode, 40);
static_assert(sizeof(DLR_POLYGON) == 44, "record 39");
DLREC_CHECK(DLR_POLYBEZIER, cbPoints, 4);
DLREC_CHECK(DLR_POLYBEZIER, cbPen, 8);
DLREC_CHECK(DLR_POLYBEZIER, cbBrush, 12);
DLREC_CHECK(DLR_POLYBEZIER, attr, 16);
DLREC_CHECK(DLR_POLYBEZIER, dwClip, 36);
DLREC_CHECK(DLR_POLYBEZIER, cbTypes, 40);
DLREC_CHECK(DLR_POLYBEZIER, dwFlags, 44);
static_assert(sizeof(DLR_POLYBEZIER) == 48, "record 40");
DLREC_CHECK(DLR_FILLRECT, attr, 16);
DLREC_CHECK(DLR_FILLRECT, dwClip, 36);
DLREC_CHECK(DLR_FILLRECT, cbBrush, 40);
static_assert(sizeof(DLR_FILLRECT) == 44, "record 41");
DLREC_CHECK(DLR_BEGINNSCAN, cbBrush, 4);
DLREC_CHECK(DLR_BEGINNSCAN, attr, 8);
DLREC_CHECK(DLR_BEGINNSCAN, rcClip, 28);
static_assert(sizeof(DLR_BEGINNSCAN) == 44, "record 42");
static_assert(sizeof(DLR_SCANLINE) == 4, "record 43");
DLREC_CHECK(DLR_STRETCHBLT, yDst, 4);
DLREC_CHECK(DLR_STRETCHBLT, cxDst, 8);
DLREC_CHECK(DLR_STRETCHBLT, cyDst, 12);
DLREC_CHECK(DLR_STRETCHBLT, xSrc, 16);
DLREC_CHECK(DLR_STRETCHBLT, ySrc, 20);
DLREC_CHECK(DLR_STRETCHBLT, cxStored, 24);
DLREC_CHECK(DLR_STRETCHBLT, cyStored, 28);
DLREC_CHECK(DLR_STRETCHBLT, bmih, 32);
DLREC_CHECK(DLR_STRETCHBLT, cbPalette, 76);
DLREC_CHECK(DLR_STRETCHBLT, cbImage, 80);
DLREC_CHECK(DLR_STRETCHBLT, dwRop, 84);
DLREC_CHECK(DLR_STRETCHBLT, cbBrush, 88);
DLREC_CHECK(DLR_STRETCHBLT, attr, 92);
DLREC_CHECK(DLR_STRETCHBLT, dwClip, 112);
static_assert(sizeof(DLR_STRETCHBLT) == 116, "record 45");
DLREC_CHECK(DLR_SCALEDBLT, dwImageRes, 116);
DLREC_CHECK(DLR_SCALEDBLT, dwDeviceRes, 120);
static_assert(sizeof(DLR_SCALEDBLT) == 124, "record 46");
DLREC_CHECK(DLR_BITBLT, yDst, 4);
DLREC_CHECK(DLR_BITBLT, xSrc, 8);
DLREC_CHECK(DLR_BITBLT, ySrc, 12);
DLREC_CHECK(DLR_BITBLT, cx, 16);
DLREC_CHECK(DLR_BITBLT, cy, 20);
DLREC_CHECK(DLR_BITBLT, dwSurfReserved, 24);
DLREC_CHECK(DLR_BITBLT, cxSurface, 28);
DLREC_CHECK(DLR_BITBLT, cLines, 32);
DLREC_CHECK(DLR_BITBLT, lStride, 36);
DLREC_CHECK(DLR_BITBLT, cPlanes, 40);
DLREC_CHECK(DLR_BITBLT, cBitsPixel, 44);
DLREC_CHECK(DLR_BITBLT, dwUnused48, 48);
DLREC_CHECK(DLR_BITBLT, cbBits, 52);
DLREC_CHECK(DLR_BITBLT, dwRop, 56);
DLREC_CHECK(DLR_BITBLT, cbBrush, 60);
DLREC_CHECK(DLR_BITBLT, attr, 64);
DLREC_CHECK(DLR_BITBLT, dwClip, 84);
static_assert(sizeof(DLR_BITBLT) == 88, "record 47");
DLREC_CHECK(DLR_PIXEL, y, 4);
DLREC_CHECK(DLR_PIXEL, attr, 8);
static_assert(sizeof(DLR_PIXEL) == 28, "record 48");
DLREC_CHECK(DLR_GLYPH, dwDegrees, 40);
DLREC_CHECK(DLR_GLYPH, szFace, 44);
DLREC_CHECK(DLR_GLYPH, dwZero, 76);
DLREC_CHECK(DLR_GLYPH, dwCode, 80);
DLREC_CHECK(DLR_GLYPH, dwAscent, 84);
DLREC_CHECK(DLR_GLYPH, xOrigin, 88);
DLREC_CHECK(DLR_GLYPH, yOrigin, 92);
DLREC_CHECK(DLR_GLYPH, dwAdvance, 96);
DLREC_CHECK(DLR_GLYPH, dwCellHeight, 100);
DLREC_CHECK(DLR_GLYPH, cxBitmap, 104);
DLREC_CHECK(DLR_GLYPH, cyBitmap, 108);
DLREC_CHECK(DLR_GLYPH, cbBitmap, 112);
static_assert(sizeof(DLR_GLYPH) == 116, "record 114");
#undef DLREC_CHECK

// Fixed body size of a record type; -1 for a type the file does not hold.
LONG RecordBodySize(DWORD dwType);

// ---- Recorder state and file layer ----

// Recorder state of both recorder kinds.
typedef struct DL_RECORDER {
    WORD fRecording;     // 0: the recorders do nothing
    WORD wStatus;        // 0, or DLERR_WRITE once a write failed; kept
    HANDLE hFile;        // NULL: no file open
    DWORD cbWritten;     // raised by every write and read: the file offset
    DWORD dwNextClip;    // id the next recorded clip takes
    DL_POOLOWNER owner;  // pool owner of the working buffers
} DL_RECORDER;

// The head of every recorder context: the context head, then the recorder
// state, which the drawing entries of kinds 1 and 2 reach through it.
typedef struct DL_RECCONTEXT {
    DLCONTEXT head;
    DL_RECORDER rec;
} DL_RECCONTEXT;

inline DL_RECORDER* RecorderOf(DLCONTEXT* ctx) {
    return &reinterpret_cast<DL_RECCONTEXT*>(ctx)->rec;
}

// CREATE_ALWAYS, read and write access, shared for both; position 0.
// FALSE when the file cannot be created (no file is open then).
BOOL RecFileCreate(DL_RECORDER* r, LPCWSTR path);
// OPEN_EXISTING, read access, shared for reading; position 0.
BOOL RecFileOpen(DL_RECORDER* r, LPCWSTR path);
// Closes the open file, if any; FALSE when closing failed.
BOOL RecFileClose(DL_RECORDER* r);
BOOL RecFileDelete(LPCWSTR path);
// Absolute position from the start of the file; sets the counter to it.
BOOL RecFileSeek(DL_RECORDER* r, DWORD offset);
// Reads cb bytes (drops them when buf is NULL); TRUE only when all arrived.
BOOL RecFileRead(DL_RECORDER* r, void* buf, DWORD cb);
// Writes cb bytes; nothing without an open file or after a failed write.
// Returns the recorder status: 0, or DLERR_WRITE.
WORD RecFileWrite(DL_RECORDER* r, const void* p, DWORD cb);
// The u32 type, then the body when there is one.
WORD RecFileWriteRecord(DL_RECORDER* r, DWORD dwType, const void* body, DWORD cbBody);
// The single end-of-job byte 0x04 to the printer of a direct writer.
WORD SendEndOfJob(DL_WRITER* w);

// ---- Converters between the Dl records and their file forms ----

void AttrToForm(const DL_ATTR* a, DLF_ATTR* f);
void AttrFromForm(const DLF_ATTR* f, DL_ATTR* a);
void PenToForm(const DL_PEN* p, DLF_PEN* f);
void PenFromForm(const DLF_PEN* f, DL_PEN* p);
// Pattern byte count of a brush (the rule of the brush form).
DWORD PatternBytes(WORD wKind, WORD cBitsPixel, WORD cxPattern);
void BrushToForm(const DL_BRUSH* b, DLF_BRUSH* f);
// pBits points at pPattern when the form carries pattern bytes, else NULL.
void BrushFromForm(const DLF_BRUSH* f, const BYTE* pPattern, DL_BRUSH* b);
void FontToForm(const DL_FONTINFO* fi, DLF_FONT* f);
// The face's last two bytes are 0.
void FontFromForm(const DLF_FONT* f, DL_FONTINFO* fi);
void BitmapHeaderToForm(const BITMAPINFOHEADER* h, DLF_BMIH* f);
// biSize is 40.
void BitmapHeaderFromForm(const DLF_BMIH* f, BITMAPINFOHEADER* h);
void GlyphToRecord(const DL_GLYPHINFO* g, DLR_GLYPH* r);
// Bitmap bytes of a glyph record: what the font cache reads of the bitmap,
// 0 for a device font or an empty bitmap.
DWORD GlyphBitmapBytes(const DL_GLYPHINFO* g);
// The rotation code back from degrees; pjBits is left NULL for the caller.
void GlyphFromRecord(const DLR_GLYPH* r, DL_GLYPHINFO* g);

// Intersection of A (right and bottom exclusive) with B (right and bottom
// inclusive), right and bottom exclusive; TRUE when it is not empty.
BOOL RectIntersect(const DLF_RECT* a, const DLF_RECT* b, DLF_RECT* out);
// Copies cPixels pixels of a 1- or 4-bit row from pixel xStart into a row
// starting at its first pixel, most significant bits first; the last
// partial byte's remaining low bits are 0. Returns 1 for other depths.
int RepackRow(const BYTE* src, DWORD xStart, DWORD cPixels, WORD cBitsPixel, BYTE* dst);

// ---- Recorders: one routine per drawing entry, for kinds 1 and 2 ----
// Each does nothing and returns 0 while not recording; else it writes its
// record and returns the recorder status (DLERR_WRITE after a failed write).

HDLCLIP RecClipPath(DL_RECORDER* r, DWORD dwKind, LONG cPoints, const POINTL* pPoints,
                    const BYTE* pTypes);
LONG RecRectangle(DL_RECORDER* r, const RECTL* pRect, const DL_PEN* pPen, const DL_BRUSH* pBrush,
                  const DL_ATTR* pAttr, HDLCLIP hClip);
LONG RecFillRect(DL_RECORDER* r, const RECTL* pRect, const DL_BRUSH* pBrush, const DL_ATTR* pAttr,
                 HDLCLIP hClip);
LONG RecPolyline(DL_RECORDER* r, LONG cPoints, const POINTL* pPoints, const DL_PEN* pPen,
                 const DL_ATTR* pAttr, HDLCLIP hClip);
LONG RecPolygon(DL_RECORDER* r, LONG cPoints, const POINTL* pPoints, const DL_PEN* pPen,
                const DL_BRUSH* pBrush, const DL_ATTR* pAttr, HDLCLIP hClip, DWORD dwFillMode);
LONG RecPolyBezier(DL_RECORDER* r, LONG cPoints, const POINTL* pPoints, const DL_PEN* pPen,
                   const DL_BRUSH* pBrush, const DL_ATTR* pAttr, HDLCLIP hClip, const BYTE* pTypes,
                   DWORD dwFlags);
LONG RecBeginNscan(DL_RECORDER* r, const DL_PEN* pPen, const DL_BRUSH* pBrush, const DL_ATTR* pAttr,
                   const RECTL* pClip);
LONG RecScanline(DL_RECORDER* r, LONG cSpans, const DL_SPAN* pSpans);
LONG RecEndNscan(DL_RECORDER* r);
LONG RecPixel(DL_RECORDER* r, LONG x, LONG y, const DL_ATTR* pAttr);
LONG RecCharOut(DL_RECORDER* r, LONG x, LONG y, const RECTL* pBox, HDLCLIP hClip, WORD wCode,
                const DL_FONTINFO* pFont, const DL_ATTR* pAttr);
LONG RecStringOut(DL_RECORDER* r, LONG x, LONG y, const RECTL* pBox, HDLCLIP hClip,
                  const void* pCodes, LONG cCodes, const DL_FONTINFO* pFont, const DL_ATTR* pAttr);
LONG RecStretchBlt(DL_RECORDER* r, const DL_BLTINFO* pBlt, const BITMAPINFOHEADER* pbmi,
                   const void* pBits, const DL_BRUSH* pBrush, DL_ATTR* pAttr, HDLCLIP hClip);
// Record 114 of a glyph declared while recording.
LONG RecGlyph(DL_RECORDER* r, const DL_GLYPHINFO* pGlyph);
