// The graphics driver's process-wide module record and the first-enable
// set-up that fills it: the writer tqemit.dll, the option-rules module
// tqrules.dll and the model data file, all from the driver directory.
#pragma once

#include <windows.h>

#include "dlapi.h"
#include "modeldata.h"

struct PDEV;

// The module file table.
#define MODULE_SLOT_COUNT 4
#define MODULE_SLOT_EMIT 1
#define MODULE_SLOT_RULES 2
#define MODULE_SLOT_DATA 3
#define MODULE_PATH_CHARS 261

struct DRVMODULES {
    HMODULE hSlot0;
    void** pSlot0Table;
    HMODULE hEmitModule;
    void** pDlTable;  // the 30 writer functions
    HMODULE hRulesModule;
    void** pUiTable;  // the 8 UI_ functions
    MODELDATA* pDataFile;
    // The pending span run, the fill merge and the pending image strip are
    // kept per device (PDEV.dvDraw), so that nothing goes out through
    // another device.
    BOOL fDocOpen;
};

// The writer's function table, or NULL before the writer is loaded.
inline const DLFUNCTIONS* DlTable(const DRVMODULES* m) {
    return m ? reinterpret_cast<const DLFUNCTIONS*>(m->pDlTable) : nullptr;
}

// Runs the first-enable set-up unless it has run: TRUE when the modules are
// loaded; FALSE with the thread's last error, everything undone, to be
// tried again at the next call.
BOOL InitDriverModules(HANDLE hPrinter);
// The process's record, or NULL before the set-up.
DRVMODULES* DriverModules();

// Driver-level counts of DrvEnableDriver and DrvDisableDriver.
void NoteDriverEnabled(ULONG iEngineVersion, ULONG cj);
// One DrvDisableDriver: the count goes down; the one that brings it to 0
// unloads the modules and detaches from the arenas.
void DisableDriverModules();
LONG DriverEnableCount();

// Users of the memory arenas; the arenas exist while it is above 0.
LONG ArenaUsers();

// Path building: system directory + "\spool\drivers\w32x86\3\" + file.
BOOL MakeModulePath(LPCWSTR file, LPWSTR path);
LPCWSTR ModuleSlotFile(int slot);
LPCWSTR ModulePath(int slot);
