// Printer events, driver upgrade and the installation tasks they run.
#pragma once

#include <windows.h>

#include "uicontext.h"

// Names of the default language library, fetched by bare number.
#define EV_DEFAULTSUBFONTS 3616
#define EV_DEFAULTSUBFONTSTABLE 3617
#define EV_SPOOLERDRIVER 3619
#define EV_DRIVERMODULEPATH 3620
#define EV_DRIVERMODULETAIL 3621
#define EV_FIRSTFACE 1570

// The default font-substitution table: entries of a 32-character face and a
// little-endian WORD device-font code.
#define FONTSUBST_ENTRIES 10
#define FONTSUBST_FACECHARS 32
#define FONTSUBST_ENTRYBYTES (FONTSUBST_FACECHARS * 2 + 2)
#define FONTSUBST_BYTES (FONTSUBST_ENTRIES * FONTSUBST_ENTRYBYTES)
extern const WORD kDefaultSubstCodes[FONTSUBST_ENTRIES];

// Handlers of the spooler's entry points. Both return TRUE.
BOOL HandlePrinterEvent(PDRVGLOBALS core, LPWSTR printerName, INT event, DWORD flags,
                        LPARAM lParam);
BOOL HandleUpgradePrinter(PDRVGLOBALS core, DWORD level, LPBYTE info);

// kesllang.ini's section of the model: the work folder is made first. FALSE
// with the last error when a write fails.
BOOL WriteLangIni(HANDLE printer, PDRVGLOBALS core, DWORD langCode, DWORD unitFlags);
// The set-up programs of [Expand File], whatever the display versions.
void RunExpandFilesNow(PDRVGLOBALS core, HANDLE printer);

// The tasks: 1 when every step succeeded, else 0 with the last error of
// the first step that failed (the later steps still run).
int CopyModuleFiles(HANDLE printer, PDRVGLOBALS core);
int SetSpoolerDriverData(PDRVGLOBALS core, HANDLE printer);
int SetDefaultFontSubst(PDRVGLOBALS core, HANDLE printer);
int SetDefaultUserPaper(PDRVGLOBALS core, HANDLE printer);
int InstallPrintLog(PDRVGLOBALS core, HANDLE printer);
// 1 when something was written, 0 for nothing to write or a failure.
int RegisterDriverModules(PDRVGLOBALS core, LPCWSTR driverName);
int GrantUserAccess(LPCWSTR path);
// 1 when the file is there (made when missing, never replaced), 0 when the
// printer's section holds a user code (only the access is granted) or the
// file cannot be made.
int EnsureUserCodeIni(PDRVGLOBALS core, LPCWSTR printerName, HANDLE printer);
int ApplyInstallUserCode(HANDLE printer, PUICONTEXT context);
int InstallDefaults(PDRVGLOBALS core, LPCWSTR printerName, HANDLE printer);
int SetDefaultDevMode(HANDLE printer, PUICONTEXT context);
// The quality presets of the server's driver folder "2" into the system
// directory.
int CopyServerPresets(PDRVGLOBALS core, HANDLE printer);

// The device name of a printer name: behind the last backslash, up to the
// first "," or "!", at most 31 characters.
void InstallDeviceName(LPCWSTR printerName, LPWSTR deviceName);
// Whether keslc.ini's "DefaultVST" may be read: a local absolute path
// ("X:\...") ending in ".vst", without device names, ".." or a UNC form.
bool IsDefaultVstPath(LPCWSTR path);

// What the tasks share: a language-library name by bare number ("" when
// missing) into DS-sized buffers, and a path behind the system directory.
#define EV_NAME_CHARS 64
bool EventName(PDRVGLOBALS core, UINT number, LPWSTR name);
