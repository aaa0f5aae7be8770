// Sheet composition: the enable-time adjustments of posters, booklets and
// the watermark; the end-of-job composition of a page-store job; the
// watermark form on each page and the stamp text.
#pragma once

#include <windows.h>

struct PDEV;

void SetupSheetModes(PDEV* dev);
// dvWatermarkOn from the settings.
void SetWatermarkOn(PDEV* dev);

// The stored pages of a page-store job into the sheets asked for, between
// DlJobEnd and DlTerminate: the writer's status.
LONG ComposeJob(PDEV* dev);
// The watermark form on the page being ended.
void PlaceWatermark(PDEV* dev);
// dvStampText for the job; the stamp on the current logical page.
void BuildStampText(PDEV* dev);
void DrawStamp(PDEV* dev);
