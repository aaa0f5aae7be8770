// Entry point of tqconf.dll: the first process attach builds the core, the
// last detach releases it; the module table.
#include "frame.h"
#include "pagekit.h"
#include "pagetable.h"
#include "presets.h"
#include "tqctls.h"

namespace {

// The process-wide state, alive while the attach count is above 0.
struct ConfState {
    // Counts process attaches not yet undone: after two attaches and one detach it is 1, and the
    // core stays alive.
    int attachCount = 0;
    // Set together with pageTable only once every step of the attach that can fail has succeeded,
    // so neither points to a half-built object.
    DRVGLOBALS* core = nullptr;
    PAGETABLE* pageTable = nullptr;
};

ConfState& State() {
    static ConfState state;
    return state;
}

// Releases what the attach obtained, in the order of the last detach;
// NULL fields are skipped.
void ReleaseCore(DRVGLOBALS* core, PAGETABLE* pageTable) {
    // The page table was built from the model record, so it goes before FreeSideModules frees that
    // record. The core itself goes last because each step before reads its fields.
    FreePageTable(pageTable);
    if (core->hPalette) DeleteObject(core->hPalette);
    if (core->pPresets) GlobalFree(core->pPresets);
    if (core->hLangModule) FreeLibrary(core->hLangModule);
    FreeSideModules(core);
    GlobalFree(core);
}

// Valid only between a successful CreateDrvGlobals, which fills pCtlTable from tqctls.dll, and
// FreeSideModules, which unloads that library.
const CTLFUNCTIONS* Controls(const DRVGLOBALS* core) {
    return static_cast<const CTLFUNCTIONS*>(core->pCtlTable);
}

BOOL ConfProcessAttach(void) {
    ConfState& s = State();
    DRVGLOBALS* core = CreateDrvGlobals(kSideModules, SIDEMODULE_COUNT);
    if (!core) return FALSE;
    // A missing language library does not stop the attach: hLangModule then stays NULL and
    // ReleaseCore skips it.
    LoadDefaultLangLibrary(core, kLangLibraries, LANGLIBRARY_COUNT);
    core->pPresets = GlobalAlloc(GPTR, sizeof(QUALITYPRESET) * QUALITYPRESET_COUNT);
    if (!core->pPresets) {
        ReleaseCore(core, nullptr);
        return FALSE;
    }
    // Needs the controls library that CreateDrvGlobals loaded. From here on a failure must also
    // delete the palette, which ReleaseCore does.
    core->hPalette = Controls(core)->pfnCreateZMLPalette();
    PAGETABLE* pageTable = BuildPageTable(core->pModelRec);
    if (!pageTable) {
        ReleaseCore(core, nullptr);
        return FALSE;
    }
    s.core = core;
    SetPageCore(core);
    s.pageTable = pageTable;
    SetPageTable(pageTable);
    // Runs after the core and page table have been handed to the page kit, and after the last step
    // that can fail, so no failure path has to undo it.
    Controls(core)->pfnZMLCntrlInit(core);
    RunExpandFiles(core);
    return TRUE;
}

void ConfProcessDetach(DRVGLOBALS* core) {
    ConfState& s = State();
    // The page kit loses its pointers before the objects behind them are freed.
    SetPageCore(nullptr);
    SetPageTable(nullptr);
    ReleaseCore(core, s.pageTable);
    s.core = nullptr;
    s.pageTable = nullptr;
}

}  // namespace

// The initialisers are positional and must follow the field order of CONFFUNCTIONS; EnableModule
// reports CONFFUNCTIONS_COUNT entries, so the count changes with the table.
const CONFFUNCTIONS kConfFunctions = {
    reinterpret_cast<PVOID>(DisplayDocumentPropSheets),
    reinterpret_cast<PVOID>(DisplayDevicePropSheets),
    reinterpret_cast<PVOID>(LoadLangRes),
    reinterpret_cast<PVOID>(FreeLangRes),
};

PDRVGLOBALS ConfCore(void) { return State().core; }

const DRVGLOBALS* ConfCurrentCore(void) { return State().core; }

const PAGETABLE* ConfCurrentPageTable(void) { return State().pageTable; }

PAGETABLE* ConfPageTable(void) { return State().pageTable; }

BOOL WINAPI ConfDllEntry(HINSTANCE, DWORD reason, LPVOID) {
    ConfState& s = State();
    if (reason == DLL_PROCESS_ATTACH) {
        if (s.attachCount++ == 0 && !ConfProcessAttach()) {
            // Takes the increment back so that a later attach tries again. Windows follows a
            // refused load with a detach call, which then finds a count of 0 and releases nothing.
            --s.attachCount;
            return FALSE;
        }
    } else if (reason == DLL_PROCESS_DETACH && s.attachCount > 0) {
        if (--s.attachCount == 0) ConfProcessDetach(s.core);
    }
    return TRUE;
}

DLL_ENTRY_POINT(ConfDllEntry);

// Without both outputs the call is refused as for another level.
BOOL WINAPI EnableModule(DWORD version, LPDWORD count, PVOID* table) {
    if (!ModuleLevelAccepted(version) || !count || !table) return FALSE;
    *count = CONFFUNCTIONS_COUNT;
    *table = const_cast<CONFFUNCTIONS*>(&kConfFunctions);
    return TRUE;
}

// Nothing to undo here: the core belongs to the attach count, not to EnableModule callers.
void WINAPI DisableModule(void) {}
