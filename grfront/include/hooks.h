// The implementations behind the graphics driver's hook table. Each takes
// the process's module record first, then the engine's arguments unchanged.
#pragma once

#include <windows.h>
#include <winddi.h>

// Carries the engine's calls for one device from creation to teardown. The device is made first,
// then told the engine's handle for it, then given the surface that pages are drawn on; teardown
// releases the surface before the device. Device, colour transform and font calls identify it by
// DHPDEV, while job, page and drawing calls carry a surface instead. Start and end calls bracket
// the job, and pages follow one another between them.
struct DRVMODULES;

// Device life cycle and banding.
DHPDEV DrvEnablePDEV(DRVMODULES* m, DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat,
                     HSURF* phsurfPatterns, ULONG cjCaps, ULONG* pdevcaps, ULONG cjDevInfo,
                     DEVINFO* pdi, HDEV hdev, LPWSTR pwszDeviceName, HANDLE hDriver,
                     HMODULE hModule);
// Both devices exist during this call, and the engine disables the old one afterwards, so whatever
// must survive a mode change in mid-job has to be handed to the new one here.
BOOL DrvResetPDEV(DRVMODULES* m, DHPDEV dhpdevOld, DHPDEV dhpdevNew);
VOID DrvCompletePDEV(DRVMODULES* m, DHPDEV dhpdev, HDEV hdev);
VOID DrvDisablePDEV(DRVMODULES* m, DHPDEV dhpdev);
HSURF DrvEnableSurface(DRVMODULES* m, DHPDEV dhpdev);
VOID DrvDisableSurface(DRVMODULES* m, DHPDEV dhpdev);
BOOL DrvStartBanding(DRVMODULES* m, SURFOBJ* pso, POINTL* pptl);
// The point is an output: it receives the next band's origin, or -1, -1 once the page has no more
// bands.
BOOL DrvNextBand(DRVMODULES* m, SURFOBJ* pso, POINTL* pptl);

// Job and page.
BOOL DrvStartDoc(DRVMODULES* m, SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
// Also called for a cancelled job, with ED_ABORTDOC set in fl.
BOOL DrvEndDoc(DRVMODULES* m, SURFOBJ* pso, FLONG fl);
BOOL DrvStartPage(DRVMODULES* m, SURFOBJ* pso);
BOOL DrvSendPage(DRVMODULES* m, SURFOBJ* pso);

// Drawing.
BOOL DrvBitBlt(DRVMODULES* m, SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
               XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo,
               POINTL* pptlBrush, ROP4 rop4);
// The target rectangle may be inverted, which asks for a mirrored or flipped image, so its width
// and height can be negative until it is ordered.
BOOL DrvStretchBlt(DRVMODULES* m, SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                   XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                   RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);
BOOL DrvCopyBits(DRVMODULES* m, SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                 RECTL* prclDest, POINTL* pptlSrc);
BOOL DrvTextOut(DRVMODULES* m, SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco,
                RECTL* prclExtra, RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque,
                POINTL* pptlOrg, MIX mix);
BOOL DrvStrokePath(DRVMODULES* m, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                   BRUSHOBJ* pbo, POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
// FALSE asks the engine to break the fill into simpler calls, while DDI_ERROR reports a failure.
// flOptions selects the alternate or winding rule.
BOOL DrvFillPath(DRVMODULES* m, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo,
                 POINTL* pptlBrushOrg, MIX mix, FLONG flOptions);
BOOL DrvStrokeAndFillPath(DRVMODULES* m, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                          BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                          POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions);
// Runs when a drawing call asks for a brush's realization and none is cached yet; the result has
// to live in memory obtained from the BRUSHOBJ, which the engine frees.
BOOL DrvRealizeBrush(DRVMODULES* m, BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern,
                     SURFOBJ* psoMask, XLATEOBJ* pxlo, ULONG iHatch);

// Escapes and colour management.
ULONG DrvEscape(DRVMODULES* m, SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut,
                PVOID pvOut);
HANDLE DrvIcmCreateColorTransform(DRVMODULES* m, DHPDEV dhpdev, LOGCOLORSPACEW* pLogColorSpace,
                                  PVOID pvSourceProfile, ULONG cjSourceProfile, PVOID pvDestProfile,
                                  ULONG cjDestProfile, PVOID pvTargetProfile, ULONG cjTargetProfile,
                                  DWORD dwReserved);
BOOL DrvIcmDeleteColorTransform(DRVMODULES* m, DHPDEV dhpdev, HANDLE hcmXform);
BOOL DrvIcmCheckBitmapBits(DRVMODULES* m, DHPDEV dhpdev, HANDLE hColorTransform, SURFOBJ* pso,
                           PBYTE paResults);

// Fonts.
ULONG DrvGetGlyphMode(DRVMODULES* m, DHPDEV dhpdev, FONTOBJ* pfo);
PIFIMETRICS DrvQueryFont(DRVMODULES* m, DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace,
                         ULONG_PTR* pid);
// With no output buffer, the glyph bitmap and outline modes return the size needed, so a caller
// may ask twice for the same glyph.
LONG DrvQueryFontData(DRVMODULES* m, DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg,
                      GLYPHDATA* pgd, PVOID pv, ULONG cjSize);
PVOID DrvQueryFontTree(DRVMODULES* m, DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode,
                       ULONG_PTR* pid);
