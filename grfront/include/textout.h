// Text output: each string of DrvTextOut is drawn by a printer-resident
// font when its face and characters allow, else by downloading the glyph
// bitmaps the engine rasterised.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "dlapi.h"

struct DRVMODULES;
struct PDEV;
struct CLIPREC;

// RESIDENTFONT.fsFlags
#define RFF_JAPANESE 0x8000  // character set 128
#define RFF_VERTICAL 0x1000
#define RFF_PROPORTIONAL 0x0100
#define RFF_ITALIC 0x0010
#define RFF_BOLD 0x0001

#define RESIDENT_FONTS 24
#define FACE_CHARS 32

struct RESIDENTFONT {
    WORD wCode;  // DL_FONTINFO.wFontCode; 0x8000 marks the vertical form
    WORD wUnused;
    WORD fsFlags;
    WCHAR szName[FACE_CHARS];
};

// The rows of the resident-font table, 0..RESIDENT_FONTS - 1.
const RESIDENTFONT* ResidentFont(int row);
// The first row whose code is wCode, or -1.
int ResidentRowOfCode(WORD wCode);

// The character-code tables: the single byte of a special character (0
// when none), a code-page-932 lead byte, a byte the resident fonts do not
// print, and the block map entry of a character's high byte.
BYTE SpecialCharByte(WCHAR c);
BOOL IsLeadByte(BYTE b);
BOOL HasRefusedDeviceCode(BYTE b);
WORD BlockMapEntry(BYTE high);

// The device codes of cbIn / 2 characters in character set bCharSet, into
// out (room for two bytes per character); the bytes written.
ULONG UnicodeToDeviceCodes(BYTE* out, const WCHAR* pwc, ULONG cbIn, BYTE bCharSet);
// Some character of the string has no single-byte or special form in a
// character set other than 128.
BOOL HasUnmappableChar(STROBJ* pstro, BYTE bCharSet);

// Exact comparison of at most FACE_CHARS characters: 0 when equal.
int CompareFaceNames(const WCHAR* a, const WCHAR* b);
// Characters before the NUL, at most FACE_CHARS.
int FaceNameLength(const WCHAR* name);

// TRUE with the resident-font row when the printer can draw the string.
BOOL SelectDeviceFont(PDEV* dev, STROBJ* pstro, FONTOBJ* pfo, IFIMETRICS* pifi, const XFORML* pxf,
                      int* pRow, BOOL fUnmappable);

// Transform classes of the font records.
#define TEXTXF_AXIS 0
#define TEXTXF_QUARTER 1
#define TEXTXF_GENERAL 2
int TextXformClass(const XFORML* pxf);

// What one DrvTextOut call works with.
struct TEXTCALL {
    DRVMODULES* m;
    PDEV* dev;
    STROBJ* pstro;
    FONTOBJ* pfo;
    IFIMETRICS* pifi;
    XFORMOBJ* pxo;
    XFORML xf;
    DL_FONTINFO* font;
    DL_GLYPHINFO glyph;  // the template of every glyph record
    DL_ATTR attr;
    CLIPREC* clip;
};

// The font record of the call's font: row -1 for a download font, else
// the resident-font row. FALSE when the transform cannot be applied.
BOOL FillFontRecord(TEXTCALL* tc, int row);
// The records, then every glyph declared or downloaded; FALSE on failure.
BOOL BuildDeviceFont(TEXTCALL* tc, int row);
BOOL BuildDownloadFont(TEXTCALL* tc);
BOOL DeclareDeviceGlyphs(TEXTCALL* tc);
BOOL DownloadGlyphs(TEXTCALL* tc);
BOOL DrawDeviceString(TEXTCALL* tc);
BOOL DrawDownloadString(TEXTCALL* tc);

// Calls fn(glyph position, character) for every glyph of the string: the
// GLYPHPOS array with default placement, else the enumeration; nothing
// without a character array. FALSE when fn does, or the enumeration fails.
template <typename Fn>
BOOL WalkGlyphs(STROBJ* pstro, Fn fn);

// The (x, y) offset turned to the escapement.
void RotateTextOffset(LONG lEscapement, LONG* px, LONG* py);
// The box of one resident-font character at (x + dx, y + dy).
void GetCharBox(const DL_FONTINFO* font, LONG x, LONG y, LONG dx, LONG dy, RECTL* box);
// The box of a downloaded glyph at its position: its bitmap's rectangle,
// or the string's background rectangle when the bitmap is not available.
void GetGlyphBox(STROBJ* pstro, FONTOBJ* pfo, GLYPHPOS* pgp, RECTL* box);

template <typename Fn>
BOOL WalkGlyphs(STROBJ* pstro, Fn fn) {
    const WCHAR* pwc = pstro->pwszOrg;
    if (!pwc) return TRUE;
    if ((pstro->flAccel & SO_FLAG_DEFAULT_PLACEMENT) && pstro->pgp) {
        for (ULONG i = 0; i < pstro->cGlyphs; i++)
            if (!fn(&pstro->pgp[i], pwc[i])) return FALSE;
        return TRUE;
    }
    STROBJ_vEnumStart(pstro);
    ULONG done = 0;
    BOOL more;
    do {
        ULONG c = 0;
        GLYPHPOS* pgp = nullptr;
        more = STROBJ_bEnum(pstro, &c, &pgp);
        if (more == static_cast<BOOL>(DDI_ERROR) || (c && !pgp) || c > pstro->cGlyphs - done ||
            (more && !c))
            return FALSE;
        for (ULONG i = 0; i < c; i++)
            if (!fn(&pgp[i], pwc[done + i])) return FALSE;
        done += c;
    } while (more);
    return TRUE;
}
