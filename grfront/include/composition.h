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
// DlJobEnd and DlTerminate: the writer's status, or the reason the
// composition's own strings could not be made (the output job is then
// aborted).
LONG ComposeJob(PDEV* dev);
// The output job of a page store: its start with a job record and string
// built now, the ends of its pages and of the job.
LONG OutJobStart(PDEV* dev);
LONG OutPageEnd(PDEV* dev);
LONG OutJobEnd(PDEV* dev);

// The page numbers of one booklet sheet: the first and second half of its
// front and of its back.
struct BOOKLETSIDE {
    DWORD first, second;
};
struct BOOKLETSHEET {
    BOOKLETSIDE front, back;
};
typedef BOOL (*PFN_BOOKLETSHEET)(void* context, const BOOKLETSHEET& sheet);
// The sheets of a booklet of 'pages' stored pages in print order, for
// booklet type 0 (one booklet) and 1 or 4 (sets of that many sheets); other
// types have none. With earlyStop a sheet showing no stored page ends its
// set. FALSE as soon as the callback returns FALSE.
BOOL ForEachBookletSheet(BYTE type, BYTE binding, BOOL earlyStop, DWORD pages,
                         PFN_BOOKLETSHEET sheet, void* context);

// The watermark form on the page being ended.
void PlaceWatermark(PDEV* dev);
// dvStampText for the job; the stamp on the current logical page.
void BuildStampText(PDEV* dev);
void DrawStamp(PDEV* dev);
