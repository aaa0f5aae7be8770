// Stand-in for the sheet composition set-up: no poster or booklet
// adjustment, no watermark form.
#include "composition.h"
#include "pdev.h"

void SetupSheetModes(PDEV*) {}

void SetWatermarkOn(PDEV* dev) { dev->dvWatermarkOn = 0; }
