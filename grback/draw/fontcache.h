// The font and glyph cache of a direct writer: the records band emission
// reads to download fonts and glyphs into the printer's font store.
#pragma once

#include <cstddef>

#include "dlapi.h"
#include "spans.h"
#include "store.h"

struct DL_WRITER;

#define DL_FONTBUCKETS 257
#define DL_GLYPHBUCKETS 1024
#define DL_FONTKEYWORDS 11
#define DL_FACECHARS 32

// Key words of a font (DL_GLYPHINFO order).
#define DLKEY_KIND 0
#define DLKEY_FONTCODE 1
#define DLKEY_HEIGHT 7
#define DLKEY_WIDTH 8
#define DLKEY_ROTATION 10

typedef struct DLGLYPHREC {
    DWORD dwCost;
    WORD wGenMark;  // font store generation of the last download, 0 none
    WORD wCode;
    SHORT xPlaced;
    SHORT yPlaced;
    SHORT sAscent;
    SHORT sAdvance;
    SHORT sCellHeight;
    SHORT cx;
    SHORT cy;
    SHORT sAvgWidth;
    DWORD cbRun;
    DL_CHUNK* pRun;  // span-format run data in the font store, NULL for none
    struct DLGLYPHREC* pNext;
} DLGLYPHREC;

typedef struct DLFONTREC {
    WORD wFontId;
    WORD wGenMark;  // font store generation of the last header download, 0 none
    DWORD dwCost;
    WORD fRegion;
    SHORT sAngle;  // tenths of degrees
    WORD awKey[DL_FONTKEYWORDS];
    CHAR szFace[DL_FACECHARS + 1];
    DLGLYPHREC* apGlyphs[DL_GLYPHBUCKETS];
    struct DLFONTREC* pNext;
} DLFONTREC;

typedef struct DLFONTCACHE {
    WORD wLastFontId;
    DWORD dwBudget;
    DWORD dwUse;
    WORD wGeneration;
    DLFONTREC* apFonts[DL_FONTBUCKETS];
    // Fonts a flush dropped while the page's text still draws with them,
    // chained by pNext; released with the page's display list.
    DLFONTREC* pRetired;
} DLFONTCACHE;

static_assert(offsetof(DL_GLYPHINFO, wKind) == 0 && offsetof(DL_GLYPHINFO, wFontCode) == 2 &&
                  offsetof(DL_GLYPHINFO, wItalic) == 4 && offsetof(DL_GLYPHINFO, wWeight) == 6 &&
                  offsetof(DL_GLYPHINFO, wCharSet) == 8 &&
                  offsetof(DL_GLYPHINFO, wEscapement) == 10 &&
                  offsetof(DL_GLYPHINFO, wBoldExtra) == 12 &&
                  offsetof(DL_GLYPHINFO, wHeight) == 14 && offsetof(DL_GLYPHINFO, wWidth) == 16 &&
                  offsetof(DL_GLYPHINFO, wAvgWidth) == 18 &&
                  offsetof(DL_GLYPHINFO, wRotation) == 20 && offsetof(DL_GLYPHINFO, szFace) == 22 &&
                  offsetof(DL_GLYPHINFO, wCode) == 56 && offsetof(DL_GLYPHINFO, wAscent) == 58 &&
                  offsetof(DL_GLYPHINFO, xOrigin) == 60 && offsetof(DL_GLYPHINFO, yOrigin) == 62 &&
                  offsetof(DL_GLYPHINFO, wAdvance) == 64 &&
                  offsetof(DL_GLYPHINFO, wCellHeight) == 66 &&
                  offsetof(DL_GLYPHINFO, cxBitmap) == 68 &&
                  offsetof(DL_GLYPHINFO, cyBitmap) == 70 && offsetof(DL_GLYPHINFO, pjBits) == 72,
              "DL_GLYPHINFO offsets");
static_assert(sizeof(DL_GLYPHINFO) == 72 + sizeof(void*), "DL_GLYPHINFO size");

// Printer-memory cost of a font header.
#define DL_FONTHEADERCOST 4116

// Empties the cache record; the budget is the font store limit.
void FontCacheReset(DLFONTCACHE* fc, DWORD dwBudget);
// The newest glyph of the code in the font, or NULL.
DLGLYPHREC* GlyphFind(const DLFONTREC* font, WORD wCode);
// Sets the download generation of every font and glyph to 0.
void FontMarksClear(DLFONTCACHE* fc);

// The newest font of the key and face name, or NULL.
DLFONTREC* FontFind(const DLFONTCACHE* fc, const WORD awKey[DL_FONTKEYWORDS], const CHAR* pszFace);

// The font entries of a direct writer.
LONG DirectFontCache(DL_WRITER* w, DL_GLYPHINFO* gi);
LONG DirectFontQuery(DL_WRITER* w, DL_GLYPHINFO* gi);
LONG DirectFontFlush(DL_WRITER* w);
// Frees the fonts a flush retired; called once no page node points at them.
void FontRetiredRelease(DLFONTCACHE* fc);

// Row-scanner tables: entry s * 8 + e for the first run of set bits of a
// byte, s its first and e its last bit; bit 0 is the most significant bit
// in the forward table, the least significant in the backward one.
const WORD* RunTable(BOOL fBackward);

// One glyph bitmap as the run building reads it.
typedef struct DL_GLYPHBITS {
    const BYTE* pBits;
    LONG cx;  // true width in pixels
    LONG cy;
    LONG cbRow;  // (cx + 7) / 8
} DL_GLYPHBITS;

// The next run of set pixels on output line 'line' of the bitmap turned by
// the rotation code, at or after position p: TRUE with its first and last
// position.
BOOL GlyphRunNext(const DL_GLYPHBITS* b, WORD wRotation, LONG line, LONG p, LONG* pFirst,
                  LONG* pLast);
// Adds a span to the coder, cut into pieces the format can hold; when the
// coder is full, store(ctx) keeps its bytes and the coder is rewound.
bool SpanAddCut(DL_SPANCODER* c, SHORT line, LONG start, LONG length, bool (*store)(void*),
                void* ctx);
// Output lines of the turned bitmap.
LONG GlyphLines(const DL_GLYPHBITS* b, WORD wRotation);
