// A stand-in of the option-rules module that records what the graphics
// driver tells and asks it: installed as tqrules.dll, it loads the real
// module from tqrules_real.dll beside it, hands out the real table with
// UI_filter, UI_getduplexbind and UI_execoverlay recorded on the way, and
// gives the record to the test through RecordedRuleCalls.
#include <cstring>

#include "modproto.h"
#include "rulesmod.h"

namespace {

PVOID g_table[UIF_SLOT_COUNT];
PVOID g_real[UIF_SLOT_COUNT];
HMODULE g_module = nullptr;
// Events of UI_filter as their numbers; 10 + flag for UI_getduplexbind, 20
// for UI_execoverlay.
int g_calls[256];
int g_count = 0;

void Note(int call) {
    if (g_count < static_cast<int>(sizeof g_calls / sizeof g_calls[0])) g_calls[g_count++] = call;
}

DRVDEVMODE* WINAPI Filter(DRVDEVMODE* record, int event) {
    Note(event);
    return reinterpret_cast<PFN_UI_FILTER>(g_real[UIF_SLOT_FILTER])(record, event);
}

int WINAPI DuplexBind(DRVDEVMODE* record, int orientation, int binding, int flag) {
    Note(10 + flag);
    return reinterpret_cast<PFN_UI_GETDUPLEXBIND>(g_real[UIF_SLOT_GETDUPLEXBIND])(
        record, orientation, binding, flag);
}

DRVDEVMODE* WINAPI ExecOverlay(DRVDEVMODE* record, LPVOID printer) {
    Note(20);
    return reinterpret_cast<PFN_UI_EXECOVERLAY>(g_real[UIF_SLOT_EXECOVERLAY])(record, printer);
}

BOOL WINAPI Entry(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_DETACH && g_module) FreeLibrary(g_module);
    return TRUE;
}

bool LoadReal() {
    if (g_module) return true;
    WCHAR path[MAX_PATH];
    static const WCHAR kTail[] = TEXT("\\spool\\drivers\\w32x86\\3\\tqrules_real.dll");
    UINT n = GetSystemDirectoryW(path, MAX_PATH);
    if (n == 0 || n + sizeof kTail / sizeof kTail[0] > MAX_PATH) return false;
    std::memcpy(path + n, kTail, sizeof kTail);
    g_module = LoadLibraryW(path);
    return g_module != nullptr;
}

}  // namespace

DLL_ENTRY_POINT(Entry);

extern "C" {

DECLSPEC_EXPORT BOOL WINAPI EnableModule(DWORD version, LPDWORD count, PVOID* table) {
    if (!LoadReal()) return FALSE;
    auto enable = reinterpret_cast<BOOL(WINAPI*)(DWORD, LPDWORD, PVOID*)>(
        reinterpret_cast<void*>(GetProcAddress(g_module, "EnableModule")));
    DWORD realCount = 0;
    PVOID* real = nullptr;
    if (!enable || !enable(version, &realCount, reinterpret_cast<PVOID*>(&real)) ||
        realCount != UIF_SLOT_COUNT)
        return FALSE;
    std::memcpy(g_real, real, sizeof g_real);
    std::memcpy(g_table, real, sizeof g_table);
    g_table[UIF_SLOT_FILTER] = reinterpret_cast<PVOID>(Filter);
    g_table[UIF_SLOT_GETDUPLEXBIND] = reinterpret_cast<PVOID>(DuplexBind);
    g_table[UIF_SLOT_EXECOVERLAY] = reinterpret_cast<PVOID>(ExecOverlay);
    *count = UIF_SLOT_COUNT;
    *table = g_table;
    return TRUE;
}

DECLSPEC_EXPORT void WINAPI DisableModule(void) {}

// Copies at most max calls out; returns how many were recorded.
DECLSPEC_EXPORT int WINAPI RecordedRuleCalls(int* out, int max) {
    for (int i = 0; i < g_count && i < max; i++) out[i] = g_calls[i];
    return g_count;
}
}
