// A watermark's size range from its content, the check of a bitmap file,
// the choice of a bitmap with the open dialog and a bitmap's display name.
#pragma once

#include <windows.h>

#include "uicontext.h"

// Results of CheckWatermarkBitmap.
#define WMBMP_OK 0
#define WMBMP_NOT_OPENED 1
#define WMBMP_SHORT 2      // fewer than 14 bytes
#define WMBMP_NOT_BMP 3    // no "BM" at the start
#define WMBMP_NO_HEADER 4  // no 40-byte information header
#define WMBMP_NO_RANGE 5   // the size range is empty

// Largest and smallest sizes every mark may take.
#define WM_SIZE_LARGEST 999
#define WM_SIZE_SMALLEST 1

// The measuring record of an entry: mode 1, type, size, the face completed
// from the matching screen font, the text (a bitmap's path as ANSI text).
void FillMeasureRecord(const WATERMARKREC* entry, WMDRAWREC* record);

// The size range of a bitmap (the record's ANSI path) at the resolution
// (dots per inch): WMBMP_* with *outLargest and *outSmallest.
int CheckWatermarkBitmap(const WMDRAWREC* record, int resolution, int largest, int smallest,
                         int* outLargest, int* outSmallest);
// The size range of a text in the record's font at the resolution: 1, or 0
// when the text cannot be sized (the limits are set all the same).
int TextSizeLimits(const WMDRAWREC* record, int resolution, int largest, int smallest,
                   int* outLargest, int* outSmallest);
// wrSizeMax and wrSizeMin of the entry from its content, wrSize kept within
// them; the measuring result (an empty text keeps the given range: 0).
int SetWatermarkSizeBounds(PWATERMARKREC entry, int largest, int smallest, int resolution);

// The name of a bitmap path: the file name up to its first dot, at most
// maximum - 1 characters; "(BMP)" for a folder. 0 (nothing written) for no
// path, maximum 0, or a path without a backslash or a dot.
int BitmapDisplayName(LPWSTR destination, LPCWSTR path, int maximum);

// Lets the user choose a bitmap file (template 37) until it is one the
// check accepts: 1 with its path in path (WR_TEXT_CHARS characters); 1 with
// path unchanged when no memory is left for the check; 0 on cancel or when
// no memory is left for the dialog.
int BrowseWatermarkBitmap(HWND owner, LPWSTR path, PVOID ignored, DWORD langCode,
                          const DRVDEVMODE* settings, const WATERMARKREC* entry, int resolution,
                          PUICONTEXT context);
UINT_PTR CALLBACK BitmapFileHookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
