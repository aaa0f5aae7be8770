// Hatch brushes: the six 8 x 8 hatches widened to the device resolution so
// that a hatch line is about 1/150 inch wide.
#include "brushes.h"
#include "pdev.h"
#include "rbrush.h"

const BYTE g_ajHatchRows[HATCH_STYLES][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // diagonal down to the right
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // diagonal up to the right
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

LONG HatchScale(const PDEV* dev) {
    const bool thin = (dev->dvDevmode.pd.pdFunctionFlags & DRVFUNC_THIN_HATCH) != 0;
    const SHORT dpi = dev->dvDevmode.dm.dmYResolution;
    if (thin && dpi < 300) return 1;
    if (thin && dpi < 600) return 2;
    return 4;
}

BOOL RealizeHatch(PDEV* dev, BRUSHOBJ* pbo, XLATEOBJ* pxlo, ULONG iHatch) {
    RBRUSH* rb = AllocRealizedBrush(pbo, RBRUSH_HATCH_BYTES);
    if (!rb) return FALSE;
    const LONG s = HatchScale(dev);
    const BYTE* rows = g_ajHatchRows[iHatch];
    for (LONG y = 0; y < RBRUSH_EDGE; y++)
        for (LONG x = 0; x < RBRUSH_EDGE; x++)
            if (rows[(y / s) % 8] & (0x80 >> ((x / s) % 8))) SetMonoBit(rb->ajPattern, x, y);
    // Entry 0 the gaps, entry 1 the lines: black lines on white without one.
    rb->hdr.crColorA = pxlo ? XlateEntry(pxlo, 1) : 0;
    rb->hdr.crColorB = pxlo ? XlateEntry(pxlo, 0) : 0xFFFFFF;
    return TRUE;
}
