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

// Writes the sheet's settings into a new file beside path and puts it in
// path's place once every write succeeded: 1, or 0 with the old file kept.
int WriteSettingsFile(HWND owner, PUICONTEXT context, LPCWSTR path);
// Reads a settings file into the sheet: 1, or 0 with nothing taken over.
// A NULL path reads keslc.ini's default settings file at installation.
int ReadSettingsFile(HWND owner, PUICONTEXT context, LPCWSTR path);
// Appends the shipped settings text (domestic models): 1 when appended or
// on export models, else 0.
int AppendSettingsTail(HWND owner, PUICONTEXT context, LPCWSTR path);
