// The text encoder: DlCharOut and DlStringOut on a direct writer, as text
// nodes of the page or, for fonts too large for the printer's font memory,
// as span regions drawn from the glyphs' run data.
#pragma once

#include <cstddef>

#include "dlapi.h"
#include "fontcache.h"

struct DL_WRITER;

// Character set whose double-byte codes (code page 932) are joined.
#define DL_CHARSET_SHIFTJIS 128

static_assert(offsetof(DL_FONTINFO, wKind) == 0 && offsetof(DL_FONTINFO, wFontCode) == 2 &&
                  offsetof(DL_FONTINFO, dwReserved) == 4 && offsetof(DL_FONTINFO, wHeight) == 8 &&
                  offsetof(DL_FONTINFO, wWidth) == 10 && offsetof(DL_FONTINFO, wEscapement) == 12 &&
                  offsetof(DL_FONTINFO, wAvgWidth) == 14 &&
                  offsetof(DL_FONTINFO, wMaxWidth) == 16 && offsetof(DL_FONTINFO, wLeading) == 18 &&
                  offsetof(DL_FONTINFO, wReserved20) == 20 &&
                  offsetof(DL_FONTINFO, wAscent) == 22 && offsetof(DL_FONTINFO, wItalic) == 24 &&
                  offsetof(DL_FONTINFO, wWeight) == 26 && offsetof(DL_FONTINFO, wBoldExtra) == 28 &&
                  offsetof(DL_FONTINFO, wFixedPitch) == 30 &&
                  offsetof(DL_FONTINFO, wReserved32) == 32 &&
                  offsetof(DL_FONTINFO, bUnderline) == 34 &&
                  offsetof(DL_FONTINFO, bStrikeOut) == 35 &&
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
