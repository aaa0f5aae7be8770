// Sheet composition: the enable-time adjustments of posters, booklets and
// the watermark.
#pragma once

struct PDEV;

void SetupSheetModes(PDEV* dev);
// dvWatermarkOn from the settings.
void SetWatermarkOn(PDEV* dev);
