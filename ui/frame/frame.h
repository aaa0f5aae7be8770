// The frame of the user-interface driver: the per-process core record and
// its side modules, the default language library, the set-up file runner
// and the module table tqconf.dll hands out.
#pragma once

#include <windows.h>
#include <winddiui.h>

#include "modelrec.h"
#include "modproto.h"

// Paths behind the system directory are built in buffers of this size.
#define CONF_PATH_CHARS 260
#define CONF_DRIVER_TAIL TEXT("\\spool\\drivers\\w32x86\\3\\")

// The system directory followed by tail (and more, when given) into a
// buffer of CONF_PATH_CHARS; false when it cannot be read or does not fit.
bool SystemPath(LPWSTR out, LPCWSTR tail, LPCWSTR more = nullptr);
// A module loaded by its system path whose EnableModule accepts
// EM_VERSION_UI; NULL otherwise (a loaded module is freed again).
HMODULE LoadEnabledModule(LPCWSTR tail, PVOID* table);

// One entry of the side-module table: slot 0 the model record (no path),
// slots 1 and 2 a module's path tail behind the system directory.
typedef struct _SIDEMODULE {
    LPCWSTR smPath;
} SIDEMODULE;
#define SIDEMODULE_COUNT 3
extern const SIDEMODULE kSideModules[SIDEMODULE_COUNT];

// The language libraries by table index: tqlang0 to tqlang8, then tqlangf.
#define LANGLIBRARY_COUNT 10
extern const LPCWSTR kLangLibraries[LANGLIBRARY_COUNT];

// The table of tqconf's EnableModule.
typedef struct _CONFFUNCTIONS {
    PVOID pfnDisplayDocumentPropSheets;
    PVOID pfnDisplayDevicePropSheets;
    PVOID pfnLoadLangRes;
    PVOID pfnFreeLangRes;
} CONFFUNCTIONS;
#define CONFFUNCTIONS_COUNT 4
extern const CONFFUNCTIONS kConfFunctions;

extern "C" {
DECLSPEC_EXPORT BOOL WINAPI ConfDllEntry(HINSTANCE instance, DWORD reason, LPVOID reserved);
DECLSPEC_EXPORT HMODULE WINAPI LoadLangRes(DWORD langCode, WORD unused);
DECLSPEC_EXPORT BOOL WINAPI FreeLangRes(WORD unused, HMODULE module);
// The spooler's entry points.
DECLSPEC_EXPORT BOOL WINAPI DrvConvertDevMode(LPWSTR printerName, PDEVMODEW input, PDEVMODEW output,
                                              PLONG size, DWORD mode);
DECLSPEC_EXPORT BOOL WINAPI DevQueryPrint(HANDLE printer, PDEVMODEW record, LPDWORD messageId);
DECLSPEC_EXPORT BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO query);
DECLSPEC_EXPORT INT WINAPI DrvDocumentEvent(HANDLE printer, HDC dc, INT event, ULONG inSize,
                                            PVOID input, ULONG outSize, PVOID output);
DECLSPEC_EXPORT DWORD WINAPI DrvDeviceCapabilities(HANDLE printer, LPWSTR deviceName,
                                                   WORD capability, PVOID output, PDEVMODEW record);
DECLSPEC_EXPORT BOOL WINAPI DrvPrinterEvent(LPWSTR printerName, INT event, DWORD flags,
                                            LPARAM lParam);
DECLSPEC_EXPORT BOOL WINAPI DrvUpgradePrinter(DWORD level, LPBYTE info);
DECLSPEC_EXPORT LONG WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam);
DECLSPEC_EXPORT LONG WINAPI DrvDevicePropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam);
DECLSPEC_EXPORT LONG WINAPI DrvDocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName,
                                                  PDEVMODEW output, PDEVMODEW input, DWORD mode);
DECLSPEC_EXPORT LONG WINAPI DrvAdvancedDocumentProperties(HWND owner, HANDLE printer,
                                                          LPWSTR deviceName, PDEVMODEW output,
                                                          PDEVMODEW input);
}

// The core with its side modules; NULL when the slot count is not
// SIDEMODULE_COUNT or a slot fails (everything loaded is released).
DRVGLOBALS* CreateDrvGlobals(const SIDEMODULE* table, int slots);
// Fills one slot of the core: 0 on success, -1 on failure (nothing of the
// slot is left loaded).
int LoadSideModule(DRVGLOBALS* core, const SIDEMODULE* entry, int slot);
// Frees the model record and both side modules; the fields become NULL.
void FreeSideModules(DRVGLOBALS* core);
// The model record with its language and unit defaults; NULL when it cannot
// be allocated.
MODELREC* DmCreateModelRecord(void);
// The five keys of the model's section of kesllang.ini applied to the
// record, with the locale's unit flags for empty values.
void DmApplyLanguageIni(MODELREC* model, DWORD localeUnits);
// The model's default language library into hLangModule and pLangTable, or
// nothing.
void LoadDefaultLangLibrary(DRVGLOBALS* core, const LPCWSTR* table, int entries);
// Index in kLangLibraries of the library of a language code, -1 for none.
int LangLibraryIndex(DWORD langCode);
// Starts the programs of [Expand File] when the shipped display version is
// newer than the installed one.
void RunExpandFiles(DRVGLOBALS* core);
// The same, with or without comparing the display versions.
void RunExpandLists(DRVGLOBALS* core, bool compareVersions);
// How long the runner waits for one program (ms) before the next one starts.
#define EXPAND_WAIT_MS 120000
// Whether an item of a module or program list is a plain file name of the
// driver directory: no separator, drive, ".." or device name, shorter than
// CONF_PATH_CHARS.
bool IsPlainFileName(LPCWSTR item);

// The process's core while the module is attached, else NULL.
PDRVGLOBALS ConfCore(void);

// The frame's process-wide state, for its tests.
const DRVGLOBALS* ConfCurrentCore(void);
const struct _PAGETABLE* ConfCurrentPageTable(void);
// The process's page table while the module is attached, for the sheets
// (their titles and templates are rewritten as sheets are built).
struct _PAGETABLE* ConfPageTable(void);

// Builders of the sheets, in the module table.
LONG WINAPI DisplayDocumentPropSheets(PVOID context, PVOID request);
LONG WINAPI DisplayDevicePropSheets(PVOID context, PVOID request);
