// Stand-ins for the sheet composition: no poster or booklet adjustment, no
// watermark form, no stamp text; of the end-of-job compositions only the
// reverse order, so that a reverse-order job still prints its pages.
#include "composition.h"

#include "devmode.h"
#include "drvmodules.h"
#include "pdev.h"

void SetupSheetModes(PDEV*) {}

void SetWatermarkOn(PDEV* dev) { dev->dvWatermarkOn = 0; }

LONG ComposeJob(PDEV* dev) {
    const DLFUNCTIONS* dl = DlTable(dev->dvModules);
    if (!dl || !dev->dvWriter || dev->dvDevmode.pd.pdReverseOrder != 1) return DLERR_OK;
    return dl->pfnDlControl(dev->dvWriter, DLOP_PLAYREVERSE, nullptr, 0);
}

void PlaceWatermark(PDEV*) {}

void BuildStampText(PDEV* dev) { dev->dvStampText[0] = 0; }

void DrawStamp(PDEV*) {}
