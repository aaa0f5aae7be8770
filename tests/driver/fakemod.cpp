// A module that stands for the writer or the option-rules module: it reports
// its entry-point and module calls through DbgPrint and hands out a table of
// 30 empty entries. Built as tqfakerefuse.dll with TQ_REFUSE_VERSION, whose
// EnableModule refuses every version, and as tqfakeshort.dll with
// TQ_SHORT_TABLE, whose table has 7 entries.
#include "windows.h"

namespace {

[[maybe_unused]] void* g_table[30];

BOOL WINAPI Entry(HINSTANCE, DWORD reason, LPVOID) {
    DbgPrint("entry %u", reason);
    return TRUE;
}

}  // namespace

DLL_ENTRY_POINT(Entry);

extern "C" {

DECLSPEC_EXPORT BOOL WINAPI EnableModule(DWORD version, LPDWORD count, PVOID* table) {
    DbgPrint("EnableModule %08x", version);
#ifdef TQ_REFUSE_VERSION
    return FALSE;
#else
#ifdef TQ_SHORT_TABLE
    *count = 7;
#else
    *count = 30;
#endif
    *table = g_table;
    return TRUE;
#endif
}

DECLSPEC_EXPORT void WINAPI DisableModule(void) { DbgPrint("DisableModule"); }
}
