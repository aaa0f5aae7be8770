// Block colour codec for 24-bit lines (blue, green, red): a pair of lines at
// a time in 2 x 2 blocks, coded as a bit stream of prefix codes in 32-bit
// big-endian words. Each call starts with fresh predictors, so every pair of
// lines decodes on its own. Four methods:
//   1 quantized colours, small tables       (lossy)
//   2 full-precision smooth blocks          (lossy)
//   3 2 x 2 transform, detail where needed   (lossy)
//   4 full transform, every coefficient sent (lossless)
#pragma once

#include <windows.h>

// Method from the DLIMG_BLOCKMODE bits (0x0F00) of an image's flags:
// 0x000 -> 1, 0x200 -> 3, 0x300 -> 4, every other value -> 2.
BYTE BlockMethodFromMode(WORD fsImage);

// Worst-case byte count of one call for n pixels (0 for an unknown method);
// a caller sizes its output buffer from these once.
DWORD BlockRowsBound(BYTE method, DWORD cPixels);
DWORD BlockLastRowBound(BYTE method, DWORD cPixels);

// The counts are 16-bit, so for long lines the transform methods may not
// fit: method 4 holds up to 6,720 pixels, method 3 up to 7,436, methods 1
// and 2 every line of up to 21,845 pixels. Returns the method itself when
// its worst case for a line pair (and a last line) of n pixels fits in
// 65,535 bytes, else the next method down that fits (4 -> 3 -> 2), or 0
// when none does. The strip's method byte must be the method returned.
BYTE BlockFitMethod(BYTE method, DWORD cPixels);

// Codes two lines of n pixels, the second cbLineDist bytes after the first.
// Returns the byte count (a multiple of 4, 0 for n = 0). Returns 0 without
// writing for a method other than 1-4 or when cbOut is below
// BlockRowsBound(method, n) (so a method whose worst case passes 16 bits is
// refused: see BlockFitMethod).
WORD EncodeBlockRows(BYTE method, const BYTE* pLine, WORD cbLineDist, BYTE* pOut, WORD cbOut,
                     WORD cPixels);

// Codes a last unpaired line of n pixels; cbLineDist is not read. Returns
// and refuses as EncodeBlockRows, against BlockLastRowBound.
WORD EncodeBlockLastRow(BYTE method, const BYTE* pLine, WORD cbLineDist, BYTE* pOut, WORD cbOut,
                        WORD cPixels);
