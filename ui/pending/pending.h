// Routines of the user interface that the context and the device settings
// call and whose bodies are not built yet.
#pragma once

#include <windows.h>
#include <winddiui.h>

#include "records.h"
#include "uicontext.h"

// A settings file read into the context's working record at installation:
// 1 when it was applied.
int ReadSettingsFile(PUICONTEXT context, LPCWSTR path);
