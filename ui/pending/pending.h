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

// A settings file read into the context's working record at installation:
// 1 when it was applied.
int ReadSettingsFile(PUICONTEXT context, LPCWSTR path);
