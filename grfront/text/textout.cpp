// DrvTextOut: every string is drawn transparent with R2_COPYPEN in the
// foreground colour, by a resident font or by downloaded glyphs. The extra
// and opaque rectangles, the background brush and the mix are not used.
#include "arena.h"
#include "clipcache.h"
#include "coloradjust.h"
#include "hooks.h"
#include "pdev.h"
#include "textout.h"

namespace {

// The foreground brush's solid colour, adjusted unless the host matched it;
// a brush without one prints black.
DWORD TextColor(DRVMODULES* m, PDEV* dev, BRUSHOBJ* pbo) {
    DWORD c = pbo ? pbo->iSolidColor : 0;
    if (c == 0xFFFFFFFF) c = 0;
    if (pbo && (pbo->flColorType & BR_HOST_ICM)) return c;
    return AdjustSolidColor(m, dev, c, COLOROBJ_TEXT);
}

BOOL DrawText(TEXTCALL* tc, CLIPOBJ* pco) {
    BOOL unmappable = HasUnmappableChar(tc->pstro, tc->pifi->jWinCharSet);
    int row = -1;
    if (SelectDeviceFont(tc->dev, tc->pstro, tc->pfo, tc->pifi, &tc->xf, &row, unmappable)) {
        if (!BuildDeviceFont(tc, row)) return FALSE;
        tc->clip = GetClipRecord(tc->m, tc->dev, pco);
        return DrawDeviceString(tc);
    }
    if (!BuildDownloadFont(tc)) return FALSE;
    tc->clip = GetClipRecord(tc->m, tc->dev, pco);
    return DrawDownloadString(tc);
}

}  // namespace

BOOL DrvTextOut(DRVMODULES* m, SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL*,
                RECTL*, BRUSHOBJ* pboFore, BRUSHOBJ*, POINTL*, MIX) {
    if (!pso || !pstro || !pfo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    TEXTCALL tc{};
    tc.m = m;
    tc.pstro = pstro;
    tc.pfo = pfo;
    tc.dev = SurfaceDevice(pso);
    if (!tc.dev) return FALSE;
    tc.pifi = FONTOBJ_pifi(pfo);
    if (!tc.pifi) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    tc.font = static_cast<DL_FONTINFO*>(DrvAlloc(sizeof(DL_FONTINFO)));
    if (!tc.font) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    tc.attr = {R2_COPYPEN, TRANSPARENT, TextColor(m, tc.dev, pboFore), 0xFFFFFF, 0};
    tc.pxo = FONTOBJ_pxoGetXform(pfo);
    BOOL ok = FALSE;
    if (tc.pxo && XFORMOBJ_iGetXform(tc.pxo, &tc.xf) != DDI_ERROR) {
        ok = DrawText(&tc, pco);
        if (!ok) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    DrvFree(tc.font);
    return ok;
}
