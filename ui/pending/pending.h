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

// A preset file into and out of a presets block: 1 when done.
int LoadPresetFile(PDRVGLOBALS core, LPCWSTR path, PVOID presets);
int SavePresetFile(PDRVGLOBALS core, LPCWSTR path, PVOID presets);
// A settings file read into the context's working record at installation:
// 1 when it was applied.
int ReadSettingsFile(PUICONTEXT context, LPCWSTR path);
