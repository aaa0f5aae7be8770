// Resources of a module: looked up in the table it exports. A resource
// handle is the address of the table's row; its loaded data is the row's
// data, which lives as long as the module.
#include "kernel32/modules.h"
#include "windows.h"

namespace winplat {
namespace {

// A text "#123" as the number it stands for, else 0.
ULONG_PTR NumberOf(LPCWSTR s) {
    if (IS_INTRESOURCE(s)) return reinterpret_cast<ULONG_PTR>(s);
    if (s[0] != u'#' || !s[1]) return 0;
    ULONG_PTR n = 0;
    for (LPCWSTR p = s + 1; *p; ++p) {
        if (*p < u'0' || *p > u'9' || n > 0xFFFF) return 0;
        n = n * 10 + (*p - u'0');
    }
    return n <= 0xFFFF ? n : 0;
}

WCHAR Fold(WCHAR c) {
    if (c >= u'a' && c <= u'z') return c - u'a' + u'A';
    if (c >= 0xFF41 && c <= 0xFF5A) return c - 0xFF41 + 0xFF21;  // full-width letters
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    return c;
}

bool SameId(LPCWSTR a, LPCWSTR b) {
    ULONG_PTR na = NumberOf(a), nb = NumberOf(b);
    if (na || nb) return na == nb;
    for (; *a && *b; ++a, ++b)
        if (Fold(*a) != Fold(*b)) return false;
    return *a == *b;
}

}  // namespace
}  // namespace winplat

using namespace winplat;

WINBASEAPI HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
    if (!lpName || !lpType) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool known;
    const WINPLAT_RESOURCE* table = ModuleResources(hModule, &known);
    if (!known || !table) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    bool typeSeen = false;
    for (const WINPLAT_RESOURCE* r = table; r->pszType; ++r) {
        if (!SameId(r->pszType, lpType)) continue;
        typeSeen = true;
        if (SameId(r->pszName, lpName))
            return reinterpret_cast<HRSRC>(const_cast<WINPLAT_RESOURCE*>(r));
    }
    SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

WINBASEAPI HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo) {
    if (!hResInfo) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return const_cast<void*>(reinterpret_cast<const WINPLAT_RESOURCE*>(hResInfo)->pvData);
}

WINBASEAPI LPVOID WINAPI LockResource(HGLOBAL hResData) { return hResData; }

WINBASEAPI DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo) {
    if (!hResInfo) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return reinterpret_cast<const WINPLAT_RESOURCE*>(hResInfo)->cbData;
}

// Resources stay loaded with their module.
WINBASEAPI BOOL WINAPI FreeResource(HGLOBAL hResData) { return FALSE; }
