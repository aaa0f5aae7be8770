// Routines of the user interface that the context and the device settings
// call and whose bodies are not built yet.
#pragma once

#include <windows.h>
#include <winddiui.h>

#include "records.h"
#include "uicontext.h"

// The quality presets of keslqtys.ini into and out of the presets block.
int LoadPresets(PUICONTEXT context, PVOID presets);
int SavePresets(PUICONTEXT context, PVOID presets);
// The recent overlay files of the extension record.
void LoadOverlayHistory(PVOID ignored, PUICONTEXT context);
void SaveOverlayHistory(PVOID ignored, PUICONTEXT context);

// The context language's watermark list of an INI file: a new zero-filled
// block of maximum entries (the number read into *count), or NULL when it
// cannot be allocated.
PWATERMARKREC ReadWatermarkList(PUICONTEXT context, LPCWSTR iniPath, WORD* count, int maximum);
// The shipped watermarks of zntu40.ini added to the work folder's zntw40.ini.
int MergeWatermarkIni(PDRVGLOBALS core);
// A preset file into and out of a presets block: 1 when done.
int LoadPresetFile(PDRVGLOBALS core, LPCWSTR path, PVOID presets);
int SavePresetFile(PDRVGLOBALS core, LPCWSTR path, PVOID presets);
// A settings file read into the context's working record at installation:
// 1 when it was applied.
int ReadSettingsFile(PUICONTEXT context, LPCWSTR path);
