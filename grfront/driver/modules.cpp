// The first-enable set-up and the last disable: module paths, the arena
// attachment, the modules of the file table and the model data file. One
// lock keeps the counts, the flag and the record consistent when devices of
// the process are driven from several threads.
#include <atomic>
#include <cstring>
#include <mutex>

#include "arena.h"
#include "drvmodules.h"
#include "modproto.h"

namespace {

// Keeps the process-wide state of the driver's modules and loads or frees them as a set.
// InitDriverModules builds the paths, attaches the arena and loads each slot that has a path; if
// one slot fails, everything loaded so far is undone. NoteDriverEnabled counts enables, and
// DisableDriverModules takes the set down when the count returns to zero. DriverModules gives out
// the loaded record without taking the lock.
struct DriverState {
    std::mutex lock;
    ULONG iEngineVersion = 0;
    ULONG cjEnableData = 0;
    LONG lEnableCount = 0;
    BOOL fModulesLoaded = FALSE;
    LONG lArenaUsers = 0;
    // An empty string marks a slot that LoadDriverModules passes over.
    WCHAR awszPaths[MODULE_SLOT_COUNT][MODULE_PATH_CHARS] = {};
    // Atomic because DriverModules reads it outside the lock.
    std::atomic<DRVMODULES*> pModules{nullptr};
};

DriverState g_driver;

// Indexed by slot; slot 0 has no file, so its path stays empty and nothing is loaded for it.
constexpr LPCWSTR kSlotFiles[MODULE_SLOT_COUNT] = {nullptr, TEXT("tqemit.dll"), TEXT("tqrules.dll"),
                                                   TEXT("zntg40.dat")};
// Entries the driver calls through each module's table.
constexpr DWORD kSlotEntries[MODULE_SLOT_DATA] = {0, 30, 8};

void BuildModulePaths() {
    for (int slot = 0; slot < MODULE_SLOT_COUNT; slot++) {
        g_driver.awszPaths[slot][0] = 0;
        if (kSlotFiles[slot] && !MakeModulePath(kSlotFiles[slot], g_driver.awszPaths[slot]))
            g_driver.awszPaths[slot][0] = 0;
    }
}

// Only a version word of this driver's level is served.
BOOL ArenaAttach(DWORD version) {
    if (!ModuleLevelAccepted(version)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Only the first user initialises the arena. If that fails, the partial set-up is released and
    // the count stays at zero, so a later attach starts afresh.
    if (g_driver.lArenaUsers == 0 && ArenaInit() != 0) {
        ArenaRelease();
        SetLastError(ERROR_OUTOFMEMORY);
        return FALSE;
    }
    g_driver.lArenaUsers++;
    return TRUE;
}

// The last user releases the arena; a detach at zero does nothing.
void ArenaDetach() {
    if (g_driver.lArenaUsers > 0 && --g_driver.lArenaUsers == 0) ArenaRelease();
}

// Serves the library slots only. The data file has no module handle, so callers must deal with
// MODULE_SLOT_DATA before coming here.
void SlotFields(DRVMODULES* m, int slot, HMODULE** module, void**** table) {
    switch (slot) {
    case 0: *module = &m->hSlot0, *table = &m->pSlot0Table; break;
    case MODULE_SLOT_EMIT: *module = &m->hEmitModule, *table = &m->pDlTable; break;
    default: *module = &m->hRulesModule, *table = &m->pUiTable; break;
    }
}

// Loads one library and takes its table; a library that cannot be loaded,
// lacks EnableModule or refuses the version is freed again.
BOOL LoadLibrarySlot(int slot, HMODULE* module, void*** table) {
    HMODULE h = LoadLibraryW(g_driver.awszPaths[slot]);
    if (!h) return FALSE;
    auto enable = reinterpret_cast<PFN_ENABLEMODULE>(
        reinterpret_cast<void*>(GetProcAddress(h, "EnableModule")));
    DWORD count = 0;
    void** entries = nullptr;
    if (!enable) {
        // The library is freed before the error is set, since FreeLibrary could change the last
        // error.
        FreeLibrary(h);
        SetLastError(ERROR_PROC_NOT_FOUND);
        return FALSE;
    }
    // The table is later called by index, so a short one is refused: the slot for tqemit.dll needs
    // 30 entries, and 29 would fail the load.
    if (!enable(EM_VERSION_DRAW, &count, reinterpret_cast<PVOID*>(&entries)) || !entries ||
        count < kSlotEntries[slot]) {
        FreeLibrary(h);
        SetLastError(ERROR_DLL_INIT_FAILED);
        return FALSE;
    }
    *module = h;
    *table = entries;
    return TRUE;
}

BOOL LoadModuleSlot(DRVMODULES* m, int slot) {
    if (slot == MODULE_SLOT_DATA) {
        m->pDataFile = LoadModelDataFile(g_driver.awszPaths[slot]);
        return m->pDataFile != nullptr;
    }
    HMODULE* module;
    void*** table;
    SlotFields(m, slot, &module, &table);
    return LoadLibrarySlot(slot, module, table);
}

void UnloadModuleSlot(DRVMODULES* m, int slot) {
    if (slot == MODULE_SLOT_DATA) {
        FreeModelDataFile(m->pDataFile);
        m->pDataFile = nullptr;
        return;
    }
    HMODULE* module;
    void*** table;
    SlotFields(m, slot, &module, &table);
    // A slot that was never loaded holds null from the zeroed record, which lets this clean up a
    // partly loaded set.
    if (!*module) return;
    auto disable = reinterpret_cast<PFN_DISABLEMODULE>(
        reinterpret_cast<void*>(GetProcAddress(*module, "DisableModule")));
    // DisableModule is optional, but when present it must run while the library is still mapped.
    if (disable) disable();
    FreeLibrary(*module);
    *module = nullptr;
    *table = nullptr;
}

void UnloadDriverModules(DRVMODULES* m) {
    for (int slot = 0; slot < MODULE_SLOT_COUNT; slot++) UnloadModuleSlot(m, slot);
    DrvFree(m);
}

DRVMODULES* LoadDriverModules() {
    auto* m = static_cast<DRVMODULES*>(DrvAlloc(sizeof(DRVMODULES)));
    if (!m) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Zeroing is required: UnloadModuleSlot tells loaded slots from unloaded ones by their null
    // handles.
    std::memset(m, 0, sizeof *m);
    for (int slot = 0; slot < MODULE_SLOT_COUNT; slot++) {
        if (!g_driver.awszPaths[slot][0]) continue;
        if (!LoadModuleSlot(m, slot)) {
            // Unloading may overwrite the last error, so the cause of the failed load is saved and
            // put back.
            DWORD error = GetLastError();
            UnloadDriverModules(m);
            SetLastError(error);
            return nullptr;
        }
    }
    return m;
}

}  // namespace

// The path buffer must hold MODULE_PATH_CHARS characters. On failure it is left as an empty
// string.
BOOL MakeModulePath(LPCWSTR file, LPWSTR path) {
    static const WCHAR kDriverDir[] = TEXT("\\spool\\drivers\\w32x86\\3\\");
    UINT n = GetSystemDirectoryW(path, MODULE_PATH_CHARS);
    size_t need = n + std::char_traits<char16_t>::length(kDriverDir) +
                  std::char_traits<char16_t>::length(file);
    // GetSystemDirectoryW returns 0 on failure and the size it needs when the buffer is too small.
    // The length leaves out the terminator, so a sum equal to the buffer size is refused too. With
    // C:\Windows\system32 (19), the driver directory (24) and tqemit.dll (10), need is 53.
    if (n == 0 || n >= MODULE_PATH_CHARS || need >= MODULE_PATH_CHARS) {
        path[0] = 0;
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    DrvWStrAppend(path, kDriverDir);
    DrvWStrAppend(path, file);
    return TRUE;
}

LPCWSTR ModuleSlotFile(int slot) {
    return slot >= 0 && slot < MODULE_SLOT_COUNT ? kSlotFiles[slot] : nullptr;
}

// Points into the shared state, not to a copy; the string is empty until InitDriverModules has
// built the paths.
LPCWSTR ModulePath(int slot) {
    return slot >= 0 && slot < MODULE_SLOT_COUNT ? g_driver.awszPaths[slot] : nullptr;
}

// Further calls return TRUE without loading again. The enable count is not touched here;
// NoteDriverEnabled raises it separately.
BOOL InitDriverModules(HANDLE) {
    std::lock_guard<std::mutex> guard(g_driver.lock);
    if (g_driver.fModulesLoaded) return TRUE;
    BuildModulePaths();
    if (!ArenaAttach(EM_VERSION_DRAW)) return FALSE;
    DRVMODULES* m = LoadDriverModules();
    if (!m) {
        // ArenaDetach may change the last error, so the reason for the failed load is kept across
        // it.
        DWORD error = GetLastError();
        ArenaDetach();
        SetLastError(error);
        return FALSE;
    }
    g_driver.pModules = m;
    g_driver.fModulesLoaded = TRUE;
    return TRUE;
}

// Null before the first successful set-up and after the last disable. The pointer does not keep
// the modules loaded, so it must not be used past that disable.
DRVMODULES* DriverModules() { return g_driver.pModules; }

void NoteDriverEnabled(ULONG iEngineVersion, ULONG cj) {
    std::lock_guard<std::mutex> guard(g_driver.lock);
    g_driver.iEngineVersion = iEngineVersion;
    g_driver.cjEnableData = cj;
    g_driver.lEnableCount++;
}

void DisableDriverModules() {
    std::lock_guard<std::mutex> guard(g_driver.lock);
    g_driver.lEnableCount--;
    // Only the disable that brings the count to zero unloads: after two enables the first call
    // leaves 1, the second reaches 0.
    if (!g_driver.fModulesLoaded || g_driver.lEnableCount != 0) return;
    // The shared pointer is cleared before unloading begins, so DriverModules cannot hand out a
    // record that is being freed. The arena goes last, the reverse of the set-up.
    UnloadDriverModules(g_driver.pModules.exchange(nullptr));
    ArenaDetach();
    g_driver.fModulesLoaded = FALSE;
}

LONG DriverEnableCount() {
    std::lock_guard<std::mutex> guard(g_driver.lock);
    return g_driver.lEnableCount;
}

LONG ArenaUsers() {
    std::lock_guard<std::mutex> guard(g_driver.lock);
    return g_driver.lArenaUsers;
}
