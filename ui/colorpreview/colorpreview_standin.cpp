// Stand-in of the colour-adjustment preview until it is built: no cache,
// colours unchanged, nothing drawn.
#include "colorpreview.h"

PCOLORCACHEENTRY CreateColorCache(void) { return NULL; }
void FreeColorCache(PCOLORCACHEENTRY) {}
void ClearColorCache(PCOLORCACHEENTRY) {}
// Each lookup is a miss and leaves the value unwritten, so callers must convert the colour
// themselves.
int LookupColorCache(const COLORCACHEENTRY*, DWORD, DWORD*) { return 0; }
int StoreColorCache(PCOLORCACHEENTRY, DWORD, DWORD) { return 0; }
DWORD AdjustColor(const DRVDEVMODE*, DWORD colour) { return colour; }
// The low byte is the red channel, which equals the grey level only when all channels are equal:
// 0x808080 gives 0x80.
DWORD AdjustGrey(const DRVDEVMODE*, DWORD colour) { return colour & 0xFF; }
// The output table is left as the caller had it.
void ConvertPaletteColor(PUICONTEXT, const DRVDEVMODE*, UINT, const RGBQUAD*, RGBQUAD*) {}
void ConvertPaletteGrey(PUICONTEXT, const DRVDEVMODE*, UINT, const RGBQUAD*, RGBQUAD*) {}
BOOL BlitPreview(HDC, const RECT*, HBITMAP, const RECT*) { return FALSE; }
void DrawColorPreview(HWND, PUICONTEXT, int, int) {}
