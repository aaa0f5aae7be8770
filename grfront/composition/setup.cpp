// The enable-time adjustments of posters and booklets, and the watermark
// switch.
#include "composesteps.h"
#include "composition.h"
#include "drvmodules.h"
#include "rulesmod.h"

namespace {

// Adjusts a device's settings for posters and booklets, and sets its watermark switch. Scaled
// posters take their percentage from the function in the UI table. A booklet has its sheet turned
// first, because the target size and the percentage are both worked out from the turned sizes. The
// booklet step runs after the poster step, so its scale wins when both are set.
bool ScaledPoster(BYTE mode) {
    switch (mode) {
    case 2:
    case 4:
    case 8:
    case 9:
    case 16:
    case 128: return true;
    default: return false;
    }
}

// Without the modules, their UI table or its entry the poster stays at 100 percent.
int PosterMagnification(PDEV* dev) {
    const DRVMODULES* m = dev->dvModules;
    if (!m || !m->pUiTable || !m->pUiTable[UIF_SLOT_GETPOSTERMAG]) return 100;
    auto mag = reinterpret_cast<PFN_UI_GETPOSTERMAG>(m->pUiTable[UIF_SLOT_GETPOSTERMAG]);
    return mag(&dev->dvDevmode);
}

// The booklet's sheet turned to the orientation its halves need: side by
// side on a landscape sheet at 0 degrees, stacked on a portrait one at 270.
void TurnBookletSheet(DRVDEVMODE& d, bool sideBySide) {
    PRIVDEVMODE& pd = d.pd;
    const SHORT orientation = sideBySide ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    if (d.dm.dmOrientation == orientation) {
        const SHORT length = pd.pdBookletLength, lengthPx = pd.pdBookletLengthPx;
        pd.pdBookletLength = pd.pdBookletWidth;
        pd.pdBookletWidth = length;
        pd.pdBookletLengthPx = pd.pdBookletWidthPx;
        pd.pdBookletWidthPx = lengthPx;
    }
    pd.pdBookletOrientation = orientation;
    pd.pdBookletAngle = static_cast<SHORT>(sideBySide ? 0 : 270);
}

// The smaller percentage that fits the printable area into the half sheet
// less its gutter; 100 when the area is empty.
SHORT BookletPercent(const PDEV* dev, LONG width, LONG height) {
    if (dev->dvOutPrintWidthPx <= 0 || dev->dvOutPrintLengthPx <= 0) return 100;
    // Both divisions round down, so the result never exceeds the room: 2370 over 4760 gives 49,
    // 3508 over 6800 gives 51, and 49 is taken.
    const LONG across = width * 100 / dev->dvOutPrintWidthPx;
    const LONG down = height * 100 / dev->dvOutPrintLengthPx;
    return static_cast<SHORT>(across < down ? across : down);
}

void SetupBooklet(PDEV* dev) {
    DRVDEVMODE& d = dev->dvDevmode;
    PRIVDEVMODE& pd = d.pd;
    const bool sideBySide = BookletSideBySide(pd.pdBookletBinding);
    pd.pdScaleOn = 1;
    pd.pdScaleMode = 2;
    TurnBookletSheet(d, sideBySide);
    // The target page is one half of the sheet: 4960 by 3508 side by side becomes 2480 by 3508.
    pd.pdTargetWidthPx = static_cast<SHORT>(pd.pdBookletWidthPx / (sideBySide ? 2 : 1));
    pd.pdTargetLengthPx = static_cast<SHORT>(pd.pdBookletLengthPx / (sideBySide ? 1 : 2));
    // Duplex is off here; SideStart switches it on just while it starts each side of a booklet
    // sheet.
    pd.pdDuplexFlags = 0;
    pd.pdDuplexExtra = 1;
    pd.pdDuplexOption = 0;
    pd.pdBindEdge = static_cast<BYTE>(sideBySide ? 3 : 1);
    LONG gx = 0, gy = 0;
    if (pd.pdBookletGutterOn) {
        // 5 mm at 600 dpi gives 110 pixels by the rule of MmToPixels.
        gx = MmToPixels(pd.pdBookletGutter, d.dm.dmPrintQuality);
        gy = MmToPixels(pd.pdBookletGutter, d.dm.dmYResolution);
    } else {
        pd.pdBookletGutter = 0;
    }
    // The gutter narrows only the halved dimension, the one that runs across the fold.
    if (sideBySide)
        pd.pdScalePercent = BookletPercent(dev, pd.pdBookletWidthPx / 2 - gx, pd.pdBookletLengthPx);
    else
        pd.pdScalePercent = BookletPercent(dev, pd.pdBookletWidthPx, pd.pdBookletLengthPx / 2 - gy);
}

}  // namespace

void SetupSheetModes(PDEV* dev) {
    PRIVDEVMODE& pd = dev->dvDevmode.pd;
    if (ScaledPoster(pd.pdPosterMode)) {
        // Set before the call, since the magnification function is handed these same settings.
        pd.pdScaleOn = 1;
        pd.pdScaleMode = 2;
        pd.pdScalePercent = static_cast<SHORT>(PosterMagnification(dev));
    }
    if (pd.pdBookletFlags) SetupBooklet(dev);
}

void SetWatermarkOn(PDEV* dev) { dev->dvWatermarkOn = dev->dvDevmode.pd.pdWatermarkOn != 0; }
