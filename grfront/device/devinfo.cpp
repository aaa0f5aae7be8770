// What the device tells the engine: GDIINFO and DEVINFO, the halftone
// pattern size and the character-set table behind the default font.
#include <algorithm>
#include <cstring>

#include "device.h"
#include "devsteps.h"
#include "pdev.h"

namespace {

// Fills the two records that describe the device to the graphics engine, and maps code pages to
// character sets and back through one table. FillDeviceInfo makes the palette first because
// DEVINFO carries its handle, builds both records locally and copies out what the caller's buffers
// can hold. SetDeviceFontCount may run afterwards to lower the font count already copied out.
struct CHARSETPAIR {
    BYTE charset;
    UINT codePage;
};

// No character set and no code page occurs twice, so a listed pair maps the same way in both
// directions.
constexpr CHARSETPAIR kCharsets[] = {
    {0, 1252},   {128, 932},  {129, 949},  {130, 1361}, {134, 936},  {136, 950},  {177, 1255},
    {178, 1256}, {161, 1253}, {162, 1254}, {186, 1257}, {238, 1250}, {204, 1251}, {222, 874}};

// TC_OP_CHARACTER, TC_OP_STROKE, TC_CP_STROKE, TC_CR_90, TC_UA_ABLE,
// TC_SO_ABLE, TC_VA_ABLE.
constexpr ULONG kTextCaps = 0x580F;

// Chromaticities of the device's inks and white, in units of 1/10,000.
void FillColorInfo(COLORINFO* ci) {
    ci->Red = {6700, 3300, 0};
    ci->Green = {2100, 7100, 0};
    ci->Blue = {1400, 800, 0};
    ci->Cyan = {1750, 3950, 0};
    ci->Magenta = {4050, 2050, 0};
    ci->Yellow = {4400, 5200, 0};
    ci->AlignmentWhite = {3127, 3290, 0};
    ci->RedGamma = ci->GreenGamma = ci->BlueGamma = 20000;
}

void BuildGdiInfo(const PDEV* dev, GDIINFO* gi) {
    const DRVDEVMODE& d = dev->dvDevmode;
    ULONG dpi = static_cast<ULONG>(d.dm.dmPrintQuality);
    std::memset(gi, 0, sizeof *gi);
    gi->ulVersion = 0x310;
    gi->ulTechnology = DT_RASPRINTER;
    // The engine expects millimetres, so the stored tenths are divided by 10: 2100 becomes 210.
    gi->ulHorzSize = static_cast<ULONG>(dev->dvPrintWidth / 10);
    gi->ulVertSize = static_cast<ULONG>(dev->dvPrintLength / 10);
    gi->ulHorzRes = static_cast<ULONG>(dev->dvPrintWidthPx);
    gi->ulVertRes = static_cast<ULONG>(dev->dvPrintLengthPx);
    // The surface format packs the bits per pixel into the low byte and the planes above it:
    // 0x0118 gives 24 bits and 1 plane.
    gi->cBitsPixel = d.pd.pdSurfaceFormat & 0xFF;
    gi->cPlanes = d.pd.pdSurfaceFormat >> 8;
    gi->ulNumColors = gi->cBitsPixel == 1 && gi->cPlanes == 1 && d.dm.dmColor == 1 ? 2 : 8;
    gi->ulLogPixelsX = gi->ulLogPixelsY = dpi;
    gi->flTextCaps = kTextCaps;
    gi->ulAspectX = gi->ulAspectY = dpi;
    // Length of the diagonal, with 1.414 standing for the square root of 2 in whole numbers: 600
    // dpi gives 848.
    gi->ulAspectXY = dpi * 1414 / 1000;
    gi->xStyleStep = gi->yStyleStep = 1;
    gi->denStyleStep = static_cast<LONG>(dpi / 25);
    gi->ptlPhysOffset = {dev->dvPrintLeft, dev->dvPrintTop};
    gi->szlPhysSize = {dev->dvPaperWidthPx, dev->dvPaperLengthPx};
    FillColorInfo(&gi->ciDevice);
    gi->ulDevicePelsDPI = dpi;
    gi->ulPrimaryOrder = 0;
    gi->ulHTPatternSize = HalftonePatternSize(dpi, dpi, FALSE);
    gi->ulHTOutputFormat = d.dm.dmColor == 2 ? HT_FORMAT_4BPP : HT_FORMAT_1BPP;
    gi->flHTFlags = HT_FLAG_HAS_BLACK_DYE;
}

void BuildDevInfo(const PDEV* dev, ULONG cFonts, DEVINFO* di) {
    std::memset(di, 0, sizeof *di);
    di->flGraphicsCaps = dev->dvGraphicsCaps | GCAPS_HALFTONE;
    if (dev->dvNoJournal && !dev->dvBanding) di->flGraphicsCaps |= GCAPS_DONTJOURNAL;
    di->lfDefaultFont.lfCharSet = CharsetFromCodePage(dev->dvAnsiCodePage);
    di->cFonts = cFonts;
    di->iDitherFormat = BMF_24BPP;
    di->hpalDefault = dev->dvPalette;
}

}  // namespace

// The lower of the two resolutions decides, tested from the highest threshold down: 600 by 1200
// dpi counts as 600 and selects the 8x8 pattern. Values from 180 to 399 end at 6x6.
ULONG HalftonePatternSize(ULONG xDpi, ULONG yDpi, BOOL fFlag) {
    ULONG m = std::min(xDpi, yDpi);
    ULONG size = m >= 2400   ? HT_PATSIZE_16x16_M
                 : m >= 1800 ? HT_PATSIZE_14x14_M
                 : m >= 1200 ? HT_PATSIZE_12x12_M
                 : m >= 900  ? HT_PATSIZE_10x10_M
                 : m >= 400  ? HT_PATSIZE_8x8_M
                 : m < 180   ? HT_PATSIZE_4x4_M
                             : HT_PATSIZE_6x6_M;
    return fFlag ? size - 2 : size;
}

// An unlisted code page gives 0, which is also the listed answer for 1252, so a caller cannot tell
// the two apart.
BYTE CharsetFromCodePage(UINT codePage) {
    for (const CHARSETPAIR& p : kCharsets)
        if (p.codePage == codePage) return p.charset;
    return 0;
}

// Here 0 does mean not found, since no listed code page is 0.
UINT CodePageFromCharset(BYTE charset) {
    for (const CHARSETPAIR& p : kCharsets)
        if (p.charset == charset) return p.codePage;
    return 0;
}

BOOL FillDeviceInfo(PDEV* dev, ULONG cjCaps, ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi) {
    // Frees the palette of an earlier call, which the next line would otherwise lose.
    if (dev->dvPalette) EngDeletePalette(dev->dvPalette);
    dev->dvPalette = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
    if (!dev->dvPalette) return FALSE;
    GDIINFO gi;
    BuildGdiInfo(dev, &gi);
    // The smaller size wins: a short buffer receives only the leading fields, and a longer one
    // keeps its tail unchanged.
    if (pdevcaps) std::memcpy(pdevcaps, &gi, std::min<size_t>(cjCaps, sizeof gi));
    DEVINFO di;
    BuildDevInfo(dev, dev->dvDeviceFonts, &di);
    if (pdi) std::memcpy(pdi, &di, std::min<size_t>(cjDevInfo, sizeof di));
    return TRUE;
}

void SetDeviceFontCount(PDEV* dev, ULONG cjDevInfo, DEVINFO* pdi, ULONG tableCount) {
    // The count can only go down: 80 fonts against a table of 65 gives 65, and a table count of 0
    // leaves none.
    dev->dvDeviceFonts = std::min<DWORD>(dev->dvDeviceFonts, tableCount);
    // A buffer that ends before or inside cFonts is left alone.
    if (pdi && cjDevInfo >= offsetof(DEVINFO, cFonts) + sizeof pdi->cFonts)
        pdi->cFonts = dev->dvDeviceFonts;
}
