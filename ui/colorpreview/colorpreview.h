// The colour-adjustment preview of the Colour and Mono pages: the colour
// cache, the adjustment formulas and the drawing of the sample pictures.
#pragma once

#include <windows.h>

#include "uicontext.h"

#define COLOR_CACHE_ENTRIES 1999

// The sample pictures of the controls library (RT_BITMAP).
#define IDB_COLOR_PREVIEW 95
#define IDB_MONO_PREVIEW 96

// The preview controls of the Colour and Mono pages.
#define IDC_COLOR_PREVIEW 1102
#define IDC_MONO_PREVIEW 1152

typedef struct _PREVIEWCACHEENTRY {
    WORD used;
    DWORD key;
    DWORD value;
} PREVIEWCACHEENTRY, *PPREVIEWCACHEENTRY;

PPREVIEWCACHEENTRY CreateColorCache(void);
void FreeColorCache(PPREVIEWCACHEENTRY cache);
void ClearColorCache(PPREVIEWCACHEENTRY cache);
int LookupColorCache(const PREVIEWCACHEENTRY* cache, DWORD colour, DWORD* value);
int StoreColorCache(PPREVIEWCACHEENTRY cache, DWORD colour, DWORD value);

DWORD AdjustColor(const DRVDEVMODE* settings, DWORD colour);
DWORD AdjustGrey(const DRVDEVMODE* settings, DWORD colour);

void ConvertPaletteColor(PUICONTEXT context, const DRVDEVMODE* settings, UINT bits,
                         const RGBQUAD* tableIn, RGBQUAD* tableOut);
void ConvertPaletteGrey(PUICONTEXT context, const DRVDEVMODE* settings, UINT bits,
                        const RGBQUAD* tableIn, RGBQUAD* tableOut);

BOOL BlitPreview(HDC target, const RECT* targetRect, HBITMAP bitmap, const RECT* sourceRect);
void DrawColorPreview(HWND page, PUICONTEXT context, int controlId, int resourceId);

// The Image page's cache in ucColorPreview: OpenColorPreview frees a cache
// left there and makes a new one (FALSE when none could be made);
// CloseColorPreview frees it and clears the field. NULL is ignored.
BOOL OpenColorPreview(PUICONTEXT context);
void CloseColorPreview(PUICONTEXT context);
