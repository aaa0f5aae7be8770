// A small library for the loader tests: it reports its entry-point calls
// through DbgPrint, exports a function and a string table. Built as
// tqtestmod.dll, and as tqrefuse.dll with TQ_REFUSE_ATTACH, whose entry
// point refuses the process attach.
#include "windows.h"

namespace {

HINSTANCE g_self = nullptr;

BOOL WINAPI Entry(HINSTANCE hinst, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_self = hinst;
    DbgPrint("entry %u", reason);
#ifdef TQ_REFUSE_ATTACH
    return reason != DLL_PROCESS_ATTACH;
#else
    return TRUE;
#endif
}

}  // namespace

DLL_ENTRY_POINT(Entry);

extern "C" DECLSPEC_EXPORT HINSTANCE TestModInstance() { return g_self; }

extern "C" DECLSPEC_EXPORT const WINPLAT_STRING WinplatStringTable[] = {
    {1, TEXT("Short")},
    {2, TEXT("A longer string")},
    {0, nullptr},
};

namespace {
const BYTE kFontData[] = {1, 2, 3, 4, 5};
const BYTE kGlyphSet[] = {9, 8, 7};
const char16_t kNamed[] = u"named";
}  // namespace

extern "C" DECLSPEC_EXPORT const WINPLAT_RESOURCE WinplatResourceTable[] = {
    {MAKEINTRESOURCEW(258), MAKEINTRESOURCEW(7), kFontData, sizeof kFontData},
    {MAKEINTRESOURCEW(260), MAKEINTRESOURCEW(2), kGlyphSet, sizeof kGlyphSet},
    {TEXT("GLYPHSET"), TEXT("ID_LATIN1"), kNamed, sizeof kNamed},
    {nullptr, nullptr, nullptr, 0},
};
