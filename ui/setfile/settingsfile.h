// Settings files: saved, read and deleted from the Basic page, and read at
// installation.
#pragma once

#include <windows.h>

#include "uicontext.h"

// The hook of the open dialog that the Basic page shows with template 23.
UINT_PTR CALLBACK SettingsFileHookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Carries out the button choice (1501 to 1503) for the chosen path: 1 when
// done, 0 when the dialog is to be shown again.
int ApplySettingsFileChoice(HWND owner, PUICONTEXT context, LPCWSTR path, UINT choice);

// Whether the context's settings file is in use: named (neither empty nor
// the deleted-file marker), present and holding a watermark list.
BOOL IsSettingsFileInUse(PUICONTEXT context);

// The language codes whose watermark lists a settings file carries, in
// the order they are merged.
#define SETFILE_LANGUAGES 10
extern const DWORD SettingsFileLanguages[SETFILE_LANGUAGES];
