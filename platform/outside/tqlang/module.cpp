// Module protocol of a language library: EnableModule accepts the
// module level and hands out an empty table; the texts are the library's
// string table.
#include "windows.h"

#define EM_LEVEL 0x0101

namespace {

BOOL WINAPI LangEntry(HINSTANCE, DWORD, LPVOID) { return TRUE; }

PVOID kNoFunctions[1] = {nullptr};

}  // namespace

DLL_ENTRY_POINT(LangEntry);

extern "C" DECLSPEC_EXPORT int WINAPI EnableModule(DWORD version, LPDWORD count, PVOID** table) {
    if ((version & 0xFFFF) != EM_LEVEL || !count || !table) return 0;
    *count = 0;
    *table = kNoFunctions;
    return 1;
}

extern "C" DECLSPEC_EXPORT void WINAPI DisableModule(void) {}
