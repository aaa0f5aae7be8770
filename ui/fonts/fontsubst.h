// Font substitution: the table of TrueType faces printed with one of the
// printer's own fonts, stored with the printer as printer data, and the
// dialog and page that edit it.
#pragma once

#include <windows.h>

#include <cstddef>

#include "uicontext.h"

#define FONTSUBST_FACE_CHARS 32
#define FONTSUBST_ENTRY_BYTES 66
#define FONTSUBST_DEFAULTS 10
#define FONTSUBST_NONE 0xFFFF  // a face without a substitute
#define FONTSUBST_ROWS 7       // rows of the face list, one box beside each
#define FONTSUBST_PRINTER_FONTS 11

// One stored entry: the face name (terminated within its 32 characters
// unless it fills them) and the printer font's code. In the printer data
// the entries lie back to back, each written field by field, little-endian.
typedef struct _FONTSUBSTENTRY {
    WCHAR fsFaceName[FONTSUBST_FACE_CHARS];
    WORD fsDeviceFont;
} FONTSUBSTENTRY;
static_assert(offsetof(FONTSUBSTENTRY, fsDeviceFont) == 64);
static_assert(sizeof(FONTSUBSTENTRY) == FONTSUBST_ENTRY_BYTES);

// The printer fonts a box offers, in the order of its items: the code
// (the item data) and the name's string number.
typedef struct _PRINTERFONT {
    WORD pfCode;
    UINT pfNameId;
} PRINTERFONT;
extern const PRINTERFONT PrinterFonts[FONTSUBST_PRINTER_FONTS];

// Controls of templates 52, 53 and 131.
#define IDC_FONTLIST 1203
#define IDC_FONTBOX_FIRST 1204
#define IDC_FONTBOX_LAST 1210
#define IDC_FONTSCROLL 1211
#define IDC_FONTDEFAULTS 1212
#define IDC_FONTDESC 1214
#define IDC_FONTHELP 1215

// Entry bytes <-> record.
void EncodeFontSubstEntry(const FONTSUBSTENTRY* entry, BYTE* bytes);
void DecodeFontSubstEntry(const BYTE* bytes, FONTSUBSTENTRY* entry);

// The ten built-in entries (faces of the default language library, codes
// 0 to 40) into table when it is given; 10.
int GetDefaultFontSubst(PDRVGLOBALS globals, FONTSUBSTENTRY* table);
// The stored count, never more than the whole entries the stored table
// holds; 10 (the built-in defaults) when either value cannot be read or the
// table holds no whole entry. With a table of `capacity` entries: the
// entries put into it (at most capacity), 0 when none could be (no memory,
// a table too small for the defaults).
int ReadFontSubst(PDRVGLOBALS globals, HANDLE printer, FONTSUBSTENTRY* table, int capacity);
// The faces with a substitute, in list order: the table first, then the
// count. 1; 0 with the last error when the table cannot be built (nothing
// is written) or the printer refuses a value.
int WriteFontSubst(PUICONTEXT context);
// Every face's code from the stored table (builtIn FALSE) or the built-in
// defaults; faces the table does not name get FONTSUBST_NONE. FALSE, the
// codes as they were, when the table cannot be had.
BOOL LoadFontSubst(PUICONTEXT context, BOOL builtIn);

// The dialog and page (fontspage.cpp).
BOOL InitFontSubstDialog(HWND hwnd, PUICONTEXT context);
int CALLBACK CollectTrueTypeFaces(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type,
                                  LPARAM lParam);
void ShowFontSubstRows(HWND hwnd, PUICONTEXT context, int firstRow);
void DrawFontFaceItem(PUICONTEXT context, const DRAWITEMSTRUCT* item);
INT_PTR FontSubstProc(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The Image page's radio button of a TrueType handling value.
UINT TrueTypeModeRadio(int value);

// The context's face block (FONTSUBST_FACE_CHARS characters a face) and
// code block (one WORD a face), locked while the view lives. Either pointer
// is NULL when its block is missing.
class FontSubstBlocks {
public:
    explicit FontSubstBlocks(PUICONTEXT context);
    ~FontSubstBlocks();
    FontSubstBlocks(const FontSubstBlocks&) = delete;
    FontSubstBlocks& operator=(const FontSubstBlocks&) = delete;

    // Whether both blocks are there and hold count() faces.
    bool ok() const { return faces_ && codes_; }
    int count() const { return count_; }
    WCHAR* Face(int i) const { return faces_ + static_cast<size_t>(i) * FONTSUBST_FACE_CHARS; }
    WORD* codes() const { return codes_; }

private:
    HGLOBAL faceBlock_;
    HGLOBAL codeBlock_;
    WCHAR* faces_ = nullptr;
    WORD* codes_ = nullptr;
    int count_ = 0;
};
