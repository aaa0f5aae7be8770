// Routines of the user interface that the context and the device settings
// call and whose bodies are not built yet.
#pragma once

#include <windows.h>
#include <winddiui.h>

#include "records.h"
#include "uicontext.h"

// The recent overlay files of the extension record.
void LoadOverlayHistory(PVOID ignored, PUICONTEXT context);
void SaveOverlayHistory(PVOID ignored, PUICONTEXT context);
// Ends the bidirectional exchange of the context. Always 1.
int CloseBidiChannel(PUICONTEXT context);
// Whether the printer is ready for the job of a DevQueryPrintEx query.
BOOL QueryPrinterReady(PDRVGLOBALS core, PDEVQUERYPRINT_INFO query);

// The context language's watermark list of an INI file: a new zero-filled
// block of maximum entries (the number read into *count), or NULL when it
// cannot be allocated.
PWATERMARKREC ReadWatermarkList(PUICONTEXT context, LPCWSTR iniPath, WORD* count, int maximum);
// The shipped watermarks of zntu40.ini added to the work folder's zntw40.ini.
int MergeWatermarkIni(PDRVGLOBALS core);
// A settings file read into the context's working record at installation:
// 1 when it was applied.
int ReadSettingsFile(PUICONTEXT context, LPCWSTR path);
