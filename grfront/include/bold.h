// Simulated bold: glyph bitmaps of bold fonts thickened before they are
// sent, and the matching widening of their text boxes.
#pragma once

#include <windows.h>

struct PDEV;

// Indexes of PDEV.dvBold.
#define BOLD_MODE 0
#define BOLD_LIMIT1 1
#define BOLD_LIMIT2 2
#define BOLD_WIDTH1 3
#define BOLD_WIDTH2 4
#define BOLD_WIDTH3 5

// The glyph (1 bpp, rows of (*pcx + 7) / 8 bytes, *pcy rows) smeared by the
// stroke width along the escapement (0, 90, 180, 270): a new block from the
// driver arenas, with *pcx, *pcy the bitmap size to store and *plShift to
// add to the origin. NULL leaves all three as they were: no bold.
BYTE* EmboldenGlyph(PDEV* dev, LONG lEscapement, const BYTE* pjBits, ULONG* pcx, ULONG* pcy,
                    LONG* plShift);
// Stroke width in pixels for text of that height in pixels; 0 for none.
ULONG GetBoldWidth(PDEV* dev, ULONG cyPixels);
// Frees a block EmboldenGlyph made; NULL is allowed. 0.
int FreeBoldGlyph(PDEV* dev, BYTE* pjBits);
