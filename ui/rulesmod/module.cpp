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

extern "C" int WINAPI EnableModule(DWORD version, LPDWORD count, PVOID** table) {
    if ((version & 0xFFFF) != EM_LEVEL || !count || !table) return 0;
    *count = UIF_SLOT_COUNT;
    *table = kUiFunctions;
    return 1;
}

extern "C" void WINAPI DisableModule(void) {}
