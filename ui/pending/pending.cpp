// Stand-ins for the settings files: they keep their signatures and do
// nothing.
#include "pending.h"

#include "settingsfile.h"

int ReadSettingsFile(PUICONTEXT, LPCWSTR) { return 0; }

UINT_PTR CALLBACK SettingsFileHookProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
int ApplySettingsFileChoice(HWND, PUICONTEXT, LPCWSTR, UINT) { return 1; }
