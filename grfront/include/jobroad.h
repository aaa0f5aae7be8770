// The job and page road: one print job driven through the writer, its
// physical pages and sheets, back sides, blank backs and mixed duplex
// sheets, and the carry-over of a running job to a reset device.
#pragma once

#include <windows.h>

#include "devmode.h"
#include "dlapi.h"

struct PDEV;

// The page record's orientation marks, sent with DlPageStart only.
#define DVM_VALID 0x8000
#define DVM_FEED_CHANGED 0x4000
#define DVM_BIND_EDGE4 0x1000
#define DVM_BIND_MASK 0x0C00

// dvStoredPages: the sheet size changed across a reset.
#define DV_STORED_RESIZED 0x80000000u

// Job start and end: FALSE, with the thread's last error, when the writer or
// a string fails; a failed start leaves nothing behind for the job end.
BOOL StartJob(PDEV* dev, LPCWSTR docName, DWORD jobId);
BOOL EndJob(PDEV* dev);

// One physical page; a sheet (its page, then the padding page of a mixed
// duplex job).
BOOL StartDevicePage(PDEV* dev);
BOOL EndDevicePage(PDEV* dev);
BOOL EndSheet(PDEV* dev);
BOOL PadMixedDuplex(PDEV* dev);

// The kept page record and the blank back side it stands for; page NULL at
// job end.
BOOL PadBackSide(PDEV* dev, const DL_PAGEINFO* page);
// Degrees of the page record for the sheet angle and orientation.
SHORT PageAngle(const PDEV* dev, SHORT angle, WORD orientation);

// The settings a reset compares: taken at job start, compared with the new
// device's settings.
void SnapshotSettings(PDEV* dev);
BOOL SettingsDiffer(const DRVDEVMODE* settings, const PDEV* old);

// What a job still holds when its device is disabled without a job end:
// the writer (aborted), the kept page record, the ANSI name, the log.
void ReleaseJob(PDEV* dev);
