// Device fonts: the per-device table of the printer's resident faces, built
// from the driver's font resources, and the helpers of the font hooks.
#pragma once

#include <windows.h>
#include <winddi.h>

// Resource types and ids in the driver module.
#define DEVFONT_RES_TYPE 258
#define GLYPHSET_RES_TYPE 260
#define GLYPHSET_RES_JAPANESE 2
#define GLYPHSET_RES_LATIN 3

// Layout of a font resource (little-endian, offsets from its start): its
// size, the offset of its IFIMETRICS, 52 zero bytes, 256 u16 widths, the
// offsets of five NUL-terminated byte strings (the glyph-set name first),
// then the IFIMETRICS with its names and simulations, then the strings.
#define DEVFONTRES_SIZE 0
#define DEVFONTRES_IFI_OFFSET 4
#define DEVFONTRES_WIDTHS 60
#define DEVFONTRES_STRINGS 572
#define DEVFONTRES_STRING_COUNT 5
#define DEVFONTRES_IFI 592

// A glyph-set resource: cjThis, flAccel, cGlyphsSupported, cRuns (u32 each),
// cRuns runs of {u16 wcLow, u16 cGlyphs, u32 phg (ignored)}, then the u32
// glyph handles of the runs in run order.
#define GLYPHSETRES_HEADER 16
#define GLYPHSETRES_RUN 8

#define DEVFONT_COUNT 4
#define GLYPHSET_SLOTS 6

struct GLYPHSETSLOT {
    const char* pszName;  // template name the font resources refer to
    ULONG ulCharSet;      // character-set number (informative)
    FD_GLYPHSET* pgs;     // loaded on first use (driver arenas), or NULL
};

struct DEVFONTENTRY {
    ULONG ulSlot;  // glyph-set slot of the face
    BYTE* pjRes;   // copy of the font resource (global memory)
};

struct DEVFONTTABLE {
    ULONG cFonts;
    HMODULE hModule;
    GLYPHSETSLOT aSlots[GLYPHSET_SLOTS];
    DEVFONTENTRY aFonts[DEVFONT_COUNT];  // face indexes 1 to 4
};

// The device's font table, with the number of faces it offers in *count
// (set first); NULL when a resource is missing or memory runs out, with
// nothing left allocated.
DEVFONTTABLE* BuildDeviceFontTable(HMODULE hModule, ULONG* count);
// NULL is allowed. Each loaded glyph set is freed once.
void FreeDeviceFontTable(DEVFONTTABLE* table);

// The resource copy of face index iFace (1..count), or NULL.
BYTE* GetDeviceFontRes(const DEVFONTTABLE* table, ULONG iFace);
// The IFIMETRICS of a resource copy.
IFIMETRICS* DeviceFontMetrics(BYTE* res);
// Width in font units of a character code (glyph handle) of the face.
LONG GetDeviceCharWidth(BYTE* res, ULONG code);
// The smallest integer not below the length of (x, y).
ULONGLONG VectorLength(LONG x, LONG y);
// Slot of the first of templates 0..3 named as the resource's glyph set; 2
// when none is.
ULONG FindGlyphSetSlot(const BYTE* res, ULONG cbRes);
// The glyph set of a face, loaded at its first use; NULL when there is none.
FD_GLYPHSET* GetFaceGlyphSet(DEVFONTTABLE* table, ULONG iFace);
// A glyph-set resource as a native FD_GLYPHSET in one arena block, its runs
// pointing into the block; NULL when it is missing, malformed or memory runs
// out.
FD_GLYPHSET* LoadGlyphSetRes(HMODULE hModule, ULONG id);
