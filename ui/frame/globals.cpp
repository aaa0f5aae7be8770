// The core record and its side modules: the model record, the watermark
// drawing module and the controls library.
#include "frame.h"
#include "utils.h"

// Builds the core record by filling three slots in order, the model record first and then two
// DLLs, and undoes the work when a slot fails. CreateDrvGlobals walks the table, LoadSideModule
// maps a slot number to its core fields, and LoadEnabledModule loads a DLL by full system path and
// asks it for its function table. The position in this table is the slot number, so entries cannot
// be reordered without changing the switch in LoadSideModule. FreeSideModules serves both the
// failed build and the normal release.
const SIDEMODULE kSideModules[SIDEMODULE_COUNT] = {
    {nullptr},
    {TEXT("\\spool\\drivers\\w32x86\\3\\tqwmark.dll")},
    {TEXT("\\spool\\drivers\\w32x86\\3\\tqctls.dll")},
};

bool SystemPath(LPWSTR out, LPCWSTR tail, LPCWSTR more) {
    UINT length = GetSystemDirectoryW(out, CONF_PATH_CHARS);
    // GetSystemDirectoryW returns 0 on failure and the needed size when the buffer is too small;
    // in both cases out holds no usable path.
    if (length == 0 || length >= CONF_PATH_CHARS) return false;
    int rest = WStrLen(tail) + (more ? WStrLen(more) : 0);
    // Leaves room for the terminator: a total of 259 characters passes, 260 does not. With
    // C:\Windows\System32 (19) and the tail of tqctls.dll (34) the total is 53.
    if (static_cast<int>(length) + rest >= CONF_PATH_CHARS) return false;
    WStrCat(out, tail);
    if (more) WStrCat(out, more);
    return true;
}

HMODULE LoadEnabledModule(LPCWSTR tail, PVOID* table) {
    WCHAR path[CONF_PATH_CHARS];
    if (!SystemPath(path, tail)) return nullptr;
    HMODULE module = LoadLibraryW(path);
    if (!module) return nullptr;
    auto enable = reinterpret_cast<PFN_ENABLEMODULE>(
        reinterpret_cast<void*>(GetProcAddress(module, "EnableModule")));
    DWORD count = 0;
    // A missing export counts like a refusal. The number of entries the module reports is not
    // checked, and the table pointer lives only as long as the module stays loaded.
    if (enable && enable(EM_VERSION_UI, &count, table)) return module;
    *table = nullptr;
    FreeLibrary(module);
    return nullptr;
}

int LoadSideModule(DRVGLOBALS* core, const SIDEMODULE* entry, int slot) {
    switch (slot) {
    case 0: core->pModelRec = DmCreateModelRecord(); return core->pModelRec ? 0 : -1;
    case 1:
        core->hAuxModule = LoadEnabledModule(entry->smPath, &core->pAuxTable);
        return core->hAuxModule ? 0 : -1;
    case 2:
        core->hCtlModule = LoadEnabledModule(entry->smPath, &core->pCtlTable);
        return core->hCtlModule ? 0 : -1;
    default: return -1;
    }
}

DRVGLOBALS* CreateDrvGlobals(const SIDEMODULE* table, int slots) {
    if (!table || slots != SIDEMODULE_COUNT) return nullptr;
    // GPTR zeroes the record, which lets FreeSideModules run after a partial load: if slot 2
    // fails, hCtlModule is still NULL and is skipped.
    auto* core = static_cast<DRVGLOBALS*>(GlobalAlloc(GPTR, sizeof(DRVGLOBALS)));
    if (!core) return nullptr;
    for (int slot = 0; slot < slots; ++slot) {
        if (LoadSideModule(core, &table[slot], slot) != 0) {
            FreeSideModules(core);
            GlobalFree(core);
            return nullptr;
        }
    }
    return core;
}

void FreeSideModules(DRVGLOBALS* core) {
    if (core->pModelRec) GlobalFree(core->pModelRec);
    if (core->hAuxModule) FreeLibrary(core->hAuxModule);
    if (core->hCtlModule) FreeLibrary(core->hCtlModule);
    // The tables lie in the modules just unloaded, so their pointers are cleared with the handles;
    // a second call then does nothing.
    core->pModelRec = nullptr;
    core->hAuxModule = nullptr;
    core->pAuxTable = nullptr;
    core->hCtlModule = nullptr;
    core->pCtlTable = nullptr;
}
