// The device helpers other parts of the driver use: technology name, port
// name, work folder, font-substitution table, halftone pattern size, the
// character-set table and the device's colour caches.
#pragma once

#include <windows.h>

struct PDEV;

// "MLC" for a non-zero argument, NULL for 0.
LPCSTR GetTechnologyName(int which);

// The printer's port name, at most 255 characters, into a buffer of
// DV_PORT_CHARS; an empty string when the printer cannot be read.
void GetPortName(HANDLE hPrinter, LPWSTR port);

// dvWorkDir = the drive of pdDriverDir followed by "_keslc\": TRUE, or FALSE
// with ERROR_INVALID_PARAMETER when pdDriverDir is missing or too long.
BOOL MakeWorkFolder(PDEV* dev);

// The font-substitution table of the printer (the user's with fUser, the
// installed defaults without): *count entries of DV_SUBST_ENTRY_SIZE bytes
// from the driver arenas, never more than the stored table holds; NULL with
// *count 0 when the values are missing, unreadable or too large.
BYTE* ReadFontSubstTable(HANDLE hPrinter, DWORD* count, BOOL fUser);

// The engine's halftone pattern size for the resolutions; 2 less with fFlag.
ULONG HalftonePatternSize(ULONG xDpi, ULONG yDpi, BOOL fFlag);

// The table of Windows character sets and ANSI code pages: the character set
// of a code page (0 when the table lacks it), the code page of a character
// set (0 when the table lacks it).
BYTE CharsetFromCodePage(UINT codePage);
UINT CodePageFromCharset(BYTE charset);

// dvSheetPaperState and dvNupSnapshot from the device's settings.
void TakeSheetPaperState(PDEV* dev);

// The transforms the engine made on one device handed to another, ahead of
// the other's own.
void MoveIcmTransforms(PDEV* from, PDEV* to);

// The device's four colour caches: made (a cache that cannot be made stays
// NULL), emptied, freed.
void CreateColorCaches(PDEV* dev);
void ResetColorCaches(PDEV* dev);
void FreeColorCaches(PDEV* dev);
