// The font and glyph cache of a direct writer: the records band emission
// reads to download fonts and glyphs into the printer's font store.
#pragma once

#include "store.h"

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
} DLFONTCACHE;

// Printer-memory cost of a font header.
#define DL_FONTHEADERCOST 4116

// Empties the cache record; the budget is the font store limit.
void FontCacheReset(DLFONTCACHE* fc, DWORD dwBudget);
// The newest glyph of the code in the font, or NULL.
DLGLYPHREC* GlyphFind(const DLFONTREC* font, WORD wCode);
// Sets the download generation of every font and glyph to 0.
void FontMarksClear(DLFONTCACHE* fc);
