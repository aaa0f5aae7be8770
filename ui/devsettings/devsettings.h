// The printer-wide settings of a context: printer data, keslc.ini and the
// state files, loaded at creation and saved when a sheet applies or closes;
// the version texts and the module-version check.
#pragma once

#include <windows.h>

#include "uicontext.h"

// Loads the device settings into the record ucDevMode points at and into
// ucExtRec. Always 1.
int LoadDeviceSettings(PUICONTEXT context);
// Writes them back: 1, or 0 with the last error of the first write that
// failed (every write is still tried).
int SaveDeviceSettings(PUICONTEXT context);
// The user-code keys of keslc.ini as SaveDeviceSettings writes them: 1, or
// 0 with the last error of a write that failed.
int SaveUserCodeIni(PUICONTEXT context);

// Texts of UC_PATH_CHARS characters.
void GetDisplayVersion(PUICONTEXT context, LPWSTR text);
void GetFunctionLevelText(PUICONTEXT context, LPWSTR text);
void GetDisplayPrinterName(PUICONTEXT context, LPWSTR text);
// Shows the version-mismatch message at the first module whose version in
// zntg40.ini differs from tqcore05.ini.
void CheckModuleVersions(HWND owner, PUICONTEXT context);
