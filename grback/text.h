// The text encoder: DlCharOut and DlStringOut on a direct writer, as text
// nodes of the page or, for fonts too large for the printer's font memory,
// as span regions drawn from the glyphs' run data.
#pragma once

#include <cstddef>

#include "dlapi.h"
#include "fontcache.h"

struct DL_WRITER;

// Font kinds: the first field of DL_FONTINFO and DL_GLYPHINFO.
#define DLFONT_NAMED 0     // character bytes, bitmaps downloaded or drawn as regions
#define DLFONT_DEVICE 1    // character bytes of a printer-resident font
#define DLFONT_DOWNLOAD 2  // 16-bit glyph handles, bitmaps downloaded

// Character set whose double-byte codes (code page 932) are joined.
#define DL_CHARSET_SHIFTJIS 128

typedef struct DL_FONTINFO {
    WORD wKind;
    WORD wFontCode;  // kind 1: the printer's device-font code
    DWORD dwReserved4;
    WORD wHeight;
    WORD wWidth;  // 0: same as the height
    SHORT wEscapement;
    WORD wAvgWidth;  // also the overhang of bold or italic text
    WORD wMaxWidth;
    WORD wLeading;  // kind 1: taken off the height in the key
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
static_assert(offsetof(DL_FONTINFO, wKind) == 0 && offsetof(DL_FONTINFO, wFontCode) == 2 &&
                  offsetof(DL_FONTINFO, dwReserved4) == 4 && offsetof(DL_FONTINFO, wHeight) == 8 &&
                  offsetof(DL_FONTINFO, wWidth) == 10 && offsetof(DL_FONTINFO, wEscapement) == 12 &&
                  offsetof(DL_FONTINFO, wAvgWidth) == 14 && offsetof(DL_FONTINFO, wMaxWidth) == 16 &&
                  offsetof(DL_FONTINFO, wLeading) == 18 && offsetof(DL_FONTINFO, wReserved20) == 20 &&
                  offsetof(DL_FONTINFO, wAscent) == 22 && offsetof(DL_FONTINFO, wItalic) == 24 &&
                  offsetof(DL_FONTINFO, wWeight) == 26 && offsetof(DL_FONTINFO, wBoldExtra) == 28 &&
                  offsetof(DL_FONTINFO, wFixedPitch) == 30 &&
                  offsetof(DL_FONTINFO, wReserved32) == 32 &&
                  offsetof(DL_FONTINFO, bUnderline) == 34 && offsetof(DL_FONTINFO, bStrikeOut) == 35 &&
                  offsetof(DL_FONTINFO, bCharSet) == 36 && offsetof(DL_FONTINFO, bPitch) == 37 &&
                  offsetof(DL_FONTINFO, szFace) == 38,
              "DL_FONTINFO offsets");
static_assert(sizeof(DL_FONTINFO) == 72, "DL_FONTINFO size");

// The cache key and face name of a string's font.
void TextFontKey(const DL_FONTINFO* fi, WORD wRotation, WORD awKey[DL_FONTKEYWORDS],
                 CHAR szFace[DL_FACECHARS + 1]);

LONG DirectCharOut(DL_WRITER* w, LONG x, LONG y, const RECTL* pBox, HDLCLIP hClip, WORD wCode,
                   const DL_FONTINFO* pFont, const DL_ATTR* pAttr);
LONG DirectStringOut(DL_WRITER* w, LONG x, LONG y, const RECTL* pBox, HDLCLIP hClip,
                     const void* pCodes, LONG cCodes, const DL_FONTINFO* pFont,
                     const DL_ATTR* pAttr);
