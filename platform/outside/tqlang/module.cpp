// Module protocol of a language library: EnableModule accepts the module
// level and hands out an empty table; the texts are the library's string
// table.
#include "modproto.h"

namespace {

BOOL WINAPI LangEntry(HINSTANCE, DWORD, LPVOID) { return TRUE; }

PVOID kNoFunctions[1] = {nullptr};

}  // namespace

DLL_ENTRY_POINT(LangEntry);

extern "C" DECLSPEC_EXPORT BOOL WINAPI EnableModule(DWORD version, LPDWORD count, PVOID* table) {
    if (!ModuleLevelAccepted(version) || !count || !table) return FALSE;
    *count = 0;
    *table = kNoFunctions;
    return TRUE;
}

extern "C" DECLSPEC_EXPORT void WINAPI DisableModule(void) {}
