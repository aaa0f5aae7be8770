// The page set-up record of the direct writer and the page set-up bytes of
// the page header, computed from DL_PAGEINFO.
#pragma once

#include "dlapi.h"

// Paper byte of a size the printer does not know: the custom size follows.
#define DL_PAPER_CUSTOM 0x1F

typedef struct DL_PAGESETUP {
    WORD cxPage;  // printable size in the printer's orientation
    WORD cyPage;
    WORD cxPaper;  // paper size in the printer's orientation
    WORD cyPaper;
    BYTE bFlags;
    BYTE bPaper;
    BYTE bMedia;
    BYTE bResolution;
    BYTE bColor;
    BYTE bSource;
    BYTE bFinisher;
    SHORT cbPageData;
    BYTE* pPageData;  // channel pool memory, or NULL
} DL_PAGESETUP;

// Rotation code 0 to 3 of an angle of 90, 180 or 270 degrees; 0 for any other.
WORD RotationCode(SHORT nAngle);
BYTE PaperByte(WORD wPaper);
BYTE MediaByte(WORD wMedia);
BYTE SourceByte(WORD wSource);
// Fills the sizes (turned for rotation codes 1 and 3) and the set-up bytes;
// the page data is left alone.
void PageSetupFill(DL_PAGESETUP* ps, const DL_PAGEINFO* pi, WORD wRotation);
