// Glyphs of every font reach the driver as bitmaps.
#include "hooks.h"

ULONG DrvGetGlyphMode(DRVMODULES*, DHPDEV, FONTOBJ*) { return FO_GLYPHBITS; }
