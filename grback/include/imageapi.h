// Image records of the writer interface (defined in dlapi.h): the
// argument of DlStretchBlt and DlBitBltEx, the surface of DlBitBltEx, the
// colour callback and the image flags of DL_ATTR.fsImage.
#pragma once

#include "dlapi.h"

// Bit 16 of the palette form's count: 4-byte output entries.
#define DLCB_QUADS 0x10000
