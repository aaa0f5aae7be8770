// Entry point and module protocol of the option-rules module.
#include "rulesmod.h"

namespace {

BOOL WINAPI RulesEntry(HINSTANCE, DWORD, LPVOID) { return TRUE; }

// In the slot order the graphics driver expects.
PVOID kUiFunctions[UIF_SLOT_COUNT] = {
    reinterpret_cast<PVOID>(UI_setdefault),   reinterpret_cast<PVOID>(UI_modify),
    reinterpret_cast<PVOID>(UI_check),        reinterpret_cast<PVOID>(UI_revise),
    reinterpret_cast<PVOID>(UI_execoverlay),  reinterpret_cast<PVOID>(UI_filter),
    reinterpret_cast<PVOID>(UI_getpostermag), reinterpret_cast<PVOID>(UI_getduplexbind),
};

}  // namespace

DLL_ENTRY_POINT(RulesEntry);

// The table of eight UI_ functions; without both outputs 0 as for another level.
BOOL WINAPI EnableModule(DWORD version, LPDWORD count, PVOID* table) {
    if (!ModuleLevelAccepted(version) || !count || !table) return FALSE;
    *count = UIF_SLOT_COUNT;
    *table = kUiFunctions;
    return TRUE;
}

void WINAPI DisableModule(void) {}
